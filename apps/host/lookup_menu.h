#pragma once

#include <functional>

#include <QString>

class QMenu;
class QWidget;

namespace host {

// The "Pesquisas" menu: each of the module's lookup dialogs over a demo statement, reached by its
// window name through Qt's meta-object system (the module exports no C++ symbols). `ready` loads and
// synchronises the module first; `sqlite` picks the row identity the statements show as ROWID; `report`
// receives what the dialog returned.
QMenu* BuildLookupMenu(QWidget* parent, std::function<bool()> ready, std::function<bool()> sqlite,
                       std::function<void(const QString&)> report);

} // namespace host
