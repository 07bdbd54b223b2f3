#pragma once

#include <memory>
#include <string>

#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/value.h"
#include "statements.h"

namespace ctb::income_statement {

// What one run of the report asks for.
struct RunParameters {
    double codigoEmpresa = 0; // 0: every company where a statement allows it
    db::DateTime dataInicial;
    db::DateTime dataFinal;
    bool listarObjetoCusto = false; // break expenses down by cost object
};

// The statements of the income statement window and the order in which a run opens them. The window
// owns one of these; the report's data pipelines read the open queries.
//
// Each query takes the text of the engine behind its database alias when it is opened, so the same
// object serves SQLite and PostgreSQL. Every query stays open after a run until the next run reopens it.
class IncomeStatementQueries {
public:
    explicit IncomeStatementQueries(std::string databaseAlias = "Data_Base");
    IncomeStatementQueries(const IncomeStatementQueries&) = delete;
    IncomeStatementQueries& operator=(const IncomeStatementQueries&) = delete;

    // The company list of the selector.
    void OpenEmpresa();

    // The whole run: Qr_Relatorio, and when it has a row, Qr_DespesaContabil, Qr_LucroBrutoAtualizado
    // and Qr_LucroLiquido. Returns false when Qr_Relatorio has no row; the later queries then keep the
    // state of the previous run. A database error leaves at the query that raised it. The expense list
    // is fetched ahead (on a second connection of the same login) while Qr_Relatorio runs.
    bool Run(const RunParameters& parameters);

    // The steps of Run, for a caller that must act between them.
    bool OpenRelatorio(const RunParameters& parameters); // true when it has a row
    void OpenDespesaContabil(const RunParameters& parameters);
    void OpenLucroBrutoAtualizado(const RunParameters& parameters); // from the first row of Qr_Relatorio
    void OpenLucroLiquido();                                        // from the three queries before it

    db::Query Q_Empresa;
    db::Query Qr_Relatorio;
    db::Query Qr_DespesaContabil;
    db::Query Qr_LucroBrutoAtualizado;
    db::Query Qr_LucroLiquido;

private:
    void Prepare(db::Query& query, Statement statement);
    static void BindPeriod(db::Query& query, const RunParameters& parameters);
    static void BindDespesaContabil(db::Query& query, const RunParameters& parameters);
};

} // namespace ctb::income_statement
