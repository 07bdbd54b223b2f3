/*
 * Keeps the active language within 1..count and signals only real changes, so selecting the
 * current language again notifies nobody.
 */
#include "language_dispatcher.h"

namespace i18n {

LanguageDispatcher::LanguageDispatcher(QStringList languageNames, QObject* parent)
    : QObject(parent), names_(std::move(languageNames)) {}

void LanguageDispatcher::SetActiveLanguage(int language) {
    if (language < 1 || language > names_.size())
        language = 1;
    if (language == active_)
        return;
    active_ = language;
    emit ActiveLanguageChanged(active_);
}

} // namespace i18n
