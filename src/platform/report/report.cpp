/*
 * Owns a report's bands and groups and runs a production. Print converts the page geometry to
 * points, then connects a ReportProducer, which runs the report, to a PageComposer, which is given
 * the device and asks back for page headers and footers. Font and drill tables are created anew
 * for each production and shared with the device.
 */
#include "report.h"

#include "device.h"
#include "page_composer.h"
#include "platform/format/date_time_format.h"
#include "report_producer.h"
#include "sub_report.h"
#include "text_metrics.h"

namespace report {

Report::Report() = default;
Report::~Report() = default;

Group& Report::AddGroup(QString name, QString breakField) {
    groups_.push_back(std::make_unique<Group>(std::move(name), std::move(breakField)));
    // Groups are held by pointer, so this reference stays valid when more are added.
    return *groups_.back();
}

std::vector<Band*> Report::Bands() {
    std::vector<Band*> bands{&pageHeader_, &title_};
    for (auto& g : groups_) {
        bands.push_back(&g->Header());
    }
    bands.push_back(&detail_);
    // Footers close in reverse: groups A and B give header A, header B, detail, footer B, footer
    // A.
    for (auto it = groups_.rbegin(); it != groups_.rend(); ++it) {
        bands.push_back(&(*it)->Footer());
    }
    bands.push_back(&summary_);
    bands.push_back(&pageFooter_);
    return bands;
}

Element* Report::FindElement(const QString& name) {
    // With duplicate names the first match in the order of Bands() wins.
    for (Band* band : Bands()) {
        if (Element* e = band->FindElement(name)) {
            return e;
        }
    }
    return nullptr;
}

Band* Report::FindBand(const QString& name) {
    for (Band* band : Bands()) {
        if (band->Name().compare(name, Qt::CaseInsensitive) == 0) {
            return band;
        }
    }
    return nullptr;
}

void Report::ResetForProduction() {
    for (Band* band : Bands()) {
        for (const auto& e : band->Elements()) {
            if (e->AsSubReport() == nullptr) {
                e->ResetForProduction();
            }
        }
    }
}

void Report::Print(Device& device) {
    // Runs before the settings are read below, so the handler can still change paper, margins or
    // units for this production.
    if (beforePrint) {
        beforePrint(*this);
    }
    auto fonts = std::make_shared<FontTable>();
    TextMetrics metrics;
    RenderContext context;
    context.metrics = &metrics;
    context.fonts = fonts.get();
    auto drills = std::make_shared<DrillTable>();
    context.drills = drills.get();
    context.units = settings_.units;
    // Taken once, so the whole production carries the same time; clock_, when set, replaces the
    // system clock.
    context.printDateTime = format::DateTimeFromQDateTime(clock_ ? clock_() : QDateTime::currentDateTime());

    const QSizeF pageSize = PaperSizeInPoints(settings_);
    const Margins& m = settings_.margins;
    // Margins are cut from each side: 20 points all round leave (20, 20) to (575, 822) of a 595 by
    // 842 page.
    const QRectF printable(QPointF(ToPoints(m.left, settings_.units), ToPoints(m.top, settings_.units)),
                           QPointF(pageSize.width() - ToPoints(m.right, settings_.units),
                                   pageSize.height() - ToPoints(m.bottom, settings_.units)));
    const double footerHeight = pageFooter_.Visible() ? ToPoints(pageFooter_.Height(), settings_.units) : 0;

    device.BeginDocument({settings_.documentName, pageSize, fonts, drills});
    // Composer and producer need each other, so the callbacks capture this pointer by reference;
    // it must be set before any of them runs.
    ReportProducer* producer = nullptr;
    PageComposer composer(
        device, pageSize, printable, [&](int page) { return producer->PageBand(pageHeader_, page); },
        [&](int page) { return producer->PageBand(pageFooter_, page); }, footerHeight);
    ReportProducer main(*this, composer, context, 0);
    producer = &main;
    composer.Begin();
    main.Run();
    composer.Finish();
    // Not reached when production throws, which is how PrinterDevice knows to abort its job.
    device.EndDocument();
}

} // namespace report
