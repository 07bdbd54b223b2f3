#pragma once

#include "global_form5.h"

class QAction;
class QMenu;
class QToolButton;

namespace forms {

// A window with a close button, Esc to close, and Enter moving to the next control as Tab does.
class TF_Single_Form5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_Single_Form5(QWidget* owner = nullptr);
    ~TF_Single_Form5() override;

    QToolButton* B_Sair;
    QMenu* PopupMenu3;
    QAction* Sair1;

    // Hooks; a derived window calls the inherited one first from its own.
    virtual void FormCreate(QObject* sender);
    virtual void FormShow(QObject* sender);
    virtual void FormDestroy(QObject* sender);
    // Enter as Tab. Returns true when the key was consumed (turned into a move to the next control).
    virtual bool FormKeyPress(QObject* sender, int key);
    virtual void B_SairClick(QObject* sender);
    // Esc: a click on B_Sair, so Esc does whatever the close button does in the derived window.
    virtual void Sair1Click(QObject* sender);

protected:
    // For derived windows, which run their own FormCreate at the end of their constructor.
    struct DeferCreate {};
    TF_Single_Form5(QWidget* owner, DeferCreate);

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Build();
};

} // namespace forms
