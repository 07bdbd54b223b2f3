#pragma once

#include <QDateTime>
#include <functional>
#include <memory>
#include <vector>

#include "band.h"
#include "group.h"
#include "report_settings.h"

namespace report {

class Device;
class Pipeline;

// A banded report: page header and footer on every page, a title once at the start, groups (outer
// first) around the detail band printed once per row of the main pipeline, a summary at the end.
class Report {
public:
    Report();
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    ReportSettings& Settings() { return settings_; }
    const ReportSettings& Settings() const { return settings_; }

    // Not owned. Without a pipeline the detail band prints once.
    void SetPipeline(Pipeline* pipeline) { pipeline_ = pipeline; }
    Pipeline* DataPipeline() const { return pipeline_; }
    // With a pipeline that has no row: false prints nothing at all (a list that is left out when empty);
    // true, the default, still prints the title and summary bands.
    bool PrintWhenEmpty() const { return printWhenEmpty_; }
    void SetPrintWhenEmpty(bool print) { printWhenEmpty_ = print; }

    Band& PageHeader() { return pageHeader_; }
    Band& Title() { return title_; }
    Band& Detail() { return detail_; }
    Band& Summary() { return summary_; }
    Band& PageFooter() { return pageFooter_; }

    // Groups nest in the order they are added: the first is the outermost.
    Group& AddGroup(QString name, QString breakField);
    const std::vector<std::unique_ptr<Group>>& Groups() const { return groups_; }

    // Every band of this report (not of its subreports), in printing order.
    std::vector<Band*> Bands();
    Element* FindElement(const QString& name);
    template <class T> T* Find(const QString& name) { return dynamic_cast<T*>(FindElement(name)); }
    Band* FindBand(const QString& name);

    // Runs once each time a production starts, for whichever device.
    std::function<void(Report&)> beforePrint;

    // The print date-time source (the system clock unless a test sets another).
    void SetClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }

    // Lays the report out and hands its pages to the device as they are finished.
    void Print(Device& device);

    void ResetForProduction();

private:
    bool printWhenEmpty_ = true;
    ReportSettings settings_;
    Pipeline* pipeline_ = nullptr;
    Band pageHeader_{BandKind::PageHeader};
    Band title_{BandKind::Title};
    Band detail_{BandKind::Detail};
    Band summary_{BandKind::Summary};
    Band pageFooter_{BandKind::PageFooter};
    std::vector<std::unique_ptr<Group>> groups_;
    std::function<QDateTime()> clock_;
};

} // namespace report
