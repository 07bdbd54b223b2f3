#pragma once

// What a user of the report window sees of a run through "&Visualiza", for the tests that disturb runs.

#include <QAbstractButton>
#include <QDialog>
#include <QMessageBox>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>

#include <string>
#include <variant>
#include <vector>

#include "modal_helpers.h"
#include "module/reports/output/preview_window.h"
#include "platform/report/page_canvas.h"
#include "platform/report/page_list.h"
#include "platform/report/report_viewer.h"

namespace ctbtest {

// Every printed text of every page, but the printing time (which moves between runs).
inline QStringList PageTexts(const report::PageList& pages) {
    static const QRegularExpression time("\\d{2}:\\d{2}");
    QStringList texts;
    for (int page = 0; page < pages.Count(); ++page)
        for (const report::PageItem& item : pages.At(page).items)
            if (const auto* text = std::get_if<report::TextItem>(&item);
                text && !time.match(text->text).hasMatch())
                texts << text->text;
    return texts;
}

// Where a reader points at a printed text of the shown page: just inside its first letters.
inline QPoint PointAtText(const report::ReportViewer& viewer, const report::TextItem& text) {
    const double scale = viewer.Scale();
    return QPointF((text.origin.x() + 3) * scale, (text.origin.y() - 2) * scale).toPoint() +
           viewer.Canvas().PageOrigin();
}

// A double click (or, with `once`, a single click) on a printed text of the shown page.
inline void ClickText(report::ReportViewer& viewer, const report::TextItem& text, bool once = false) {
    auto* canvas = const_cast<report::PageCanvas*>(&viewer.Canvas());
    if (once)
        QTest::mouseClick(canvas, Qt::LeftButton, {}, PointAtText(viewer, text));
    else
        QTest::mouseDClick(canvas, Qt::LeftButton, {}, PointAtText(viewer, text));
}

// A click on "&Visualiza": the texts of every page the preview shows (none when the run showed no
// preview). Any other window the run shows is what the user would have read: noted in `errors`.
inline QStringList PreviewPageTexts(QAbstractButton* visualiza, std::vector<std::string>& errors) {
    QStringList texts;
    WhenModal([&](QWidget* modal) {
        report_windows::TF_Preview* preview = report_windows::F_Preview;
        if (!preview) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            errors.push_back("window shown: " + (box ? box->text() : modal->windowTitle()).toStdString());
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            return;
        }
        preview->NumEdit1->setFocus(); // produces the pages
        texts = PageTexts(preview->ppViewer1->Pages());
        QTest::keyClick(preview->NumEdit1, Qt::Key_Escape);
    });
    QTest::mouseClick(visualiza, Qt::LeftButton);
    ForgetPendingModalAnswers();
    return texts;
}

} // namespace ctbtest
