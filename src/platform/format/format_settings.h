#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

namespace format {

// The separators and date-time patterns every formatting call of the module uses. They belong to the
// module alone: the host's or the system's locale never leaks in.
struct FormatSettings {
    QChar decimalSeparator = u',';
    QChar thousandSeparator = u'.';
    QChar dateSeparator = u'/';
    QChar timeSeparator = u':';
    QString shortDateFormat = QStringLiteral("dd/mm/yyyy");
    QString longDateFormat = QStringLiteral("dddd, d' de 'mmmm' de 'yyyy");
    QString shortTimeFormat = QStringLiteral("hh:nn");
    QString longTimeFormat = QStringLiteral("hh:nn:ss");
    QString timeAmString = QStringLiteral("AM");
    QString timePmString = QStringLiteral("PM");
    QStringList shortMonthNames{"jan", "fev", "mar", "abr", "mai", "jun",
                                "jul", "ago", "set", "out", "nov", "dez"};
    QStringList longMonthNames{"janeiro", "fevereiro", "março",    "abril",   "maio",     "junho",
                               "julho",   "agosto",    "setembro", "outubro", "novembro", "dezembro"};
    // Sunday first.
    QStringList shortDayNames{"dom", "seg", "ter", "qua", "qui", "sex", "sáb"};
    QStringList longDayNames{"domingo",      "segunda-feira", "terça-feira", "quarta-feira",
                             "quinta-feira", "sexta-feira",   "sábado"};
};

// The module-wide settings (Brazilian until someone changes them).
FormatSettings& ModuleSettings();
void SetModuleSettings(const FormatSettings& settings);

} // namespace format
