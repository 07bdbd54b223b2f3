/*
 * Maps each Statement to its name and, for the engine asked for, to its SQL text, which the
 * matching function in detail supplies.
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
    // Neither switch has a default, so a compiler that checks enum switches can report a statement
    // added without a case. Only a value outside the enumerators gets here, and it yields an empty
    // name.
    return "";
}

std::string StatementSql(Statement statement, db::Engine engine) {
    switch (statement) {
    case Statement::Q_Empresa:
        return detail::QEmpresaSql(engine);
    case Statement::Qr_Relatorio:
        return detail::QrRelatorioSql(engine);
    case Statement::Qr_DespesaContabil:
        return detail::QrDespesaContabilSql(engine);
    case Statement::Qr_LucroBrutoAtualizado:
        return detail::QrLucroBrutoAtualizadoSql(engine);
    case Statement::Qr_LucroLiquido:
        return detail::QrLucroLiquidoSql(engine);
    }
    return {};
}

} // namespace ctb::income_statement
