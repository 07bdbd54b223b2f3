/*
 * Builds a fixed-size dialog with a white strip across its top and centres it when it first opens.
 * The constructor only creates the strip's panels; resizeEvent gives them their places, and Qt
 * delivers that event before the window is first shown.
 */
#include "global_form5.h"

#include <QFrame>
#include <QResizeEvent>
#include <QShowEvent>

#include "platform/ui/window_placement.h"

namespace forms {

namespace {

QFrame* WhitePanel(QWidget* parent, const char* name) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    // Without this a child widget does not paint its own Window colour, and the parent's
    // background would show through.
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    panel->setPalette(white);
    return panel;
}

} // namespace

TF_Global_Form5::TF_Global_Form5(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName("F_Global_Form5");
    setWindowTitle("<Inserir um Título>");
    setFont(QFont("MS Sans Serif", 8));
    QPalette look = palette();
    look.setColor(QPalette::Window, look.color(QPalette::Button));
    look.setColor(QPalette::WindowText, Qt::white);
    setPalette(look);
    setFixedSize(398, 210);

    Panel_ToolBar = WhitePanel(this, "Panel_ToolBar");
    Panel_TopToolBar = WhitePanel(Panel_ToolBar, "Panel_TopToolBar");
    ToolBar1 = WhitePanel(Panel_ToolBar, "ToolBar1");
    Bevel_Panel = new QFrame(Panel_ToolBar);
    Bevel_Panel->setObjectName("Bevel_Panel");
    Bevel_Panel->setFrameShape(QFrame::HLine);
    Bevel_Panel->setFrameShadow(QFrame::Sunken);
    Panel_Separator_1 = WhitePanel(ToolBar1, "Panel_Separator_1");
    Panel_Separator_1->setGeometry(0, 0, 1, 26);
}

void TF_Global_Form5::resizeEvent(QResizeEvent* event) {
    const int w = event->size().width();
    Panel_ToolBar->setGeometry(0, 0, w, kToolBarHeight);
    Panel_TopToolBar->setGeometry(0, 0, w, 5);
    ToolBar1->setGeometry(0, 5, w, 30);
    // The line starts at 37 - 3 = 34 while ToolBar1 ends at 5 + 30 = 35; created later, the line
    // lies on top in the shared row.
    Bevel_Panel->setGeometry(0, kToolBarHeight - 3, w, 3);
    QDialog::resizeEvent(event);
}

void TF_Global_Form5::showEvent(QShowEvent* event) {
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window, and must not move it.
    if (!event->spontaneous() && !centred_) {
        centred_ = true;
        ui::CentreOnScreen(*this);
    }
    QDialog::showEvent(event);
}

} // namespace forms
