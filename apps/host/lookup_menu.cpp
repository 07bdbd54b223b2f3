/*
 * Builds a menu whose entries open dialogs by object name and report what they return. A click
 * first runs the ready check, then looks the dialog up among the living widgets, invokes its
 * OpenFromHost through the meta-object system and passes the QVariant it returns, as text, to the
 * report callback. The callbacks are copied into the lambdas, so they outlive this function.
 */
#include "lookup_menu.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMetaObject>
#include <QStringList>
#include <QVariant>

namespace host {

namespace {

QDialog* FindDialog(const char* name) {
    // findChild looks below each top-level widget and does not compare the widget itself, so a
    // dialog is found through its parent.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* dialog = top->findChild<QDialog*>(name))
            return dialog;
    return nullptr;
}

QString Shown(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return "(nada)";
    // QVariant turns a string list into text only when it has one element, so lists are joined
    // here: 12 and ACME show as [12, ACME].
    if (value.typeId() == QMetaType::QStringList)
        return "[" + value.toStringList().join(", ") + "]";
    return value.toString();
}

} // namespace

QMenu* BuildLookupMenu(QWidget* parent, std::function<bool()> ready, std::function<bool()> sqlite,
                       std::function<void(const QString&)> report) {
    auto* menu = new QMenu("Pesquisas", parent);
    // Asked at each click rather than when the menu is built, so the row identity follows the
    // database in use at that moment.
    auto companies = [sqlite] {
        return QString("select ") + (sqlite() ? "rowid" : "ctid::text") +
               " as \"ROWID\", codigo_empresa as \"CODIGO\", razao_social as \"NOME\" from orbis_fis.empresa";
    };
    auto call = [ready, report](const char* name, const char* method, auto... args) {
        if (!ready())
            return;
        QDialog* dialog = FindDialog(name);
        if (!dialog) {
            report("Conecte e abra o módulo primeiro (" + QString(name) + " não existe).");
            return;
        }
        QVariant result;
        // Arguments are matched by type name and count, so they must agree with the dialog's
        // OpenFromHost. A call that finds no match leaves the result invalid, which is reported as
        // (nada).
        QMetaObject::invokeMethod(dialog, method, Q_RETURN_ARG(QVariant, result), args...);
        report(QString(name) + ": " + Shown(result));
    };
    QObject::connect(menu->addAction("Empresas (F_PesquisaGlobal5)"), &QAction::triggered, menu, [=] {
        call("F_PesquisaGlobal5", "OpenFromHost", Q_ARG(QString, companies()), Q_ARG(int, 2), Q_ARG(int, 3),
             Q_ARG(int, 3), Q_ARG(int, 1), Q_ARG(QString, "CODIGO"));
    });
    QObject::connect(menu->addAction("Empresas (F_PesquisaGlobal2)"), &QAction::triggered, menu, [=] {
        call("F_PesquisaGlobal2", "OpenFromHost", Q_ARG(QString, companies()), Q_ARG(int, 2), Q_ARG(int, 3),
             Q_ARG(int, 1), Q_ARG(int, 1));
    });
    QObject::connect(
        menu->addAction("Materiais com ATIVO (F_PesquisaGlobal5Report)"), &QAction::triggered, menu, [=] {
            // ATIVO is the reverse of aplicacao_direta: 1 gives 0, while 0 or null falls to the
            // else branch and gives 1.
            call("F_PesquisaGlobal5Report", "OpenFromHost",
                 Q_ARG(QString, "select codigo_material as \"CODIGO\", descricao as \"DESCRICAO\", "
                                "case when aplicacao_direta = 1 then 0 else 1 end as \"ATIVO\" "
                                "from orbis_mat.material order by codigo_material"),
                 Q_ARG(bool, false));
        });
    QObject::connect(
        menu->addAction("Marcar materiais (F_PesquisaGlobal5Report)"), &QAction::triggered, menu, [=] {
            call("F_PesquisaGlobal5Report", "OpenFromHost",
                 Q_ARG(QString,
                       "select 0 as \"SEL\", codigo_material as \"CODIGO\", descricao as \"DESCRICAO\" "
                       "from orbis_mat.material order by codigo_material"),
                 Q_ARG(bool, true));
        });
    QObject::connect(menu->addAction("Empresas (F_PesquisaGlobal)"), &QAction::triggered, menu, [=] {
        // Nothing here binds :WordSearch. Only the column is put in upper case, so where LIKE is
        // case-sensitive the pattern must come in upper case too.
        call("F_PesquisaGlobal", "OpenFromHost",
             Q_ARG(QString,
                   "select codigo_empresa as \"CODIGO\", razao_social as \"NOME\" from orbis_fis.empresa "
                   "where upper(razao_social) like :WordSearch"),
             Q_ARG(int, 1), Q_ARG(bool, true));
    });
    return menu;
}

} // namespace host
