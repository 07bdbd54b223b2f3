#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace i18n {

// Built-in texts of the grids and editors, replaceable from a translation file: an INI file with one
// section per language ("[Language name]") of "ResourceId=text" lines. Inactive until a file is loaded.
class Localizer {
public:
    // Throws std::runtime_error naming the line when the file cannot be read or parsed.
    void LoadFromFile(const QString& path);
    QStringList Languages() const { return languages_; }
    // Selects a language by 0-based index, clamped to the languages of the file.
    void SetLanguageIndex(int index);
    int LanguageIndex() const { return index_; }
    void SetActive(bool active) { active_ = active && !languages_.isEmpty(); }
    bool Active() const { return active_; }
    // The translation of a resource id, or the built-in text when inactive or untranslated.
    QString Text(const QString& resourceId, const QString& builtIn) const;

private:
    QStringList languages_;
    QList<QHash<QString, QString>> sections_;
    int index_ = 0;
    bool active_ = false;
};

} // namespace i18n
