// Times the income statement's statements on a generated ERP database: each of the four report
// statements and the whole chain, for one company over one year, several runs; prints medians and row
// counts. Not a test: nothing here asserts a time.
//
//   ctb-bench-statements --server sqlite:<folder> [--generate] [--runs N] [--company C] [--year Y]
//                        [--explain | --analyze] [--sql FILE] [--details]
//                        [--without-statistics] [--drop-statistics]
//   ctb-bench-statements --server "postgresql:<conninfo>" --user U [--database NAME] ...
// A generated database is analysed, as a real load leaves it; with --without-statistics it is not (and on
// PostgreSQL autovacuum is off for its tables, so that it stays as it is right after a load).
// --drop-statistics deletes SQLite's statistics from the database before timing (on a copy: the script
// keeps one beside the analysed database). Either way the report must keep its order of magnitude.
// --sql times (or with --explain shows the plan of) one statement of one's own instead of the report's,
// with the same parameters: how a branch is studied on its own. --runs 0 times nothing (the plans alone).
// --details then opens the detail of every figure of the run that has one, as a reader of the preview
// would, and compares the total of its rows with the figure to the printed cent (exit status 1 when one
// differs); prints the slowest details.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include <unistd.h>

#include "erp/demo_generator.h"
#include "erp/erp_database.h"
#include "module/reports/income_statement/queries/concurrent_reading.h"
#include "module/reports/income_statement/queries/figure_detail_sums.h"
#include "module/reports/income_statement/queries/income_statement_chain.h"
#include "module/reports/income_statement/queries/sub_periods.h"
#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/session.h"
#include "platform/text/plain_number.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace is = ctb::income_statement;

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

double Seconds(const std::function<void()>& f) {
    auto t = Clock::now();
    f();
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// The machine's busy processor time so far, in seconds of one core (every core's user, system and
// interrupt time, from the kernel's counters): around a statement of a server on this machine, what the
// server's session and its parallel workers spent on it, when nothing else runs.
double MachineBusySeconds() {
    std::ifstream stat("/proc/stat");
    std::string cpu;
    long long user = 0, nice = 0, system = 0, idle = 0, iowait = 0, irq = 0, softirq = 0;
    if (!(stat >> cpu >> user >> nice >> system >> idle >> iowait >> irq >> softirq) || cpu != "cpu")
        return 0;
    return static_cast<double>(user + nice + system + irq + softirq) /
           static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The wall time of f, and the machine's busy time during it.
struct Cost {
    double wall = 0, busy = 0;
};

Cost Measure(const std::function<void()>& f) {
    const double busy = MachineBusySeconds();
    Cost cost;
    cost.wall = Seconds(f);
    cost.busy = MachineBusySeconds() - busy;
    return cost;
}

// The totals a statement takes from an earlier one are set to 1: they change no plan.
// The process's own memory now (its heap and stacks, not the database files its connections map, which
// the resident size counts once per connection), from the kernel's status of the process.
long AnonymousMemoryKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("RssAnon:", 0) == 0)
            return std::strtol(line.c_str() + 8, nullptr, 10);
    return 0;
}

void BindReportParameters(db::Query& q, const is::RunParameters& p) {
    for (db::Param& param : q.Params()) {
        if (param.Name() == "codigo_empresa")
            param.SetAsFloat(p.codigoEmpresa);
        else if (param.Name() == "data_inicial")
            param.SetAsDateTime(p.dataInicial);
        else if (param.Name() == "data_final")
            param.SetAsDateTime(p.dataFinal);
        else if (param.Name() == "listar_objeto_custo")
            param.SetAsInteger(0);
        else
            param.SetAsFloat(1);
    }
}

// With `analyze` PostgreSQL runs the statement and shows each node's rows and time; SQLite has no such
// mode and shows the plan only.
void Explain(db::Connection& c, const std::string& title, const std::string& sql, const is::RunParameters& p,
             bool analyze) {
    db::Query q("Data_Base");
    bool pg = c.engine() == db::Engine::PostgreSQL;
    q.SetSQL((pg ? (analyze ? "explain analyze " : "explain ") : "explain query plan ") + sql);
    BindReportParameters(q, p);
    q.Open();
    std::printf("-- plan of %s\n", title.c_str());
    for (q.First(); !q.Eof(); q.Next()) {
        std::string line;
        for (std::size_t i = 0; i < q.FieldCount(); ++i)
            line += q.Fields(i).AsString() + (i + 1 < q.FieldCount() ? " | " : "");
        std::printf("   %s\n", line.c_str());
    }
}

// One statement of one's own (a branch under study, say), timed with the report's parameters; prints the
// median and the first row.
// `value` with `decimals` places and a decimal point, whatever the process locale.
std::string Fixed(double value, int decimals) {
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals).ptr;
    return std::string(text, end);
}

void TimeStatement(const std::string& file, const std::string& sql, const is::RunParameters& p, int runs) {
    std::vector<double> times;
    db::Query q("Data_Base");
    for (int r = 0; r <= runs; ++r) {
        double s = Seconds([&] {
            q.Close();
            q.SetSQL(sql);
            BindReportParameters(q, p);
            q.Open();
            q.Last();
        });
        if (r > 0)
            times.push_back(s);
    }
    q.First();
    std::printf("%s: %s s, %lld rows;", file.c_str(), Fixed(Median(times), 3).c_str(),
                static_cast<long long>(q.RecordCount()));
    for (std::size_t i = 0; i < q.FieldCount(); ++i)
        std::printf(" %s", q.Fields(i).AsString().c_str());
    std::printf("\n");
}

// The printed cents of a value, as the report shows it (the process locale plays no part).
long long Cents(double value) {
    return std::llround(value * 100);
}

bool CheckDetails(is::IncomeStatementQueries& queries, const is::RunParameters& p) {
    std::vector<is::FigureAgainstDetail> figures;
    const double all = Seconds([&] { figures = is::EveryFigureAgainstItsDetail("Data_Base", queries, p); });
    int differ = 0;
    std::size_t rows = 0;
    for (const auto& f : figures) {
        rows += f.detail.rows;
        if (Cents(f.printed) != Cents(f.detail.total)) {
            ++differ;
            std::printf("  DIFFERS %-50s printed %s, rows sum to %s\n", f.figure.c_str(),
                        Fixed(f.printed, 2).c_str(), Fixed(f.detail.total, 2).c_str());
        }
    }
    std::printf("details: %zu figures, %zu rows listed, %s s in all; %d differ from the printed figure\n",
                figures.size(), rows, Fixed(all, 1).c_str(), differ);
    std::sort(figures.begin(), figures.end(),
              [](const auto& a, const auto& b) { return a.detail.seconds > b.detail.seconds; });
    for (std::size_t i = 0; i < figures.size() && i < 8; ++i)
        std::printf("  %-50s %8s s %9zu rows\n", figures[i].figure.c_str(),
                    Fixed(figures[i].detail.seconds, 3).c_str(), figures[i].detail.rows);
    return differ == 0;
}

// Every table of the new database's ERP schemas left alone by autovacuum, before the load: the state of a
// database right after a load, before the daemon has analysed it.
void KeepAutovacuumAway(db::Connection& c) {
    c.ExecuteScript(R"SQL(do $$
declare r record;
begin
  for r in select schemaname, tablename from pg_tables where schemaname like 'orbis%' loop
    execute format('alter table %I.%I set (autovacuum_enabled = false)', r.schemaname, r.tablename);
  end loop;
end $$)SQL");
}

// SQLite keeps the statistics per database file, that is per ERP schema.
void DropSqliteStatistics(db::Connection& c) {
    std::vector<std::string> schemas;
    db::ResultSet rows = c.Execute("select name from pragma_database_list", {});
    for (const auto& row : rows.rows)
        schemas.push_back(row[0].AsString());
    for (const std::string& schema : schemas)
        for (const char* table : {"sqlite_stat1", "sqlite_stat4"})
            c.ExecuteScript("drop table if exists \"" + schema + "\"." + table);
}

// Which tables the planner has statistics for: SQLite's analysed indexes or PostgreSQL's analysed tables.
std::string StatisticsState(db::Connection& c) {
    long long analysed = 0;
    if (c.engine() == db::Engine::SQLite) {
        db::ResultSet schemas = c.Execute("select name from pragma_database_list", {});
        for (const auto& row : schemas.rows) {
            const std::string schema = row[0].AsString();
            db::ResultSet has = c.Execute(
                "select count(*) from \"" + schema + "\".sqlite_master where name = 'sqlite_stat1'", {});
            if (has.rows[0][0].AsInteger() > 0)
                analysed += c.Execute("select count(distinct tbl) from \"" + schema + "\".sqlite_stat1", {})
                                .rows[0][0]
                                .AsInteger();
        }
    } else {
        analysed = c.Execute("select count(*) from pg_stat_user_tables where schemaname like 'orbis%' and "
                             "(last_analyze is not null or last_autoanalyze is not null)",
                             {})
                       .rows[0][0]
                       .AsInteger();
    }
    return analysed ? "with planner statistics (" + std::to_string(analysed) + " tables)"
                    : "without planner statistics";
}

} // namespace

int main(int argc, char** argv) {
    std::string server, user, database = "ctb_bench", scaleName = "large", sqlFile;
    bool generate = false, explain = false, analyze = false, details = false, withoutStatistics = false,
         dropStatistics = false;
    int runs = 5, year = 2024;
    double company = 1;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "missing value after %s\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--server")
            server = next();
        else if (a == "--user")
            user = next();
        else if (a == "--database")
            database = next();
        else if (a == "--scale")
            scaleName = next();
        else if (a == "--generate")
            generate = true;
        else if (a == "--explain")
            explain = true;
        else if (a == "--analyze")
            explain = analyze = true;
        else if (a == "--runs")
            runs = std::atoi(next().c_str());
        else if (a == "--company")
            company = std::atof(next().c_str());
        else if (a == "--sql")
            sqlFile = next();
        else if (a == "--year")
            year = std::atoi(next().c_str());
        else if (a == "--details")
            details = true;
        else if (a == "--without-statistics")
            withoutStatistics = true;
        else if (a == "--drop-statistics")
            dropStatistics = true;
        else {
            std::fprintf(stderr, "unknown argument %s\n", a.c_str());
            return 2;
        }
    }
    if (server.empty()) {
        std::fprintf(
            stderr,
            "usage: %s --server sqlite:<folder>|postgresql:<conninfo> [--user U] [--generate] [--runs N]\n",
            argv[0]);
        return 2;
    }
    try {
        erp::RegisterSqliteRoutines();
        bool sqlite = server.rfind("sqlite:", 0) == 0;
        db::ConnectionSettings target{server, user, {}};
        if (!sqlite)
            target.server = server + " dbname=" + database;
        if (generate) {
            erp::CreateOptions options;
            options.admin = {server, user.empty() ? "admin" : user, {}};
            options.databaseName = database;
            options.rolePassword = "bench";
            options.users.push_back({"ctb_bench_user", "bench-user"});
            auto t = Clock::now();
            db::ConnectionSettings created = erp::CreateErpDatabase(options);
            target = {created.server, options.admin.userName, {}};
            auto c = db::OpenConnection(target);
            if (!sqlite && withoutStatistics)
                KeepAutovacuumAway(*c);
            c->ExecuteScript("begin");
            erp::LoadSessionDemo(*c, "ctb_bench_user");
            erp::DemoSummary s = erp::GenerateReportingData(*c, erp::DemoScaleNamed(scaleName));
            c->ExecuteScript("commit");
            if (!withoutStatistics)
                erp::AnalyzeDatabase(*c);
            std::printf(
                "generated scale %s in %s s: %lld materials, %lld stock movements, %lld balances, %lld "
                "receivable "
                "titles, %lld payable titles, %lld bank movements, %lld incoming and %lld outgoing invoices, "
                "%lld rows in all\n",
                scaleName.c_str(), Fixed(std::chrono::duration<double>(Clock::now() - t).count(), 0).c_str(),
                static_cast<long long>(s.materials), static_cast<long long>(s.stockMovements),
                static_cast<long long>(s.stockBalances), static_cast<long long>(s.receivableTitles),
                static_cast<long long>(s.payableTitles), static_cast<long long>(s.bankMovements),
                static_cast<long long>(s.incomingInvoices), static_cast<long long>(s.outgoingInvoices),
                static_cast<long long>(s.totalRows));
        }
        db::Handle handle = db::Session::Default().Connect(target);
        db::Database base("Data_Base");
        base.AttachHandle(handle);
        db::Connection& connection = db::Session::Default().Get(handle);
        const char* engine = connection.engine() == db::Engine::SQLite ? "sqlite" : "postgresql";
        if (dropStatistics) {
            if (connection.engine() != db::Engine::SQLite)
                throw std::runtime_error(
                    "--drop-statistics is for SQLite; generate with --without-statistics");
            DropSqliteStatistics(connection);
        }
        const std::string statistics = StatisticsState(connection);

        is::RunParameters p{company, db::EncodeDateTime(year, 1, 1), db::EncodeDateTime(year, 12, 31), true};
        if (!sqlFile.empty()) {
            std::ifstream in(sqlFile);
            if (!in)
                throw std::runtime_error("cannot read " + sqlFile);
            std::string sql((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (explain)
                Explain(connection, sqlFile, sql, p, analyze);
            else
                TimeStatement(sqlFile, sql, p, runs);
            base.Close();
            db::Session::Default().Disconnect(handle);
            return 0;
        }
        if (explain)
            for (is::Statement s : {is::Statement::Qr_Relatorio, is::Statement::Qr_DespesaContabil,
                                    is::Statement::Qr_LucroBrutoAtualizado, is::Statement::Qr_LucroLiquido})
                Explain(connection, is::StatementName(s), connection.InOwnDialect(is::StatementSql(s)), p,
                        analyze);

        if (runs <= 0) { // the plans alone
            base.Close();
            db::Session::Default().Disconnect(handle);
            return 0;
        }
        is::IncomeStatementQueries queries;
        // The statements the report reads at once, each timed alone on the one connection.
        const std::size_t connections = db::ConcurrentReads::DefaultConnections();
        is::ConcurrentReading plan("Data_Base", is::ConcurrentReading::PartsOfLongOnes(connections));
        plan.AddPeriod(p);
        const std::vector<db::StatementText> statements = plan.Statements();
        std::vector<std::vector<double>> alone(statements.size()), aloneBusy(statements.size());
        std::vector<double> t[5], compared, monthly, busyWhole, busyCompared, busyMonthly;
        // The same period in twelve monthly columns beside its total, read in the same snapshot.
        std::vector<std::unique_ptr<is::IncomeStatementQueries>> monthQueries;
        std::vector<is::ComparedRun> months;
        for (const auto& column :
             is::SubPeriodsOf({p.dataInicial, p.dataFinal}, is::ColumnBreakdown::Monthly)) {
            monthQueries.push_back(std::make_unique<is::IncomeStatementQueries>());
            is::RunParameters m = p;
            m.dataInicial = column.period.first;
            m.dataFinal = column.period.last;
            months.push_back({*monthQueries.back(), m});
        }
        long memoryAlone = 0, memoryMonthly = 0;
        // A run compared with the same period of the year before reads both periods at once.
        is::IncomeStatementQueries previousYear;
        is::ComparedRun lastYear{
            previousYear,
            {company, db::EncodeDateTime(year - 1, 1, 1), db::EncodeDateTime(year - 1, 12, 31), true}};
        for (int r = 0; r <= runs; ++r) { // run 0 warms the caches and is not counted
            double a = Seconds([&] { queries.OpenRelatorio(p); });
            double b = Seconds([&] { queries.OpenDespesaContabil(p); });
            double c = Seconds([&] { queries.OpenLucroBrutoAtualizado(p); });
            double d = Seconds([&] { queries.OpenLucroLiquido(); });
            const Cost whole = Measure([&] { queries.Run(p); });
            const Cost both = Measure([&] { queries.Run(p, nullptr, &lastYear); });
            memoryAlone = AnonymousMemoryKb();
            const Cost byMonth = Measure([&] { queries.Run(p, nullptr, nullptr, &months); });
            memoryMonthly = AnonymousMemoryKb();
            std::vector<Cost> each;
            // As the report reads each: a serial one inside a transaction, the only place its setting holds.
            for (const db::StatementText& s : statements)
                each.push_back(Measure([&] {
                    if (!s.serial) {
                        connection.Execute(s.text, s.values);
                        return;
                    }
                    connection.ExecuteScript("begin");
                    connection.ExecuteWithoutParallelWorkers(s.text, s.values);
                    connection.ExecuteScript("rollback");
                }));
            if (r == 0)
                continue;
            for (std::size_t i = 0; i < each.size(); ++i) {
                alone[i].push_back(each[i].wall);
                aloneBusy[i].push_back(each[i].busy);
            }
            compared.push_back(both.wall);
            monthly.push_back(byMonth.wall);
            busyWhole.push_back(whole.busy);
            busyCompared.push_back(both.busy);
            busyMonthly.push_back(byMonth.busy);
            t[0].push_back(a);
            t[1].push_back(b);
            t[2].push_back(c);
            t[3].push_back(d);
            t[4].push_back(whole.wall);
        }
        std::printf("engine %s %s, company %s, year %d, %d runs (medians)\n", engine, statistics.c_str(),
                    plain_number::Positional(company).c_str(), year, runs);
        const char* names[] = {"Qr_Relatorio", "Qr_DespesaContabil", "Qr_LucroBrutoAtualizado",
                               "Qr_LucroLiquido"};
        db::Query* qs[] = {&queries.Qr_Relatorio, &queries.Qr_DespesaContabil,
                           &queries.Qr_LucroBrutoAtualizado, &queries.Qr_LucroLiquido};
        for (int i = 0; i < 4; ++i)
            std::printf("  %-26s %8s s   %6lld rows\n", names[i], Fixed(Median(t[i]), 3).c_str(),
                        static_cast<long long>(qs[i]->RecordCount()));
        // The processor time is the whole machine's: the server's sessions and their parallel workers, and
        // this process.
        std::printf("  the report's statements alone, as it reads them at once on up to %zu connections\n"
                    "  (wall time; the machine's processor time):\n",
                    connections);
        const std::vector<std::string> statementNames = plan.StatementNames();
        for (std::size_t i = 0; i < statements.size(); ++i)
            std::printf("    %-52s %8s s   %6s s\n", statementNames[i].c_str(),
                        Fixed(Median(alone[i]), 3).c_str(), Fixed(Median(aloneBusy[i]), 2).c_str());
        std::vector<double> inOrder;
        for (std::size_t r = 0; r < t[0].size(); ++r)
            inOrder.push_back(t[0][r] + t[1][r] + t[2][r] + t[3][r]);
        std::printf("  %-26s %8s s\n", "chain, one after the other", Fixed(Median(inOrder), 3).c_str());
        std::printf("  %-26s %8s s   processor %s s\n", "whole chain", Fixed(Median(t[4]), 3).c_str(),
                    Fixed(Median(busyWhole), 2).c_str());
        for (const auto& [label, times, busy] :
             {std::tuple("chain compared with a year", &compared, &busyCompared),
              std::tuple("chain in monthly columns", &monthly, &busyMonthly)})
            std::printf("  %-26s %8s s   processor %s s   (%s times the chain)\n", label,
                        Fixed(Median(*times), 3).c_str(), Fixed(Median(*busy), 2).c_str(),
                        Fixed(Median(*times) / Median(t[4]), 2).c_str());
        std::printf(
            "  memory of the process      %8ld kB after a compared run, %ld kB after the monthly one\n",
            memoryAlone, memoryMonthly);
        std::printf("  LUCRO_LIQUIDO = %s\n",
                    Fixed(queries.Qr_LucroLiquido.FieldByName("LUCRO_LIQUIDO").AsFloat(), 2).c_str());
        if (details && !CheckDetails(queries, p)) {
            base.Close();
            db::Session::Default().Disconnect(handle);
            return 1;
        }
        base.Close();
        db::Session::Default().Disconnect(handle);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
    return 0;
}
