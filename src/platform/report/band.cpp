/*
 * Finds an element by name, ignoring case; the first match wins and stays band-owned.
 */
#include "band.h"

namespace report {

Element* Band::FindElement(const QString& name) const {
    for (const auto& e : elements_) {
        if (e->Name().compare(name, Qt::CaseInsensitive) == 0) {
            return e.get();
        }
    }
    return nullptr;
}

} // namespace report
