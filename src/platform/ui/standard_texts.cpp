/*
 * Loads the new translator before touching the one in use, so a failed load changes nothing.
 */
#include "standard_texts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace ui {

namespace {

std::unique_ptr<QTranslator>& Installed() {
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

} // namespace

bool SetStandardTextsLanguage(const QString& locale) {
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load("qtbase_" + locale, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    if (Installed())
        QCoreApplication::removeTranslator(Installed().get());
    QCoreApplication::installTranslator(translator.get());
    // The application does not own the translator, so the static pointer keeps it alive; the old
    // one is destroyed here, already removed.
    Installed() = std::move(translator);
    return true;
}

} // namespace ui
