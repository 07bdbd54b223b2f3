/*
 * Checks texts translated from an ini file and the switching of the active language. The localizer
 * tests write a small file into a temporary directory, load it and look keys up; lookups yield the
 * caller's built-in text until the localizer is active. The dispatcher test needs no file and
 * counts change signals with a spy.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "platform/i18n/language_dispatcher.h"
#include "platform/i18n/localizer.h"

namespace {

// QFile's destructor closes the file on return, so the text is written out before the caller loads
// it. A repeated call overwrites the same file.
QString WriteFile(const QTemporaryDir& dir, const char* text) {
    QString path = dir.filePath("traducaodevexpress.ini");
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(text);
    return path;
}

TEST(Localizer, SelectsTheSecondLanguageClampedToTheFile) {
    QTemporaryDir dir;
    struct Case {
        const char* file;
        QString expected;
    };
    const Case cases[] = {
        {"[English]\ncxSGridNoDataInfoText=<No data>\n[Portuguese]\ncxSGridNoDataInfoText=<Sem dados>\n",
         "<Sem dados>"},
        {"; one language only\n[Portuguese]\ncxSGridNoDataInfoText=<Nenhum dado>\n", "<Nenhum dado>"},
    };
    for (const Case& c : cases) {
        i18n::Localizer localizer;
        localizer.LoadFromFile(WriteFile(dir, c.file));
        // Index 1 means the second section. The second case has one section, so the index is
        // clamped to that one.
        localizer.SetLanguageIndex(1);
        EXPECT_EQ(localizer.Text("cxSGridNoDataInfoText", "<No data to display>"), "<No data to display>");
        localizer.SetActive(true);
        EXPECT_EQ(localizer.Text("cxSGridNoDataInfoText", "<No data to display>"), c.expected);
        EXPECT_EQ(localizer.Text("untranslated", "built-in"), "built-in");
    }
}

TEST(Localizer, UnparsableFileRaisesAndStaysInactive) {
    QTemporaryDir dir;
    i18n::Localizer localizer;
    EXPECT_THROW(localizer.LoadFromFile(WriteFile(dir, "not an ini line\n")), std::runtime_error);
    EXPECT_THROW(localizer.LoadFromFile(dir.filePath("missing.ini")), std::runtime_error);
    // Activating after two failed loads has no effect, because no texts were loaded.
    localizer.SetActive(true);
    EXPECT_FALSE(localizer.Active());
}

TEST(LanguageDispatcher, SwitchesAndFallsBackToTheFirstLanguage) {
    i18n::LanguageDispatcher dispatcher({"Portuguese", "Spanish", "English"});
    QSignalSpy spy(&dispatcher, &i18n::LanguageDispatcher::ActiveLanguageChanged);
    EXPECT_EQ(dispatcher.ActiveLanguage(), 1);
    dispatcher.SetActiveLanguage(3);
    EXPECT_EQ(dispatcher.ActiveLanguageName(), "English");
    // Languages count from 1, so 7 is out of range and selects language 1. The moves 1 to 3 and 3
    // to 1 give the two signals.
    dispatcher.SetActiveLanguage(7);
    EXPECT_EQ(dispatcher.ActiveLanguage(), 1);
    EXPECT_EQ(spy.count(), 2);
}

} // namespace
