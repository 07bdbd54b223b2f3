-- Session and context objects of the ERP database (SQLite: each schema is an attached file).
-- Routines (company of the session, permission, clock, error messages, the role) are C++ functions
-- registered on every connection; see erp/src/sqlite_routines.cpp.

-- Each connection sees and removes only its own rows, as the ERP server's session table does: hosts
-- running at the same time never read or consume each other's hand-over. The rows live in a table with
-- the connection's session id (sessao_id(), a registered function); the table's name is a view of the
-- connection's rows.
create table orbis.orbis_session_sessao (
    name    varchar(200),
    c_value varchar(4000),
    n_value real,
    sessao  TEXT not null
);
create index orbis.orbis_session_sessao_name on orbis_session_sessao (sessao, name);

create view orbis.orbis_session as
select name, c_value, n_value, rowid as linha
  from orbis_session_sessao
 where sessao = sessao_id();

create trigger orbis.orbis_session_insert
instead of insert on orbis_session
begin
  insert into orbis_session_sessao (name, c_value, n_value, sessao)
  values (new.name, new.c_value, new.n_value, sessao_id());
end;

create trigger orbis.orbis_session_update
instead of update on orbis_session
begin
  update orbis_session_sessao set name = new.name, c_value = new.c_value, n_value = new.n_value
   where rowid = old.linha and sessao = sessao_id();
end;

create trigger orbis.orbis_session_delete
instead of delete on orbis_session
begin
  delete from orbis_session_sessao where rowid = old.linha and sessao = sessao_id();
end;

-- One-row tables. The clock and the user are columns so that "select sysdate ... from dual" and
-- "select user ... from dual" read the same on both engines.
create view main.dual as select 'X' as dummy, sysdate() as sysdate, db_user() as "user";
create view orbis.dual as select 'X' as dummy, sysdate() as sysdate, db_user() as "user";

-- Hours added to the machine clock by sysdate (tests move the server clock with it).
create table orbis.ajuste_relogio (horas real not null);
insert into orbis.ajuste_relogio values (0);

create table orbis_fis.empresa (
    codigo_empresa real primary key,
    razao_social   varchar(120) not null,
    logotipo       blob
);

-- Which companies each database user may work with (read by permissao_empresa).
create table orbis.usuario_empresa (
    usuario        varchar(60) not null,
    codigo_empresa real not null,
    primary key (usuario, codigo_empresa)
);

-- Password of the ORBIS_USER role: a SCRAM-SHA-256 verifier, as the server keeps a login's password,
-- never the password itself.
create table orbis.senha_papel (
    papel       varchar(60) primary key,
    verificador varchar(200) not null
);

-- User messages for raw error texts: the first pattern (by priority) contained in the text wins.
create table orbis.mensagem_erro (
    prioridade integer primary key,
    padrao     varchar(200) not null,
    mensagem   varchar(2000) not null
);
