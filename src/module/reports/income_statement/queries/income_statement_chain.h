#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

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

// The steps of a run as the user reads them, in their order; the last one is the report's production,
// which follows the statements.
inline constexpr const char* kStepEstoque = "Estoque, compras e vendas";
inline constexpr const char* kStepDespesas = "Despesas";
inline constexpr const char* kStepLucroBruto = "Lucro bruto";
inline constexpr const char* kStepLucroLiquido = "Lucro líquido";
inline constexpr const char* kStepMontando = "Montando o relatório";
// The statements of the comparison period, after the current period's, when a run compares.
inline constexpr const char* kStepComparacao = "Período de comparação";
// The statements of the columns by month or quarter, after those, when a run lays its period out so.
inline constexpr const char* kStepColunas = "Colunas por período";

// How a run waits for the database and who hears of its steps. A window hands in one that runs the
// waiting part elsewhere, so that its thread stays free for painting and for a "Cancelar" button.
class RunDriver {
public:
    virtual ~RunDriver() = default;
    // A step begins. May throw to end the run before it.
    virtual void StepStarting(const char* step) = 0;
    // Runs `work` and returns when it is done, rethrowing its exception. `work` may run on another
    // thread: it touches nothing but database connections that no one else uses meanwhile, and the
    // caller's locals.
    virtual void Await(const std::function<void()>& work) = 0;
    // A connection the run's statements execute on, which stopping the run must reach; called from any
    // thread. The connection stays alive until StatementsDone.
    virtual void StatementsRunOn(db::Connection& connection) = 0;
    // The run's statements are over (done or abandoned): the connections named so far may go.
    virtual void StatementsDone() noexcept = 0;
};

// The statements of the income statement window and the order in which a run opens them. The window
// owns one of these; the report's data pipelines read the open queries.
//
// Each query takes the text of the engine behind its database alias when it is opened, so the same
// object serves SQLite and PostgreSQL. Every query stays open after a run until the next run reopens it.
class IncomeStatementQueries;

// A second period a run reads in the same snapshot as the first, into queries of its own: the
// comparison period. Its queries are all opened, also when its stock movement has no row.
struct ComparedRun {
    IncomeStatementQueries& queries;
    RunParameters parameters;
};

class IncomeStatementQueries {
public:
    explicit IncomeStatementQueries(std::string databaseAlias = "Data_Base");
    IncomeStatementQueries(const IncomeStatementQueries&) = delete;
    IncomeStatementQueries& operator=(const IncomeStatementQueries&) = delete;

    // The company list of the selector.
    void OpenEmpresa();

    // The whole run: Qr_Relatorio, and when it has a row, Qr_DespesaContabil, Qr_LucroBrutoAtualizado
    // and Qr_LucroLiquido. Returns false when Qr_Relatorio has no row; the later queries then keep the
    // state of the previous run. A database error leaves at the query that raised it. The statements
    // are read at the same time on connections of one snapshot (see RunOn). Without a
    // driver everything happens on the calling thread. With one, the statements execute inside its
    // Await and each step is announced; the queries are prepared, opened and read on the calling thread.
    // `columns`: the months or quarters of the period, each read into queries of its own in the same
    // snapshot, as the comparison period is.
    bool Run(const RunParameters& parameters, RunDriver* driver = nullptr, ComparedRun* comparison = nullptr,
             std::vector<ComparedRun>* columns = nullptr);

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
    // Sets the statement's text for the engine; returns the connection it will run on.
    db::Connection& Prepare(db::Query& query, Statement statement);
    // Opens `query` on the rows of its statement, executed inside the driver's Await.
    static void OpenThrough(RunDriver& driver, db::Connection& connection, db::Query& query);
    // The statements of a run, on `connection`.
    bool RunOn(db::Connection& connection, const RunParameters& parameters, RunDriver& driver,
               ComparedRun* comparison, std::vector<ComparedRun>* columns);
    static void BindPeriod(db::Query& query, const RunParameters& parameters);
    static void BindDespesaContabil(db::Query& query, const RunParameters& parameters);
    void BindLucroBrutoAtualizado(const RunParameters& parameters);
    void BindLucroLiquido();
};

} // namespace ctb::income_statement
