#pragma once

#include <QDialog>
#include <QPointer>
#include <functional>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QToolButton;

namespace report {
class Report;
class ReportViewer;
} // namespace report

namespace ui {
class TNumEdit;
} // namespace ui

namespace report_windows {

class PreviewFindBar;
class PreviewSidePanel;

// The module's on-screen viewer for a banded report: pages in the report viewer, paging buttons, a page
// field that jumps to the typed page and scrolls with the keyboard, a zoom list, printing. The report is
// produced when the page field first takes the focus in a showing, not by Execute.
class TF_Preview : public QDialog {
    Q_OBJECT
public:
    explicit TF_Preview(QWidget* owner = nullptr);
    ~TF_Preview() override;

    // Shows the report (not owned; it must outlive the window) maximised and modal; returns when the
    // window closes.
    void Execute(report::Report& report);

    bool Executed() const { return executed_; }

    report::ReportViewer* ppViewer1;
    QFrame* Panel1;
    QLabel* Label1;
    QLabel* L_Status;
    QFrame* ToolBar1;
    QToolButton* B_Imprime;
    QFrame* ToolButton7;
    QToolButton* B_Sair;
    QFrame* Panel4;
    QFrame* Panel2;
    QToolButton* SpeedButton3;
    QToolButton* SpeedButton4;
    QToolButton* SpeedButton5;
    QToolButton* SpeedButton6;
    ui::TNumEdit* NumEdit1;
    QLabel* Label2;
    QFrame* Panel3;
    QLabel* Label3;
    QMenu* PopupMenu1;
    QAction* Imprime1;
    QAction* N1;
    QAction* Irparapgina1;
    QAction* Zoom1;
    QAction* N3;
    QAction* Sair1;
    QComboBox* AdrockComboBox1;

    // Reading aids over the produced pages: text search and the side panel of thumbnails and outline.
    QToolButton* B_Localizar;
    QToolButton* B_Paginas;
    PreviewFindBar* FindBar;
    PreviewSidePanel* SidePanel;
    QAction* Localizar1;
    QAction* LocalizarProxima1;
    QAction* LocalizarAnterior1;

    // Handlers (the window runs each through the event guard).
    void FormShow(QObject* sender);
    void SpeedButton3Click(QObject* sender);
    void SpeedButton4Click(QObject* sender);
    void SpeedButton5Click(QObject* sender);
    void SpeedButton6Click(QObject* sender);
    void NumEdit1Enter(QObject* sender);
    void NumEdit1Exit(QObject* sender);
    void NumEdit1KeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift);
    void ppViewer1PageChange(QObject* sender);
    void ppViewer1StatusChange(QObject* sender);
    void AdrockComboBox1Change(QObject* sender);
    void B_ImprimeClick(QObject* sender);
    void B_SairClick(QObject* sender);
    void Imprime1Click(QObject* sender);
    void Irparapgina1Click(QObject* sender);
    void Zoom1Click(QObject* sender);
    void Sair1Click(QObject* sender);

protected:
    void showEvent(QShowEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QToolButton* MakeToolButton(QWidget* parent, const char* name, const QString& caption,
                                const QString& hint, const QIcon& icon);
    QToolButton* MakePageButton(const char* name, int left, const QString& hint, const QIcon& icon);
    QLabel* MakeGroupLabel(QWidget* parent, const char* name, const QString& caption);
    QAction* MakeMenuItem(const char* name, const QString& caption, const QKeySequence& shortcut);
    QAction* MakeWindowShortcut(const char* name, const QKeySequence& shortcut,
                                const std::function<void()>& handler);

    bool executed_ = false;
};

// The preview window being shown, if any.
extern QPointer<TF_Preview> F_Preview;

} // namespace report_windows
