#pragma once

#include "module/reports/income_statement/queries/income_statement_chain.h"
#include "platform/ui/progress_run.h"

namespace report_windows {

// The statements of a run, waited for by a progress run: in the window behind its progress window, or
// unattended with its listener.
class ProgressDriver final : public ctb::income_statement::RunDriver {
public:
    explicit ProgressDriver(ui::ProgressRun& run) : run_(run) {}
    void StepStarting(const char* step) override { run_.SetStep(QString::fromUtf8(step)); }
    void Await(const std::function<void()>& work) override { run_.Await(work); }
    void StatementsRunOn(db::Connection& connection) override { run_.AddConnection(connection); }
    void StatementsDone() noexcept override { run_.ForgetConnections(); }

private:
    ui::ProgressRun& run_;
};

} // namespace report_windows
