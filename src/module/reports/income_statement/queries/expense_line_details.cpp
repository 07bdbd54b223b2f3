/*
 * Builds the SQL text that lists the rows behind one expense line or behind an expense total.
 * ExpenseRows joins bank movements, title payments and advance compensations into one union,
 * ExpenseDetail wraps it under the eight upper-case detail columns, and the two public functions
 * differ only in the filter they append. Nothing is run here: named parameters stay in the text
 * for the caller to bind.
 */
#include "figure_details.h"

#include "statements.h"

// The details of the expense list's lines and totals.

namespace ctb::income_statement {

namespace {

// The three branches of the expense list with what a reader recognises of each row; the first branch
// types the columns of the union on PostgreSQL.
std::string ExpenseRows() {
    // The later branches match the first by position, so a column added or moved must change in
    // all three. A bank movement of type C counts positive, D negative, and another type gives
    // null. A payment of 900 on a title of 1000 with a cost share of 400 gives participacao 0.4
    // and valor -360.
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

// The filter lands after the derived table d, so it must bring its own "where" or be empty.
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

// The caller binds :conta and :objeto; an :objeto of -1 selects the account's rows that have no
// cost object.
FigureDetail ExpenseLineDetail(const std::string& caption) {
    return ExpenseDetail(caption, " where d.codigo_empenho = :conta\n"
                                  "   and coalesce(d.codigo_objeto_custo, -1) = :objeto\n");
}

// With wholeList the filter is empty and adds no :objeto; otherwise the rows of one cost object
// are listed across its accounts.
FigureDetail ExpenseTotalDetail(const std::string& caption, bool wholeList) {
    return ExpenseDetail(caption, wholeList ? std::string()
                                            : " where coalesce(d.codigo_objeto_custo, -1) = :objeto\n");
}

} // namespace ctb::income_statement
