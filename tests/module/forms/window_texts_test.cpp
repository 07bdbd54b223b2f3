// Every window of the module at this platform's font metrics: the sizes are designed at 96 dpi, and
// where a text needs more than its control was given, the control grows or the text's width decides. A
// text cut short ("Contend…"), a control running under its neighbour, or the white strip stopping short
// of the window's edge is what a user would see.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolButton>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../lookup/lookup_test_base.h"
#include "module/errors/erro_dialog.h"
#include "module/forms/processar_contabilizacao_inconsistencia.h"
#include "module/lookup/pesquisa_global.h"
#include "module/lookup/pesquisa_global2.h"
#include "module/lookup/pesquisa_global5.h"
#include "module/lookup/pesquisa_global5_report.h"
#include "module/reports/income_statement/figure_detail_window.h"
#include "module/reports/income_statement/income_statement_window.h"
#include "module/reports/output/preview_window.h"
#include "module/reports/output/relatorio_exportar.h"
#include "platform/ui/progress_run.h"

namespace {

class WindowTexts : public lookuptest::LookupTest {};

// What a reader would find wrong in one shown window, one line each.
std::vector<std::string> Faults(QWidget& window) {
    std::vector<std::string> faults;
    const std::string name = window.metaObject()->className();
    for (QWidget* c : window.findChildren<QWidget*>()) {
        if (!c->isVisibleTo(&window))
            continue;
        QString text;
        int needed = 0;
        if (auto* label = qobject_cast<QLabel*>(c)) {
            if (label->wordWrap() || label->text().isEmpty() || !label->pixmap().isNull())
                continue;
            text = label->text();
            needed = label->sizeHint().width();
        } else if (auto* button = qobject_cast<QAbstractButton*>(c)) {
            // The strip's buttons centre their caption under a 14-pixel picture over the whole button: the
            // caption must fit across it and below the picture.
            auto* tool = qobject_cast<QToolButton*>(button);
            if (tool && tool->toolButtonStyle() == Qt::ToolButtonTextUnderIcon) {
                QString caption = tool->text();
                caption.remove('&');
                const QFontMetrics metrics(tool->font());
                // The ink of the caption, drawn from the top of the space under the picture.
                const QRect ink = metrics.tightBoundingRect(caption);
                const int bottom = 15 + metrics.ascent() + ink.bottom() + 1;
                if (!caption.isEmpty() &&
                    (metrics.horizontalAdvance(caption) > tool->width() || bottom > tool->height()))
                    faults.push_back(
                        name + ": '" + caption.toStdString() + "' (" + tool->objectName().toStdString() +
                        ") is cut: " + std::to_string(tool->width()) + "x" + std::to_string(tool->height()) +
                        " for a caption " + std::to_string(metrics.horizontalAdvance(caption)) +
                        " wide reaching down to " + std::to_string(bottom));
                continue;
            }
            if (button->text().isEmpty())
                continue;
            text = button->text();
            needed = button->sizeHint().width();
        } else if (auto* list = qobject_cast<QComboBox*>(c)) {
            // Each item, as the style draws the box around it (frame, margins, arrow).
            for (int i = 0; i < list->count(); ++i) {
                QStyleOptionComboBox option;
                option.initFrom(list);
                const QSize item(list->fontMetrics().horizontalAdvance(list->itemText(i)) + 4,
                                 list->fontMetrics().height());
                needed = std::max(
                    needed,
                    list->style()->sizeFromContents(QStyle::CT_ComboBox, &option, item, list).width());
            }
            text = list->currentText();
        } else {
            continue;
        }
        if (c->width() < needed)
            faults.push_back(name + ": '" + text.toStdString() + "' (" + c->objectName().toStdString() +
                             ") is cut: " + std::to_string(c->width()) + " of " + std::to_string(needed) +
                             " pixels");
        // A text keeps clear of the window's right edge, as the controls on the left keep clear of the
        // left one.
        const int textRight = c->mapTo(&window, QPoint(0, 0)).x() + std::min(c->width(), needed);
        if (!qobject_cast<QComboBox*>(c) && textRight > window.width() - 4)
            faults.push_back(name + ": '" + text.toStdString() + "' (" + c->objectName().toStdString() +
                             ") touches the right edge: it ends at " + std::to_string(textRight) + " of " +
                             std::to_string(window.width()));
    }
    // Input controls and their neighbours of one panel never overlap.
    for (QWidget* c : window.findChildren<QWidget*>())
        if (c->isVisibleTo(&window) && (qobject_cast<QLineEdit*>(c) || qobject_cast<QComboBox*>(c)))
            for (QWidget* other : c->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (other != c && other->isVisibleTo(&window) &&
                    (qobject_cast<QAbstractButton*>(other) || qobject_cast<QLineEdit*>(other) ||
                     qobject_cast<QComboBox*>(other)) &&
                    other->geometry().intersects(c->geometry()))
                    faults.push_back(name + ": " + c->objectName().toStdString() + " runs under " +
                                     other->objectName().toStdString());
    // The white strip across a window's top reaches its right edge, as painted.
    if (window.findChild<QFrame*>("Panel_ToolBar")) {
        const QImage shot = window.grab().toImage();
        if (shot.pixelColor(shot.width() - 2, 3) != shot.pixelColor(2, 3))
            faults.push_back(name + ": the white strip stops short of the right edge");
    }
    return faults;
}

// Each window is checked at the platform's font, and again at a font a size larger, as a display set to
// larger texts (or with another default font) gives: a text that only just fits here is cut there.
class WindowTextsAtFont : public WindowTexts, public ::testing::WithParamInterface<double> {
protected:
    void SetUp() override {
        WindowTexts::SetUp();
        platformFont_ = QApplication::font();
        QFont larger = platformFont_;
        larger.setPointSizeF(platformFont_.pointSizeF() * GetParam());
        QApplication::setFont(larger);
    }
    void TearDown() override {
        QApplication::setFont(platformFont_);
        WindowTexts::TearDown();
    }

private:
    QFont platformFont_;
};

TEST_P(WindowTextsAtFont, EveryTextFitsAndNothingRunsUnderItsNeighbour) {
    std::vector<std::unique_ptr<QWidget>> windows;
    windows.emplace_back(new lookup::TF_PesquisaGlobal());
    windows.emplace_back(new lookup::TF_PesquisaGlobal2());
    windows.emplace_back(new lookup::TF_PesquisaGlobal5());
    windows.emplace_back(new lookup::TF_PesquisaGlobal5Report());
    windows.emplace_back(new errors::TF_Erro());
    windows.emplace_back(new report_windows::TF_Preview());
    windows.emplace_back(new report_windows::TF_RelatorioExportar());
    windows.emplace_back(new report_windows::TF_DetalheFigura());
    windows.emplace_back(new report_windows::TF_RDemonstrativoResultadoExercicio(nullptr));
    windows.emplace_back(new forms::TF_ProcessarContabilizacaoInconsistencia());
    windows.emplace_back(new ui::ProgressWindow(nullptr, "Demonstrativo do Resultado do Exercício"));
    std::vector<std::string> faults;
    for (auto& window : windows) {
        window->show();
        QApplication::processEvents();
        for (const std::string& fault : Faults(*window))
            faults.push_back(fault);
        // CTB_WINDOW_SHOTS=<folder>: each window as the user sees it, to look at.
        if (const char* folder = std::getenv("CTB_WINDOW_SHOTS"))
            window->grab().save(QString("%1/%2.png").arg(folder, window->objectName()));
        window->hide();
    }
    EXPECT_TRUE(faults.empty()) << [&] {
        std::string all;
        for (const std::string& f : faults)
            all += f + "\n";
        return all;
    }();
}

INSTANTIATE_TEST_SUITE_P(PlatformAndLarger, WindowTextsAtFont, ::testing::Values(1.0, 1.25));

} // namespace
