#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace i18n {

// Switches the interface language of every linked window. Languages are numbered from 1 in the
// order of their names.
class LanguageDispatcher : public QObject {
    Q_OBJECT
    Q_PROPERTY(int activeLanguage READ ActiveLanguage NOTIFY ActiveLanguageChanged)
public:
    LanguageDispatcher(QStringList languageNames, QObject* parent = nullptr);

    const QStringList& LanguageNames() const { return names_; }
    int ActiveLanguage() const { return active_; }
    QString ActiveLanguageName() const { return names_.value(active_ - 1); }
    // Numbers outside 1..count fall back to language 1.
    void SetActiveLanguage(int language);

signals:
    void ActiveLanguageChanged(int language);

private:
    QStringList names_;
    int active_ = 1;
};

} // namespace i18n
