#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <exception>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QToolButton;

namespace errors {

// The application's error dialog: a small borderless window over a background picture that shows the
// user message the database gives for an error's raw text; the raw text stays at hand through the
// memo's context menu, which copies both to the clipboard. One instance (F_Erro) serves every error.
class TF_Erro : public QDialog {
    Q_OBJECT
public:
    explicit TF_Erro(QWidget* owner = nullptr);

    // The application's exception handler: asks the database for the user message of the error's text
    // and shows it. A lost connection reads as the ERP's message for it, which needs no database; when
    // the database cannot be asked for any other text (no connection, the function missing), the raw text
    // is shown instead, so that the user still reads something.
    void Translate(QObject* sender, const std::exception& error);
    // The text the dialog shows for an error's raw text: the ERP's message (a lost connection's without
    // the database), else the raw text itself.
    static QString UserMessage(const std::string& raw);

    // Runs one of the host's statements under the module's error handling, so a person can see from the
    // host what a failing statement shows. True when it ran without error.
    Q_INVOKABLE bool RunStatementFromHost(const QString& sql, const QVariantMap& params = {});

    void SpeedButton1Click();
    void Copiarinformaestcnicas1Click();
    // The clipboard text: both messages, each line ended by CR LF.
    QString ClipboardText() const;

    QLabel* Image1;
    QLabel* Image2;
    QPlainTextEdit* Memo1;
    QToolButton* SpeedButton1;
    QMenu* PopupMenu1;
    QAction* Copiarinformaestcnicas1;
    QAction* Fechar1;
    QString sMensagemTecnica;

    // What a failed accounting posting's error text carries.
    static constexpr const char* kInconsistencyMarker = "CTB_ONLINE";

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The user message for a raw text, in the dialog; `asItIs` for a text already written for the user.
    void ShowMessage(const std::string& raw, bool asItIs = false);
    // The posting's inconsistencies recorded, listed when there are any, then forgotten.
    void ShowInconsistencies();
};

extern QPointer<TF_Erro> F_Erro;

} // namespace errors
