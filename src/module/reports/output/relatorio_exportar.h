#pragma once

#include <QPointer>

#include "module/forms/consult_form5.h"

class QComboBox;
class QFileDialog;
class QLabel;
class QLineEdit;

namespace db {
class Query;
} // namespace db

namespace report {
class Report;
} // namespace report

namespace report_windows {

class TF_Print_Form5;

// Where a report's data leaves the module: the query's rows as a workbook, or the report as a PDF
// file, under the file the user names. The exports run on an invisible print window made with this one.
class TF_RelatorioExportar : public forms::TF_Consult_Form5 {
    Q_OBJECT
public:
    explicit TF_RelatorioExportar(QWidget* owner = nullptr);
    ~TF_RelatorioExportar() override;

    QComboBox* cxComboFormaExportar;
    QFileDialog* SaveDialog1;
    QLineEdit* caminho;
    QToolButton* b_arquivo;
    QLabel* Label11;
    QLabel* Label1;

    // Set by the opener before the window shows.
    db::Query* Q_Registro = nullptr;
    report::Report* ppRelatorio = nullptr;
    int NumeroTotalColunas = 0;

    void FormCreate(QObject* sender) override;
    void FormShow(QObject* sender) override;
    void FormDestroy(QObject* sender) override;
    void b_arquivoClick(QObject* sender);
    void B_LocalizaClick(QObject* sender) override;
};

extern QPointer<TF_RelatorioExportar> F_RelatorioExportar;
// The invisible print window the export window runs its exports on.
extern QPointer<TF_Print_Form5> F_Print_Form5;

} // namespace report_windows
