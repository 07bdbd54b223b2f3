#include "statements.h"

namespace ctb::income_statement::detail {

// Stock movement by product family and group: opening stock, purchases, sales and closing stock of the
// period, with the four totals repeated on every row. Each branch is already reduced to the groups with
// some nonzero value before the union.
//
// Both engines take the same text. Notes on the choices that keep them in step:
// - every division whose divisor may be zero goes through dividir(), which raises a database error on a
//   zero divisor (SQLite's "/" would quietly give null), and comes after the multiplication by the
//   amount it apportions, so that PostgreSQL never rounds a ratio before the amount meets it;
// - "nulls last" is spelled out because SQLite sorts nulls first by default;
// - an invoice's situation is tested as "= 'I' or is null" (no invoice counts as issued), not through
//   coalesce(), so that PostgreSQL can estimate how many rows pass and picks hash joins for the sales;
// - the stock routines are called without a package prefix (pkg_<package>_<routine>), the same name on
//   both engines; the balance table function is read as a scalar subquery (null when it has no row).
namespace {

// Holds nothing but an SQL comment, kept apart from the item text so that whoever takes that text
// alone does not carry the remark along. The weight computed once per item is read twice further
// on: with a weight of 10 and an average cost of 2.5 the group gains 10 in weight and 25 in value.
// A null weight or cost makes the product null, which coalesce turns into a value of 0. A quantity
// without a balance row stays null and is skipped by sum(), so a group where all are null shows
// null and passes the nonzero filter only through another column.
constexpr const char* kSqlHead = R"SQL(
/* One row per stocked item of the sale warehouses with its balances and average costs at both dates.
   Materialised so that each routine runs once per row: the stock on hand enters both the weight and the
   value, and an inlined or flattened expression would call it once for each. */
)SQL";

// The stocked items, one text for the list and for the detail of its stock columns (which also reads
// the material and the warehouse).
constexpr const char* kEstoqueItemSelect = R"SQL(with estoque_item as materialized (
  select f.codigo_familia,
         g.codigo_grupo,
         g.nome as nome_grupo,
         m.codigo_material,
         m.descricao as descricao_material,
         al.descricao as descricao_almoxarifado,
         pr.descricao as descricao_produto,
         (select sa.quantidade
            from pkg_saldo_estoque_ppl_saldo_estoque_atual(al.codigo_empresa,
                   al.codigo_almoxarifado, m.codigo_material, to_date(:data_inicial) - 1) sa) as quantidade_inicial,
         estoque_atual_almoxarifado(m.codigo_material, al.codigo_almoxarifado, to_date(:data_inicial) - 1)
           as peso_inicial,
         custo_medio(m.codigo_material, to_date(:data_inicial) - 1, al.codigo_empresa) as custo_inicial,
         (select sa.quantidade
            from pkg_saldo_estoque_ppl_saldo_estoque_atual(al.codigo_empresa,
                   al.codigo_almoxarifado, m.codigo_material, to_date(:data_final)) sa) as quantidade_final,
         estoque_atual_almoxarifado(m.codigo_material, al.codigo_almoxarifado, to_date(:data_final))
           as peso_final,
         custo_medio(m.codigo_material, to_date(:data_final), al.codigo_empresa) as custo_final
)SQL";

// Which items are stocked: those of the sale warehouses 4 and 8 of the company, products not applied
// directly; the list, its detail and the balances at a date read the same ones.
constexpr const char* kEstoqueItemFrom = R"SQL(    from orbis_mat.almoxarifado al
    join orbis_mat.estoque es on es.codigo_almoxarifado = al.codigo_almoxarifado
    join orbis_mat.material m on m.codigo_material = es.codigo_material
    join orbis_mat.familia f on f.codigo_familia = m.codigo_familia
    join orbis_mat.grupo g on g.codigo_grupo = m.codigo_grupo
                          and g.codigo_familia = f.codigo_familia
    left join orbis_ven.produto pr on pr.codigo_material = m.codigo_material
   where al.codigo_almoxarifado in (4, 8)
     and al.codigo_empresa = :codigo_empresa
     and m.tipo_material = 'P'
     and m.aplicacao_direta <> 1
)
)SQL";

// The stocked items' balances at one date (:data_saldo), by family and group: the stock list's opening
// stock at the day before the first date and its closing stock at the last date are each this statement,
// so that columns by month or quarter read each date between them once (a month's closing stock is the
// next month's opening stock). The items are those of the list.
constexpr const char* kSaldosNaDataHead = R"SQL(
/* SALDOS: the stocked items at one date, materialised so that each routine runs once per row (see the
   stock list). */
with estoque_item as materialized (
  select f.codigo_familia,
         g.codigo_grupo,
         g.nome as nome_grupo,
         (select sa.quantidade
            from pkg_saldo_estoque_ppl_saldo_estoque_atual(al.codigo_empresa,
                   al.codigo_almoxarifado, m.codigo_material, to_date(:data_saldo)) sa) as quantidade,
         estoque_atual_almoxarifado(m.codigo_material, al.codigo_almoxarifado, to_date(:data_saldo)) as peso,
         custo_medio(m.codigo_material, to_date(:data_saldo), al.codigo_empresa) as custo
)SQL";

constexpr const char* kSaldosNaDataTail = R"SQL(select ei.codigo_familia,
       ei.codigo_grupo,
       ei.nome_grupo,
       sum(ei.quantidade) as quantidade,
       sum(coalesce(ei.peso, 0)) as peso,
       sum(round(coalesce(ei.custo * ei.peso, 0), 6)) as valor
  from estoque_item ei
 group by ei.codigo_grupo, ei.nome_grupo, ei.codigo_familia
)SQL";

// COMPRAS: which invoices and which of their titles' splits count (closed incoming invoices of company 1,
// splits booked to account 57), one text for the report and the detail of its purchases.
constexpr const char* kComprasSource = R"SQL(                          from orbis_mat.nota_entrada n
                          join orbis_mat.categoria_nota_entrada c
                            on c.sequencial_categoria_entrada = n.sequencial_categoria_entrada
                          join orbis_fin.titulo_pagar t on t.sequencial_nota_entrada = n.sequencial_nota_entrada
                          join orbis_fin.custo_titulo_pagar ctp
                            on ctp.sequencial_titulo_pagar = t.sequencial_titulo_pagar
                         where n.situacao = 'F'
                           and n.data_entrada between :data_inicial and :data_final
                           and n.codigo_empresa = 1
                           and ctp.codigo_empenho = 57
)SQL";

// VENDAS: which receivable titles count (invoiced titles of the company, with their issued invoice or
// none), one text for the report and the detail of its sales.
constexpr const char* kVendasSource = R"SQL(                          from orbis_fin.titulo_receber t
                          left join orbis_fin.relacionamento_titulo_receber rt
                            on rt.sequencial_titulo_receber = t.sequencial_titulo_receber
                          left join orbis_mat.nota_saida ns on ns.sequencial_nota_saida = rt.sequencial_nota_saida
                         where t.origem = 'F'
                           and t.data_emissao between :data_inicial and :data_final
                           and t.codigo_empresa = :codigo_empresa
                           and (ns.situacao = 'I' or ns.situacao is null)
)SQL";

constexpr const char* kSqlBody = R"SQL(select mov.codigo_familia as "CODIGO_FAMILIA",
       mov.codigo_grupo as "CODIGO_GRUPO",
       mov.nome_grupo as "NOME_GRUPO",
       mov.quantidade_estoque_inicial as "QUANTIDADE_ESTOQUE_INICIAL",
       mov.peso_estoque_inicial as "PESO_ESTOQUE_INICIAL",
       mov.valor_estoque_inicial as "VALOR_ESTOQUE_INICIAL",
       mov.compra_quantidade as "COMPRA_QUANTIDADE",
       mov.compra_peso as "COMPRA_PESO",
       mov.compra_valor as "COMPRA_VALOR",
       mov.venda_quantidade as "VENDA_QUANTIDADE",
       mov.venda_peso as "VENDA_PESO",
       mov.venda_valor as "VENDA_VALOR",
       mov.quantidade_estoque_final as "QUANTIDADE_ESTOQUE_FINAL",
       mov.peso_estoque_final as "PESO_ESTOQUE_FINAL",
       mov.valor_estoque_final as "VALOR_ESTOQUE_FINAL",
       sum(mov.venda_valor) over () as "RECEITAS_VENDAS",
       sum(mov.compra_valor) over () as "COMPRAS",
       sum(mov.valor_estoque_inicial) over () as "ESTOQUE_INICIAL",
       sum(mov.valor_estoque_final) over () as "ESTOQUE_FINAL"
  from (select movimentacao.codigo_familia,
               movimentacao.codigo_grupo,
               movimentacao.nome_grupo,
               sum(movimentacao.quantidade_estoque_inicial) as quantidade_estoque_inicial,
               sum(movimentacao.peso_estoque_inicial) as peso_estoque_inicial,
               sum(movimentacao.valor_estoque_inicial) as valor_estoque_inicial,
               sum(movimentacao.compra_quantidade) as compra_quantidade,
               sum(movimentacao.compra_peso) as compra_peso,
               sum(movimentacao.compra_valor) as compra_valor,
               sum(movimentacao.venda_quantidade) as venda_quantidade,
               sum(movimentacao.venda_peso) as venda_peso,
               sum(movimentacao.venda_valor) as venda_valor,
               sum(movimentacao.quantidade_estoque_final) as quantidade_estoque_final,
               sum(movimentacao.peso_estoque_final) as peso_estoque_final,
               sum(movimentacao.valor_estoque_final) as valor_estoque_final
          from (
)SQL";

// ESTOQUES: the stock list's opening and closing stock, read from the stocked items.
constexpr const char* kEstoquesArm =
    R"SQL(                /* ESTOQUES: opening stock at the day before the first date, closing stock at the last
                   date, over the sale warehouses 4 and 8 of the company */
                select * from (
                  select ei.codigo_familia,
                         ei.codigo_grupo,
                         ei.nome_grupo,
                         sum(ei.quantidade_inicial) as quantidade_estoque_inicial,
                         sum(coalesce(ei.peso_inicial, 0)) as peso_estoque_inicial,
                         sum(round(coalesce(ei.custo_inicial * ei.peso_inicial, 0), 6)) as valor_estoque_inicial,
                         0 as compra_quantidade,
                         0 as compra_peso,
                         0 as compra_valor,
                         0 as venda_quantidade,
                         0 as venda_peso,
                         0 as venda_valor,
                         sum(ei.quantidade_final) as quantidade_estoque_final,
                         sum(coalesce(ei.peso_final, 0)) as peso_estoque_final,
                         sum(round(coalesce(ei.custo_final * ei.peso_final, 0), 6)) as valor_estoque_final
                    from estoque_item ei
                   group by ei.codigo_grupo, ei.nome_grupo, ei.codigo_familia
                ) estoques
                 where estoques.quantidade_estoque_inicial <> 0 or estoques.peso_estoque_inicial <> 0
                    or estoques.valor_estoque_inicial <> 0 or estoques.quantidade_estoque_final <> 0
                    or estoques.peso_estoque_final <> 0 or estoques.valor_estoque_final <> 0
)SQL";

constexpr const char* kUnionAll = R"SQL(
                union all

)SQL";

constexpr const char* kComprasArmHead =
    R"SQL(                /* COMPRAS: closed incoming invoices of company 1 (purchases are bought centrally), the
                   item's landed value apportioned by the invoice's payable titles and by the part of each
                   title booked to account 57 (goods for stock). Account 57 stays fixed here until the
                   chart of accounts marks the financial group of liabilities as 'P'.
                   Every item of an invoice meets the same titles and splits, so the invoice's share
                   (sum over its titles and account-57 splits of title / invoice * split / title) and
                   their number are taken once per invoice and applied to each item: the same sums as
                   joining every item to every split, with one row per item instead. The share is kept
                   as its numerator (the splits, each times title / title, which is 1) and the invoice
                   total, and each item's value is multiplied by the numerator before it is divided, so
                   that both engines round the exact amount.
                   The items are summed by their material's family and group before the groups are
                   joined: joined first, the server engine takes a material's two-column match with its
                   group for a twentieth of the items and hashes every item of every invoice for a month
                   of them. A zero divisor raises where an item of a registered group meets it, as when
                   each item was divided on its own: each sum carries the smallest invoice total an item
                   was divided by and the smallest title it met, and the registered groups' sums are
                   multiplied by each divided by itself (1, or the error); the items' own divisions take
                   a zero total as 1, and leave out an item whose smallest title is unknown, as its
                   division by itself did. The weight is the entry quantity in the stock unit, as
                   quantidade_convertida() gives it, joined to the conversion factors (unique per
                   material and unit) rather than called per row, which costs PostgreSQL a planned
                   statement each time. */
                select f.codigo_familia,
                       g.codigo_grupo,
                       g.nome as nome_grupo,
                       0, 0, 0,
                       x.compra_quantidade,
                       x.compra_peso,
                       x.compra_valor * dividir(x.menor_total, x.menor_total)
                           * dividir(x.menor_titulo, x.menor_titulo) as compra_valor,
                       0, 0, 0,
                       0, 0, 0
                  from (select m.codigo_familia,
                               m.codigo_grupo,
                               sum(i.quantidade * p.partes) as compra_quantidade,
                               sum(i.quantidade * coalesce(u.fator, 1) * p.partes) as compra_peso,
                               sum(case when p.menor_titulo is not null and p.valor_total <> 0 then
                                   dividir((coalesce(i.valor_mercadoria, 0) + coalesce(i.valor_ipi, 0)
                                            + coalesce(i.valor_icms_st, 0) + coalesce(i.valor_frete, 0)
                                            + coalesce(i.despesas_acessorias, 0) - coalesce(i.desconto_nota, 0))
                                           * p.parte, p.valor_total) end) as compra_valor,
                               min(case when p.parte is not null then abs(p.valor_total) end) as menor_total,
                               min(p.menor_titulo) as menor_titulo
                          from (select n.sequencial_nota_entrada,
                                       count(*) as partes,
                                       n.valor_total,
                                       sum(ctp.valor * dividir(case when t.valor = 0 then 1 else t.valor end,
                                                               case when t.valor = 0 then 1 else t.valor end))
                                           as parte,
                                       min(abs(t.valor)) as menor_titulo
)SQL";

constexpr const char* kComprasArmTail =
    R"SQL(                                 group by n.sequencial_nota_entrada, n.valor_total) p
                          join orbis_mat.item_entrada i on i.sequencial_nota_entrada = p.sequencial_nota_entrada
                          join orbis_mat.material m on m.codigo_material = i.codigo_material
                          left join orbis_mat.conversao_unidade u
                            on u.codigo_material = i.codigo_material and u.unidade = i.unidade_entrada
                         group by m.codigo_familia, m.codigo_grupo) x
                  join orbis_mat.familia f on f.codigo_familia = x.codigo_familia
                  join orbis_mat.grupo g on g.codigo_grupo = x.codigo_grupo
                                        and g.codigo_familia = f.codigo_familia
                 where x.compra_quantidade <> 0
                    or x.compra_peso <> 0
                    or x.compra_valor * dividir(x.menor_total, x.menor_total)
                           * dividir(x.menor_titulo, x.menor_titulo) <> 0
)SQL";

constexpr const char* kVendasArmHead =
    R"SQL(                /* VENDAS: invoiced receivable titles of the company, apportioned over the items of their
                   issued invoice; a title without invoice, item or group goes to "TITULOS AVULSOS".
                   Every title of an invoice meets the same items, so the titles are summed and counted
                   once per invoice and the sums applied to each item: the same sums as joining every
                   title to every item, with one row per invoice item instead of one per title and item.
                   The titles that reach no invoice row fall together into the one group without an
                   invoice, which meets no item and counts their value whole. */
                select g.codigo_familia,
                       g.codigo_grupo,
                       coalesce(g.nome, 'TITULOS AVULSOS') as nome_grupo,
                       0, 0, 0,
                       0, 0, 0,
                       sum(inf.quantidade_volumes * v.titulos) as venda_quantidade,
                       sum(inf.quantidade * v.titulos) as venda_peso,
                       sum(case when v.sequencial_nota_saida is null then v.valor
                                else dividir(v.valor * inf.total_item, v.valor_total)
                           end) as venda_valor,
                       0, 0, 0
                  from (select ns.sequencial_nota_saida,
                               ns.id_nota_fiscal,
                               ns.valor_total,
                               count(*) as titulos,
                               sum(t.valor) as valor
)SQL";

constexpr const char* kVendasArmTail =
    R"SQL(                         group by ns.sequencial_nota_saida, ns.id_nota_fiscal, ns.valor_total) v
                  left join orbis_nfe.nota_fiscal nfe on nfe.id_nota_fiscal = v.id_nota_fiscal
                  left join orbis_nfe.item_nota inf on inf.id_nota_fiscal = nfe.id_nota_fiscal
                  left join orbis_mat.material m on m.codigo_material = inf.codigo_material
                  left join orbis_mat.grupo g on g.codigo_familia = m.codigo_familia
                                             and g.codigo_grupo = m.codigo_grupo
                 group by g.codigo_familia, g.codigo_grupo, g.nome
                having sum(inf.quantidade_volumes * v.titulos) <> 0
                    or sum(inf.quantidade * v.titulos) <> 0
                    or sum(case when v.sequencial_nota_saida is null then v.valor
                                else dividir(v.valor * inf.total_item, v.valor_total)
                           end) <> 0
)SQL";

constexpr const char* kSqlTail = R"SQL(               ) movimentacao
         group by movimentacao.codigo_familia, movimentacao.codigo_grupo, movimentacao.nome_grupo
       ) mov
 order by mov.codigo_familia nulls last, mov.codigo_grupo nulls last
)SQL";

std::string EstoqueItem() {
    return std::string(kEstoqueItemSelect) + kEstoqueItemFrom;
}

} // namespace

std::string QrRelatorioSql() {
    return std::string(kSqlHead) + EstoqueItem() + kSqlBody + kEstoquesArm + kUnionAll + kComprasArmHead +
           kComprasSource + kComprasArmTail + kUnionAll + kVendasArmHead + kVendasSource + kVendasArmTail +
           kSqlTail;
}

std::string QrSaldosEstoqueNaDataSql() {
    return std::string(kSaldosNaDataHead) + kEstoqueItemFrom + kSaldosNaDataTail;
}

std::string QrRelatorioComprasSql() {
    return std::string(kComprasArmHead) + kComprasSource + kComprasArmTail;
}

std::string QrRelatorioVendasSql() {
    return std::string(kVendasArmHead) + kVendasSource + kVendasArmTail;
}

std::string EstoqueItemSource() {
    return EstoqueItem();
}

// Returns a from and where without a select list; the caller puts its columns in front, using the
// aliases n, c, t and ctp, and may append further "and" conditions or a group by. The result has
// one row per account-57 split of a title, so an invoice with two titles of one such split each
// appears twice, and adding up an invoice column directly would count it twice. The category join
// supplies no column to the report but, being an inner join, it leaves out invoices without a
// matching category. Only the two dates have to be bound for this piece.
std::string ComprasSource() {
    return kComprasSource;
}

// Returns a from and where to be completed in the same way, with the aliases t, rt and ns, and
// needs both dates and the company bound. The left joins keep titles that have no invoice, and for
// those ns.situacao is null and passes the last test. A title linked to an invoice in a situation
// other than 'I' is dropped altogether. That depends on the test standing in the where clause:
// moved into the join condition it would blank the invoice instead, and the title would be counted
// whole among the TITULOS AVULSOS.
std::string VendasSource() {
    return kVendasSource;
}

} // namespace ctb::income_statement::detail
