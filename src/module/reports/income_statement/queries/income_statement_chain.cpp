#include "income_statement_chain.h"

#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/fetch_ahead.h"
#include "platform/db/report_servers.h"
#include "platform/db/session.h"
#include "platform/db/shared_snapshot.h"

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
db::Connection& IncomeStatementQueries::Prepare(db::Query& query, Statement statement) {
    query.Close();
    db::Database* database = db::Session::Default().FindDatabase(query.DatabaseName());
    if (!database)
        throw db::Error("Database alias '" + query.DatabaseName() + "' not found");
    db::Connection& connection = database->GetConnection();
    std::string text = connection.InOwnDialect(StatementSql(statement));
    if (query.Text() != text)
        query.SetSQL(text);
    return connection;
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

void IncomeStatementQueries::BindDespesaContabil(db::Query& query, const RunParameters& p) {
    BindPeriod(query, p);
    query.ParamByName("listar_objeto_custo").SetAsInteger(p.listarObjetoCusto ? 1 : 0);
}

void IncomeStatementQueries::OpenDespesaContabil(const RunParameters& p) {
    Prepare(Qr_DespesaContabil, Statement::Qr_DespesaContabil);
    BindDespesaContabil(Qr_DespesaContabil, p);
    Qr_DespesaContabil.Open();
}

void IncomeStatementQueries::OpenLucroBrutoAtualizado(const RunParameters& p) {
    Prepare(Qr_LucroBrutoAtualizado, Statement::Qr_LucroBrutoAtualizado);
    BindLucroBrutoAtualizado(p);
    Qr_LucroBrutoAtualizado.Open();
}

void IncomeStatementQueries::BindLucroBrutoAtualizado(const RunParameters& p) {
    BindPeriod(Qr_LucroBrutoAtualizado, p);
    Qr_LucroBrutoAtualizado.ParamByName("RECEITAS_VENDAS")
        .SetAsFloat(Carried(Qr_Relatorio, "RECEITAS_VENDAS"));
    Qr_LucroBrutoAtualizado.ParamByName("ESTOQUE_INICIAL")
        .SetAsFloat(Carried(Qr_Relatorio, "ESTOQUE_INICIAL"));
    Qr_LucroBrutoAtualizado.ParamByName("COMPRAS").SetAsFloat(Carried(Qr_Relatorio, "COMPRAS"));
    Qr_LucroBrutoAtualizado.ParamByName("ESTOQUE_FINAL").SetAsFloat(Carried(Qr_Relatorio, "ESTOQUE_FINAL"));
}

void IncomeStatementQueries::OpenLucroLiquido() {
    Prepare(Qr_LucroLiquido, Statement::Qr_LucroLiquido);
    BindLucroLiquido();
    Qr_LucroLiquido.Open();
}

void IncomeStatementQueries::BindLucroLiquido() {
    Qr_LucroLiquido.ParamByName("LUCRO_BRUTO")
        .SetAsFloat(Carried(Qr_LucroBrutoAtualizado, "LUCRO_BRUTO_ATUALIZADO"));
    Qr_LucroLiquido.ParamByName("TOTAL_DESPESAS").SetAsFloat(Carried(Qr_DespesaContabil, "VALOR_TOTAL"));
    Qr_LucroLiquido.ParamByName("VALOR_VENDA").SetAsFloat(Carried(Qr_Relatorio, "RECEITAS_VENDAS"));
}

namespace {

// The run as it always was: everything on the calling thread.
class WaitHere final : public RunDriver {
public:
    void StepStarting(const char*) override {}
    void Await(const std::function<void()>& work) override { work(); }
    void StatementsRunOn(db::Connection&) override {}
    void StatementsDone() noexcept override {}
};

// Declared after the connections it names, so that the driver forgets them before they go.
struct ForgetConnections {
    RunDriver& driver;
    ~ForgetConnections() { driver.StatementsDone(); }
};

} // namespace

void IncomeStatementQueries::OpenThrough(RunDriver& driver, db::Connection& connection, db::Query& query) {
    const std::string text = query.Text();
    const std::vector<db::Value> values = query.ParamValues();
    db::ResultSet rows;
    driver.Await([&] { rows = connection.Execute(text, values); });
    query.OpenWith(std::move(rows));
}

// The report reads on a replica of the server when the installation names one that has caught up
// (see db::OpenCaughtUpReplica), else on the host's connection. A replica that fails during the run,
// gone or cancelled by its own replay, leaves nothing behind: the run is repeated on the host's
// connection, which gives the same figures, and only the log tells.
bool IncomeStatementQueries::Run(const RunParameters& p, RunDriver* given, ComparedRun* comparison) {
    WaitHere here;
    RunDriver& driver = given ? *given : here;

    driver.StepStarting(kStepEstoque);
    db::Database* database = db::Session::Default().FindDatabase(Qr_Relatorio.DatabaseName());
    if (!database)
        throw db::Error("Database alias '" + Qr_Relatorio.DatabaseName() + "' not found");
    db::Connection& host = database->GetConnection();
    bool printed = false;
    db::ReadOnReplicaElsePrimary(host, "Demonstrativo do Resultado do Exercício",
                                 "falhou durante o relatório; repetido no servidor principal",
                                 [&](std::unique_ptr<db::Connection>& replica) {
                                     printed = RunOn(replica ? *replica : host, p, driver, comparison);
                                 },
                                 {[&](const std::function<void()>& work) { driver.Await(work); },
                                  [&] { driver.StepStarting(kStepEstoque); }});
    return printed;
}

// The expense list needs nothing from the stock movement, so it is fetched ahead on a second connection
// while the stock movement runs on the first: on an engine that runs a statement on one core, that is
// the other core's share of the run. The results and the errors come out as if the queries had opened
// one after the other: a fault of the stock movement is the one reported, and when the stock movement
// has no row the expense list is dropped unseen (and its query keeps the previous run's rows).
bool IncomeStatementQueries::RunOn(db::Connection& connection, const RunParameters& p, RunDriver& driver,
                                   ComparedRun* comparison) {
    // Bound on a query of its own, so that the window's query is not touched before its turn.
    db::Query expenses(Qr_DespesaContabil.DatabaseName());
    Prepare(expenses, Statement::Qr_DespesaContabil);
    BindDespesaContabil(expenses, p);
    const std::string expensesText = expenses.Text();
    const std::vector<db::Value> expensesValues = expenses.ParamValues();
    Prepare(Qr_Relatorio, Statement::Qr_Relatorio);
    BindPeriod(Qr_Relatorio, p);
    const std::string stockText = Qr_Relatorio.Text();
    const std::vector<db::Value> stockValues = Qr_Relatorio.ParamValues();
    driver.StatementsRunOn(connection);
    // Every statement of the run reads the same committed state, the one on the second connection too:
    // a posting committed meanwhile shows in none of the figures, or, in the next run, in all of them.
    // Declared before what reads through it, so that it ends after them.
    std::unique_ptr<db::SharedSnapshot> snapshot;
    std::unique_ptr<db::FetchAhead> expensesAhead;
    ForgetConnections forget{driver};
    db::ResultSet stock;
    // Opening the second connection talks to the server too, so it waits with the first statement.
    driver.Await([&] {
        snapshot = std::make_unique<db::SharedSnapshot>(connection);
        expensesAhead =
            std::make_unique<db::FetchAhead>(snapshot->TakeSibling(), expensesText, expensesValues);
        if (db::Connection* sibling = expensesAhead->Sibling())
            driver.StatementsRunOn(*sibling);
        stock = connection.Execute(stockText, stockValues);
    });
    Qr_Relatorio.OpenWith(std::move(stock));
    if (Qr_Relatorio.IsEmpty())
        return false;

    driver.StepStarting(kStepDespesas);
    Prepare(Qr_DespesaContabil, Statement::Qr_DespesaContabil);
    BindDespesaContabil(Qr_DespesaContabil, p);
    if (expensesAhead && expensesAhead->Ahead()) {
        driver.Await([&] { expensesAhead->Wait(); });
        expensesAhead->OpenInto(Qr_DespesaContabil);
    } else {
        OpenThrough(driver, connection, Qr_DespesaContabil);
    }

    driver.StepStarting(kStepLucroBruto);
    Prepare(Qr_LucroBrutoAtualizado, Statement::Qr_LucroBrutoAtualizado);
    BindLucroBrutoAtualizado(p);
    // After the last statement that reads the company's data: the net profit is computed from what was
    // read, and a snapshot kept open holds back the server's clean-up and keeps the locks of what it
    // read. It ends before the rows of the last statement reach their query, whose readers may touch
    // the database. The driver forgets the second connection first, so that a cancel cannot reach it
    // as it closes.
    auto endSnapshot = [&] {
        driver.StatementsDone();
        driver.StatementsRunOn(connection);
        driver.Await([&] {
            expensesAhead.reset();
            snapshot.reset();
        });
    };
    {
        const std::string text = Qr_LucroBrutoAtualizado.Text();
        const std::vector<db::Value> values = Qr_LucroBrutoAtualizado.ParamValues();
        db::ResultSet rows;
        driver.Await([&] { rows = connection.Execute(text, values); });
        if (!comparison)
            endSnapshot();
        Qr_LucroBrutoAtualizado.OpenWith(std::move(rows));
    }
    if (comparison) {
        driver.StepStarting(kStepComparacao);
        comparison->queries.OpenComparedThrough(driver, connection, comparison->parameters);
        IncomeStatementQueries& compared = comparison->queries;
        const std::string text = compared.Qr_LucroBrutoAtualizado.Text();
        const std::vector<db::Value> values = compared.Qr_LucroBrutoAtualizado.ParamValues();
        db::ResultSet rows;
        driver.Await([&] { rows = connection.Execute(text, values); });
        endSnapshot();
        compared.Qr_LucroBrutoAtualizado.OpenWith(std::move(rows));
    }

    driver.StepStarting(kStepLucroLiquido);
    Prepare(Qr_LucroLiquido, Statement::Qr_LucroLiquido);
    BindLucroLiquido();
    OpenThrough(driver, connection, Qr_LucroLiquido);
    if (comparison) {
        IncomeStatementQueries& compared = comparison->queries;
        compared.Prepare(compared.Qr_LucroLiquido, Statement::Qr_LucroLiquido);
        compared.BindLucroLiquido();
        OpenThrough(driver, connection, compared.Qr_LucroLiquido);
    }
    return true;
}

void IncomeStatementQueries::OpenComparedThrough(RunDriver& driver, db::Connection& connection,
                                                 const RunParameters& p) {
    Prepare(Qr_Relatorio, Statement::Qr_Relatorio);
    BindPeriod(Qr_Relatorio, p);
    OpenThrough(driver, connection, Qr_Relatorio);
    Prepare(Qr_DespesaContabil, Statement::Qr_DespesaContabil);
    BindDespesaContabil(Qr_DespesaContabil, p);
    OpenThrough(driver, connection, Qr_DespesaContabil);
    // Bound from the stock movement just opened (zeros without a row); executed by the caller, last.
    Prepare(Qr_LucroBrutoAtualizado, Statement::Qr_LucroBrutoAtualizado);
    BindLucroBrutoAtualizado(p);
}

} // namespace ctb::income_statement
