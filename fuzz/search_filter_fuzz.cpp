// Anything typed into a lookup's search box, with any operator and case option, leaves the filter line's
// text as it is for a harmless value: the typed text only ever reaches the bound parameter.
#include <cstddef>
#include <cstdint>
#include <string>

#include "module/lookup/search_filter.h"
#include "module/lookup/sql_markers.h"
#include "platform/db/sql_tokenizer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const std::size_t operators = sizeof(lookup::kOperators) / sizeof(lookup::kOperators[0]);
    const std::string operador = lookup::kOperators[data[0] % operators];
    const auto option = static_cast<lookup::CaseOption>(data[1] % 3);
    const db::Engine engine = (data[1] / 3) % 2 ? db::Engine::PostgreSQL : db::Engine::SQLite;
    const std::string typed(reinterpret_cast<const char*>(data + 2), size - 2);
    const lookup::Filter filter = lookup::SearchFilter(engine, "NOME", operador, typed, option);
    // An empty value (after trimming) is a case of its own; any other compares with a harmless one.
    const bool empty = lookup::Trimmed(typed).empty();
    const lookup::Filter harmless = lookup::SearchFilter(engine, "NOME", operador, empty ? "" : "x", option);
    if (filter.line != harmless.line)
        __builtin_trap();
    const db::ParsedStatement parsed = db::ParseStatement(filter.line);
    if (parsed.names.size() > 1 || (parsed.names.size() == 1 && parsed.names[0] != lookup::kSearchParameter))
        __builtin_trap();
    return 0;
}
