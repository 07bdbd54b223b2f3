/*
 * Reads a workbook by running a Python script on it and turning the JSON it prints into ReadSheet
 * values, in the script's order. Keys missing from a sheet's JSON leave the matching field empty.
 */
#include "workbook_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <stdexcept>

namespace ctbtest {

QVector<ReadSheet> ReadWorkbook(const QString& path) {
    QProcess reader;
    // Debian's interpreter, where Debian's openpyxl is installed (not whatever python3 the PATH finds).
    reader.start("/usr/bin/python3", {CTB_READ_WORKBOOK_SCRIPT, path});
    // False after 60 seconds or if the interpreter did not start; the exit code counts only once
    // the process has finished.
    if (!reader.waitForFinished(60000) || reader.exitCode() != 0)
        throw std::runtime_error("openpyxl could not read " + path.toStdString() + ": " +
                                 reader.readAllStandardError().toStdString());
    QVector<ReadSheet> sheets;
    for (const QJsonValue& s : QJsonDocument::fromJson(reader.readAllStandardOutput()).array()) {
        ReadSheet sheet;
        sheet.name = s["name"].toString();
        for (const QJsonValue& c : s["cells"].toArray()) {
            const QJsonArray cell = c.toArray();
            // A cell arrives as coordinate, type, value, format: ["B2", "float", 1.5, "0.00"] is
            // stored under "B2".
            sheet.cells[cell[0].toString()] = {cell[1].toString(), cell[2].toVariant(), cell[3].toString()};
        }
        const QJsonObject widths = s["widths"].toObject();
        for (auto it = widths.begin(); it != widths.end(); ++it)
            sheet.widths[it.key()] = it.value().toDouble();
        for (const QJsonValue& series : s["series"].toArray()) {
            const QJsonArray refs = series.toArray();
            sheet.chartSeries.append({refs[0].toString(), refs[1].toString(), refs[2].toString()});
        }
        sheets.append(sheet);
    }
    return sheets;
}

} // namespace ctbtest
