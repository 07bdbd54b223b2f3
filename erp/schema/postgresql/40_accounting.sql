-- Accounting postings: batches of entry lines waiting to be posted, the posted entries, and the
-- inconsistencies a failed posting leaves for the session that tried it.

create table orbis_fis.lote_contabil (
  codigo_empresa numeric not null,
  lote numeric not null,
  sequencia numeric not null,
  data timestamp(0),
  chave numeric,
  especie varchar(60),
  documento varchar(60),
  conta_debito numeric,
  conta_credito numeric,
  valor numeric(15, 2),
  historico varchar(4000),
  primary key (codigo_empresa, lote, sequencia)
);

create table orbis_fis.lancamento_contabil (
  codigo_empresa numeric not null references orbis_fis.empresa (codigo_empresa),
  lote numeric not null,
  sequencia numeric not null,
  data timestamp(0) not null,
  chave numeric,
  especie varchar(60),
  documento varchar(60),
  conta_debito numeric not null references orbis_fis.conta_contabil (conta),
  conta_credito numeric not null references orbis_fis.conta_contabil (conta),
  valor numeric(15, 2) not null,
  historico varchar(4000) not null,
  primary key (codigo_empresa, lote, sequencia)
);

-- Each database session sees and deletes only its own rows, as with a session-private table: two users
-- whose postings fail at the same time never list or erase each other's inconsistencies.
create table orbis_fis.inconsistencia_contabilizacao (
  codigo_empresa numeric,
  data timestamp(0),
  chave numeric,
  especie varchar(60),
  documento varchar(60),
  descricao_erro varchar(4000),
  sessao integer not null default pg_backend_pid()
);
alter table orbis_fis.inconsistencia_contabilizacao enable row level security;
create policy da_sessao on orbis_fis.inconsistencia_contabilizacao
  using (sessao = pg_backend_pid()) with check (sessao = pg_backend_pid());

-- What the accounting package keeps for the session between a failed posting and the recording of its
-- inconsistencies. It must outlive the failed posting's rollback, so the posting commits it before it
-- raises its error.
create table orbis_fis.inconsistencia_pendente (like orbis_fis.inconsistencia_contabilizacao including defaults);
alter table orbis_fis.inconsistencia_pendente enable row level security;
create policy da_sessao on orbis_fis.inconsistencia_pendente
  using (sessao = pg_backend_pid()) with check (sessao = pg_backend_pid());

-- The inconsistencies of one batch, one row per fault of a line, each with the line's history on a line of
-- its own; the SQLite stand-in has the same rules and texts.
create function orbis_fis.pkg_contabilizacao_inconsistencias(p_empresa numeric, p_lote numeric)
returns table (codigo_empresa numeric, data timestamp(0), chave numeric, especie varchar, documento varchar,
               descricao_erro varchar)
language sql stable as $$
  select l.codigo_empresa, l.data, l.chave, l.especie, l.documento,
         (f.descricao || case when coalesce(l.historico, '') <> '' then chr(10) || 'Histórico: ' || l.historico
                              else '' end)::varchar
    from orbis_fis.lote_contabil l
    cross join lateral (
      select 'Conta de débito ' || coalesce(l.conta_debito::text, '(vazia)') ||
             ' não cadastrada no plano de contas.' as descricao, 1 as ordem
       where not exists (select 1 from orbis_fis.conta_contabil c where c.conta = l.conta_debito)
      union all
      select 'Conta de crédito ' || coalesce(l.conta_credito::text, '(vazia)') ||
             ' não cadastrada no plano de contas.', 2
       where not exists (select 1 from orbis_fis.conta_contabil c where c.conta = l.conta_credito)
      union all
      select 'Conta de débito igual à conta de crédito.', 3
       where l.conta_debito = l.conta_credito
      union all
      select 'Valor do lançamento deve ser maior que zero.', 4
       where coalesce(l.valor, 0) <= 0
      union all
      select 'Data do lançamento não informada.', 5
       where l.data is null
      union all
      select 'Histórico não informado.', 6
       where coalesce(l.historico, '') = ''
    ) f
   where l.codigo_empresa = p_empresa and l.lote = p_lote
   order by l.sequencia, f.ordem
$$;

-- Posts a batch. A batch with inconsistencies is not posted: they are kept for the session and the
-- posting fails with the accounting package's marker in its text.
create procedure orbis_fis.pkg_contabilizacao_contabiliza_lote(p_empresa numeric, p_lote numeric)
language plpgsql as $$
declare
  v_quantas integer;
begin
  if not exists (select 1 from orbis_fis.lote_contabil where codigo_empresa = p_empresa and lote = p_lote) then
    raise exception 'ORBIS-20002: Lote % da empresa % não encontrado.', p_lote, p_empresa using errcode = 'P0001';
  end if;
  -- Rows this session id still sees belong to an earlier session that ended without its reset (a server
  -- process id is reused): they must not join this posting's list.
  delete from orbis_fis.inconsistencia_pendente;
  delete from orbis_fis.inconsistencia_contabilizacao;
  insert into orbis_fis.inconsistencia_pendente (codigo_empresa, data, chave, especie, documento, descricao_erro)
  select * from orbis_fis.pkg_contabilizacao_inconsistencias(p_empresa, p_lote);
  get diagnostics v_quantas = row_count;
  if v_quantas > 0 then
    commit;
    raise exception 'CTB_ONLINE: lote % da empresa % com % inconsistência(s) de contabilização',
      p_lote, p_empresa, v_quantas using errcode = 'P0001';
  end if;
  insert into orbis_fis.lancamento_contabil (codigo_empresa, lote, sequencia, data, chave, especie, documento,
                                             conta_debito, conta_credito, valor, historico)
  select codigo_empresa, lote, sequencia, data, chave, especie, documento, conta_debito, conta_credito, valor,
         historico
    from orbis_fis.lote_contabil
   where codigo_empresa = p_empresa and lote = p_lote;
  delete from orbis_fis.lote_contabil where codigo_empresa = p_empresa and lote = p_lote;
end
$$;

-- Records the session's kept inconsistencies in the list table; returns how many.
create function orbis_fis.pkg_inconsistencia_contabil_grava_inconsistencia() returns integer
language plpgsql as $$
declare
  v_quantas integer;
begin
  insert into orbis_fis.inconsistencia_contabilizacao (codigo_empresa, data, chave, especie, documento,
                                                       descricao_erro)
  select codigo_empresa, data, chave, especie, documento, descricao_erro from orbis_fis.inconsistencia_pendente;
  get diagnostics v_quantas = row_count;
  return v_quantas;
end
$$;

-- Forgets what the session kept.
create function orbis_fis.pkg_inconsistencia_contabil_zera_inconsistencia() returns integer
language plpgsql as $$
declare
  v_quantas integer;
begin
  delete from orbis_fis.inconsistencia_pendente;
  get diagnostics v_quantas = row_count;
  return v_quantas;
end
$$;
