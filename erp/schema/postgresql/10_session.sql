-- Session and context objects of the ERP database (PostgreSQL).
create schema orbis;
create schema orbis_fis;
create schema orbis_mat;
create schema orbis_fin;
create schema orbis_ven;
create schema orbis_nfe;
create schema orbis_ger;

-- Each database session sees and removes only its own rows, as the ERP server's session table does: hosts
-- running at the same time never read or consume each other's hand-over.
create table orbis.orbis_session (
    name    varchar(200),
    c_value varchar(4000),
    n_value numeric,
    sessao  integer not null default pg_backend_pid()
);
create index orbis_session_name on orbis.orbis_session (name);
alter table orbis.orbis_session enable row level security;
create policy da_sessao on orbis.orbis_session
  using (sessao = pg_backend_pid()) with check (sessao = pg_backend_pid());

create table orbis.ajuste_relogio (horas numeric not null);
insert into orbis.ajuste_relogio values (0);

-- The clock and user functions are parallel safe (workers share the transaction's start time and the
-- session's user): the one-row table reads them, and a statement that merely mentions a function not
-- marked so never runs in parallel, however large its other branches are.
create function orbis.sysdate() returns timestamp(0) language sql stable parallel safe as $$
    select (localtimestamp + coalesce((select horas from orbis.ajuste_relogio limit 1), 0) * interval '1 hour')::timestamp(0)
$$;

create function orbis.db_user() returns text language sql stable parallel safe as $$ select session_user::text $$;

create view orbis.dual as select 'X'::varchar(1) as dummy, orbis.sysdate() as sysdate, orbis.db_user() as "user";
create view public.dual as select * from orbis.dual;

create table orbis_fis.empresa (
    codigo_empresa numeric primary key,
    razao_social   varchar(120) not null,
    logotipo       bytea
);

create table orbis.usuario_empresa (
    usuario        varchar(60) not null,
    codigo_empresa numeric not null,
    primary key (usuario, codigo_empresa)
);

-- Password of the ORBIS_USER role: a SCRAM-SHA-256 verifier, as the server keeps a login's password.
create table orbis.senha_papel (
    papel       varchar(60) primary key,
    verificador varchar(200) not null
);
revoke all on orbis.senha_papel from public;

create table orbis.mensagem_erro (
    prioridade integer primary key,
    padrao     varchar(200) not null,
    mensagem   varchar(2000) not null
);

-- Current company of the database session.
create function orbis.pkg_orbis_set_empresa(p_empresa numeric) returns void language sql as $$
    select set_config('orbis.empresa', coalesce(p_empresa::text, ''), false)
$$;
create function orbis.pkg_orbis_get_empresa() returns numeric language sql stable as $$
    select nullif(current_setting('orbis.empresa', true), '')::numeric
$$;

create function orbis.permissao_empresa(p_empresa numeric) returns numeric language sql stable security definer
set search_path = orbis as $$
    select case when exists (select 1 from orbis.usuario_empresa
                             where upper(usuario) = upper(session_user::text) and codigo_empresa = p_empresa)
                then 1 else 0 end::numeric
$$;

create function orbis.set_nls_parameters() returns void language sql as $$
    select set_config('datestyle', 'ISO, DMY', false);
    select set_config('orbis.nls', 'BRAZILIAN PORTUGUESE', false);
$$;

-- The user message for a raw error text. A business error raised by an ERP routine ("ORBIS-2nnnn: text")
-- is already written for the user: its text is the message. Otherwise the first pattern (by priority)
-- that the text contains chooses the message; the SQLite stand-in follows the same rules.
create function orbis.pkg_erro_mensagem_erro(p_texto text) returns text language sql stable security definer
set search_path = orbis as $$
    select coalesce(
        nullif(btrim(substring(coalesce(p_texto, '') from 'ORBIS-2[0-9]{4}: ([^\r\n]*)')), ''),
        (select mensagem from orbis.mensagem_erro
          where strpos(coalesce(p_texto, ''), padrao) > 0 order by prioridade limit 1),
        'Não foi possível concluir a operação no banco de dados.')
$$;

-- HMAC-SHA-256 (RFC 2104) with the key's two padded forms made once, for the loop below.
create function orbis.hmac_sha256_chaves(p_chave bytea, out p_interna bytea, out p_externa bytea)
language plpgsql immutable strict as $$
declare
    chave bytea := case when length(p_chave) > 64 then sha256(p_chave) else p_chave end;
begin
    chave := chave || decode(repeat('00', 64 - length(chave)), 'hex');
    p_interna := chave;
    p_externa := chave;
    for i in 0..63 loop
        p_interna := set_byte(p_interna, i, get_byte(chave, i) # 54);  -- 0x36
        p_externa := set_byte(p_externa, i, get_byte(chave, i) # 92);  -- 0x5c
    end loop;
end
$$;

create function orbis.hmac_sha256(p_chave bytea, p_mensagem bytea) returns bytea language sql immutable strict
as $$
    select sha256(k.p_externa || sha256(k.p_interna || p_mensagem)) from orbis.hmac_sha256_chaves(p_chave) k
$$;

-- Whether a password is the one a SCRAM-SHA-256 verifier ("SCRAM-SHA-256$<iterations>:<salt>$<StoredKey>:
-- <ServerKey>", base64) was made from: the salted password by PBKDF2-HMAC-SHA-256, then its two keys.
create function orbis.scram_sha256_confere(p_verificador text, p_senha text) returns boolean
language plpgsql immutable as $$
declare
    partes text[] := regexp_match(p_verificador,
                                  '^SCRAM-SHA-256\$([0-9]{1,7}):([A-Za-z0-9+/=]+)\$([A-Za-z0-9+/=]+):([A-Za-z0-9+/=]+)$');
    chaves record;
    u bytea;
    acumulado bit(256);
    salgada bytea := decode(repeat('00', 32), 'hex');
begin
    if partes is null or partes[1]::integer < 1 then
        return false;
    end if;
    chaves := orbis.hmac_sha256_chaves(convert_to(coalesce(p_senha, ''), 'UTF8'));
    u := sha256(chaves.p_externa || sha256(chaves.p_interna || decode(partes[2], 'base64') || '\x00000001'::bytea));
    acumulado := ('x' || encode(u, 'hex'))::bit(256);
    for i in 2..partes[1]::integer loop
        u := sha256(chaves.p_externa || sha256(chaves.p_interna || u));
        acumulado := acumulado # ('x' || encode(u, 'hex'))::bit(256);
    end loop;
    for i in 0..31 loop
        salgada := set_byte(salgada, i, substring(acumulado from i * 8 + 1 for 8)::integer);
    end loop;
    return sha256(orbis.hmac_sha256(salgada, convert_to('Client Key', 'UTF8'))) = decode(partes[3], 'base64')
       and orbis.hmac_sha256(salgada, convert_to('Server Key', 'UTF8')) = decode(partes[4], 'base64');
end
$$;

-- Checks the role password against its verifier without letting the caller read the verifier.
create function orbis.senha_papel_confere(p_papel text, p_senha text) returns boolean language sql stable
security definer set search_path = orbis as $$
    select coalesce((select orbis.scram_sha256_confere(verificador, p_senha) from orbis.senha_papel
                      where papel = upper(p_papel)), false)
$$;

-- Enables ORBIS_USER for the session when the password is right.
create function orbis.set_role_orbis_user(p_senha text) returns void language plpgsql as $$
begin
    if not orbis.senha_papel_confere('ORBIS_USER', p_senha) then
        raise exception 'invalid password; role ORBIS_USER not enabled' using errcode = '28P01';
    end if;
    execute 'set role orbis_user';
end
$$;

-- One-argument conversions the statements use, and a division that fails on a zero divisor on every engine.
-- Parallel safe (pure functions): a statement that calls a function not marked so never runs in
-- parallel.
create function orbis.to_number(p_texto text) returns numeric language sql immutable strict parallel safe as $$
    select trim(p_texto)::numeric
$$;
create function orbis.to_date(p_valor timestamp) returns date language sql immutable strict parallel safe as $$
    select p_valor::date
$$;
create function orbis.to_date(p_valor date) returns date language sql immutable strict parallel safe
as $$ select p_valor $$;
create function orbis.dividir(p_a numeric, p_b numeric) returns numeric language sql immutable parallel safe as $$
    select p_a / p_b
$$;

-- Everyone may read the one-row tables, as on the ERP's own server.
grant select on orbis.dual, public.dual to public;
