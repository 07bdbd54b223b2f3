#include "income_statement_chain.h"

#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/session.h"

namespace ctb::income_statement {

namespace {

// A value carried from one query into the next: the field of the current row, null (or no row) as 0.
double Carried(db::Query& query, const char* field) {
    if (!query.Active() || query.IsEmpty())
        return 0;
    return query.FieldByName(field).AsFloat();
}

} // namespace

IncomeStatementQueries::IncomeStatementQueries(std::string databaseAlias)
    : Q_Empresa(databaseAlias), Qr_Relatorio(databaseAlias), Qr_DespesaContabil(databaseAlias),
      Qr_LucroBrutoAtualizado(databaseAlias), Qr_LucroLiquido(std::move(databaseAlias)) {}

// Sets the statement's text for the engine behind the alias; a text already in place (same engine) is
// kept with its parameters, so reopening costs nothing.
void IncomeStatementQueries::Prepare(db::Query& query, Statement statement) {
    query.Close();
    db::Database* database = db::Session::Default().FindDatabase(query.DatabaseName());
    if (!database)
        throw db::Error("Database alias '" + query.DatabaseName() + "' not found");
    std::string text = StatementSql(statement, database->GetConnection().engine());
    if (query.Text() != text)
        query.SetSQL(text);
}

void IncomeStatementQueries::BindPeriod(db::Query& query, const RunParameters& p) {
    query.ParamByName("CODIGO_EMPRESA").SetAsFloat(p.codigoEmpresa);
    query.ParamByName("DATA_INICIAL").SetAsDateTime(p.dataInicial);
    query.ParamByName("DATA_FINAL").SetAsDateTime(p.dataFinal);
}

void IncomeStatementQueries::OpenEmpresa() {
    Prepare(Q_Empresa, Statement::Q_Empresa);
    Q_Empresa.Open();
}

bool IncomeStatementQueries::OpenRelatorio(const RunParameters& p) {
    Prepare(Qr_Relatorio, Statement::Qr_Relatorio);
    BindPeriod(Qr_Relatorio, p);
    Qr_Relatorio.Open();
    return !Qr_Relatorio.IsEmpty();
}

void IncomeStatementQueries::OpenDespesaContabil(const RunParameters& p) {
    Prepare(Qr_DespesaContabil, Statement::Qr_DespesaContabil);
    BindPeriod(Qr_DespesaContabil, p);
    Qr_DespesaContabil.ParamByName("listar_objeto_custo").SetAsInteger(p.listarObjetoCusto ? 1 : 0);
    Qr_DespesaContabil.Open();
}

void IncomeStatementQueries::OpenLucroBrutoAtualizado(const RunParameters& p) {
    Prepare(Qr_LucroBrutoAtualizado, Statement::Qr_LucroBrutoAtualizado);
    BindPeriod(Qr_LucroBrutoAtualizado, p);
    Qr_LucroBrutoAtualizado.ParamByName("RECEITAS_VENDAS")
        .SetAsFloat(Carried(Qr_Relatorio, "RECEITAS_VENDAS"));
    Qr_LucroBrutoAtualizado.ParamByName("ESTOQUE_INICIAL")
        .SetAsFloat(Carried(Qr_Relatorio, "ESTOQUE_INICIAL"));
    Qr_LucroBrutoAtualizado.ParamByName("COMPRAS").SetAsFloat(Carried(Qr_Relatorio, "COMPRAS"));
    Qr_LucroBrutoAtualizado.ParamByName("ESTOQUE_FINAL").SetAsFloat(Carried(Qr_Relatorio, "ESTOQUE_FINAL"));
    Qr_LucroBrutoAtualizado.Open();
}

void IncomeStatementQueries::OpenLucroLiquido() {
    Prepare(Qr_LucroLiquido, Statement::Qr_LucroLiquido);
    Qr_LucroLiquido.ParamByName("LUCRO_BRUTO")
        .SetAsFloat(Carried(Qr_LucroBrutoAtualizado, "LUCRO_BRUTO_ATUALIZADO"));
    Qr_LucroLiquido.ParamByName("TOTAL_DESPESAS").SetAsFloat(Carried(Qr_DespesaContabil, "VALOR_TOTAL"));
    Qr_LucroLiquido.ParamByName("VALOR_VENDA").SetAsFloat(Carried(Qr_Relatorio, "RECEITAS_VENDAS"));
    Qr_LucroLiquido.Open();
}

bool IncomeStatementQueries::Run(const RunParameters& p) {
    if (!OpenRelatorio(p))
        return false;
    OpenDespesaContabil(p);
    OpenLucroBrutoAtualizado(p);
    OpenLucroLiquido();
    return true;
}

} // namespace ctb::income_statement
