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

-- The list of a failed posting's inconsistencies is private to the connection that posted, as a session's
-- own table: the rows live in a table with the connection's session id (sessao_id(), a registered
-- function), and the list's name is a view that shows and deletes only the connection's rows. Rows a
-- crashed session left behind stay out of every later list.
create table orbis_fis.inconsistencia_contabilizacao_sessao (
  codigo_empresa INTEGER,
  data DATE,
  chave INTEGER,
  especie TEXT,
  documento TEXT,
  descricao_erro TEXT,
  sessao TEXT not null
);
create index orbis_fis.inconsistencia_contabilizacao_sessao_sessao
  on inconsistencia_contabilizacao_sessao (sessao);

create view orbis_fis.inconsistencia_contabilizacao as
select codigo_empresa, data, chave, especie, documento, descricao_erro, rowid as linha
  from inconsistencia_contabilizacao_sessao
 where sessao = sessao_id();

create trigger orbis_fis.inconsistencia_contabilizacao_insert
instead of insert on inconsistencia_contabilizacao
begin
  insert into inconsistencia_contabilizacao_sessao (codigo_empresa, data, chave, especie, documento,
                                                     descricao_erro, sessao)
  values (new.codigo_empresa, new.data, new.chave, new.especie, new.documento, new.descricao_erro, sessao_id());
end;

create trigger orbis_fis.inconsistencia_contabilizacao_delete
instead of delete on inconsistencia_contabilizacao
begin
  delete from inconsistencia_contabilizacao_sessao where rowid = old.linha and sessao = sessao_id();
end;
