/*
 * Returns an empty string for an unknown key and treats an empty translation as a missing one.
 */
#include "translation_table.h"

namespace i18n {

QString TranslationTable::Text(const QString& key, int language) const {
    const QStringList texts = texts_.value(key);
    if (texts.isEmpty())
        return {};
    QString text = texts.value(language - 1);
    return text.isEmpty() ? texts.first() : text;
}

} // namespace i18n
