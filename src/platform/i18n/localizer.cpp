/*
 * Parses a translation file into one id-to-text table per language and answers lookups from the
 * selected table. Loading selects the first language but leaves the active flag alone, so
 * SetActive(true) has to come after a load that found languages.
 */
#include "localizer.h"

#include <QFile>
#include <QTextStream>

#include <stdexcept>

namespace i18n {

void Localizer::LoadFromFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw std::runtime_error("Cannot open file \"" + path.toStdString() +
                                 "\": " + file.errorString().toStdString());
    // Parsed into locals first, so a bad line throws with the earlier translations still intact.
    QStringList languages;
    QList<QHash<QString, QString>> sections;
    QTextStream in(&file);
    int number = 0;
    while (!in.atEnd()) {
        QString line = in.readLine().trimmed();
        ++number;
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#'))
            continue;
        if (line.startsWith('[') && line.endsWith(']') && line.size() > 2) {
            languages << line.mid(1, line.size() - 2).trimmed();
            sections.append(QHash<QString, QString>());
            continue;
        }
        int eq = line.indexOf('=');
        // Rejects a line without '=', one with an empty id, and a text before the first section.
        if (eq <= 0 || sections.isEmpty())
            throw std::runtime_error("Invalid translation file \"" + path.toStdString() + "\", line " +
                                     std::to_string(number));
        // Splits at the first '=', so "a=b=c" maps a to "b=c"; a repeated id keeps the last text.
        sections.last().insert(line.left(eq).trimmed(), line.mid(eq + 1));
    }
    languages_ = languages;
    sections_ = sections;
    index_ = 0;
}

void Localizer::SetLanguageIndex(int index) {
    // With no languages the upper bound below would be -1, which std::clamp does not allow.
    if (languages_.isEmpty())
        return;
    index_ = std::clamp(index, 0, static_cast<int>(languages_.size()) - 1);
}

QString Localizer::Text(const QString& resourceId, const QString& builtIn) const {
    if (!active_ || index_ >= sections_.size())
        return builtIn;
    return sections_.at(index_).value(resourceId, builtIn);
}

} // namespace i18n
