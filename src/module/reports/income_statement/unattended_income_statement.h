#pragma once

#include <QDate>
#include <QString>

#include <functional>
#include <optional>
#include <string>

#include "income_statement_run.h"
#include "module/reports/income_statement/queries/comparison_period.h"

namespace report_windows {

// What an unattended caller asks for: the choices a person makes in the report window, and the file.
struct UnattendedRequest {
    double codigoEmpresa = 0;
    QDate dataInicial;
    QDate dataFinal;
    bool listarObjetoCusto = false;
    ctb::income_statement::Comparison comparison = ctb::income_statement::Comparison::None;
    bool incluirGrafico = false;
    ctb::income_statement::ColumnBreakdown columns = ctb::income_statement::ColumnBreakdown::None;
    bool vertical = false;
    // A PDF file, or a workbook for a path that ends in ".xlsx".
    QString file;
    // Hears each step, and again while a step lasts; returns true to stop the run. Optional.
    std::function<bool(const QString& step)> progress;
};

// What an unattended run gives its caller.
struct UnattendedResult {
    IncomeStatementFigures figures;
    int pages = 0;
};

// The income statement into the request's file, without any window: the checks every run makes (the
// company one of the user's list, the period complete and in order), each refused with the user's message
// as an exception; ui::RunStopped when the listener stops it. None when the period has nothing to print.
std::optional<UnattendedResult> WriteIncomeStatement(const UnattendedRequest& request);

// The rows behind one figure of the summary block (its field name, as DESCONTOS_CONCEDIDOS) for the
// request's company and period, into the workbook the request's file names: for an audit file. Refuses
// what a run refuses, and a figure without a detail.
void WriteFigureDetail(const UnattendedRequest& request, const std::string& figure);

} // namespace report_windows
