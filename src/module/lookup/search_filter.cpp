/*
 * Builds the filter line that a lookup search puts into its statement. SearchFilter is the entry:
 * it shapes the typed text with ApplyCase, lets Predicado turn it into a comparison and a value to
 * bind, then wraps the column to match. The case option has to reach both sides, since an
 * upper-cased value would miss rows held in mixed case.
 */
#include "search_filter.h"

#include "sql_markers.h"

namespace lookup {

std::string ApplyCase(const std::string& text, CaseOption option) {
    std::string out = text;
    for (char& c : out) {
        if (option == CaseOption::Upper && c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        else if (option == CaseOption::Lower && c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

Comparison Predicado(const std::string& operador, const std::string& valor) {
    const std::string v = Trimmed(valor);
    const std::string parameter = ":" + kSearchParameter + " ";
    // An empty value leaves only wildcards in these three patterns, which match any text that is
    // not null.
    if (operador == "Contendo")
        return {"LIKE " + parameter, db::Value("%" + v + "%"), true};
    if (operador == "Iniciado")
        return {"LIKE " + parameter, db::Value(v + "%"), true};
    if (operador == "Finalizado")
        return {"LIKE " + parameter, db::Value("%" + v), true};
    // The ERP's own server reads an empty text literal as null: the comparison then matches nothing.
    return {operador + " " + parameter, v.empty() ? db::Value() : db::Value(v), false};
}

Filter SearchFilter(const db::SqlDialect& dialect, const std::string& column, const std::string& operador,
                    const std::string& typed, CaseOption option) {
    // With "Iniciado", Upper and " ab " typed on column NOME, the value is "AB%" and the line,
    // without a cast, WHERE Upper("NOME") LIKE :valor_pesquisa.
    const Comparison comparison = Predicado(operador, ApplyCase(typed, option));
    std::string expression = QuotedName(column);
    const bool asText = dialect.castsForTextComparisons && (option != CaseOption::AsTyped || comparison.like);
    if (asText)
        expression = "CAST(" + expression + " AS TEXT)";
    if (option == CaseOption::Upper)
        expression = "Upper(" + expression + ")";
    else if (option == CaseOption::Lower)
        expression = "Lower(" + expression + ")";
    return {"WHERE " + expression + " " + comparison.text, comparison.value};
}

} // namespace lookup
