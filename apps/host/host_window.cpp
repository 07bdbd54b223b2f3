#include "host_window.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "erp_session.h"
#include "host_settings.h"

namespace host {

HostWindow::HostWindow(QWidget* parent) : QWidget(parent) {
    setWindowTitle("ERP - Estação de Relatórios");
    HostSettings settings = LoadHostSettings();
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    server_ = new QLineEdit(QString::fromStdString(settings.connection.server), this);
    user_ = new QLineEdit(QString::fromStdString(settings.connection.userName), this);
    password_ = new QLineEdit(QString::fromStdString(settings.connection.password), this);
    password_->setEchoMode(QLineEdit::Password);
    rolePassword_ = new QLineEdit(QString::fromStdString(settings.rolePassword), this);
    rolePassword_->setEchoMode(QLineEdit::Password);
    language_ = new QComboBox(this);
    language_->addItems({"Português", "Español", "English"});
    company_ = new QComboBox(this);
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
    status_ = new QLabel(this);
    layout->addWidget(status_);
    QObject::connect(connect, &QPushButton::clicked, this, [this] { Connect(); });
    QObject::connect(company_, &QComboBox::activated, this, [this](int i) { CompanyChosen(i); });
}

HostWindow::~HostWindow() = default;

void HostWindow::Connect() {
    HostSettings settings;
    settings.connection = {server_->text().toStdString(), user_->text().toStdString(),
                           password_->text().toStdString()};
    settings.rolePassword = rolePassword_->text().toStdString();
    try {
        session_.reset();
        session_ = std::make_unique<ErpSession>(settings);
        company_->clear();
        for (const Company& c : session_->VisibleCompanies())
            company_->addItem(QString::fromStdString(c.name), c.code);
        company_->setEnabled(true);
        if (company_->count() > 0)
            CompanyChosen(0);
        status_->setText("Conectado.");
    } catch (const std::exception& e) {
        status_->setText(QString::fromUtf8(e.what()));
    }
}

void HostWindow::CompanyChosen(int index) {
    if (!session_ || index < 0)
        return;
    try {
        session_->SetCurrentCompany(company_->itemData(index).toDouble());
    } catch (const std::exception& e) {
        status_->setText(QString::fromUtf8(e.what()));
    }
}

} // namespace host
