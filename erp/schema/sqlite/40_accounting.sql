-- Accounting postings: batches of entry lines waiting to be posted, the posted entries, and the list of
-- inconsistencies of a failed posting. The accounting package's routines are C++ functions; see
-- erp/src/sqlite_accounting_routines.cpp.

create table orbis_fis.lote_contabil (
  codigo_empresa INTEGER not null,
  lote INTEGER not null,
  sequencia INTEGER not null,
  data DATE,
  chave INTEGER,
  especie TEXT,
  documento TEXT,
  conta_debito INTEGER,
  conta_credito INTEGER,
  valor REAL,
  historico TEXT,
  primary key (codigo_empresa, lote, sequencia)
);

create table orbis_fis.lancamento_contabil (
  codigo_empresa INTEGER not null references empresa (codigo_empresa),
  lote INTEGER not null,
  sequencia INTEGER not null,
  data DATE not null,
  chave INTEGER,
  especie TEXT,
  documento TEXT,
  conta_debito INTEGER not null references conta_contabil (conta),
  conta_credito INTEGER not null references conta_contabil (conta),
  valor REAL not null,
  historico TEXT not null,
  primary key (codigo_empresa, lote, sequencia)
);

create table orbis_fis.inconsistencia_contabilizacao (
  codigo_empresa INTEGER,
  data DATE,
  chave INTEGER,
  especie TEXT,
  documento TEXT,
  descricao_erro TEXT
);
