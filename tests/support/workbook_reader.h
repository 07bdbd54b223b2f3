#pragma once

#include <QMap>
#include <QString>
#include <QVariant>
#include <QVector>

namespace ctbtest {

// A workbook as Debian's own spreadsheet reader (openpyxl) sees it, never through our writer.
struct ReadCell {
    QString type;   // the reader's type of the value: "str", "int", "float", "datetime"
    QVariant value; // dates as ISO text
    QString numberFormat;
};
struct ReadSheet {
    QString name;
    QMap<QString, ReadCell> cells; // by coordinate ("A1")
    QMap<QString, double> widths;  // by column letter, only columns given a width
};
QVector<ReadSheet> ReadWorkbook(const QString& path);

} // namespace ctbtest
