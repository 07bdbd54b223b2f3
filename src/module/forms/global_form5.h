#pragma once

#include <QDialog>

class QFrame;
class QWidget;

namespace forms {

// The common look of the library's ordinary windows: a white toolbar strip across the top. No behaviour.
class TF_Global_Form5 : public QDialog {
    Q_OBJECT
public:
    explicit TF_Global_Form5(QWidget* owner = nullptr);

    QFrame* Panel_ToolBar;
    QFrame* Panel_TopToolBar;
    QWidget* ToolBar1;
    QFrame* Bevel_Panel;
    QFrame* Panel_Separator_1;

    // Height of the strip; what a window shows goes under it.
    static constexpr int kToolBarHeight = 37;

protected:
    // The strip follows the window's width.
    void resizeEvent(QResizeEvent* event) override;
    // Centred on the screen it opens on, the first time only: a window the user moved stays put.
    void showEvent(QShowEvent* event) override;

private:
    bool centred_ = false;
};

} // namespace forms
