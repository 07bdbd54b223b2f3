/*
 * Maps each of the window's statements to its name and to its SQL in two dialects. Both switches
 * have a case for each enumerator, so a new statement needs one in each, and a value outside the
 * enum gives an empty name or an empty pair.
 */
#include "statements.h"

namespace ctb::income_statement {

const char* StatementName(Statement statement) {
    switch (statement) {
    case Statement::Q_Empresa:
        return "Q_Empresa";
    case Statement::Qr_Relatorio:
        return "Qr_Relatorio";
    case Statement::Qr_DespesaContabil:
        return "Qr_DespesaContabil";
    case Statement::Qr_LucroBrutoAtualizado:
        return "Qr_LucroBrutoAtualizado";
    case Statement::Qr_LucroLiquido:
        return "Qr_LucroLiquido";
    }
    return "";
}

namespace {

// Fills both dialect slots with one text.
db::Dialects InBoth(const std::string& text) {
    return {text, text};
}

} // namespace

db::Dialects StatementSql(Statement statement) {
    switch (statement) {
    // Already a dialect pair, so it skips InBoth.
    case Statement::Q_Empresa:
        return detail::QEmpresaSql();
    case Statement::Qr_Relatorio:
        return InBoth(detail::QrRelatorioSql());
    case Statement::Qr_DespesaContabil:
        return InBoth(detail::QrDespesaContabilSql());
    case Statement::Qr_LucroBrutoAtualizado:
        return InBoth(detail::QrLucroBrutoAtualizadoSql());
    case Statement::Qr_LucroLiquido:
        return InBoth(detail::QrLucroLiquidoSql());
    }
    return {};
}

} // namespace ctb::income_statement
