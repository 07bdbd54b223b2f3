/*
 * Holds the fixed table of the statement's figures and looks one up by its field name. Each row
 * fixes a figure's labels, sign, place in the summary block, how it combines over sub-periods and
 * the views it shows in. The table is built once and never changed, so the references and pointers
 * handed out stay valid while the program runs.
 */
#include "figure_catalogue.h"

namespace ctb::income_statement {

namespace {

constexpr const char* kMoney = "##,#0.00";
// The detail figures use this set, which leaves out the chart and the headline; kMain adds both.
// The values are bit masks, so a view is tested with &: kListed is 1 + 2 + 16 = 19 and kMain is
// 31.
constexpr unsigned kListed = kSummaryBlock | kComparison | kPeriodColumns;
constexpr unsigned kMain = kSummaryBlock | kComparison | kPeriodColumns | kChart | kHeadline;
using enum OverSubPeriods;

} // namespace

// The rows are filled by position, so they must follow the member order of Figure; the two
// adjacent booleans are result and bold, and swapping them would still compile. Over the months of
// a quarter, ESTOQUE_INICIAL takes the first month's value, ESTOQUE_FINAL the last one's and
// COMPRAS the sum of the three.
const std::vector<Figure>& Figures() {
    // A function-local static is initialised on the first call, and the language guarantees that
    // concurrent first calls build it once.
    static const std::vector<Figure> figures = {
        {"RECEITAS_VENDAS", "Receitas de Vendas", "Receitas de Vendas", "(+)", 1, false, false, kMoney, Sum,
         kListed},
        {"DEVOLUCAO_VENDAS", "Devoluções", "Devoluções", "(-)", 1, false, false, kMoney, Sum, kListed},
        {"RECEITA_LIQUIDA", "RECEITA LIQUIDA", "Receita Líquida", "", 1, true, true, kMoney, Computed, kMain},
        {"ESTOQUE_INICIAL", "(+) Estoque Inicial", "Estoque Inicial", "(+)", 2, false, false, kMoney, First,
         kListed},
        {"COMPRAS", "(+) Compras", "Compras", "(+)", 2, false, false, kMoney, Sum, kListed},
        {"DEVOLUCAO_COMPRAS", "(-) Devoluções Compras", "Devoluções Compras", "(-)", 2, false, false, kMoney,
         Sum, kListed},
        {"ESTOQUE_FINAL", "(-) Estoque Final", "Estoque Final", "(-)", 2, false, false, kMoney, Last,
         kListed},
        {"CMV", "CMV", "CMV", "(=)", 2, false, true, kMoney, Computed, kMain},
        {"LUCRO_BRUTO", "LUCRO BRUTO", "Lucro Bruto", "", 2, true, true, kMoney, Computed, kMain},
        {"DESCONTOS_CONCEDIDOS", "Descontos Concedidos a Clientes", "Descontos Concedidos a Clientes", "(-)",
         3, false, false, kMoney, Sum, kListed},
        {"JUROS_COBRADOS", "Juros Cobrados de Clientes", "Juros Cobrados de Clientes", "(+)", 3, false, false,
         kMoney, Sum, kListed},
        {"ABATIMENTO_CONCEDIDO", "Abatimentos Concedidos ", "Abatimentos Concedidos", "(-)", 3, false, false,
         kMoney, Sum, kListed},
        {"ABATIMENTO_ACORDO", "Abatimentos Acordo Comercial", "Abatimentos Acordo Comercial", "(-)", 3, false,
         false, kMoney, Sum, kListed},
        {"DESCONTOS_OBTIDOS", "Descontos Obtidos de Fornecedores", "Descontos Obtidos de Fornecedores", "(+)",
         3, false, false, kMoney, Sum, kListed},
        {"JUROS_PAGOS", "Juros Pagos a Fornecedores", "Juros Pagos a Fornecedores", "(-)", 3, false, false,
         kMoney, Sum, kListed},
        {"BAIXA_CANCELAMENTO", "Baixas de Títulos (Receber)", "Baixas de Títulos (Receber)", "(-)", 3, false,
         false, kMoney, Sum, kListed},
        {"BAIXA_CANCELAMENTO_PAGAR", "Baixas de Títulos (Pagar)", "Baixas de Títulos (Pagar)", "(+)", 3,
         false, false, kMoney, Sum, kListed},
        {"RECEITAS_DIVERSAS", "Receitas Diversas", "Receitas Diversas", "(+)", 3, false, false, kMoney, Sum,
         kListed},
        {"AJUSTES_CC", "Ajustes C/C", "Ajustes C/C", "(+)", 3, false, false, kMoney, Sum, kListed},
        {"LUCRO_BRUTO_ATUALIZADO", "LUCRO BRUTO ATUALIZADO", "Lucro Bruto Atualizado", "", 3, true, true,
         kMoney, Computed, kMain},
        // The expense list's total: the sum of its lines.
        {"VALOR_TOTAL", "TOTAL DESPESAS", "Total das Despesas", "", 4, false, true, kMoney, Sum, kMain},
        {"LUCRO_LIQUIDO", "LUCRO LIQUIDO", "Lucro Líquido", "", 4, true, true, kMoney, Computed, kMain},
        // A share of the period's sales: computed per period, never added up.
        {"PERC_SOBRE_FATURAMENTO", "% sobre Faturamento", "% sobre Faturamento", "", 4, true, true, kMoney,
         Computed, kSummaryBlock | kPeriodColumns | kHeadline},
    };
    return figures;
}

// Compares the whole field name, case included, row by row; the first match wins, so field names
// must stay unique. The pointer aims into the static table and must not be deleted.
const Figure* FigureOf(std::string_view field) {
    for (const Figure& figure : Figures())
        if (field == figure.field)
            return &figure;
    // An unknown or empty field ends here, so callers must test the result before using it.
    return nullptr;
}

} // namespace ctb::income_statement
