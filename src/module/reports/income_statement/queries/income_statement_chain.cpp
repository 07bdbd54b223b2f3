#include "income_statement_chain.h"

#include <cmath>

#include "concurrent_reading.h"

#include "platform/db/concurrent_reads.h"
#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/report_servers.h"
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
bool IncomeStatementQueries::Run(const RunParameters& p, RunDriver* given, ComparedRun* comparison,
                                 std::vector<ComparedRun>* columns) {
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
                                     printed =
                                         RunOn(replica ? *replica : host, p, driver, comparison, columns);
                                 },
                                 {[&](const std::function<void()>& work) { driver.Await(work); },
                                  [&] { driver.StepStarting(kStepEstoque); }});
    return printed;
}

namespace {

// The columns run from the period's first day to its last, each beginning the day after the one before
// ends, for the same company and breakdown.
bool ColumnsCover(const RunParameters& p, const std::vector<ComparedRun>& columns) {
    double next = std::floor(p.dataInicial.days);
    for (const ComparedRun& column : columns) {
        const RunParameters& c = column.parameters;
        if (c.codigoEmpresa != p.codigoEmpresa || c.listarObjetoCusto != p.listarObjetoCusto ||
            c.dataInicial.days != next || c.dataFinal.days < c.dataInicial.days ||
            c.dataFinal.days != std::floor(c.dataFinal.days))
            return false;
        next = c.dataFinal.days + 1;
    }
    return !columns.empty() && p.dataInicial.days == std::floor(p.dataInicial.days) &&
           next == std::floor(p.dataFinal.days) + 1 && p.dataFinal.days == std::floor(p.dataFinal.days);
}

} // namespace

// Every statement of the run needs nothing from the others but the stock list's totals, which the
// gross-profit block only carries into its figures: they are all read at once, on connections of one
// snapshot (see db::ConcurrentReads), and the stock list's arms and the block's branches are combined
// here as their statements would combine them. The steps are announced as the figures they name come in,
// and the outcome is that of opening the queries one after the other: a fault of the stock list is the
// one reported, and when it has no row the rest is dropped unseen (its queries keep the previous run's
// rows).
bool IncomeStatementQueries::RunOn(db::Connection& connection, const RunParameters& p, RunDriver& driver,
                                   ComparedRun* comparison, std::vector<ComparedRun>* columns) {
    const std::size_t connections = db::ConcurrentReads::DefaultConnections();
    ConcurrentReading reading(Qr_Relatorio.DatabaseName(), ConcurrentReading::PartsOfLongOnes(connections));
    // Columns that lay the period out day by day, without gap or overlap, read its purchases and receipts
    // for it: those rows are each of one day.
    const bool covered = columns && ColumnsCover(p, *columns);
    const std::size_t period = reading.AddPeriod(p, 0, covered);
    const std::size_t comparedPeriod = comparison ? reading.AddPeriod(comparison->parameters) : 0;
    // A column is a month or a quarter: short enough to be read whole.
    std::vector<std::size_t> columnPeriods;
    if (columns)
        for (const ComparedRun& column : *columns)
            columnPeriods.push_back(reading.AddPeriod(column.parameters, 1));
    if (covered)
        reading.TakePartsFrom(period, columnPeriods);
    Prepare(Qr_Relatorio, Statement::Qr_Relatorio);
    BindPeriod(Qr_Relatorio, p);
    driver.StatementsRunOn(connection);
    // Every statement of the run reads the same committed state: a posting committed meanwhile shows in
    // none of the figures, or, in the next run, in all of them. Declared before the driver's list of
    // connections, so that the driver forgets them before they close.
    std::unique_ptr<db::ConcurrentReads> reads;
    ForgetConnections forget{driver};
    // Opening the further connections talks to the server too, so it waits with the first statements.
    driver.Await([&] {
        reads = std::make_unique<db::ConcurrentReads>(connection, reading.Statements(), connections,
                                                      [&](db::Connection& c) {
                                                          if (&c != &connection)
                                                              driver.StatementsRunOn(c);
                                                      });
        reading.WaitRelatorio(*reads, period);
    });
    // After the last statement that reads the company's data: the net profit is computed from what was
    // read, and a snapshot kept open holds back the server's clean-up and keeps the locks of what it
    // read. It ends before the rows of the last statement reach their query, whose readers may touch
    // the database. The driver forgets the further connections first, so that a cancel cannot reach
    // them as they close.
    auto endReads = [&] {
        driver.StatementsDone();
        driver.StatementsRunOn(connection);
        driver.Await([&] { reads.reset(); });
    };
    Qr_Relatorio.OpenWith(reading.Relatorio(*reads, period));
    if (Qr_Relatorio.IsEmpty()) {
        endReads();
        return false;
    }

    driver.StepStarting(kStepDespesas);
    Prepare(Qr_DespesaContabil, Statement::Qr_DespesaContabil);
    BindDespesaContabil(Qr_DespesaContabil, p);
    driver.Await([&] { reading.WaitDespesaContabil(*reads, period); });
    Qr_DespesaContabil.OpenWith(reading.DespesaContabil(*reads, period));

    driver.StepStarting(kStepLucroBruto);
    Prepare(Qr_LucroBrutoAtualizado, Statement::Qr_LucroBrutoAtualizado);
    BindLucroBrutoAtualizado(p);
    driver.Await([&] { reading.WaitLucroBrutoAtualizado(*reads, period); });
    {
        db::ResultSet rows = reading.LucroBrutoAtualizado(*reads, period, Qr_Relatorio);
        if (!comparison && columnPeriods.empty())
            endReads();
        Qr_LucroBrutoAtualizado.OpenWith(std::move(rows));
    }
    // Each period read alongside opens whatever the one before it gave: a period without movement
    // compares as zeros. The snapshot ends before the last block's rows reach their query.
    std::vector<std::pair<ComparedRun*, std::size_t>> alongside;
    if (comparison)
        alongside.emplace_back(comparison, comparedPeriod);
    for (std::size_t c = 0; c < columnPeriods.size(); ++c)
        alongside.emplace_back(&(*columns)[c], columnPeriods[c]);
    for (std::size_t a = 0; a < alongside.size(); ++a) {
        const auto [run, number] = alongside[a];
        if (run == comparison)
            driver.StepStarting(kStepComparacao);
        else if (a == 0 || alongside[a - 1].first == comparison)
            driver.StepStarting(kStepColunas);
        IncomeStatementQueries& other = run->queries;
        const RunParameters& op = run->parameters;
        driver.Await([&, number = number] {
            reading.WaitRelatorio(*reads, number);
            reading.WaitDespesaContabil(*reads, number);
            reading.WaitLucroBrutoAtualizado(*reads, number);
        });
        other.Prepare(other.Qr_Relatorio, Statement::Qr_Relatorio);
        BindPeriod(other.Qr_Relatorio, op);
        other.Qr_Relatorio.OpenWith(reading.Relatorio(*reads, number));
        other.Prepare(other.Qr_DespesaContabil, Statement::Qr_DespesaContabil);
        BindDespesaContabil(other.Qr_DespesaContabil, op);
        other.Qr_DespesaContabil.OpenWith(reading.DespesaContabil(*reads, number));
        other.Prepare(other.Qr_LucroBrutoAtualizado, Statement::Qr_LucroBrutoAtualizado);
        other.BindLucroBrutoAtualizado(op);
        db::ResultSet rows = reading.LucroBrutoAtualizado(*reads, number, other.Qr_Relatorio);
        if (a + 1 == alongside.size())
            endReads();
        other.Qr_LucroBrutoAtualizado.OpenWith(std::move(rows));
    }

    driver.StepStarting(kStepLucroLiquido);
    Prepare(Qr_LucroLiquido, Statement::Qr_LucroLiquido);
    BindLucroLiquido();
    OpenThrough(driver, connection, Qr_LucroLiquido);
    for (const auto& [run, number] : alongside) {
        IncomeStatementQueries& other = run->queries;
        other.Prepare(other.Qr_LucroLiquido, Statement::Qr_LucroLiquido);
        other.BindLucroLiquido();
        OpenThrough(driver, connection, other.Qr_LucroLiquido);
    }
    return true;
}

} // namespace ctb::income_statement
