#pragma once

#include <string>

#include "platform/db/connection.h"
#include "platform/db/value.h"

// The filter line of a lookup search: "WHERE ", the column expression, one blank and the comparison.
// The search value never enters the text: the comparison names a parameter, and the value (or LIKE
// pattern) is bound to it, so nothing typed into a search box can change the statement.
namespace lookup {

// The parameter of the filter line.
inline const std::string kSearchParameter = "valor_pesquisa";

// How letter case takes part in the comparison.
enum class CaseOption { Upper, Lower, AsTyped };

// The comparison that follows the column expression, and the value bound to its parameter.
struct Comparison {
    std::string text; // ends with one blank
    db::Value value;  // null for an empty value of a plain comparison, which then matches nothing
    bool like = false;
};

// The operators in the order of the lookup dialogs' operator lists.
inline const char* const kOperators[] = {"Iniciado", "Finalizado", "Contendo", "=", "<",
                                         "<=",       ">",          ">=",       "<>"};

// "Contendo", "Iniciado" and "Finalizado" compare by LIKE with "%" around, after or before the value
// (wildcards the user typed stay wildcards); any other operator text is the comparison itself. The value
// is trimmed of blanks and control characters at both ends.
Comparison Predicado(const std::string& operador, const std::string& valor);

// The search value as the case option shapes it: only the letters a-z and A-Z change.
std::string ApplyCase(const std::string& text, CaseOption option);

struct Filter {
    std::string line;
    db::Value value;
};

// The filter line for `column` (a name of the result's own columns), the operator and the typed text.
// Where the dialect needs it, the column is read as text for a text function or LIKE, which the ERP's own
// server does implicitly.
Filter SearchFilter(const db::SqlDialect& dialect, const std::string& column, const std::string& operador,
                    const std::string& typed, CaseOption option);

} // namespace lookup
