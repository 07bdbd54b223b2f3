#pragma once

#include <QPageLayout>
#include <QSizeF>
#include <QString>

#include "units.h"

namespace report {

struct Margins {
    double top = 0, bottom = 0, left = 0, right = 0; // report units
};

// Settings a report carries; the ones about files and archives are kept for the windows that use them.
struct ReportSettings {
    Units units = Units::Millimetres;
    // "A4", "Letter" (or "Carta"), "Legal"; any other name uses paperWidth x paperHeight.
    QString paperName = QStringLiteral("A4");
    double paperWidth = 210; // portrait width, report units
    double paperHeight = 297;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    Margins margins;
    QString printerName = QStringLiteral("Default");
    QString bin = QStringLiteral("Default");
    QString documentName = QStringLiteral("Report");
    bool showPrintDialog = true;
    bool savePrinterSettings = false;

    bool allowPrintToFile = false;
    QString defaultFileDevice = QStringLiteral("PDF");
    QString fileName;
    bool openFileAfterPrint = false;

    bool allowArchive = false;
    QString archiveFileName;

    bool embedFontSubsets = true;
    int imageCompressionLevel = 25;
    bool encryptPdf = false;

    bool outlineVisible = true;
    bool thumbnailsVisible = true;
    bool textSearchEnabled = true;
};

// The sheet as laid out (orientation applied), in points.
QSizeF PaperSizeInPoints(const ReportSettings& settings);

} // namespace report
