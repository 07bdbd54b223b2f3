#pragma once

#include <memory>

namespace report {
class Label;
class Pipeline;
class Report;
} // namespace report

namespace forms {

// The printed list of accounting inconsistencies: A4 portrait, a header with the company and period on
// every page, one detail line per row whose whole description wraps under its column, and a footer with
// the print date and page number.
struct InconsistenciaReport {
    std::unique_ptr<report::Report> Relatorio;
    report::Label* pplbEmpresa = nullptr;
    report::Label* pplbPeriodo = nullptr;
};

InconsistenciaReport BuildInconsistenciaReport(report::Pipeline& Q_Relatorio);

} // namespace forms
