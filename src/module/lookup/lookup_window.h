#pragma once

#include <QDialog>

#include <optional>

#include "lookup_parts.h"
#include "platform/db/query.h"

namespace lookup {

// What the general lookup and the report parameters' lookup have in common: the window, its toolbar,
// its search line, its two context menus with the keys routed to them while it is shown, the query on
// the module's alias and the window's Tag.
class LookupWindow : public QDialog {
    Q_OBJECT
public:
    ~LookupWindow() override;

    QFrame* Panel_ToolBar;
    QToolButton* B_OK;
    QToolButton* B_Cancela;
    QToolButton* B_Localiza;
    QToolButton* B_Tabela;
    QFrame* Panel1;
    QComboBox* ComboBox1;
    QComboBox* ComboBox2;
    QLineEdit* Word_Search;
    QRadioButton* RadioMaiuscula;
    QRadioButton* RadioMinuscula;
    QRadioButton* RadioIdentico;
    QMenu* PopupMenu1 = nullptr;
    QAction* Pesquisar1 = nullptr;
    QAction* OK1 = nullptr;
    QAction* Cancela1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* Localizar1 = nullptr;
    db::Query Query;
    // 1 while in search style, 0 in single style.
    int Tag = 0;

protected:
    LookupWindow(QWidget* owner, const char* name, int width, int height);
    // The menus, once the window's grid exists (it shares the window's menu).
    void AttachMenus(QWidget* grid);
    // Runs after the window is shown and its keys are routed.
    virtual void Shown() {}
    // True when Enter in `focused` searches rather than confirms.
    virtual bool EnterSearches(const QWidget* focused) const;

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    SearchLine searchLine_;
    LookupMenus menus_{};
    // The value bound to the filter line's parameter, when a search wrote one.
    std::optional<db::Value> filterValue_;
};

} // namespace lookup
