-- Stock routines. Each one is a single index seek on the running balance tables (the latest row at or
-- before the date), written in SQL so that the planner can inline the table function into the calling
-- statement and the scalar ones stay cheap when a report calls them once per material and warehouse.

-- At most one row: the quantity in stock in the company's warehouse at the end of the date; no row when
-- the material never moved there up to that date.
create or replace function pkg_saldo_estoque_ppl_saldo_estoque_atual(
  p_empresa numeric, p_almoxarifado numeric, p_material numeric, p_data date)
returns table (quantidade numeric)
language sql stable parallel safe as $$
  select s.quantidade
    from (select s.quantidade, s.codigo_empresa
            from orbis_mat.saldo_estoque s
           where s.codigo_almoxarifado = p_almoxarifado
             and s.codigo_material = p_material
             and s.data <= p_data
           order by s.data desc
           limit 1) s
   where s.codigo_empresa = p_empresa
$$;

-- Stock on hand in the stock unit at the end of the date; 0 when the material never moved there.
create or replace function estoque_atual_almoxarifado(p_material numeric, p_almoxarifado numeric, p_data date)
returns numeric
language sql stable parallel safe as $$
  select coalesce((select s.peso
                     from orbis_mat.saldo_estoque s
                    where s.codigo_almoxarifado = p_almoxarifado
                      and s.codigo_material = p_material
                      and s.data <= p_data
                    order by s.data desc
                    limit 1), 0)
$$;

-- Average cost per stock unit in the company after the entries up to the date; null before the first
-- entry.
create or replace function custo_medio(p_material numeric, p_data date, p_empresa numeric)
returns numeric
language sql stable parallel safe as $$
  select c.custo_medio
    from orbis_mat.custo_medio_material c
   where c.codigo_material = p_material
     and c.codigo_empresa = p_empresa
     and c.data <= p_data
   order by c.data desc
   limit 1
$$;

-- An entry quantity in the material's stock unit: the entry unit's factor when one is registered,
-- otherwise the quantity as it stands (the entry unit is the stock unit).
create or replace function pkg_conta_corrente_estoque_quantidade_convertida(
  p_material numeric, p_quantidade numeric, p_unidade varchar)
returns numeric
language sql stable parallel safe as $$
  select p_quantidade * coalesce((select u.fator
                                    from orbis_mat.conversao_unidade u
                                   where u.codigo_material = p_material
                                     and u.unidade = p_unidade), 1)
$$;
