#pragma once

#include <QDate>
#include <QString>

#include "platform/db/value.h"

namespace report_windows {

// What every output of a run prints above its figures: whose, for which period, held against which one,
// for whom, and with which breakdown.
struct RunHeader {
    QString empresa;                // the company's name
    QString periodo;                // "dd/MM/yyyy a dd/MM/yyyy"
    QString periodoComparado;       // the comparison period, empty when the run does not compare
    QString usuario;                // the database user the run read as
    bool listarObjetoCusto = false; // expenses broken down by cost object, as the header's check box shows

    // The period line of the page header, with the comparison period beside the period when there is one.
    QString PeriodLine() const {
        return periodo + (periodoComparado.isEmpty() ? QString() : "    Comparado com: " + periodoComparado);
    }
};

// A calendar date as the statements take it: the day at midnight.
db::DateTime DateOf(const QDate& date);

// A period in the short date format, as the window and the page header show it: "dd/MM/yyyy a dd/MM/yyyy".
QString PeriodText(db::DateTime first, db::DateTime last);

} // namespace report_windows
