// Text search in the preview over a long report: a list of generated rows produced into the viewer
// (about 1,000 pages), then the find bar's work timed as the user meets it: each keystroke of a word
// (the first one also folds every text of the report once), and going to the next occurrence (which
// shows its page).

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "generated_rows.h"
#include "platform/report/db_text.h"
#include "platform/report/label.h"
#include "platform/report/report.h"
#include "platform/report/report_viewer.h"

using namespace report;

namespace {

double Milliseconds(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Figures with a point whatever the user's language (the toolkit adopts the process locale).
std::string Figure(double value, int decimals) {
    return QString::number(value, 'f', decimals).toStdString();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 57000;
    GeneratedRows data(rows);
    Report r;
    r.SetPipeline(&data);
    r.Settings().units = Units::Millimetres;
    r.Settings().margins = {10, 10, 10, 10};
    r.PageHeader().SetHeight(10);
    auto& title = r.PageHeader().Add<Label>("Title", "Relação de itens — manutenção e serviços");
    title.SetGeometry(0, 0, 150, 6);
    title.SetFont({QStringLiteral("Arial"), 12, true});
    r.Detail().SetHeight(4.5);
    const double left[] = {0, 18, 70, 90, 110, 130, 150, 170};
    for (int f = 0; f < GeneratedRows::kFields; ++f) {
        auto& text = r.Detail().Add<DBText>(GeneratedRows::FieldName(f), GeneratedRows::FieldName(f));
        text.SetGeometry(left[f], 0, f == 1 ? 50 : 18, 4);
        text.SetFont({QStringLiteral("Arial"), 7});
        if (f >= 2) {
            text.SetAlignment(Alignment::Right);
            text.SetDisplayFormat("##,#0.00");
        }
    }

    ReportViewer viewer;
    viewer.resize(1000, 800);
    viewer.SetReport(&r);
    QElapsedTimer timer;
    timer.start();
    viewer.PrintToScreen();
    std::printf("%d rows, %d pages, produced into the viewer in %s ms\n", rows, viewer.PageCount(),
                Figure(Milliseconds(timer), 0).c_str());

    const struct {
        const char* what;
        QString word;
    } searches[] = {
        {"a word on every row", QStringLiteral("list")},
        {"an accented word, typed without accents, on every page", QStringLiteral("manutencao")},
        {"a number on one row", QStringLiteral("Item 45678 of")},
        {"nothing", QStringLiteral("xyzzy")},
    };
    std::printf("\n| search | keystroke | slowest keystroke ms | occurrences | next occurrence ms |\n");
    std::printf("|---|---|---:|---:|---:|\n");
    bool first = true;
    for (const auto& s : searches) {
        double slowest = 0;
        int slowestAt = 0;
        int hits = 0;
        for (int n = 1; n <= s.word.size(); ++n) {
            timer.restart();
            hits = viewer.FindText(s.word.left(n));
            const double ms = Milliseconds(timer);
            if (ms > slowest) {
                slowest = ms;
                slowestAt = n;
            }
        }
        timer.restart();
        viewer.FindNext();
        viewer.FindNext();
        const double next = Milliseconds(timer) / 2;
        std::printf("| %s%s | %d of %d | %s | %d | %s |\n", s.what,
                    first ? " (first search: folds the texts)" : "", slowestAt,
                    static_cast<int>(s.word.size()), Figure(slowest, 1).c_str(), hits,
                    Figure(next, 1).c_str());
        first = false;
    }
    return 0;
}
