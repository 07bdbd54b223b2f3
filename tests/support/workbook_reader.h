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
// A chart series by the cells it reads, as the file names them ("Resumo!$C$33:$C$38").
struct ReadSeries {
    QString name;
    QString categories;
    QString values;
};
struct ReadSheet {
    QString name;
    QMap<QString, ReadCell> cells;   // by coordinate ("A1")
    QMap<QString, double> widths;    // by column letter, only columns given a width
    QVector<ReadSeries> chartSeries; // a chart sheet's; a worksheet has none
};
QVector<ReadSheet> ReadWorkbook(const QString& path);

} // namespace ctbtest
