// The print window's export operations: query rows to a workbook, a report to a PDF file, and the
// export window that lets the user choose.
#include <QCursor>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "platform/config/settings.h"
#include "platform/db/query.h"
#include "platform/format/date_time_format.h"
#include "platform/format/float_format.h"
#include "platform/report/pdf_device.h"
#include "platform/report/report.h"
#include "platform/ui/message_dialogs.h"
#include "platform/ui/query_table_model.h"
#include "platform/xlsx/sheet_stream.h"
#include "print_form5.h"
#include "relatorio_exportar.h"

namespace report_windows {

namespace {

const QString kOverwriteQuestion =
    QStringLiteral("O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?");
const QString kExported = QStringLiteral("Relatório exportado com sucesso");

// True when the file may be written: it does not exist, or the user agreed to replace it.
bool MayWrite(const QString& path) {
    if (!QFileInfo::exists(path))
        return true;
    return ui::MessageDlg(kOverwriteQuestion, ui::MessageType::Warning, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

// The text a field shows: numbers and dates with the module's settings.
QString DisplayText(const db::Field& field) {
    return field.IsNull() ? QString() : ui::CellText(field.GetValue());
}

// The window's own cursor shows the wait for as long as the object lives.
struct WaitingCursor {
    explicit WaitingCursor(QWidget& window) : window_(window) { window_.setCursor(Qt::BusyCursor); }
    ~WaitingCursor() { window_.unsetCursor(); }
    WaitingCursor(const WaitingCursor&) = delete;
    WaitingCursor& operator=(const WaitingCursor&) = delete;
    QWidget& window_;
};

} // namespace

namespace {

// A result a worksheet cannot hold is refused whole, before anything is asked or written: a workbook
// cut short would pass for the whole result.
bool RowsFitASheet(db::Query& rows, int titleRows) {
    const std::string refusal = xlsx::SheetStream::RowsBeyondASheet(rows.RecordCount() + titleRows);
    if (refusal.empty())
        return true;
    ui::MessageDlg(QString::fromStdString(refusal), ui::MessageType::Warning);
    return false;
}

} // namespace

// The rows go to the file as they are read, never all held: the workbook object keeps its worksheets'
// names (the report's, and those added before), and the file gets them all, the report's filled.
void TF_Print_Form5::exportar_excel2(db::Query& Q_Registro, const QString& caminho) {
    if (Q_Registro.Active() && !RowsFitASheet(Q_Registro, 1))
        return;
    try {
        XLS.Sheet(0).Clear();
        XLSFileName = caminho;
        XLS.AddSheet();
        XLS.Sheet(0).SetName("Relatório");
        std::vector<std::string> others;
        for (int i = 1; i < XLS.SheetCount(); ++i)
            others.push_back(XLS.Sheet(i).Name());
        xlsx::SheetStream sheet(XLSFileName.toStdString(), XLS.Sheet(0).Name(), others);
        Q_Registro.First();
        const int fields = static_cast<int>(Q_Registro.FieldCount());
        for (int i = 0; i < fields; ++i)
            sheet.WriteText(0, i, Q_Registro.Fields(static_cast<std::size_t>(i)).DisplayName());
        int row = 1;
        Q_Registro.ForEachRow([&] {
            for (int i = 0; i < fields; ++i) {
                const db::Field field = Q_Registro.Fields(static_cast<std::size_t>(i));
                switch (field.DataType()) {
                case db::FieldType::Float:
                    sheet.WriteNumber(row, i, field.AsFloat());
                    break;
                case db::FieldType::Integer:
                    sheet.WriteNumber(row, i, static_cast<double>(field.IsNull() ? 0 : field.AsInteger()));
                    break;
                case db::FieldType::DateTime:
                    // A missing date stays an empty cell: the zero date would read as 30/12/1899.
                    if (!field.IsNull())
                        sheet.WriteDateTime(row, i, field.AsDateTime().days);
                    break;
                default:
                    sheet.WriteText(row, i, DisplayText(field).toStdString());
                    break;
                }
            }
            ++row;
        });
        sheet.Save();
        if (ui::CaptionMessageBox("Exportação concluída! \r\nDeseja visualizar a planilha?",
                                  "Processo Concluído", QMessageBox::Yes | QMessageBox::No,
                                  QMessageBox::Question) == QMessageBox::Yes)
            AbrirPlanilha(XLSFileName);
    } catch (const std::exception&) {
        ui::MessageDlg("Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou "
                       "OpenOffice.",
                       ui::MessageType::Information);
    }
}

void TF_Print_Form5::AbrirPlanilha(const QString& path) {
    // The desktop's program for the file type: the opener reports whether it found one.
    const QString desktop = QString::fromStdString(config::Setting("CTB_OPENER_DESKTOP", "xdg-open"));
    if (!desktop.isEmpty()) {
        auto* opener = new QProcess;
        opener->start(desktop, {path});
        if (!opener->waitForFinished(15000) && opener->state() != QProcess::NotRunning) {
            // Still busy after the wait: it has the file, and goes away by itself when it ends.
            QObject::connect(opener, &QProcess::finished, opener, &QObject::deleteLater);
            return;
        }
        const bool opened = opener->exitStatus() == QProcess::NormalExit && opener->exitCode() == 0 &&
                            opener->error() != QProcess::FailedToStart;
        delete opener;
        if (opened)
            return;
    }
    // The spreadsheet program, the first one installed: the one the settings name, else the office suite's
    // spreadsheet under its own name, then the suite's launchers (not every installation has the first).
    struct Program {
        const char* name;
        QStringList arguments;
    };
    const std::string chosen = config::Setting("CTB_OPENER_SPREADSHEET");
    const std::vector<Program> programs =
        chosen.empty()
            ? std::vector<Program>{{"localc", {}}, {"libreoffice", {"--calc"}}, {"soffice", {"--calc"}}}
            : std::vector<Program>{{chosen.c_str(), {}}};
    for (const Program& program : programs) {
        const QString found = QStandardPaths::findExecutable(QString::fromStdString(program.name));
        if (!found.isEmpty() && QProcess::startDetached(found, program.arguments + QStringList{path}))
            return;
    }
    ui::CaptionMessageBox("Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\r\nVerifique se algum "
                          "destes softwares estão instalado!",
                          "Advertência", QMessageBox::Ok, QMessageBox::Warning);
}

void TF_Print_Form5::exportar_excel(db::Query& Q_Registro, const QString& caminho, int NumeroTotalColunas) {
    if (Q_Registro.Active() && !RowsFitASheet(Q_Registro, 1))
        return;
    if (!MayWrite(caminho))
        return;
    const int fields = static_cast<int>(Q_Registro.FieldCount());
    const int columns = NumeroTotalColunas == 0 ? fields : std::min(NumeroTotalColunas, fields);
    Q_Registro.First();
    {
        WaitingCursor waiting(*this);
        xlsx::SheetStream sheet(caminho.toStdString(), "Sheet1");
        // Each column as wide as its widest text, known once every row has gone by: the widths are set
        // last.
        std::vector<double> widths(static_cast<std::size_t>(std::max(columns, 0)),
                                   xlsx::Worksheet::kDefaultWidth);
        const format::FormatSettings& settings = format::ModuleSettings();
        if (!Q_Registro.Eof())
            for (int c = 0; c < columns; ++c) {
                const QString name =
                    QString::fromStdString(Q_Registro.Fields(static_cast<std::size_t>(c)).DisplayName());
                double& width = widths[static_cast<std::size_t>(c)];
                if (width < name.size())
                    width = static_cast<double>(name.size() + 3);
                sheet.WriteText(0, c, name.toStdString());
            }
        int r = 1;
        Q_Registro.ForEachRow([&] {
            for (int c = 0; c < columns; ++c) {
                const db::Field field = Q_Registro.Fields(static_cast<std::size_t>(c));
                const QString text = DisplayText(field);
                double& width = widths[static_cast<std::size_t>(c)];
                if (!field.IsNull() && width < text.size())
                    width = static_cast<double>(text.size() + 10);
                double number = 0;
                if (format::TextToFloat(text, number, settings))
                    sheet.WriteNumber(r, c, number);
                else if (format::TextToDate(text, number, settings))
                    sheet.WriteDateTime(r, c,
                                        field.DataType() == db::FieldType::DateTime
                                            ? std::floor(field.AsDateTime().days)
                                            : number);
                else
                    sheet.WriteText(r, c, text.toStdString());
            }
            ++r;
        });
        for (int c = 0; c < columns; ++c)
            if (widths[static_cast<std::size_t>(c)] != xlsx::Worksheet::kDefaultWidth)
                sheet.SetColumnWidth(c, widths[static_cast<std::size_t>(c)]);
        sheet.Save();
    }
    ui::MessageDlg(kExported, ui::MessageType::Information);
}

void TF_Print_Form5::exportar_pdf(report::Report& ppRelatorio, const QString& caminho) {
    if (!MayWrite(caminho))
        return;
    ppRelatorio.Settings().showPrintDialog = false;
    ppRelatorio.Settings().fileName = caminho;
    ppRelatorio.Settings().defaultFileDevice = QStringLiteral("PDF");
    report::WritePdfFile(ppRelatorio, caminho);
    ui::MessageDlg(kExported, ui::MessageType::Information);
}

void TF_Print_Form5::exportar_relatorio(db::Query& Q_Registro, report::Report& ppRelatorio,
                                        int NumeroTotalColunas) {
    exportar_relatorio(Q_Registro, &ppRelatorio, NumeroTotalColunas);
}

void TF_Print_Form5::exportar_relatorio(db::Query& Q_Registro, report::Report* ppRelatorio,
                                        int NumeroTotalColunas) {
    QPointer<TF_RelatorioExportar> window = new TF_RelatorioExportar(this);
    F_RelatorioExportar = window;
    window->Q_Registro = &Q_Registro;
    window->ppRelatorio = ppRelatorio;
    window->NumeroTotalColunas = NumeroTotalColunas;
    window->exec();
    delete window.data();
}

} // namespace report_windows
