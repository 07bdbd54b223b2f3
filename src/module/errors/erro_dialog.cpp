#include "erro_dialog.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QToolButton>

#include "module/forms/processar_contabilizacao_inconsistencia.h"
#include "module/session/context_routines.h"
#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/files/replacement_file.h"
#include "platform/ui/exception_routing.h"
#include "platform/ui/silent_abort.h"
#include "platform/ui/window_placement.h"

namespace errors {

QPointer<TF_Erro> F_Erro;

namespace {

constexpr QColor kNavy(0, 0, 0x80);

// The dialog's background: a white card with a soft band on the left, where the icon stands.
QPixmap Background() {
    QImage image(479, 209, QImage::Format_RGB888);
    image.fill(Qt::white);
    QPainter p(&image);
    QLinearGradient band(0, 0, 150, 0);
    band.setColorAt(0, QColor(214, 224, 240));
    band.setColorAt(1, Qt::white);
    p.fillRect(QRect(0, 0, 150, 209), band);
    p.setPen(QPen(QColor(120, 140, 180), 2));
    p.drawRect(QRect(1, 1, 476, 206));
    return QPixmap::fromImage(image);
}

// The dialog's icon: a red disc with a white exclamation mark.
QPixmap Icon() {
    QImage image(48, 49, QImage::Format_RGB888);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(200, 40, 40));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(2, 2, 44, 44));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(21, 10, 6, 20), 3, 3);
    p.drawEllipse(QRectF(21, 34, 6, 6));
    return QPixmap::fromImage(image);
}

} // namespace

TF_Erro::TF_Erro(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName("F_Erro");
    setWindowTitle("Mensagem");
    setFixedSize(479, 208);
    setFont(QFont("MS Sans Serif", 8));
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setGeometry(0, 0, 479, 208);
    Image1->setPixmap(Background());
    Image2 = new QLabel(this);
    Image2->setObjectName("Image2");
    Image2->setGeometry(164, 14, 53, 57);
    Image2->setAlignment(Qt::AlignCenter);
    Image2->setPixmap(Icon());

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setGeometry(159, 71, 305, 90);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setReadOnly(true);
    QPalette navy = Memo1->palette();
    navy.setColor(QPalette::Text, kNavy);
    navy.setColor(QPalette::Base, Qt::white);
    Memo1->setPalette(navy);

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName("SpeedButton1");
    SpeedButton1->setGeometry(270, 169, 100, 25);
    SpeedButton1->setText("&OK");
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    SpeedButton1->setFocusPolicy(Qt::NoFocus); // the memo is the only control that takes the focus
    QFont bold = SpeedButton1->font();
    bold.setBold(true);
    SpeedButton1->setFont(bold);
    QPalette buttonText = SpeedButton1->palette();
    buttonText.setColor(QPalette::ButtonText, kNavy);
    SpeedButton1->setPalette(buttonText);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    Copiarinformaestcnicas1 = PopupMenu1->addAction("Copiar informações técnicas");
    Copiarinformaestcnicas1->setObjectName("Copiarinformaestcnicas1");
    // The menu names the key as the keyboard does ("Enter"), not by the toolkit's English key name.
    Fechar1 = PopupMenu1->addAction("Fechar\tEnter");
    Fechar1->setObjectName("Fechar1");
    Fechar1->setShortcut(Qt::Key_Return);
    Fechar1->setShortcutVisibleInContextMenu(false);
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->exec(Memo1->mapToGlobal(at)); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(Fechar1, &QAction::triggered, this, [this] { SpeedButton1Click(); });
    connect(Copiarinformaestcnicas1, &QAction::triggered, this, [this] { Copiarinformaestcnicas1Click(); });
}

void TF_Erro::Translate(QObject* sender, const std::exception& error) {
    const std::string raw = error.what();
    if (raw.find(kInconsistencyMarker) != std::string::npos) {
        // The module may be unloaded while the list is open (a nested event loop), this dialog with it.
        QPointer<TF_Erro> self(this);
        try {
            ShowInconsistencies();
            return;
        } catch (const ui::SilentAbort&) {
            return;
        } catch (const std::exception& failure) {
            // The list could not be recorded or shown: the user reads why instead of nothing.
            if (self)
                ShowMessage(failure.what());
            return;
        }
    }
    (void)sender;
    // A file that could not be written (a full disk, a missing folder) is told in the writer's words,
    // written for the user and naming the file; the database has no message for it but a generic one.
    ShowMessage(raw, dynamic_cast<const files::WriteError*>(&error) != nullptr);
}

QString TF_Erro::UserMessage(const std::string& raw) {
    try {
        return session::MensagemErro(raw);
    } catch (const std::exception&) {
        // The database cannot be asked: the user reads the raw text rather than nothing.
        return QString::fromStdString(raw);
    }
}

void TF_Erro::ShowMessage(const std::string& raw, bool asItIs) {
    sMensagemTecnica = QString::fromStdString(raw);
    Memo1->setPlainText(asItIs ? sMensagemTecnica : UserMessage(raw));
    ui::CentreOnScreen(*this);
    Memo1->setFocus(Qt::OtherFocusReason);
    exec();
}

namespace {

// The accounting package's steps, as one unit: all of them take effect, or none.
void RunAsOneUnit(const std::vector<db::Dialects>& steps) {
    db::Database* database = db::Session::Default().FindDatabase("Data_Base");
    if (!database)
        throw db::Error("Database alias 'Data_Base' not found");
    db::Connection& connection = database->GetConnection();
    std::vector<std::string> statements;
    for (const db::Dialects& step : steps)
        statements.push_back(connection.InOwnDialect(step));
    connection.RunAsOneUnit(statements);
}

void RecordInconsistencies() {
    RunAsOneUnit({{"select ORBIS_FIS.PKG_INCONSISTENCIA_CONTABIL_grava_inconsistencia()",
                   "select PKG_INCONSISTENCIA_CONTABIL_grava_inconsistencia()"}});
}

void ResetInconsistencies() {
    RunAsOneUnit({{"select ORBIS_FIS.PKG_INCONSISTENCIA_CONTABIL_zera_inconsistencia()",
                   "select PKG_INCONSISTENCIA_CONTABIL_zera_inconsistencia()"},
                  {"DELETE FROM ORBIS_FIS.INCONSISTENCIA_CONTABILIZACAO",
                   "DELETE FROM ORBIS_FIS.INCONSISTENCIA_CONTABILIZACAO"}});
}

} // namespace

void TF_Erro::ShowInconsistencies() {
    RecordInconsistencies();
    std::exception_ptr failure;
    try {
        forms::F_ProcessarContabilizacaoInconsistencia =
            new forms::TF_ProcessarContabilizacaoInconsistencia(parentWidget());
        forms::TF_ProcessarContabilizacaoInconsistencia* window =
            forms::F_ProcessarContabilizacaoInconsistencia;
        window->Q_Inconsistencia.Close();
        window->Q_Inconsistencia.Open();
        if (!window->Q_Inconsistencia.IsEmpty())
            window->exec();
    } catch (...) {
        failure = std::current_exception();
    }
    // Whatever happened: the window goes and the package forgets this posting.
    forms::TF_ProcessarContabilizacaoInconsistencia* window = forms::F_ProcessarContabilizacaoInconsistencia;
    forms::F_ProcessarContabilizacaoInconsistencia = nullptr;
    delete window;
    ResetInconsistencies();
    if (failure)
        std::rethrow_exception(failure);
}

bool TF_Erro::RunStatementFromHost(const QString& sql, const QVariantMap& params) {
    bool ran = false;
    ui::RunGuarded(this, [&] {
        db::Query q("Data_Base");
        q.SetSQL(sql.toStdString());
        for (auto it = params.begin(); it != params.end(); ++it) {
            db::Param& p = q.ParamByName(it.key().toStdString());
            if (it.value().typeId() == QMetaType::QString)
                p.SetAsString(it.value().toString().toStdString());
            else
                p.SetAsFloat(it.value().toDouble());
        }
        q.ExecSQL();
        ran = true;
    });
    return ran;
}

void TF_Erro::SpeedButton1Click() {
    done(QDialog::Accepted);
}

QString TF_Erro::ClipboardText() const {
    QString shown = Memo1->toPlainText();
    shown.replace("\n", "\r\n");
    return "****** Mensagem Exibida ******\r\n" + shown + "\r\n\r\n****** Mensagem Técnica ******\r\n" +
           sMensagemTecnica + "\r\n";
}

void TF_Erro::Copiarinformaestcnicas1Click() {
    QApplication::clipboard()->setText(ClipboardText());
}

// Enter closes the dialog, as its menu's "Fechar" says; Esc does not (the dialog has no cancel).
void TF_Erro::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        SpeedButton1Click();
        return;
    }
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

} // namespace errors
