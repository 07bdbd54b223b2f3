/*
 * Builds the window from which a user connects to the ERP database, picks a company and starts the
 * module's reports, lookups and error samples. Connect opens the session and fills the company
 * list; each module action then goes through SyncModule, which hands over the current server,
 * user, language and company, so a changed field reaches the module at its next use. Connecting
 * and changing company run behind a progress window, and their outcome shows in the status line.
 * The module borrows the session's connection, so it is let go before the session.
 */
#include "host_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QVBoxLayout>

#include <QCloseEvent>

#include "connect_failure.h"
#include "erp/erp_database.h"
#include "erp_session.h"
#include "host_settings.h"
#include "lookup_menu.h"
#include "module_loader.h"
#include "platform/db/error.h"
#include "platform/ui/progress_run.h"

namespace host {

HostWindow::HostWindow(QWidget* parent) : QWidget(parent) {
    setWindowTitle("ERP - Estação de Relatórios");
    // A settings file that cannot be used leaves the fields empty and says why, instead of a window that
    // never opens.
    HostSettings settings;
    // Kept aside because the status label that will show it is created only near the end of the
    // constructor.
    QString settingsProblem;
    try {
        settings = LoadHostSettings();
    } catch (const std::exception& e) {
        settingsProblem = QString::fromUtf8(e.what());
    }
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    server_ = new QLineEdit(QString::fromStdString(settings.connection.server), this);
    user_ = new QLineEdit(QString::fromStdString(settings.connection.userName), this);
    password_ = new QLineEdit(QString::fromStdString(settings.connection.password), this);
    password_->setEchoMode(QLineEdit::Password);
    rolePassword_ = new QLineEdit(QString::fromStdString(settings.rolePassword), this);
    rolePassword_->setEchoMode(QLineEdit::Password);
    language_ = new QComboBox(this);
    // The order is part of the hand-over: SyncModule sends the index plus one, so Português is 1,
    // Español 2 and English 3.
    language_->addItems({"Português", "Español", "English"});
    company_ = new QComboBox(this);
    // Stays disabled until Connect has a session whose companies can fill it.
    company_->setEnabled(false);
    form->addRow("Banco de dados:", server_);
    form->addRow("Usuário:", user_);
    form->addRow("Senha:", password_);
    form->addRow("Senha do perfil:", rolePassword_);
    form->addRow("Idioma:", language_);
    form->addRow("Empresa:", company_);
    layout->addLayout(form);
    auto* connect = new QPushButton("&Conectar", this);
    layout->addWidget(connect);
    auto* modal = new QPushButton("Demonstrativo do Resultado (&modal)", this);
    auto* modeless = new QPushButton("Demonstrativo do Resultado (&não modal)", this);
    layout->addWidget(modal);
    layout->addWidget(modeless);
    QObject::connect(modal, &QPushButton::clicked, this, [this] { OpenReport(true); });
    QObject::connect(modeless, &QPushButton::clicked, this, [this] { OpenReport(false); });
    // The module's lookup dialogs, over demo statements, once the module is open.
    auto* lookups = new QPushButton("&Pesquisas", this);
    // The menu knows nothing of this window: it gets three callbacks, one to bring the module up
    // to date, one to tell whether the server text names SQLite, and one to write the status line.
    lookups->setMenu(BuildLookupMenu(
        this, [this] { return SyncModule(); }, [this] { return server_->text().startsWith("sqlite:"); },
        [this](const QString& text) { status_->setText(text); }));
    layout->addWidget(lookups);
    // Both ways an error reaches the module's error dialog: a statement that fails in the database, and a
    // posting whose inconsistencies the dialog lists instead.
    auto* failing = new QPushButton("Erro no banco de &dados (divisão por zero)", this);
    auto* posting = new QPushButton("Contabilizar &lote inconsistente", this);
    layout->addWidget(failing);
    layout->addWidget(posting);
    // The statement as a workbook, for the chosen company and a period.
    auto* period = new QHBoxLayout;
    from_ = new QDateEdit(QDate(2024, 1, 1), this);
    to_ = new QDateEdit(QDate(2024, 12, 31), this);
    for (QDateEdit* d : {from_, to_})
        d->setDisplayFormat("dd/MM/yyyy");
    period->addWidget(new QLabel("Período:", this));
    period->addWidget(from_);
    period->addWidget(to_);
    // The workbook breaks expenses down by cost object only when asked, as the report window does.
    costObjects_ = new QCheckBox("&Quebrar por Objeto de Custo", this);
    period->addWidget(costObjects_);
    layout->addLayout(period);
    auto* workbook = new QPushButton("Demonstrativo em &planilha (.xlsx)...", this);
    layout->addWidget(workbook);
    QObject::connect(workbook, &QPushButton::clicked, this, [this] { WriteWorkbook(); });
    // The division by zero is meant to fail, so that the module's error handling can be seen at
    // work.
    QObject::connect(failing, &QPushButton::clicked, this,
                     [this] { RunOnModule("select dividir(1, 0) as resultado from dual", {}); });
    QObject::connect(posting, &QPushButton::clicked, this, [this] {
        // RunOnModule would check the session too, but the statement's text is put into the
        // dialect of the session's connection before that call, so the session is needed already
        // here.
        if (!session_) {
            status_->setText("Conecte-se primeiro.");
            return;
        }
        // Each list entry carries its company code as data. With no entry selected the index is -1
        // and company 1 is used.
        const double company = company_->currentIndex() >= 0 ? company_->currentData().toDouble() : 1;
        RunOnModule(QString::fromStdString(session_->connection().InOwnDialect(erp::PostBatchStatement())),
                    {{"empresa", company}, {"lote", 1.0}});
    });
    // The callbacks above capture the window and read this member when they run, which is why they
    // could be written before the label exists.
    status_ = new QLabel(settingsProblem, this);
    status_->setWordWrap(true);
    layout->addWidget(status_);
    QObject::connect(connect, &QPushButton::clicked, this, [this] { Connect(); });
    // The activated signal comes only from a user's choice. Filling the list in Connect or setting
    // the index back in CompanyChosen therefore starts no change of company.
    QObject::connect(company_, &QComboBox::activated, this, [this](int i) { CompanyChosen(i); });
}

// Defined here, where ErpSession and ModuleLoader are complete types; the header only declares
// them, and unique_ptr must see the whole type to delete it. Members go in reverse order of
// declaration, so the module is destroyed before the session.
HostWindow::~HostWindow() = default;

// Every action on the module starts here and goes on only when the result is true; on false the
// reason is already in the status line.
bool HostWindow::SyncModule() {
    if (!session_) {
        status_->setText("Conecte-se primeiro.");
        return false;
    }
    try {
        if (!module_) {
            module_ = std::make_unique<ModuleLoader>();
            module_->Load(ModuleLoader::DefaultPath());
        }
        double company = company_->currentIndex() >= 0 ? company_->currentData().toDouble() : 1;
        // Written again on each call, because the company or the language may have changed since
        // the last one. It must precede DBSync, which is given only the session's handle.
        WriteHandOver(session_->connection(), {server_->text().toStdString(), user_->text().toStdString(),
                                               language_->currentIndex() + 1, company});
        module_->DBSync(session_->handle());
        return true;
    } catch (const db::Error& e) {
        // The hand-over is written to the database: a lock or a lost server reads as the ERP tells it.
        const ConnectFailure failure = DescribeConnectFailure(e);
        status_->setText(QString::fromStdString(failure.message));
        status_->setToolTip(QString::fromStdString(failure.technical));
        return false;
    } catch (const std::exception& e) {
        // Whatever is not a database error is shown in its own words, without the ERP's wording.
        status_->setText(QString::fromUtf8(e.what()));
        return false;
    }
}

void HostWindow::OpenReport(bool modal) {
    if (!SyncModule())
        return;
    try {
        module_->OpenIncomeStatement(modal);
    } catch (const std::exception& e) {
        status_->setText(QString::fromUtf8(e.what()));
    }
}

void HostWindow::RunOnModule(const QString& sql, const QVariantMap& params) {
    if (!SyncModule())
        return;
    // The module's error dialog is looked up by object name. findChild searches the descendants of
    // a widget and not the widget itself, so the dialog is found only below a top-level one; the
    // first match ends the search.
    QDialog* dialog = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if ((dialog = top->findChild<QDialog*>("F_Erro")))
            break;
    if (!dialog) {
        status_->setText("O módulo não está carregado.");
        return;
    }
    bool ran = false;
    // The call goes by name through Qt's meta-object system, so the host needs no declaration of
    // the dialog's class. The method name, the argument types and the bool result must match what
    // the dialog declares, since the compiler cannot check them.
    QMetaObject::invokeMethod(dialog, "RunStatementFromHost", Q_RETURN_ARG(bool, ran), Q_ARG(QString, sql),
                              Q_ARG(QVariantMap, params));
    status_->setText(ran ? "Executado sem erro." : "O módulo tratou o erro.");
}

void HostWindow::WriteWorkbook() {
    // The module is made ready before the file dialog opens, so nobody is asked for a name when
    // there is no session to read from.
    if (!SyncModule())
        return;
    const QString file = QFileDialog::getSaveFileName(this, "Demonstrativo em planilha", "ctb003.xlsx",
                                                      "Pasta de trabalho (*.xlsx)");
    if (file.isEmpty())
        return;
    // The extension is added only where it is missing, in any letter case: dre becomes dre.xlsx,
    // while DRE.XLSX stays as it is.
    const QString path = file.endsWith(".xlsx", Qt::CaseInsensitive) ? file : file + ".xlsx";
    // The request below holds a bare pointer to these bytes, so they need a named variable that
    // lives until the module call has returned.
    const QByteArray encoded = path.toUtf8();
    // Dates go to the module as days since 30 December 1899: 1 January 2024 is 45292 and 31
    // December 2024 is 45657.
    auto days = [](const QDate& d) { return static_cast<double>(QDate(1899, 12, 30).daysTo(d)); };
    const double company = company_->currentIndex() >= 0 ? company_->currentData().toDouble() : 1;
    CTB003_PedidoPDF request{company, days(from_->date()), days(to_->date()),
                             costObjects_->isChecked() ? 1 : 0, encoded.constData()};
    CTB003_ResultadoPDF result{};
    std::string message, technical;
    // The same call that writes a PDF writes the workbook; the module tells them apart by the
    // extension of the path.
    const int code = module_->WriteIncomeStatementPdf(request, result, message, technical);
    status_->setText(code == CTB003_OK ? "Planilha gravada em " + path : QString::fromStdString(message));
}

void HostWindow::closeEvent(QCloseEvent* event) {
    // The module goes before the connection it borrowed.
    module_.reset();
    session_.reset();
    event->accept();
}

void HostWindow::Connect() {
    // The fields are read here, on the window's thread, because the work below runs on another one
    // and may not touch widgets.
    HostSettings settings;
    settings.connection = {server_->text().toStdString(), user_->text().toStdString(),
                           password_->text().toStdString()};
    settings.rolePassword = rolePassword_->text().toStdString();
    // The old module and session go before the new attempt, so a failed or cancelled connection
    // leaves the window unconnected with an empty company list.
    module_.reset();
    session_.reset();
    company_->clear();
    company_->setEnabled(false);
    // Declared before the run, which names it for "Cancelar" until it is over.
    std::unique_ptr<db::Connection> opened;
    std::vector<Company> companies;
    const bool done =
        BehindProgress("Conectando ao banco de dados...", "Conexão cancelada.", [&](ui::ProgressRun& run) {
            // Cancelling has two ways in: the stop flag ends a wait while the connection is
            // opening, and AddConnection makes the open connection known to the run before its
            // first statement.
            opened = OpenErpConnection(settings, &run.StopRequested(),
                                       [&run](db::Connection& connection) { run.AddConnection(connection); });
            companies = VisibleCompanies(*opened);
            // The first company becomes current in the database because the first entry will also
            // be the one selected in the list. With no visible company, none is set.
            if (!companies.empty())
                SetCurrentCompany(*opened, companies.front().code);
        });
    if (!done)
        return;
    // Reached only after a complete run, so `opened` holds a prepared connection, and the session
    // takes over its ownership.
    session_ = std::make_unique<ErpSession>(std::move(opened));
    for (const Company& c : companies)
        company_->addItem(QString::fromStdString(c.name), c.code);
    company_->setEnabled(true);
    // Adding the first entry to an empty list selects it, so this is 0, or -1 when there are no
    // companies.
    chosenCompany_ = company_->currentIndex();
    status_->setText("Conectado.");
    status_->setToolTip({});
}

void HostWindow::CompanyChosen(int index) {
    // Choosing the company that is already current runs no statement.
    if (!session_ || index < 0 || index == chosenCompany_)
        return;
    db::Connection& connection = session_->connection();
    // Read before the run starts, because the worker may not ask the list for it.
    const double code = company_->itemData(index).toDouble();
    if (BehindProgress("Alterando a empresa...", "A empresa não foi alterada.", [&](ui::ProgressRun& run) {
            run.AddConnection(connection);
            SetCurrentCompany(connection, code);
        })) {
        // Moves only once the statement has succeeded, so it keeps naming the company the session
        // really has; the other branch depends on that to restore the list.
        chosenCompany_ = index;
        status_->setText({});
        status_->setToolTip({});
    } else {
        // The session kept its company: the list shows it again.
        company_->setCurrentIndex(chosenCompany_);
    }
}

bool HostWindow::BehindProgress(const QString& step, const QString& cancelled,
                                const std::function<void(ui::ProgressRun&)>& work) {
    try {
        ui::ProgressRun::Settings settings;
        settings.owner = this;
        settings.title = windowTitle();
        ui::ProgressRun run(settings);
        run.SetStep(step);
        // An exception from the run leaves through this call, so true is returned only when the
        // wait ended without one.
        run.Await([&] { work(run); });
        return true;
    } catch (const ui::RunStopped&) {
        // A stop by the user is caught ahead of the general case, so it shows the caller's own
        // text and not an error message.
        status_->setText(cancelled);
        status_->setToolTip({});
    } catch (const std::exception& e) {
        // The person reads the ERP's message; the engine's own text is there for whoever supports them.
        const ConnectFailure failure = DescribeConnectFailure(e);
        status_->setText(QString::fromStdString(failure.message));
        status_->setToolTip(QString::fromStdString(failure.technical));
    }
    return false;
}

} // namespace host
