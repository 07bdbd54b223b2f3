/*
 * Builds the SQL that lists the rows behind a printed figure, so that the sum of its VALOR column
 * can be set beside that figure. FigureDetailOf resolves a summary field: the four stock totals go
 * through StockLineDetail over every group, while returns and discounts have statements of their
 * own. Expense lines and totals share one union under different filters. The details use the same
 * eight column aliases, with a blank VALOR for rows left out of the total, and named parameters
 * are left for the caller to bind.
 */
#include "figure_details.h"

#include "statements.h"

namespace ctb::income_statement {

namespace {

// Receipts with a discount: the report sums desconto1 + desconto2, which is null when either part is
// blank, so such a receipt adds nothing there and is listed here with its contribution blank.
std::string DescontosConcedidos() {
    // With desconto1 at 10 and desconto2 blank, VALOR_ORIGINAL shows 10, VALOR is null and
    // OBSERVACAO says why. The closing "and" continues the source fragment, which must therefore
    // end inside its where clause; it drops receipts whose discounts are both zero or blank.
    return R"SQL(
        select r.data as "DATA",
               t.numero_titulo as "DOCUMENTO",
               c.razao_social as "PARCEIRO",
               'Desconto no recebimento' as "DESCRICAO",
               coalesce(r.desconto1, 0) + coalesce(r.desconto2, 0) as "VALOR_ORIGINAL",
               1 as "PARTICIPACAO",
               r.desconto1 + r.desconto2 as "VALOR",
               case when r.desconto1 is null or r.desconto2 is null
                    then 'Fora do total: um dos descontos está em branco' end as "OBSERVACAO"
)SQL" + detail::LiquidacoesReceberSource() +
           R"SQL(
           and (coalesce(r.desconto1, 0) <> 0 or coalesce(r.desconto2, 0) <> 0)
)SQL";
}

// Customer returns: the incoming invoice of each return bulletin, whole.
std::string DevolucaoVendas() {
    // The invoice counts whole, so the share is 1 and VALOR repeats VALOR_ORIGINAL.
    return R"SQL(
        select ne.data_entrada as "DATA",
               cast(ne.numero_nota as varchar(20)) as "DOCUMENTO",
               cl.razao_social as "PARCEIRO",
               'Devolução de cliente' as "DESCRICAO",
               ne.valor_total as "VALOR_ORIGINAL",
               1 as "PARTICIPACAO",
               ne.valor_total as "VALOR",
               cast(null as varchar(80)) as "OBSERVACAO"
)SQL" + detail::DevolucaoVendasSource();
}

// Returns to suppliers: the outgoing invoice of each return, whole, of every company.
std::string DevolucaoCompras() {
    return R"SQL(
        select ns.data_emissao as "DATA",
               cast(ns.nota_saida as varchar(20)) as "DOCUMENTO",
               f.razao_social as "PARCEIRO",
               'Devolução a fornecedor' as "DESCRICAO",
               ns.valor_total as "VALOR_ORIGINAL",
               1 as "PARTICIPACAO",
               ns.valor_total as "VALOR",
               cast(null as varchar(80)) as "OBSERVACAO"
)SQL" + detail::DevolucaoComprasSource();
}

// The three branches of the expense list with what a reader recognises of each row; the first branch
// types the columns of the union on PostgreSQL.
std::string ExpenseRows() {
    // "union all" keeps equal rows, so two identical payments both count. A title's payment is
    // spread over its cost records by ctp.valor / t.valor: with 250 of 1000 on one cost record, a
    // payment of 800 contributes -200 there. A compensation with a blank paid value stays listed
    // with a note.
    return R"SQL(
        select m.data as data,
               m.documento as documento,
               cast(null as varchar(120)) as parceiro,
               h.descricao as descricao,
               m.valor as valor_original,
               cast(1 as numeric) as participacao,
               case e.tipo when 'C' then m.valor when 'D' then -m.valor end as valor,
               cast(null as varchar(80)) as observacao,
               c.conta as codigo_empenho,
               o.codigo_objeto_custo as codigo_objeto_custo
)SQL" + detail::MovimentoBancarioSource() +
           R"SQL(
        union all
        select m.data,
               t.numero_titulo,
               (select f.razao_social from orbis_mat.fornecedor f where f.codigo_fornecedor = t.codigo_fornecedor),
               'Pagamento de título',
               pg.valor_liquido,
               dividir(ctp.valor, t.valor),
               -dividir(pg.valor_liquido * ctp.valor, t.valor),
               null,
               c.conta,
               o.codigo_objeto_custo
)SQL" + detail::PagamentosDespesasSource() +
           R"SQL(
        union all
        select n.data_entrada,
               t.numero_titulo,
               f.razao_social,
               'Compensação de adiantamento',
               vn.valor_pago,
               dividir(ctp.valor, t.valor),
               -dividir(vn.valor_pago * ctp.valor, t.valor),
               case when vn.valor_pago is null then 'Fora do total: o valor pago está em branco' end,
               c.conta,
               o.codigo_objeto_custo
)SQL" + detail::CompensacaoAdiantamentosSource();
}

} // namespace

namespace {

// The inner names are lower case and renamed here, and codigo_empenho and codigo_objeto_custo stay
// out of the output: they exist in d only for the filters.
FigureDetail ExpenseDetail(const std::string& caption, const std::string& filter) {
    return {caption, R"SQL(
select d.data as "DATA",
       d.documento as "DOCUMENTO",
       d.parceiro as "PARCEIRO",
       d.descricao as "DESCRICAO",
       d.valor_original as "VALOR_ORIGINAL",
       d.participacao as "PARTICIPACAO",
       d.valor as "VALOR",
       d.observacao as "OBSERVACAO"
  from ()SQL" + ExpenseRows() +
                         R"SQL(
       ) d
)SQL" + filter};
}

} // namespace

// A null cost object is compared as -1, since a plain equality would never match null; the caller
// binds -1 for such a line.
FigureDetail ExpenseLineDetail(const std::string& caption) {
    return ExpenseDetail(caption, " where d.codigo_empenho = :conta\n"
                                  "   and coalesce(d.codigo_objeto_custo, -1) = :objeto\n");
}

// The parameter :objeto is in this filter only when wholeList is false, so what the caller binds
// must follow the same flag.
FigureDetail ExpenseTotalDetail(const std::string& caption, bool wholeList) {
    return ExpenseDetail(caption, wholeList ? std::string()
                                            : " where coalesce(d.codigo_objeto_custo, -1) = :objeto\n");
}

namespace {

// `text` with every "{grupo}" replaced by `filter`.
std::string WithGroupFilter(std::string text, const std::string& filter) {
    const std::string mark = "{grupo}";
    // The search resumes after the inserted filter, so a mark inside the filter could not loop
    // forever. With an empty filter the mark is simply removed and the search goes on from the
    // same place.
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + filter.size()))
        text.replace(at, mark.size(), filter);
    return text;
}

} // namespace

// Chooses the statement by the stock list's column and appends the measure to the caption; an
// unknown column gives an empty result. With allGroups the group filter vanishes, and :familia and
// :grupo with it, so they are bound only for a single group's line.
std::optional<FigureDetail> StockLineDetail(const std::string& field, const std::string& caption,
                                            bool allGroups) {
    // Blank parts count as zero: goods 100, IPI 10, freight 5 and a discount of 3 give 112. The
    // outer parentheses matter because the purchases multiply this text by the cost.
    const std::string itemValue = R"SQL((coalesce(i.valor_mercadoria, 0) + coalesce(i.valor_ipi, 0)
                        + coalesce(i.valor_icms_st, 0) + coalesce(i.valor_frete, 0)
                        + coalesce(i.despesas_acessorias, 0) - coalesce(i.desconto_nota, 0)))SQL";
    // The joins give one row for each item and cost record of the invoice's titles, and the item's
    // value is shared by cost over invoice total. An item of 112 with a cost of 400 on an invoice
    // of 1000 has a share of 0.4 and a VALOR of 44.8. The inner dividir of t.valor by itself is 1
    // for a non-zero title. The company is fixed in the text, so there is no :codigo_empresa here.
    if (field == "COMPRA_VALOR")
        return FigureDetail{
            caption + " - compras",
            WithGroupFilter(R"SQL(
select n.data_entrada as "DATA",
       cast(n.numero_nota as varchar(20)) || ' / ' || t.numero_titulo as "DOCUMENTO",
       (select fo.razao_social from orbis_mat.fornecedor fo where fo.codigo_fornecedor = n.codigo_fornecedor)
         as "PARCEIRO",
       m.descricao as "DESCRICAO",
       )SQL" + itemValue + R"SQL( as "VALOR_ORIGINAL",
       dividir(ctp.valor * dividir(t.valor, t.valor), n.valor_total) as "PARTICIPACAO",
       dividir()SQL" + itemValue +
                                R"SQL( * (ctp.valor * dividir(t.valor, t.valor)), n.valor_total) as "VALOR",
       cast(null as varchar(80)) as "OBSERVACAO"
  from orbis_mat.nota_entrada n
  join orbis_mat.categoria_nota_entrada c on c.sequencial_categoria_entrada = n.sequencial_categoria_entrada
  join orbis_fin.titulo_pagar t on t.sequencial_nota_entrada = n.sequencial_nota_entrada
  join orbis_fin.custo_titulo_pagar ctp on ctp.sequencial_titulo_pagar = t.sequencial_titulo_pagar
  join orbis_mat.item_entrada i on i.sequencial_nota_entrada = n.sequencial_nota_entrada
  join orbis_mat.material m on m.codigo_material = i.codigo_material
  join orbis_mat.familia f on f.codigo_familia = m.codigo_familia
  join orbis_mat.grupo g on g.codigo_grupo = m.codigo_grupo and g.codigo_familia = f.codigo_familia
 where n.situacao = 'F'
   and n.data_entrada between :data_inicial and :data_final
   and n.codigo_empresa = 1
   and ctp.codigo_empenho = 57
{grupo}
)SQL",
                            allGroups
                                ? std::string()
                                : "   and f.codigo_familia = :familia\n   and g.codigo_grupo = :grupo")};
    // Left joins keep titles without an outgoing invoice, which count whole with a share of 1; the
    // "is null" test on situacao is what lets them through. Otherwise the title is spread over the
    // invoice's items: a title of 300 on an invoice of 1200 gives an item of 400 a VALOR of 100.
    // Rows without a group are matched as -1, which the caller binds for that line.
    if (field == "VENDA_VALOR")
        return FigureDetail{caption + " - vendas",
                            WithGroupFilter(R"SQL(
select t.data_emissao as "DATA",
       t.numero_titulo || coalesce(' / NF ' || cast(ns.nota_saida as varchar(20)), '') as "DOCUMENTO",
       (select cl.razao_social from orbis_fin.cliente cl where cl.codigo_cliente = t.codigo_cliente) as "PARCEIRO",
       coalesce(m.descricao, 'Título') as "DESCRICAO",
       t.valor as "VALOR_ORIGINAL",
       case when ns.sequencial_nota_saida is null then 1 else dividir(inf.total_item, ns.valor_total) end
         as "PARTICIPACAO",
       case when ns.sequencial_nota_saida is null then t.valor
            else dividir(t.valor * inf.total_item, ns.valor_total) end as "VALOR",
       case when ns.sequencial_nota_saida is not null and inf.total_item is null
            then 'Fora do total: a nota não tem itens' end as "OBSERVACAO"
  from orbis_fin.titulo_receber t
  left join orbis_fin.relacionamento_titulo_receber rt on rt.sequencial_titulo_receber = t.sequencial_titulo_receber
  left join orbis_mat.nota_saida ns on ns.sequencial_nota_saida = rt.sequencial_nota_saida
  left join orbis_nfe.nota_fiscal nfe on nfe.id_nota_fiscal = ns.id_nota_fiscal
  left join orbis_nfe.item_nota inf on inf.id_nota_fiscal = nfe.id_nota_fiscal
  left join orbis_mat.material m on m.codigo_material = inf.codigo_material
  left join orbis_mat.grupo g on g.codigo_familia = m.codigo_familia and g.codigo_grupo = m.codigo_grupo
 where t.origem = 'F'
   and t.data_emissao between :data_inicial and :data_final
   and t.codigo_empresa = :codigo_empresa
   and (ns.situacao = 'I' or ns.situacao is null)
{grupo}
)SQL",
                                            allGroups ? std::string()
                                                      : "   and coalesce(g.codigo_familia, -1) = :familia\n  "
                                                        " and coalesce(g.codigo_grupo, -1) = :grupo")};
    const bool opening = field == "VALOR_ESTOQUE_INICIAL";
    // Both purchases and sales have returned by now, so whatever is not one of the two stock
    // columns has no detail.
    if (!opening && field != "VALOR_ESTOQUE_FINAL")
        return std::nullopt;
    // The same text for both dates: "_w" stands for the date's columns of estoque_item.
    std::string rows = R"SQL(
select cast(null as date) as "DATA",
       ei.descricao_almoxarifado as "DOCUMENTO",
       cast(null as varchar(120)) as "PARCEIRO",
       ei.descricao_material as "DESCRICAO",
       coalesce(ei.peso_w, 0) as "VALOR_ORIGINAL",
       ei.custo_w as "PARTICIPACAO",
       round(coalesce(ei.custo_w * ei.peso_w, 0), 6) as "VALOR",
       cast(null as varchar(80)) as "OBSERVACAO"
  from estoque_item ei
 where 1 = 1
{grupo}
   and (coalesce(ei.peso_w, 0) <> 0 or round(coalesce(ei.custo_w * ei.peso_w, 0), 6) <> 0)
)SQL";
    const std::string date = opening ? "_inicial" : "_final";
    // For the opening stock, ei.peso_w becomes ei.peso_inicial. This runs before the group filter
    // and the source fragment are joined on, so only the text above is rewritten; a new name in it
    // must not contain "_w" unless it is meant to vary by date.
    for (std::size_t at = rows.find("_w"); at != std::string::npos; at = rows.find("_w", at + date.size()))
        rows.replace(at, 2, date);
    // The source fragment goes first because the select reads estoque_item from it. The titles
    // rename columns that carry other things here: PARTICIPACAO is the average cost, not a share,
    // so 40 units at 12.5 give a VALOR of 500.
    return FigureDetail{
        caption + (opening ? " - estoque inicial" : " - estoque final"),
        detail::EstoqueItemSource() +
            WithGroupFilter(
                rows, allGroups ? std::string()
                                : "   and ei.codigo_familia = :familia\n   and ei.codigo_grupo = :grupo"),
        {{"DOCUMENTO", "Almoxarifado"},
         {"DESCRICAO", "Material"},
         {"VALOR_ORIGINAL", "Quantidade"},
         {"PARTICIPACAO", "Custo médio"}}};
}

std::optional<FigureDetail> FigureDetailOf(const std::string& field) {
    // The stock list's totals, carried into the gross-profit block: the same details over every group.
    const std::pair<const char*, const char*> fromStockList[] = {{"RECEITAS_VENDAS", "VENDA_VALOR"},
                                                                 {"COMPRAS", "COMPRA_VALOR"},
                                                                 {"ESTOQUE_INICIAL", "VALOR_ESTOQUE_INICIAL"},
                                                                 {"ESTOQUE_FINAL", "VALOR_ESTOQUE_FINAL"}};
    for (const auto& [figure, column] : fromStockList)
        if (field == figure)
            return StockLineDetail(column, "Todos os grupos", true);
    if (field == "DEVOLUCAO_VENDAS")
        return FigureDetail{"Devoluções", DevolucaoVendas()};
    if (field == "DEVOLUCAO_COMPRAS")
        return FigureDetail{"Devoluções Compras", DevolucaoCompras()};
    if (field == "DESCONTOS_CONCEDIDOS")
        return FigureDetail{"Descontos Concedidos a Clientes", DescontosConcedidos()};
    // Other fields, such as LUCRO_BRUTO or JUROS_COBRADOS, have no detail here, and callers must
    // handle the empty result. VALOR_TOTAL ends here too: its rows come from ExpenseTotalDetail.
    return std::nullopt;
}

} // namespace ctb::income_statement
