#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/db/connection.h"

namespace ctb::income_statement {

// The income statement window's own statements. Each text is fixed; values enter only through the named
// parameters. A statement is written once where both engines accept the same text; where they cannot,
// its two variants stand side by side in the statement's source file.
enum class Statement {
    Q_Empresa,               // companies the user may see, for the company selector
    Qr_Relatorio,            // stock movement by family and group
    Qr_DespesaContabil,      // expenses by cost object and account
    Qr_LucroBrutoAtualizado, // gross-profit block (one row)
    Qr_LucroLiquido,         // net-profit block (one row)
};

const char* StatementName(Statement statement);
// Its text in each engine's dialect; the same text in both but where they differ.
db::Dialects StatementSql(Statement statement);

namespace detail {
db::Dialects QEmpresaSql();
std::string QrRelatorioSql();
std::string QrDespesaContabilSql();
std::string QrLucroBrutoAtualizadoSql();
std::string QrLucroLiquidoSql();
// The stocked items' quantity, weight and value at one date (:data_saldo) by family and group, as the
// stock list's opening (the day before the first date) and closing stock (the last date) take them.
std::string QrSaldosEstoqueNaDataSql();
// The stock list's arms of purchases and sales, each a statement of its own with the columns of the
// list's union (family, group, group name and the twelve measures). The purchases may be read in parts
// of the period, each part's rows those of its invoices, whose date (a day) lies in it.
std::string QrRelatorioComprasSql();
std::string QrRelatorioVendasSql();
// The gross-profit block's branches but the first (the carried totals), each a statement of its own with
// the sixteen measures of the block's union, in the union's order. A branch `inParts` sums rows each of
// which lies in one day of the period (the receipts), so that it may be read in parts of the period. An
// `isLong` one read whole takes about as long as a part of the longest statements (the supplier payments:
// in parts they would cost more than whole, each part hashing the same tables).
struct GrossProfitBranch {
    std::string name;
    std::string sql;
    bool inParts = false;
    bool isLong = false;
};
std::vector<GrossProfitBranch> QrLucroBrutoAtualizadoBranches();
// The from and where clauses of the gross-profit block's branch of receipts (discounts granted and
// interest charged), shared with the detail of those figures.
std::string LiquidacoesReceberSource();
// The same for the customer returns and the returns to suppliers.
std::string DevolucaoVendasSource();
std::string DevolucaoComprasSource();
// The same for the block's other branches: receivables written off, rebates granted (by commercial
// agreement or not), sundry revenue, supplier payments (discounts obtained and interest paid), receipts
// settled through an unidentified credit, payables written off, supplier rebates and the current-account
// differences.
std::string BaixaCancelamentoSource();
std::string AbatimentoSource(bool acordoComercial);
std::string ReceitasDiversasSource();
std::string LiquidacoesFornecedoresSource();
std::string LiquidacoesAdiantamentosSource();
std::string BaixaCancelamentoPagarSource();
std::string AbatimentosFornecedoresSource();
std::string AjustesCcSource();
// The from and where clauses of the expense list's three branches, shared with the detail of a line.
std::string MovimentoBancarioSource();
std::string PagamentosDespesasSource();
std::string CompensacaoAdiantamentosSource();
// The stock list's stocked items (a with clause naming estoque_item), shared with the detail of its stock
// columns.
std::string EstoqueItemSource();
// The from and where clauses that choose the stock list's purchases (invoices and their titles' splits)
// and its sales (receivable titles and their invoices), shared with the details of those columns.
std::string ComprasSource();
std::string VendasSource();
} // namespace detail

} // namespace ctb::income_statement
