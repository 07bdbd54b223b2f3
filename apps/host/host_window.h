#pragma once

#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QLabel;

namespace ui {
class ProgressRun;
} // namespace ui

namespace host {

class ErpSession;
class ModuleLoader;

// The ERP host's main window stand-in: choose the database and language, log in, pick the current
// company.
class HostWindow : public QWidget {
    Q_OBJECT
public:
    explicit HostWindow(QWidget* parent = nullptr);
    ~HostWindow() override;

private:
    void Connect();
    void CompanyChosen(int index);
    // Runs `work` (statements only, no widget) on a worker behind a run's progress window, with
    // "Cancelar"; false, with the reason (or `cancelled`) in the status line, when it failed or the user
    // stopped it.
    bool BehindProgress(const QString& step, const QString& cancelled,
                        const std::function<void(ui::ProgressRun&)>& work);
    // Loads the module when it is not yet, and hands it the connection, the company and the language.
    bool SyncModule();
    void OpenReport(bool modal);
    // Runs a statement inside the module, under its error handling.
    void RunOnModule(const QString& sql, const QVariantMap& params);
    // The income statement of the chosen company and period as a workbook, in a file the user names.
    void WriteWorkbook();
    void closeEvent(QCloseEvent* event) override;

    QLineEdit* server_;
    QLineEdit* user_;
    QLineEdit* password_;
    QLineEdit* rolePassword_;
    QComboBox* language_;
    QComboBox* company_;
    QDateEdit* from_;
    QDateEdit* to_;
    QCheckBox* costObjects_;
    QLabel* status_;
    // The company the session works with, as an index of the list.
    int chosenCompany_ = -1;
    std::unique_ptr<ErpSession> session_;
    std::unique_ptr<ModuleLoader> module_;
};

} // namespace host
