#pragma once

#include <QDialog>
#include <QPointer>

#include <functional>
#include <memory>

#include "platform/i18n/translation_table.h"
#include "platform/report/page.h"
#include "platform/ui/toolbar_pictures.h"
#include "platform/xlsx/workbook.h"

class QFrame;
class QPrinter;
class QToolButton;
class QWidget;

namespace db {
class Query;
} // namespace db

namespace report {
class Report;
} // namespace report

namespace report_windows {

// Base of the report parameter windows: toolbar (Visualiza, Imprime, Sair and two hidden buttons), a
// guard that keeps the two report buttons from running inside each other, Enter as Tab, the window's
// texts in three languages, and showing a report in the preview window.
class TF_Print_Form5 : public QDialog {
    Q_OBJECT
public:
    explicit TF_Print_Form5(QWidget* owner = nullptr);
    ~TF_Print_Form5() override;

    QFrame* Panel_ToolBar;
    QFrame* Panel_TopToolBar;
    QWidget* ToolBar1;
    QToolButton* B_Visualiza;
    QToolButton* B_Imprime;
    QToolButton* B_Exportar;
    QToolButton* B_Envia;
    QToolButton* B_Sair;
    QWidget* ToolButton1;
    QFrame* Bevel_Panel;

    // Handlers; derived windows override them and call the base first.
    virtual void FormShow();
    virtual void B_VisualizaClick(QObject* sender);
    virtual void B_ImprimeClick(QObject* sender);
    virtual void B_SairClick(QObject* sender);
    void B_ConfiguraClick(QObject* sender);
    void ToolButton6Click(QObject* sender);
    // Enter as Tab; returns true when the key was consumed.
    bool FormKeyPress(QObject* sender, int key);
    // Shows the report in a new preview window (kept in F_Preview while it is open) and frees the window
    // when it closes. The report's settings are left as they are.
    void Preview(QObject* sender, report::Report& report);
    // Frees the preview this window opened, if it is still open. A derived window whose report the
    // preview may show calls it from its destructor, before the report goes.
    void ClosePreview();
    // A reader of the preview opened a figure the layout marks as drillable (a double click on it); the
    // preview stays open under whatever the derived window shows. Nothing by default.
    virtual void PreviewFigureOpened(QWidget* preview, const report::DrillPoint& point);

    // Exports. All rows of the query to a workbook that replaces the file, then the question whether to
    // view it; a failure shows one message and goes no further.
    void exportar_excel2(db::Query& Q_Registro, const QString& caminho);
    // The first NumeroTotalColunas fields (0: all) to a workbook, after asking before replacing a file;
    // texts that read as numbers or dates under the module's settings become numbers or dates.
    void exportar_excel(db::Query& Q_Registro, const QString& caminho, int NumeroTotalColunas);
    // The report to a PDF file, after asking before replacing one.
    void exportar_pdf(report::Report& ppRelatorio, const QString& caminho);
    // Lets the user choose format and file in the export window.
    void exportar_relatorio(db::Query& Q_Registro, report::Report& ppRelatorio, int NumeroTotalColunas);
    // The same for rows that have no report of their own (a grid's): the workbook only.
    void exportar_relatorio(db::Query& Q_Registro, report::Report* ppRelatorio, int NumeroTotalColunas);

    // The workbook the spreadsheet exports fill; it lives as long as the window.
    xlsx::Workbook XLS;
    QString XLSFileName;

    bool BotaoClicado() const { return botaoClicado_; }
    QPrinter& Printer();

    // The window's texts per language (extended by derived windows), applied for the dispatcher's
    // active language.
    i18n::TranslationTable& siLang_F_Print_Form5() { return translations_; }
    void ApplyLanguage(int language);

protected:
    // The click handlers bound to the two report buttons (a derived window may bind one handler to both).
    std::function<void(QObject*)> EventoVisualizaFilho;
    std::function<void(QObject*)> EventoImprimeFilho;

    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    // Opens a saved workbook for viewing: the desktop's program for the file, else the spreadsheet
    // program, else a warning.
    void AbrirPlanilha(const QString& path);
    void GuardedDispatch(QObject* sender, const std::function<void(QObject*)>& handler);
    QToolButton* MakeButton(const char* name, int left, const QString& caption, const QString& hint,
                            ui::Picture picture);

    bool botaoClicado_ = false;
    bool centred_ = false;
    i18n::TranslationTable translations_;
    std::unique_ptr<QPrinter> printer_;
    QPointer<QWidget> preview_;
};

} // namespace report_windows
