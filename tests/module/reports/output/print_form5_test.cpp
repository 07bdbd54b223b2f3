#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <stdexcept>

#include "modal_helpers.h"
#include "module/reports/output/print_form5.h"
#include "module/session/data_module_library.h"
#include "platform/ui/exception_routing.h"
#include "platform/ui/message_dialogs.h"

namespace {

using report_windows::TF_Print_Form5;

// A report window as a derived class writes it: one handler for both buttons.
class SampleReportWindow : public TF_Print_Form5 {
public:
    explicit SampleReportWindow(QWidget* owner = nullptr) : TF_Print_Form5(owner) {
        EventoImprimeFilho = [this](QObject* sender) { B_VisualizaClick(sender); };
        first = new QLineEdit(this);
        first->setGeometry(10, 50, 100, 20);
        second = new QLineEdit(this);
        second->setGeometry(10, 75, 100, 20);
        memo = new QPlainTextEdit(this);
        memo->setGeometry(120, 50, 100, 60);
        grid = new QTableView(this);
        grid->setGeometry(230, 50, 200, 100);
        model.setColumnCount(4);
        model.setRowCount(2);
        grid->setModel(&model);
    }
    void B_VisualizaClick(QObject* sender) override {
        TF_Print_Form5::B_VisualizaClick(sender);
        senders.push_back(sender);
        if (onRun)
            onRun();
    }
    QLineEdit* first;
    QLineEdit* second;
    QPlainTextEdit* memo;
    QTableView* grid;
    QStandardItemModel model;
    std::vector<QObject*> senders;
    std::function<void()> onRun;
};

class PrintForm5 : public ::testing::Test {
protected:
    void SetUp() override {
        errors.clear();
        ui::SetExceptionHandler([this](QObject*, const std::exception& e) { errors.push_back(e.what()); });
    }
    void TearDown() override { ui::ClearExceptionHandler(); }
    std::vector<std::string> errors;
};

TEST_F(PrintForm5, GuardRefusesASecondClickAndRecoversFromErrors) {
    SampleReportWindow w;
    w.show();
    int nested = 0;
    w.onRun = [&] {
        // A click that arrives through the message loop while the run is going on.
        ++nested;
        if (nested == 1)
            w.B_Imprime->click();
    };
    w.B_Visualiza->click();
    EXPECT_EQ(w.senders, (std::vector<QObject*>{w.B_Visualiza}));
    EXPECT_FALSE(w.BotaoClicado());
    EXPECT_TRUE(errors.empty()); // the refusal is silent

    w.onRun = [] { throw std::runtime_error("falhou"); };
    w.B_Imprime->click();
    EXPECT_EQ(errors, (std::vector<std::string>{"falhou"}));
    EXPECT_FALSE(w.BotaoClicado());
    w.onRun = nullptr;
    w.B_Imprime->click();
    EXPECT_EQ(w.senders.back(), w.B_Imprime); // both buttons work again, told apart by the sender
}

TEST_F(PrintForm5, EnterActsAsTabExceptInGridsAndMemos) {
    SampleReportWindow w;
    w.show();
    w.activateWindow();
    w.first->setFocus();
    // The window takes the key before the edit: the edit never sees it, so it neither reports Return nor
    // lets the dialog's default action close the window.
    QSignalSpy returnPressed(w.first, &QLineEdit::returnPressed);
    QTest::keyClick(w.first, Qt::Key_Return);
    EXPECT_EQ(w.focusWidget(), w.second);
    EXPECT_EQ(returnPressed.count(), 0);
    EXPECT_TRUE(w.isVisible());

    w.memo->setFocus();
    QTest::keyClicks(w.memo, "a");
    QTest::keyClick(w.memo, Qt::Key_Return);
    QTest::keyClicks(w.memo, "b");
    EXPECT_EQ(w.memo->toPlainText(), "a\nb");

    w.grid->setFocus();
    w.grid->setCurrentIndex(w.model.index(1, 3));
    QTest::keyClick(w.grid, Qt::Key_Return);
    EXPECT_EQ(w.grid->currentIndex().column(), 0);
    EXPECT_EQ(w.grid->currentIndex().row(), 1);
    QTest::keyClick(w.grid, Qt::Key_Enter);
    EXPECT_EQ(w.grid->currentIndex().column(), 1);
    EXPECT_EQ(w.focusWidget(), w.grid);
}

// The window opens centred on the screen, and message boxes answer in the module's language.
TEST_F(PrintForm5, CentredOnTheScreenWithMessagesInTheModulesLanguage) {
    {
        // Owned by a window in a corner of the screen, as the module's windows are by its hidden one.
        QWidget owner(nullptr, Qt::Window);
        owner.setGeometry(0, 0, 120, 80);
        owner.setAttribute(Qt::WA_DontShowOnScreen);
        SampleReportWindow w(&owner);
        w.show();
        const QPoint centre = w.screen()->availableGeometry().center();
        // Within the window frame's margins, which the platform adds around the client area.
        EXPECT_LE((w.geometry().center() - centre).manhattanLength(), 6);
    }
    session::DataModule_Library = new session::TDataModule_Library();
    const struct {
        int language;
        QString yes, no;
    } cases[] = {{1, "&Sim", "&Não"}, {2, "&Sí", "&No"}, {3, "&Yes", "&No"}, {1, "&Sim", "&Não"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        session::DataModule_Library->siLangDispatcher_Main->SetActiveLanguage(c.language);
        QString yes, no;
        ctbtest::WhenModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            yes = box->button(QMessageBox::Yes)->text();
            no = box->button(QMessageBox::No)->text();
            box->done(QMessageBox::No);
        });
        EXPECT_EQ(
            ui::MessageDlg("Continuar?", ui::MessageType::Confirmation, QMessageBox::Yes | QMessageBox::No),
            QMessageBox::No);
        EXPECT_EQ(yes, c.yes);
        EXPECT_EQ(no, c.no);
    }
    delete session::DataModule_Library.data();
}

TEST_F(PrintForm5, ToolbarAndLanguages) {
    session::DataModule_Library = new session::TDataModule_Library();
    {
        TF_Print_Form5 w;
        EXPECT_FALSE(w.B_Exportar->isVisibleTo(&w));
        EXPECT_FALSE(w.B_Envia->isVisibleTo(&w));
        EXPECT_EQ(w.B_Visualiza->text(), "&Visualiza");
        EXPECT_EQ(w.B_Sair->toolTip(), "Fechar a janela");
        // Where designed; taller than designed only as the display's font needs.
        EXPECT_EQ(w.B_Sair->geometry().topLeft(), QPoint(260, 0));
        EXPECT_EQ(w.B_Sair->width(), 65);
        EXPECT_GE(w.B_Sair->height(), 26);
        // A window with no handlers of its own: the report buttons do nothing.
        w.B_Visualiza->click();
        w.B_Imprime->click();
        EXPECT_TRUE(errors.empty());

        session::DataModule_Library->siLangDispatcher_Main->SetActiveLanguage(2);
        EXPECT_EQ(w.windowTitle(), "Reporte");
        EXPECT_EQ(w.B_Sair->text(), "&Salir");
        EXPECT_EQ(w.B_Visualiza->toolTip(), "Vea el informe en video");
        session::DataModule_Library->siLangDispatcher_Main->SetActiveLanguage(3);
        EXPECT_EQ(w.B_Sair->text(), "E&xit");
        EXPECT_EQ(w.B_Imprime->text(), "&Print");
        session::DataModule_Library->siLangDispatcher_Main->SetActiveLanguage(1);
        EXPECT_EQ(w.windowTitle(), "Relatorio");

        w.show();
        w.B_Sair->click();
        EXPECT_FALSE(w.isVisible());
    }
    delete session::DataModule_Library.data();
}

} // namespace
