#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ctb::income_statement {

// The rows behind a printed figure of the income statement, for the accountant who asks where it comes
// from. Every detail statement lists the rows of the branch that computes the figure, with the same from
// and where text as the report's statement, so the two cannot drift apart; it takes the report's own
// parameters (:codigo_empresa, :data_inicial, :data_final) and gives the columns
//   DATA, DOCUMENTO, PARCEIRO, DESCRICAO   the row as a reader recognises it
//   VALOR_ORIGINAL                         the amount before apportioning
//   PARTICIPACAO                           the share of it that belongs to the figure
//   VALOR                                  what the row adds to the figure; null when the branch's own
//                                          rules leave the row out (a blank part of a sum)
//   OBSERVACAO                             why a row is left out
// so that the sum of VALOR equals the printed figure.
struct FigureDetail {
    std::string caption; // the figure's name as printed
    std::string sql;
    // Column titles that differ from the usual ones (by column name).
    std::vector<std::pair<std::string, std::string>> titles = {};
    // The columns the rows are first ordered by.
    std::vector<std::string> order = {"DATA", "DOCUMENTO"};
    // VALOR_ORIGINAL is a quantity and PARTICIPACAO a unit cost (the stock's rows), not money and a share.
    bool quantities = false;
    // A computed figure: each of its rows is a figure it is made of (FIGURA), which opens by this field.
    std::vector<std::pair<std::string, std::string>> parts = {};
};

// The detail of the figure printed from `field` of the summary block, when there is one. A figure the
// report computes from others (net revenue, CMV, the gross and net profits) lists those figures instead,
// one row each (FIGURA, with the sign it enters with; DESCRICAO, how many rows its detail has; its total
// and its signed contribution, so that they sum to it). The expense total is VALOR_TOTAL (or
// TOTAL_DESPESAS).
std::optional<FigureDetail> FigureDetailOf(const std::string& field);

// The detail of a line of the expense list: the bank movements, payments and advance settlements of
// account :conta and cost object :objeto (-1 for the line without one), with the list's own
// :listar_objeto_custo. A credit adds to the line, a debit subtracts, as in the list's balance.
FigureDetail ExpenseLineDetail(const std::string& caption);
// The same for a total of the list: a cost object's subtotal (:objeto, -1 for the rows without one) or,
// with `wholeList`, the list's total.
FigureDetail ExpenseTotalDetail(const std::string& caption, bool wholeList);

// The detail of a value column of the stock list (VALOR_ESTOQUE_INICIAL, COMPRA_VALOR, VENDA_VALOR,
// VALOR_ESTOQUE_FINAL) for the family :familia and group :grupo of a line (-1 for the line of titles
// without a group): the materials and warehouses with quantity, average cost and value for the stock
// columns; the purchase items with invoice, title and split; the receivable titles with invoice and item.
// Purchases and sales are listed per split and per title, where the list sums once per invoice: the same
// sums, written twice.
// With `allGroups`, the same over every line (no :familia, :grupo): the list's total.
std::optional<FigureDetail> StockLineDetail(const std::string& field, const std::string& caption,
                                            bool allGroups = false);

} // namespace ctb::income_statement
