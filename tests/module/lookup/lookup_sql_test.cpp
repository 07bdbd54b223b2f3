// The SQL-marker convention and the search filter, as the lines and values they produce.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module/lookup/ordena_grid.h"
#include "module/lookup/search_filter.h"
#include "module/lookup/sql_markers.h"

namespace {

using Lines = std::vector<std::string>;
using namespace lookup;

// Each case wraps a statement, edits the same list of lines step by step and compares the whole
// list at the end. Both markers stay in every result, even with nothing under them: a filter line
// stands between them and the ordering follows the second, so each replacement can find its own
// part without touching the other.
TEST(SqlMarkers, FiltersAndOrdersReplaceTheirOwnPartOnly) {
    struct Step {
        enum { Filter, Order } kind;
        // For a filter this is the finished line, kept as given with its trailing blank. For an
        // order it is the bare column name, which comes back quoted after ORDER BY.
        std::string text;
    };
    const struct {
        const char* what;
        std::string sql;
        // Empty gives no ORDER BY line at all; otherwise the name is trimmed and quoted, so "
        // NOME " ends as ORDER BY "NOME".
        std::string orderField;
        // Applied in sequence, and the last of each kind wins: orders B then C leave only ORDER BY
        // "C".
        std::vector<Step> steps;
        Lines expected;
    } cases[] = {
        {"wrapped, no order",
         "select 1 from dual",
         "",
         {},
         {"SELECT * FROM (", "select 1 from dual", ")", kWhereMarker, kOrderMarker}},
        {"initial order, trimmed and quoted",
         "select a from t",
         "  NOME ",
         {},
         {"SELECT * FROM (", "select a from t", ")", kWhereMarker, kOrderMarker, "ORDER BY \"NOME\""}},
        {"two filters in a row: the second replaces the first",
         "select a from t",
         "A",
         {{Step::Filter, "WHERE x = :v "}, {Step::Filter, "WHERE y = :v "}},
         {"SELECT * FROM (", "select a from t", ")", kWhereMarker, "WHERE y = :v ", kOrderMarker,
          "ORDER BY \"A\""}},
        {"an order after a filter keeps the filter; a filter after an order keeps the order",
         "select a from t",
         "",
         {{Step::Filter, "WHERE x = :v "},
          {Step::Order, "B"},
          {Step::Order, "C"},
          {Step::Filter, "WHERE z = :v "}},
         {"SELECT * FROM (", "select a from t", ")", kWhereMarker, "WHERE z = :v ", kOrderMarker,
          "ORDER BY \"C\""}},
        {"the caller's text holds both markers: the dialog's own lines count",
         "select a /* Clausula WHERE */ from t /* Clausula ORDER BY */",
         "",
         {{Step::Filter, "WHERE x = :v "}, {Step::Order, "A"}},
         {"SELECT * FROM (", "select a /* Clausula WHERE */ from t /* Clausula ORDER BY */", ")",
          kWhereMarker, "WHERE x = :v ", kOrderMarker, "ORDER BY \"A\""}},
        {"a name with a double quote is one quoted identifier",
         "select 1 as \"a\"\"b\" from dual",
         "",
         {{Step::Order, "a\"b"}},
         {"SELECT * FROM (", "select 1 as \"a\"\"b\" from dual", ")", kWhereMarker, kOrderMarker,
          "ORDER BY \"a\"\"b\""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The caller's statement stays one element of the list, between the opening line and the
        // closing parenthesis. Marker text inside that element must not be taken for the dialog's
        // own marker lines further down.
        Lines lines = WrappedStatement(c.sql, c.orderField);
        for (const Step& step : c.steps) {
            // The order's name goes in raw because the quoting belongs to ReplaceOrder: a"b must
            // come out as "a""b", and quoting it here would double it again.
            if (step.kind == Step::Filter)
                ReplaceFilter(lines, step.text);
            else
                ReplaceOrder(lines, step.text);
        }
        // Comparing whole lists also catches a leftover line from an earlier step or a line in the
        // wrong place.
        EXPECT_EQ(lines, c.expected);
    }
    // PostgreSQL names the inline view; nothing else changes.
    EXPECT_EQ(WrappedStatement("select 1", "", db::SqlDialectOf(db::Engine::PostgreSQL)),
              Lines({"SELECT * FROM (", "select 1", ") pesquisa", kWhereMarker, kOrderMarker}));
}

// The typed text travels only in the value, bound to :valor_pesquisa, and never in the line. That
// is why o'brien needs no doubled quote and reaches the value as O'BRIEN.
TEST(SearchFilter, OperatorsCaseOptionsAndBoundValues) {
    const struct {
        // The engine decides the cast: PostgreSQL gets CAST(... AS TEXT) around the column for
        // LIKE or a case option, while a plain < with the text as typed leaves the column alone.
        db::Engine engine;
        // Contendo, Iniciado and Finalizado all become LIKE and differ in where the % goes: both
        // ends, after, or before. The typed text loses its outer white space first, so " abc "
        // under Contendo and Upper gives %ABC%.
        std::string column, op, typed;
        // Acts on both sides of the comparison, wrapping the column and converting the typed text.
        // The accented letter is left as it is: josé becomes JOSé.
        CaseOption option;
        std::string line;
        // Empty input depends on the operator: "=" expects a null, Contendo expects the text %%.
        db::Value value;
    } cases[] = {
        {db::Engine::SQLite, "NOME", "Contendo", " abc ", CaseOption::Upper,
         "WHERE Upper(\"NOME\") LIKE :valor_pesquisa ", db::Value("%ABC%")},
        {db::Engine::SQLite, "NOME", "Iniciado", "AbC", CaseOption::Lower,
         "WHERE Lower(\"NOME\") LIKE :valor_pesquisa ", db::Value("abc%")},
        {db::Engine::SQLite, "NOME", "Finalizado", "AbC", CaseOption::AsTyped,
         "WHERE \"NOME\" LIKE :valor_pesquisa ", db::Value("%AbC")},
        {db::Engine::SQLite, "NOME", "Contendo", "josé", CaseOption::Upper,
         "WHERE Upper(\"NOME\") LIKE :valor_pesquisa ", db::Value("%JOSé%")},
        {db::Engine::SQLite, "NOME", "Contendo", "", CaseOption::Upper,
         "WHERE Upper(\"NOME\") LIKE :valor_pesquisa ", db::Value("%%")},
        {db::Engine::SQLite, "CODIGO", "=", "", CaseOption::AsTyped, "WHERE \"CODIGO\" = :valor_pesquisa ",
         db::Value()},
        {db::Engine::SQLite, "CODIGO", ">=", "\t12\n", CaseOption::AsTyped,
         "WHERE \"CODIGO\" >= :valor_pesquisa ", db::Value("12")},
        {db::Engine::SQLite, "NOME", "<>", "o'brien", CaseOption::Upper,
         "WHERE Upper(\"NOME\") <> :valor_pesquisa ", db::Value("O'BRIEN")},
        {db::Engine::SQLite, "NOME", "Contendo", "50%_x", CaseOption::AsTyped,
         "WHERE \"NOME\" LIKE :valor_pesquisa ", db::Value("%50%_x%")},
        {db::Engine::PostgreSQL, "CODIGO", "Contendo", "1", CaseOption::AsTyped,
         "WHERE CAST(\"CODIGO\" AS TEXT) LIKE :valor_pesquisa ", db::Value("%1%")},
        {db::Engine::PostgreSQL, "NOME", "=", "abc", CaseOption::Upper,
         "WHERE Upper(CAST(\"NOME\" AS TEXT)) = :valor_pesquisa ", db::Value("ABC")},
        {db::Engine::PostgreSQL, "CODIGO", "<", "7", CaseOption::AsTyped,
         "WHERE \"CODIGO\" < :valor_pesquisa ", db::Value("7")},
        {db::Engine::SQLite, "A\"B", "=", "1", CaseOption::AsTyped, "WHERE \"A\"\"B\" = :valor_pesquisa ",
         db::Value("1")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.op + " " + c.typed);
        const Filter f = SearchFilter(db::SqlDialectOf(c.engine), c.column, c.op, c.typed, c.option);
        EXPECT_EQ(f.line, c.line);
        // Checked apart from the text, so that a null cannot pass for an empty string.
        EXPECT_EQ(f.value.IsNull(), c.value.IsNull());
        EXPECT_EQ(f.value.AsString(), c.value.AsString());
    }
}

// The first generation's title sort: split at the first "where" and "order by", condition kept,
// ascending then descending by the clicked column.
TEST(OrdenaGrid, SplitsAtTheFirstWhereAndOrderAndTogglesTheDirection) {
    const std::string crlf = "\r\n";
    const struct {
        const char* what;
        // The first three cases are successive title clicks: each text is the previous result with
        // a line break added.
        std::string text;
        // Compared with the ordering already in the text: "NOME" ASC turns to DESC, another column
        // starts at ASC, and a bare "NOME" with no direction is removed.
        std::string column;
        // Blanks count. The text before the condition keeps its own blank and the rewritten "
        // where" brings another, hence two after t in the first case.
        std::string expected;
    } cases[] = {
        {"a condition and no ordering", "select * from t where CODIGO > 1" + crlf, "NOME",
         "select * from t  where CODIGO > 1 order by \"NOME\" ASC /* ORDER ASC */"},
        {"the same column again turns descending",
         "select * from t  where CODIGO > 1 order by \"NOME\" ASC /* ORDER ASC */" + crlf, "NOME",
         // the blank before "where" stays with the text before it: one more at each rewrite
         "select * from t   where CODIGO > 1 order by \"NOME\" DESC /* ORDER DESC */"},
        {"another column starts ascending",
         "select * from t  where CODIGO > 1 order by \"NOME\" DESC /* ORDER DESC */" + crlf, "CODIGO",
         "select * from t   where CODIGO > 1 order by \"CODIGO\" ASC /* ORDER ASC */"},
        {"no condition, an ordering", "select * from t order by X" + crlf, "NOME",
         "select * from t  order by \"NOME\" ASC /* ORDER ASC */"},
        {"an ordering exactly on the column is dropped", "select * from t order by \"NOME\"" + crlf, "NOME",
         "select * from t "},
        {"neither", "select * from t" + crlf, "A", "select * from t\r\n order by \"A\" ASC /* ORDER ASC */"},
        {"the first where lies in a subquery",
         "select * from (select a from u where b = 1) x where a > 2" + crlf, "A",
         "select * from (select a from u  where b = 1) x where a > 2 order by \"A\" ASC /* ORDER ASC */"},
        {"upper-case keywords and parameters", "SELECT * FROM T WHERE NOME LIKE :WordSearch" + crlf, "NOME",
         "SELECT * FROM T  where NOME LIKE :WordSearch order by \"NOME\" ASC /* ORDER ASC */"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(OrdenaGridText(c.text, c.column), c.expected);
    }
}

} // namespace
