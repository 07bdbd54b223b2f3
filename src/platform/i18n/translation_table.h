#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace i18n {

// Texts of one window, per language: key (component and property, e.g. "B_Sair.Caption") → texts in
// the dispatcher's language order. A missing translation falls back to the first language.
class TranslationTable {
public:
    void Add(const QString& key, const QStringList& texts) { texts_.insert(key, texts); }
    QString Text(const QString& key, int language) const;
    QStringList Keys() const { return texts_.keys(); }

private:
    QHash<QString, QStringList> texts_;
};

} // namespace i18n
