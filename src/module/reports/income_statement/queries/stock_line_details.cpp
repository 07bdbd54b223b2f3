/*
 * Builds the query that lists the rows behind one value column of the stock list, for one family
 * and group or, with allGroups, for the whole list. The field name picks purchases, sales, or
 * stock at one of two dates, and the shared functions in detail supply the row sources. The texts
 * return the same eight column names, and ComputedFigure wraps them as subqueries and reads
 * "VALOR", so they must stay complete queries with those names. The {grupo} mark becomes a
 * condition or nothing, which decides whether :familia and :grupo appear as parameters.
 */
#include "figure_details.h"

#include "statements.h"

// The details of the stock list's value columns, per line and over the whole list.

namespace ctb::income_statement {

namespace {

// `text` with every "{grupo}" replaced by `filter`.
std::string WithGroupFilter(std::string text, const std::string& filter) {
    const std::string mark = "{grupo}";
    // The search resumes after the inserted filter, so new text is never scanned again and the
    // loop ends whatever the filter holds. An empty filter just deletes the mark.
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + filter.size()))
        text.replace(at, mark.size(), filter);
    return text;
}

} // namespace

// SimpleFigure uses the result without testing it, so the four field names it passes must stay
// known here. The texts carry "where 1 = 1" because the filter begins with "and" and may be empty.
// Sales left join their items: a title with no outgoing invoice counts whole, and the coalesce in
// its filter puts it under family and group -1, the values to bind to list it.
std::optional<FigureDetail> StockLineDetail(const std::string& field, const std::string& caption,
                                            bool allGroups) {
    // One item's value on its invoice. Each part is coalesced because a single null would blank
    // the whole sum, and the outer parentheses keep it one factor where it is multiplied below.
    const std::string itemValue = R"SQL((coalesce(i.valor_mercadoria, 0) + coalesce(i.valor_ipi, 0)
                        + coalesce(i.valor_icms_st, 0) + coalesce(i.valor_frete, 0)
                        + coalesce(i.despesas_acessorias, 0) - coalesce(i.desconto_nota, 0)))SQL";
    // The invoices, titles and splits the report counts, each met by every item of its invoice.
    if (field == "COMPRA_VALOR")
        return FigureDetail{
            // VALOR spreads each split over the invoice's items: with a split of 500 on an invoice
            // of 1000, an item worth 200 gets 200 * 500 / 1000 = 100, at a PARTICIPACAO of 0.5.
            // The inner joins leave out an item with no matching material, family or group.
            caption + " - compras",
            WithGroupFilter(
                R"SQL(
select p.data_entrada as "DATA",
       cast(p.numero_nota as varchar(20)) || ' / ' || p.numero_titulo as "DOCUMENTO",
       (select fo.razao_social from orbis_mat.fornecedor fo where fo.codigo_fornecedor = p.codigo_fornecedor)
         as "PARCEIRO",
       m.descricao as "DESCRICAO",
       )SQL" + itemValue +
                    R"SQL( as "VALOR_ORIGINAL",
       dividir(p.valor_custo * dividir(p.valor_titulo, p.valor_titulo), p.valor_total) as "PARTICIPACAO",
       dividir()SQL" +
                    itemValue +
                    R"SQL( * (p.valor_custo * dividir(p.valor_titulo, p.valor_titulo)), p.valor_total)
         as "VALOR",
       cast(null as varchar(80)) as "OBSERVACAO"
  from (select n.sequencial_nota_entrada, n.data_entrada, n.numero_nota, n.codigo_fornecedor, n.valor_total,
               t.numero_titulo, t.valor as valor_titulo, ctp.valor as valor_custo
)SQL" + detail::ComprasSource() +
                    R"SQL(       ) p
  join orbis_mat.item_entrada i on i.sequencial_nota_entrada = p.sequencial_nota_entrada
  join orbis_mat.material m on m.codigo_material = i.codigo_material
  join orbis_mat.familia f on f.codigo_familia = m.codigo_familia
  join orbis_mat.grupo g on g.codigo_grupo = m.codigo_grupo and g.codigo_familia = f.codigo_familia
 where 1 = 1
{grupo}
)SQL",
                allGroups ? std::string()
                          : "   and f.codigo_familia = :familia\n   and g.codigo_grupo = :grupo")};
    // The titles the report counts, each over the items of its invoice (a title without one, whole).
    if (field == "VENDA_VALOR")
        return FigureDetail{caption + " - vendas",
                            WithGroupFilter(R"SQL(
select v.data_emissao as "DATA",
       v.numero_titulo || coalesce(' / NF ' || cast(v.nota_saida as varchar(20)), '') as "DOCUMENTO",
       (select cl.razao_social from orbis_fin.cliente cl where cl.codigo_cliente = v.codigo_cliente) as "PARCEIRO",
       coalesce(m.descricao, 'Título') as "DESCRICAO",
       v.valor as "VALOR_ORIGINAL",
       case when v.sequencial_nota_saida is null then 1 else dividir(inf.total_item, v.valor_total) end
         as "PARTICIPACAO",
       case when v.sequencial_nota_saida is null then v.valor
            else dividir(v.valor * inf.total_item, v.valor_total) end as "VALOR",
       case when v.sequencial_nota_saida is not null and inf.total_item is null
            then 'Fora do total: a nota não tem itens' end as "OBSERVACAO"
  from (select t.data_emissao, t.numero_titulo, t.codigo_cliente, t.valor, ns.sequencial_nota_saida,
               ns.nota_saida, ns.id_nota_fiscal, ns.valor_total
)SQL" + detail::VendasSource() + R"SQL(       ) v
  left join orbis_nfe.nota_fiscal nfe on nfe.id_nota_fiscal = v.id_nota_fiscal
  left join orbis_nfe.item_nota inf on inf.id_nota_fiscal = nfe.id_nota_fiscal
  left join orbis_mat.material m on m.codigo_material = inf.codigo_material
  left join orbis_mat.grupo g on g.codigo_familia = m.codigo_familia and g.codigo_grupo = m.codigo_grupo
 where 1 = 1
{grupo}
)SQL",
                                            allGroups ? std::string()
                                                      : "   and coalesce(g.codigo_familia, -1) = :familia\n  "
                                                        " and coalesce(g.codigo_grupo, -1) = :grupo")};
    // The stock rows keep an item when its weight or its rounded value is nonzero, so one with
    // weight 5 and a null cost is still listed, at value 0.
    const bool opening = field == "VALOR_ESTOQUE_INICIAL";
    // Without this test any other name would be taken for the closing stock.
    if (!opening && field != "VALOR_ESTOQUE_FINAL")
        return std::nullopt;
    // The same text for both dates: "_w" stands for the date's columns of estoque_item.
    std::string rows = R"SQL(
select cast(null as date) as "DATA",
       ei.descricao_almoxarifado as "DOCUMENTO",
       ei.descricao_produto as "PARCEIRO",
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
    // Turns ei.peso_w into ei.peso_inicial or ei.peso_final, and custo_w likewise. It runs on the
    // rows alone, before the filter and the item source are joined to them, so their names cannot
    // be altered.
    const std::string date = opening ? "_inicial" : "_final";
    for (std::size_t at = rows.find("_w"); at != std::string::npos; at = rows.find("_w", at + date.size()))
        rows.replace(at, 2, date);
    // The item source is a with clause that defines estoque_item, so it has to precede the select
    // that reads it.
    return FigureDetail{
        caption + (opening ? " - estoque inicial" : " - estoque final"),
        detail::EstoqueItemSource() +
            WithGroupFilter(
                rows, allGroups ? std::string()
                                : "   and ei.codigo_familia = :familia\n   and ei.codigo_grupo = :grupo"),
        {{"DOCUMENTO", "Almoxarifado"},
         // A material with several products is listed once per product, as the figure counts it.
         {"PARCEIRO", "Produto"},
         {"DESCRICAO", "Material"},
         {"VALOR_ORIGINAL", "Quantidade"},
         {"PARTICIPACAO", "Custo médio"}},
        {"DATA", "DOCUMENTO"},
        true};
}

} // namespace ctb::income_statement
