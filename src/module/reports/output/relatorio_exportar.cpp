/*
 * Collects a format and a target path from the user and passes the export on to a hidden print
 * window. The constructor builds the controls and then runs FormCreate, which makes that print
 * window; FormDestroy takes it down again. Between the two, each FormShow fits the format list to
 * the data pointers in place at that moment, and B_LocalizaClick checks the path and picks the
 * exporter.
 */
#include "relatorio_exportar.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "platform/ui/exception_routing.h"
#include "platform/ui/message_dialogs.h"
#include "platform/ui/toolbar_pictures.h"
#include "print_form5.h"

namespace report_windows {

// A QPointer turns null by itself when its object is deleted, so code here can test it instead of
// holding a dangling pointer.
QPointer<TF_RelatorioExportar> F_RelatorioExportar;
QPointer<TF_Print_Form5> F_Print_Form5;

namespace {

QLabel* RightAlignedLabel(QWidget* parent, const char* name, const QString& caption, int right, int top) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The box is 60 wide and ends at right: for Label11, right 70 gives x = 10, so its text stops
    // 5 pixels before the edit at 75.
    label->setGeometry(right - 60, top - 2, 60, 17);
    return label;
}

} // namespace

TF_RelatorioExportar::TF_RelatorioExportar(QWidget* owner) : TF_Consult_Form5(owner, DeferCreate{}) {
    setObjectName("F_RelatorioExportar");
    setWindowTitle("Exportar");
    resize(489, 168);

    cxComboFormaExportar = new QComboBox(this);
    cxComboFormaExportar->setObjectName("cxComboFormaExportar");
    cxComboFormaExportar->addItems({"Excel", "PDF"});
    cxComboFormaExportar->setGeometry(75, 74, 219, 21);
    SaveDialog1 = new QFileDialog(this);
    SaveDialog1->setObjectName("SaveDialog1");
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1->setDefaultSuffix("xlsx");
    SaveDialog1->setOption(QFileDialog::DontConfirmOverwrite, true);
    // Our own dialog: it behaves the same on every desktop and in tests.
    SaveDialog1->setOption(QFileDialog::DontUseNativeDialog, true);
    caminho = new QLineEdit(this);
    caminho->setObjectName("caminho");
    caminho->setGeometry(75, 104, 331, 21);
    b_arquivo = new QToolButton(this);
    b_arquivo->setObjectName("b_arquivo");
    b_arquivo->setGeometry(412, 103, 20, 22);
    b_arquivo->setAutoRaise(true);
    b_arquivo->setIcon(ui::ToolbarPicture(ui::Picture::Save));
    b_arquivo->setFocusPolicy(Qt::NoFocus);
    Label11 = RightAlignedLabel(this, "Label11", "Caminho", 23 + 47, 108);
    Label1 = RightAlignedLabel(this, "Label1", "Formato", 24 + 46, 78);
    setTabOrder(cxComboFormaExportar, caminho);

    B_Localiza->setText("&Salvar");
    B_Localiza->setToolTip("Salvar");
    B_Localiza->setIcon(ui::ToolbarPicture(ui::Picture::Save));
    b_detalhe->hide();
    b_imprime->hide();
    b_grafico->hide();
    connect(b_arquivo, &QToolButton::clicked, this, ui::Guarded(this, [this] { b_arquivoClick(b_arquivo); }));
    // Must stay last, since the controls have to exist by then. A virtual call made in a
    // constructor reaches this class's FormCreate, not an override in a class derived from it.
    ui::RunGuarded(this, [this] { FormCreate(this); });
}

TF_RelatorioExportar::~TF_RelatorioExportar() {
    ui::RunGuarded(this, [this] { FormDestroy(this); });
}

void TF_RelatorioExportar::FormCreate(QObject* sender) {
    TF_Consult_Form5::FormCreate(sender);
    F_Print_Form5 = new TF_Print_Form5(this);
}

void TF_RelatorioExportar::FormShow(QObject* sender) {
    TF_Consult_Form5::FormShow(sender);
    // PDF only where there is a report to write: a grid's rows alone would make a blank page.
    const QStringList formats = ppRelatorio ? QStringList{"Excel", "PDF"} : QStringList{"Excel"};
    // The size alone tells the two lists apart, as they hold one or two entries and both start
    // with Excel. Without a report the constructor's 2 entries differ from 1, so the list is
    // refilled.
    if (cxComboFormaExportar->count() != formats.size()) {
        cxComboFormaExportar->clear();
        cxComboFormaExportar->addItems(formats);
    }
    cxComboFormaExportar->setCurrentIndex(0);
}

void TF_RelatorioExportar::FormDestroy(QObject* sender) {
    TF_Consult_Form5::FormDestroy(sender);
    // The global is cleared before the delete, so nothing can reach a half-destroyed window
    // through it. Deleting the child also takes it off this window's child list, which prevents a
    // second delete.
    TF_Print_Form5* print = F_Print_Form5;
    F_Print_Form5 = nullptr;
    delete print;
}

void TF_RelatorioExportar::b_arquivoClick(QObject*) {
    // Cancelling leaves a path typed or chosen earlier as it was.
    if (SaveDialog1->exec() == QDialog::Accepted && !SaveDialog1->selectedFiles().isEmpty())
        caminho->setText(SaveDialog1->selectedFiles().first());
}

void TF_RelatorioExportar::B_LocalizaClick(QObject* sender) {
    TF_Consult_Form5::B_LocalizaClick(sender);
    if (caminho->text().isEmpty()) {
        ui::MessageDlg("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!",
                       ui::MessageType::Information);
        caminho->setFocus();
        return;
    }
    if (!F_Print_Form5)
        return;
    // Index 0 is Excel in both lists, so the position is enough to decide. The workbook gets the
    // path as typed, while a typed "vendas" becomes "vendas.pdf" for the report.
    if (cxComboFormaExportar->currentIndex() == 0) {
        if (Q_Registro)
            F_Print_Form5->exportar_excel2(*Q_Registro, caminho->text());
    } else if (ppRelatorio) {
        F_Print_Form5->exportar_pdf(*ppRelatorio, caminho->text() + ".pdf");
    }
}

} // namespace report_windows
