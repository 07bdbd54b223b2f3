// The translation file is edited by hand at the customer's, so the loader sees anything: it either
// refuses the file with std::runtime_error (the module then keeps the grids' built-in texts) or loads it,
// and a loaded file never selects a language it does not have nor invents a translation. A file written
// the way a translator writes one (UTF-8, with or without a byte order mark, LF or CR LF, comments and
// blank lines, spaces around the ids) gives back every text exactly, accents and all.
#include <fuzzer/FuzzedDataProvider.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include <QHash>
#include <QString>
#include <QStringList>

#include "platform/i18n/localizer.h"

namespace {

char folder[] = "/tmp/ctb-translation-fuzz.XXXXXX";

void RemoveFolder() {
    std::remove((std::string(folder) + "/traducao.ini").c_str());
    std::remove(folder);
}

// One folder per run, gone when the run ends normally (a crash leaves it for a look at the last file).
const std::string& FilePath() {
    static const std::string path = [] {
        if (!mkdtemp(folder)) {
            std::perror("mkdtemp");
            std::abort();
        }
        std::atexit(RemoveFolder);
        return std::string(folder) + "/traducao.ini";
    }();
    return path;
}

void WriteFile(const std::string& bytes) {
    FILE* f = std::fopen(FilePath().c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
        std::perror("translation file");
        std::abort();
    }
}

[[noreturn]] void Broken(const char* rule, const QString& detail = {}) {
    std::fprintf(stderr, "broken rule: %s %s\n", rule, detail.toUtf8().constData());
    std::abort();
}

// Loads the file; false when it was refused the documented way.
bool Load(i18n::Localizer& localizer) {
    try {
        localizer.LoadFromFile(QString::fromStdString(FilePath()));
        return true;
    } catch (const std::runtime_error&) {
        return false;
    } catch (const std::exception& e) {
        Broken("a bad file raised something other than std::runtime_error:", e.what());
    } catch (...) {
        Broken("a bad file raised something other than std::runtime_error");
    }
}

// Whatever index the caller asks for, the selection stays on a language of the file; an index the file
// has selects exactly that language.
void CheckLanguageSelection(i18n::Localizer& localizer, int extra) {
    const int count = static_cast<int>(localizer.Languages().size());
    for (int index : {INT_MIN, -1, 0, 1, 2, count - 1, count, count + 1, INT_MAX, extra}) {
        localizer.SetLanguageIndex(index);
        const int selected = localizer.LanguageIndex();
        if (count == 0 ? selected != 0 : selected < 0 || selected >= count)
            Broken("language index outside the file's languages:", QString::number(selected));
        if (index >= 0 && index < count && selected != index)
            Broken("an existing language was not selected:", QString::number(index));
    }
}

const QString kBuiltIn = QStringLiteral("<Nenhum dado para exibir>");

// Any bytes at all.
void LoadRawBytes(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    WriteFile(bytes);
    i18n::Localizer localizer;
    if (!Load(localizer))
        return;
    CheckLanguageSelection(localizer, size > 0 ? static_cast<std::int8_t>(data[0]) : 0);
    // An id the file cannot hold: ids end at the first "=".
    const QString impossible = QStringLiteral("cxSGrid=NoDataInfoText");
    // An id the file does not hold because its bytes are not there (and no byte order mark or zero byte
    // that would make the file another encoding).
    const QString absent = QStringLiteral("cxSGridNoDataInfoText");
    const bool absentForSure = bytes.find("cxSGridNoDataInfoText") == std::string::npos &&
                               bytes.find_first_of(std::string("\0\xFE\xFF", 3)) == std::string::npos;
    for (int index = 0; index < std::max<int>(1, static_cast<int>(localizer.Languages().size())); ++index) {
        localizer.SetLanguageIndex(index);
        localizer.SetActive(false);
        if (localizer.Text(absent, kBuiltIn) != kBuiltIn || localizer.Text(impossible, kBuiltIn) != kBuiltIn)
            Broken("inactive translations replaced a built-in text");
        localizer.SetActive(true);
        if (localizer.Active() && localizer.Languages().isEmpty())
            Broken("active without any language");
        if (localizer.Text(impossible, kBuiltIn) != kBuiltIn)
            Broken("an id the file cannot hold was translated");
        if (absentForSure && localizer.Text(absent, kBuiltIn) != kBuiltIn)
            Broken("an id missing from the file was translated");
    }
}

// Text a translator types: any character but a line break; no leading or trailing blanks (the loader
// trims the line, as a text editor's invisible trailing spaces should not count).
QString TypedText(FuzzedDataProvider& in, std::size_t maxBytes) {
    QString text = QString::fromUtf8(in.ConsumeRandomLengthString(maxBytes));
    text.remove(u'\n');
    text.remove(u'\r');
    return text.trimmed();
}

// Resource ids are identifiers of the toolkit.
QString ResourceId(FuzzedDataProvider& in) {
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_.";
    QString id = QStringLiteral("cx");
    const int length = in.ConsumeIntegralInRange(0, 12);
    for (int i = 0; i < length; ++i)
        id.append(QChar::fromLatin1(kChars[in.ConsumeIntegralInRange<std::size_t>(0, sizeof(kChars) - 2)]));
    return id;
}

struct Section {
    QString name;
    QHash<QString, QString> texts;
};

void AppendLine(std::string& file, const QString& line, bool crlf) {
    file += line.toUtf8().toStdString();
    file += crlf ? "\r\n" : "\n";
}

// A file as a translator writes it, from the input's choices.
void LoadWrittenFile(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const bool crlf = in.ConsumeBool();
    const bool byteOrderMark = in.ConsumeBool();
    std::vector<Section> sections;
    std::string file = byteOrderMark ? "\xEF\xBB\xBF" : "";
    const int sectionCount = in.ConsumeIntegralInRange(0, 4);
    for (int s = 0; s < sectionCount && in.remaining_bytes() > 0; ++s) {
        Section section;
        section.name = TypedText(in, 24);
        if (section.name.isEmpty())
            section.name = QStringLiteral("Português");
        AppendLine(file, QStringLiteral("[") + section.name + QStringLiteral("]"), crlf);
        const int lines = in.ConsumeIntegralInRange(0, 8);
        for (int l = 0; l < lines && in.remaining_bytes() > 0; ++l) {
            switch (in.ConsumeIntegralInRange(0, 3)) {
            case 0:
                AppendLine(file, QString(in.ConsumeBool() ? u';' : u'#') + TypedText(in, 20), crlf);
                break;
            case 1:
                AppendLine(file, QString(in.ConsumeIntegralInRange(0, 3), u' '), crlf);
                break;
            default: {
                const QString id = ResourceId(in);
                const QString text = TypedText(in, 40);
                // Indented lines and spaces before the "=" are a matter of taste, not of meaning.
                const QString before(in.ConsumeIntegralInRange(0, 2), u' ');
                const QString after(in.ConsumeIntegralInRange(0, 2), u'\t');
                // One text per id: a second one in the same section is a mistake of its own.
                if (section.texts.contains(id))
                    break;
                section.texts.insert(id, text);
                AppendLine(file, before + id + after + u'=' + text, crlf);
            }
            }
        }
        sections.push_back(section);
    }
    WriteFile(file);

    i18n::Localizer localizer;
    if (!Load(localizer))
        Broken("a well-written file was refused:",
               QString::fromUtf8(file.data(), static_cast<qsizetype>(file.size())));
    QStringList names;
    for (const Section& s : sections)
        names << s.name;
    if (localizer.Languages() != names)
        Broken("languages differ from the file's sections:", localizer.Languages().join(u'|'));
    CheckLanguageSelection(localizer, static_cast<int>(sections.size()) / 2);
    localizer.SetActive(true);
    for (int index = 0; index < static_cast<int>(sections.size()); ++index) {
        localizer.SetLanguageIndex(index);
        const Section& section = sections[static_cast<std::size_t>(index)];
        for (auto it = section.texts.begin(); it != section.texts.end(); ++it)
            if (localizer.Text(it.key(), kBuiltIn) != it.value())
                Broken("a translated text did not read back:",
                       it.key() + QStringLiteral(" -> [") + localizer.Text(it.key(), kBuiltIn) +
                           QStringLiteral("] instead of [") + it.value() + QStringLiteral("]"));
        // Ids only other languages translate keep the built-in text in this one.
        for (const Section& other : sections)
            for (auto it = other.texts.begin(); it != other.texts.end(); ++it)
                if (!section.texts.contains(it.key()) && localizer.Text(it.key(), kBuiltIn) != kBuiltIn)
                    Broken("an id translated in another language leaked into this one:", it.key());
    }

    // A broken file loaded afterwards is refused and leaves the translations in place.
    WriteFile("[Português]\r\nnot a translation line\r\n");
    if (Load(localizer))
        Broken("a line without \"=\" was accepted");
    if (localizer.Languages() != names)
        Broken("a refused file changed the languages");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 4096)
        return 0;
    LoadRawBytes(data, size);
    LoadWrittenFile(data, size);
    return 0;
}
