#pragma once

#include <QString>

namespace ui {

// The language of the toolkit's own texts (the Yes, No and OK of message boxes, the print dialog), by
// locale name ("pt_BR", "es", "en"), from the toolkit's translation files. Returns false when the files
// for that language are not installed; the texts then stay as they were.
bool SetStandardTextsLanguage(const QString& locale);

} // namespace ui
