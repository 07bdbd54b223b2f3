// The largest figure details as a reader opens them in the preview, read the two ways the detail window
// has known: the whole result into the process (its rows summed there), and as the grid shows them (a
// window of rows on a connection of its own, counted and summed by the engine unless the window holds
// them all). For each: the time until the grid shows its first rows, the time until Ctrl+End shows the last
// one, and the peak resident memory above the process before the detail opened. Each measurement runs in a
// process of its own, so that its peak is its own.
//   details_bench --server S [--user U] [--database D]     all details, both ways, as a table
//   details_bench --server S ... --one FIGURE whole|window [CONTA OBJETO]
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QProcess>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "erp/erp_database.h"
#include "module/reports/income_statement/queries/figure_detail_sums.h"
#include "module/reports/income_statement/queries/figure_details.h"
#include "module/reports/income_statement/queries/income_statement_chain.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/row_window.h"
#include "platform/db/session.h"
#include "platform/text/plain_number.h"
#include "platform/ui/data_grid.h"

namespace is = ctb::income_statement;

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point from) {
    return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

long ResidentKb() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The process's own resident memory, without the pages of mapped files (SQLite maps the database files:
// the pages a statement reads count as resident, shared with the page cache, without being held by us).
long AnonymousKb() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long kb = 0;
    while (status >> key) {
        if (key == "RssAnon:") {
            status >> kb;
            return kb;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

long PeakKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

struct Target {
    std::string server, user, database = "ctb_bench";
    db::ConnectionSettings Settings() const {
        db::ConnectionSettings s{server, user, {}};
        if (server.rfind("sqlite:", 0) != 0)
            s.server = server + " dbname=" + database;
        return s;
    }
};

is::RunParameters Run() {
    return {1, db::EncodeDateTime(2024, 1, 1), db::EncodeDateTime(2024, 12, 31), true};
}

// One detail, one way; prints "rows total first_ms last_ms peak_kb".
int MeasureOne(const Target& target, const std::string& figure, bool window, double conta, double objeto) {
    db::Handle handle = db::Session::Default().Connect(target.Settings());
    db::Database base("Data_Base");
    base.AttachHandle(handle);
    db::Connection& connection = db::Session::Default().Get(handle);
    const bool line = figure == "expense-line";
    const is::FigureDetail detail = line ? is::ExpenseLineDetail({}) : *is::FigureDetailOf(figure);
    db::Query q("Data_Base");
    q.SetSQL(detail.sql);
    std::vector<std::pair<std::string, double>> own;
    if (line)
        own = {{"CONTA", conta}, {"OBJETO", objeto}};
    is::BindDetailParameters(q, Run(), own);
    ui::DataGrid grid;
    grid.resize(1000, 700);
    grid.show();
    grid.SetQuery(&q);
    q.AfterOpen = [&](db::Query&) { grid.Reload(); };
    QApplication::processEvents();
    const long baseline = ResidentKb();
    const long anonymousBaseline = AnonymousKb();

    const auto opened = Clock::now();
    std::int64_t rows = 0;
    double total = 0;
    if (window) {
        q.SetReading(db::Query::Reading::AsNeededOnOwnConnection);
        std::unique_ptr<db::RowWindow> w = q.OpenWindow(connection);
        const is::DetailTotals totals = is::TotalsOfDetailRows(*w);
        rows = totals.rows;
        total = totals.total;
        q.OpenWith(std::move(w));
    } else {
        q.Open();
        std::size_t valor = 0;
        while (valor < q.FieldCount() && q.ColumnAt(valor).name != "VALOR")
            ++valor;
        for (std::int64_t r = 0; r < q.RecordCount(); ++r) {
            const db::Value& v = q.CellAt(static_cast<std::size_t>(r), valor);
            total += v.IsNull() ? 0 : v.AsFloat();
        }
        rows = q.RecordCount();
    }
    QApplication::processEvents();
    // The first row as the grid paints it.
    grid.model()->index(0, 0).data();
    const double firstMs = Ms(opened);

    const auto pressed = Clock::now();
    grid.setFocus();
    // Read whole, the grid is given its rows a batch at a time as it scrolls: the end is where the last
    // batch ends, reached after every batch.
    if (!window)
        while (grid.model()->canFetchMore({}))
            grid.model()->fetchMore({});
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    QApplication::processEvents();
    grid.currentIndex().data();
    const double lastMs = Ms(pressed);
    if (grid.currentIndex().row() != rows - 1) {
        std::fprintf(stderr, "the grid did not reach its last row (%d of %lld)\n", grid.currentIndex().row(),
                     static_cast<long long>(rows));
        return 1;
    }
    // Numbers written the C way whatever the locale: the parent reads them back.
    const std::string figures = std::to_string(rows) + ' ' + plain_number::Fixed(total, 2) + ' ' +
                                plain_number::Fixed(firstMs, 0) + ' ' + plain_number::Fixed(lastMs, 0) + ' ' +
                                std::to_string(PeakKb() - baseline) + ' ' +
                                std::to_string(AnonymousKb() - anonymousBaseline);
    std::puts(figures.c_str());
    q.Close();
    base.Close();
    db::Session::Default().Disconnect(handle);
    return 0;
}

// The expense line of the run with the most rows behind it is not known before its detail runs: the
// first line of the list stands for "an expense line".
std::pair<double, double> FirstExpenseLine(const Target& target) {
    db::Handle handle = db::Session::Default().Connect(target.Settings());
    std::pair<double, double> line{0, -1};
    {
        db::Database base("Data_Base");
        base.AttachHandle(handle);
        is::IncomeStatementQueries queries;
        queries.OpenDespesaContabil(Run());
        db::Query& expenses = queries.Qr_DespesaContabil;
        expenses.First();
        if (!expenses.IsEmpty()) {
            line.first = expenses.FieldByName("CODIGO_EMPENHO").AsFloat();
            const db::Field objeto = expenses.FieldByName("CODIGO_OBJETO_CUSTO");
            line.second = objeto.IsNull() ? -1 : objeto.AsFloat();
        }
    }
    db::Session::Default().Disconnect(handle);
    return line;
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    Target target;
    std::vector<std::string> one;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&] { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
        if (a == "--server")
            target.server = next();
        else if (a == "--user")
            target.user = next();
        else if (a == "--database")
            target.database = next();
        else if (a == "--one")
            for (++i; i < argc; ++i)
                one.push_back(argv[i]);
    }
    if (target.server.empty()) {
        std::fprintf(stderr, "usage: details_bench --server S [--user U] [--database D] [--one ...]\n");
        return 2;
    }
    try {
        erp::RegisterSqliteRoutines();
        if (!one.empty())
            return MeasureOne(target, one.at(0), one.at(1) == "window",
                              one.size() > 3 ? plain_number::Parse(one[2]).value_or(0) : 0,
                              one.size() > 3 ? plain_number::Parse(one[3]).value_or(-1) : -1);
        const auto [conta, objeto] = FirstExpenseLine(target);
        std::printf(
            "| detail | read | rows | total | first rows ms | Ctrl+End ms | peak resident above baseline | "
            "own memory held at the end |\n");
        std::printf("|---|---|---:|---:|---:|---:|---:|---:|\n");
        for (const char* figure : {"RECEITAS_VENDAS", "COMPRAS", "expense-line"}) {
            for (const char* way : {"whole", "window"}) {
                QStringList args{"--server",
                                 QString::fromStdString(target.server),
                                 "--database",
                                 QString::fromStdString(target.database),
                                 "--user",
                                 QString::fromStdString(target.user),
                                 "--one",
                                 figure,
                                 way,
                                 QString::number(conta, 'f', 0),
                                 QString::number(objeto, 'f', 0)};
                QProcess child;
                child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
                child.start(QCoreApplication::applicationFilePath(), args);
                child.waitForFinished(-1);
                const QStringList f = QString::fromLocal8Bit(child.readAllStandardOutput()).split(' ');
                if (child.exitCode() != 0 || f.size() < 6) {
                    std::printf("| %s | %s | failed ||||||\n", figure, way);
                    continue;
                }
                std::printf("| %s | %s | %s | %s | %s | %s | %s MB | %s MB |\n", figure, way,
                            qPrintable(f[0]), qPrintable(f[1]), qPrintable(f[2]), qPrintable(f[3]),
                            plain_number::Fixed(f[4].toDouble() / 1024, 0).c_str(),
                            plain_number::Fixed(f[5].trimmed().toDouble() / 1024, 0).c_str());
                std::fflush(stdout);
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
    return 0;
}
