// List report of N rows x 8 fields written to PDF by the engine, against a baseline that paints the
// same texts at the same places with QPainter on QPdfWriter directly. Each measurement runs in a fresh
// process so that its peak memory is its own.

#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

#include "generated_rows.h"
#include "platform/format/float_format.h"
#include "platform/report/db_text.h"
#include "platform/report/label.h"
#include "platform/report/pdf_device.h"
#include "platform/report/report.h"
#include "platform/report/system_variable.h"
#include "platform/text/plain_number.h"

using namespace report;

namespace {

// Layout shared by both sides, in millimetres.
constexpr double kMargin = 10;
constexpr double kHeaderHeight = 10;
constexpr double kFooterHeight = 8;
constexpr double kRowHeight = 4.5;
constexpr double kColumnLeft[GeneratedRows::kFields] = {0, 18, 70, 90, 110, 130, 150, 170};
constexpr double kColumnWidth[GeneratedRows::kFields] = {16, 50, 18, 18, 18, 18, 18, 18};
const FontSpec kBody{QStringLiteral("Arial"), 7};
const FontSpec kTitle{QStringLiteral("Arial"), 12, true};
const QString kAmountFormat = QStringLiteral("##,#0.00");

long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Counts pages and drops them: the engine's own share of the time, without the PDF writer.
class DiscardingDevice : public Device {
public:
    void BeginDocument(const DocumentInfo&) override {}
    void AddPage(Page&&) override { ++pages; }
    void EndDocument() override {}
    int pages = 0;
};

int RunEngine(int rows, const QString& file, bool layoutOnly = false, bool keptTogether = false) {
    GeneratedRows data(rows);
    Report r;
    r.SetPipeline(&data);
    if (keptTogether) {
        // One group over the whole list that asks to be kept together, as the income statement's main
        // group does: it cannot be, so its pages must flow out as they fill instead of being held.
        r.AddGroup("Whole", {}).SetKeepTogether(true);
    }
    r.Settings().units = Units::Millimetres;
    r.Settings().margins = {kMargin, kMargin, kMargin, kMargin};
    r.PageHeader().SetHeight(kHeaderHeight);
    auto& title = r.PageHeader().Add<Label>("Title", "List of generated rows");
    title.SetGeometry(0, 0, 120, 6);
    title.SetFont(kTitle);
    r.Detail().SetHeight(kRowHeight);
    for (int f = 0; f < GeneratedRows::kFields; ++f) {
        auto& text = r.Detail().Add<DBText>(GeneratedRows::FieldName(f), GeneratedRows::FieldName(f));
        text.SetGeometry(kColumnLeft[f], 0, kColumnWidth[f], 4);
        text.SetFont(kBody);
        if (f >= 2) {
            text.SetAlignment(Alignment::Right);
            text.SetDisplayFormat(kAmountFormat);
        }
    }
    r.PageFooter().SetHeight(kFooterHeight);
    auto& page = r.PageFooter().Add<SystemVariable>("Page", SystemVariable::Kind::PageNumber);
    page.SetGeometry(170, 2, 18, 4);
    page.SetFont(kBody);
    page.SetAlignment(Alignment::Right);

    if (layoutOnly) {
        DiscardingDevice discard;
        r.Print(discard);
        return discard.pages;
    }
    PdfDevice device(file);
    r.Print(device);
    return device.PageCount();
}

int RunBaseline(int rows, const QString& file) {
    const double pt = 72.0 / 25.4;
    const int resolution = 1200;
    const double px = resolution / 72.0; // device pixels per point
    QPdfWriter writer(file);
    writer.setResolution(resolution);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    QPainter painter(&writer);
    QFont body(kBody.family);
    body.setPointSizeF(kBody.pointSize);
    QFont title(kTitle.family);
    title.setPointSizeF(kTitle.pointSize);
    title.setBold(true);

    const double pageHeight = 297;
    const double bodyTop = kMargin + kHeaderHeight;
    const double bodyBottom = pageHeight - kMargin - kFooterHeight;
    GeneratedRows data(rows);
    data.First();
    int pages = 0;
    while (!data.Eof() || pages == 0) {
        if (pages > 0) {
            writer.newPage();
        }
        ++pages;
        painter.setFont(title);
        painter.drawText(QRectF(kMargin * pt * px, kMargin * pt * px, 120 * pt * px, 6 * pt * px),
                         Qt::AlignLeft | Qt::AlignTop, QStringLiteral("List of generated rows"));
        painter.setFont(body);
        for (double y = bodyTop; y + kRowHeight <= bodyBottom + 1e-9 && !data.Eof(); y += kRowHeight) {
            for (int f = 0; f < GeneratedRows::kFields; ++f) {
                const QVariant v = data.FieldValue(GeneratedRows::FieldName(f));
                const QString text = f >= 2 ? format::FormatFloat(kAmountFormat, v.toDouble()) : v.toString();
                const QRectF box((kMargin + kColumnLeft[f]) * pt * px, y * pt * px, kColumnWidth[f] * pt * px,
                                 4 * pt * px);
                painter.drawText(box, (f >= 2 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop, text);
            }
            data.Next();
        }
        painter.drawText(
            QRectF((kMargin + 170) * pt * px, (bodyBottom + 2) * pt * px, 18 * pt * px, 4 * pt * px),
            Qt::AlignRight | Qt::AlignTop, QString::number(pages));
    }
    painter.end();
    return pages;
}

// Child mode: one measurement, printed as "seconds pages peak-kB".
int Measure(const QString& mode, int rows, const QString& file) {
    QElapsedTimer timer;
    timer.start();
    const int pages = mode == u"engine"   ? RunEngine(rows, file)
                      : mode == u"layout" ? RunEngine(rows, file, true)
                      : mode == u"kept"   ? RunEngine(rows, file, false, true)
                                          : RunBaseline(rows, file);
    // Read back by the parent process: the seconds in the one form that does not depend on the locale.
    std::printf("%s %d %ld\n", plain_number::Fixed(timer.elapsed() / 1000.0, 3).c_str(), pages,
                PeakKilobytes());
    return 0;
}

struct Result {
    double seconds = 0;
    int pages = 0;
    long peakKb = 0;
};

Result RunChild(const QString& program, const QString& mode, int rows, const QString& file) {
    QProcess child;
    child.start(program, {mode, QString::number(rows), file});
    child.waitForFinished(-1);
    const QStringList parts = QString::fromUtf8(child.readAllStandardOutput()).split(u' ');
    if (parts.size() < 3) {
        return {};
    }
    return {parts[0].toDouble(), parts[1].toInt(), parts[2].trimmed().toLong()};
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4) {
        return Measure(args[1], args[2].toInt(), args[3]);
    }
    QList<int> sizes{1000, 10000, 100000};
    if (args.size() == 2) {
        sizes = {args[1].toInt()};
    }
    QTemporaryDir dir;
    std::printf("%8s %7s %12s %12s %7s %14s %14s %14s\n", "rows", "pages", "engine s", "baseline s", "ratio",
                "engine peak", "baseline peak", "kept peak");
    for (const int rows : sizes) {
        const Result engine = RunChild(app.applicationFilePath(), "engine", rows, dir.filePath("engine.pdf"));
        const Result baseline =
            RunChild(app.applicationFilePath(), "baseline", rows, dir.filePath("baseline.pdf"));
        const Result kept = RunChild(app.applicationFilePath(), "kept", rows, dir.filePath("kept.pdf"));
        // The figures with a "." whatever the locale the application object set: the table goes into
        // RESULTS.md as it is.
        const double ratio = baseline.seconds > 0 ? engine.seconds / baseline.seconds : 0.0;
        std::printf("%8d %7d %12s %12s %7s %11ld kB %11ld kB %11ld kB\n", rows, engine.pages,
                    plain_number::Fixed(engine.seconds, 3).c_str(),
                    plain_number::Fixed(baseline.seconds, 3).c_str(), plain_number::Fixed(ratio, 2).c_str(),
                    engine.peakKb, baseline.peakKb, kept.peakKb);
        std::fflush(stdout);
        if (engine.pages != baseline.pages) {
            std::printf("  (page counts differ: baseline %d)\n", baseline.pages);
        }
    }
    return 0;
}
