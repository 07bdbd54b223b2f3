// The ERP hands the session over as "name=value" lines (its own rows, so any text it stored), and the
// module reads the server, the user and the language from them. Whatever arrives, the parameter list
// holds no line break inside a line; a hand-over built from name=value pairs, as the ERP writes it, reads
// back every value by its name in any letter case and nothing else; the language is the plain integer
// given (spaces around it allowed), 1 for anything else.
#include <fuzzer/FuzzedDataProvider.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "module/host/module_lifecycle.h"
#include "platform/db/database.h"

namespace {

[[noreturn]] void Broken(const char* rule, const std::string& detail) {
    std::fprintf(stderr, "broken rule: %s [%s]\n", rule, detail.c_str());
    std::abort();
}

std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// The language a person means by the text: an optional sign and decimal digits, with spaces around,
// that fit an int; 1 otherwise. Only what a C string carries counts (up to a zero byte).
int MeantLanguage(std::string text) {
    text = text.substr(0, text.find('\0'));
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return 1;
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    std::size_t i = 0;
    const bool negative = text[0] == '-';
    if (text[0] == '-' || text[0] == '+')
        ++i;
    if (i == text.size())
        return 1;
    long long value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return 1;
        value = value * 10 + (text[i] - '0');
        if (value > 1LL + INT_MAX)
            return 1;
    }
    if (negative)
        value = -value;
    if (value < INT_MIN || value > INT_MAX)
        return 1;
    return static_cast<int>(value);
}

void CheckLanguage(const std::optional<std::string>& value) {
    const int got = module::LanguageFromParam(value ? value->c_str() : nullptr, value.has_value());
    const int meant = value ? MeantLanguage(*value) : 1;
    if (got != meant)
        Broken("language read from the hand-over", (value ? *value : "<absent>") + " gave " +
                                                       std::to_string(got) + ", meant " +
                                                       std::to_string(meant));
}

db::Database& Component() {
    static db::Database database("Data_Base");
    return database;
}

// Any text at all.
void ReadAnyText(const std::string& text) {
    db::Database& database = Component();
    database.SetParamsText(text);
    std::string joined;
    for (const std::string& line : database.Params()) {
        if (line.find_first_of("\r\n") != std::string::npos)
            Broken("a line break inside a parameter line", line);
        joined += line + "\r\n";
    }
    // The list written out again as the ERP writes it reads the same.
    const std::vector<std::string> lines = database.Params();
    database.SetParamsText(joined);
    if (database.Params() != lines)
        Broken("the parameter list written out again reads differently", joined);
    CheckLanguage(database.Param("LANGUAGE"));
    CheckLanguage(std::optional<std::string>(text));
}

const char* const kNames[] = {"SERVER NAME",     "USER NAME", "PASSWORD", "LANGUAGE",
                              "DEFAULT COMPANY", "VAZIO",     "language", "Server Name"};

// A hand-over as the ERP builds it: one "name=value" line per row.
void ReadBuiltHandOver(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    std::vector<std::pair<std::string, std::string>> pairs;
    const int count = in.ConsumeIntegralInRange(0, 12);
    for (int i = 0; i < count && in.remaining_bytes() > 0; ++i) {
        std::string name = in.ConsumeBool() ? in.PickValueInArray(kNames) : in.ConsumeRandomLengthString(16);
        std::erase_if(name, [](char c) { return c == '=' || c == '\r' || c == '\n'; });
        std::string value = in.ConsumeRandomLengthString(48);
        std::erase_if(value, [](char c) { return c == '\r' || c == '\n'; });
        bool taken = false;
        for (const auto& pair : pairs)
            taken = taken || Lower(pair.first) == Lower(name);
        if (!taken)
            pairs.emplace_back(std::move(name), std::move(value));
    }
    // The ERP ends every line with CR LF; a hand-written file may use either alone, or miss the last one.
    const char* const endings[] = {"\r\n", "\n", "\r"};
    const char* ending = endings[in.ConsumeIntegralInRange(0, 2)];
    const bool lastEnded = in.ConsumeIntegralInRange(0, 3) != 0;
    std::string text;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        text += pairs[i].first + "=" + pairs[i].second;
        if (i + 1 < pairs.size() || lastEnded)
            text += ending;
    }

    db::Database& database = Component();
    database.SetParamsText(text);
    if (database.Params().size() != pairs.size())
        Broken("one parameter line per pair", text);
    for (const auto& [name, value] : pairs)
        for (const std::string& asked : {name, Lower(name), Upper(name)}) {
            const std::optional<std::string> read = database.Param(asked);
            if (!read || *read != value)
                Broken("a value did not read back by its name", text + " / " + asked);
        }
    for (const char* name : kNames) {
        bool given = false;
        for (const auto& pair : pairs)
            given = given || Lower(pair.first) == Lower(name);
        if (!given && database.Param(name))
            Broken("a parameter the hand-over does not have was found", text + " / " + name);
    }
    CheckLanguage(database.Param("LANGUAGE"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 4096)
        return 0;
    ReadAnyText(std::string(reinterpret_cast<const char*>(data), size));
    ReadBuiltHandOver(data, size);
    CheckLanguage(std::nullopt);
    return 0;
}
