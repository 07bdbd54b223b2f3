-- Session and context objects of the ERP database (SQLite: each schema is an attached file).
-- Routines (company of the session, permission, clock, error messages, the role) are C++ functions
-- registered on every connection; see erp/src/sqlite_routines.cpp.

create table orbis.orbis_session (
    name    varchar(200),
    c_value varchar(4000),
    n_value real
);
create index orbis.orbis_session_name on orbis_session (name);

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

-- Password of the ORBIS_USER role: salted SHA-256, never the password itself.
create table orbis.senha_papel (
    papel     varchar(60) primary key,
    sal       varchar(64) not null,
    hash      varchar(64) not null
);

-- User messages for raw error texts: the first pattern (by priority) contained in the text wins.
create table orbis.mensagem_erro (
    prioridade integer primary key,
    padrao     varchar(200) not null,
    mensagem   varchar(2000) not null
);
