// The SQL-marker convention and the search filter, as the lines and values they produce.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module/lookup/search_filter.h"
#include "module/lookup/sql_markers.h"

namespace {

using Lines = std::vector<std::string>;
using namespace lookup;

TEST(SqlMarkers, FiltersAndOrdersReplaceTheirOwnPartOnly) {
    struct Step {
        enum { Filter, Order } kind;
        std::string text;
    };
    const struct {
        const char* what;
        std::string sql;
        std::string orderField;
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
        Lines lines = WrappedStatement(c.sql, c.orderField);
        for (const Step& step : c.steps) {
            if (step.kind == Step::Filter)
                ReplaceFilter(lines, step.text);
            else
                ReplaceOrder(lines, step.text);
        }
        EXPECT_EQ(lines, c.expected);
    }
    // PostgreSQL names the inline view; nothing else changes.
    EXPECT_EQ(WrappedStatement("select 1", "", db::Engine::PostgreSQL),
              Lines({"SELECT * FROM (", "select 1", ") pesquisa", kWhereMarker, kOrderMarker}));
}

TEST(SearchFilter, OperatorsCaseOptionsAndBoundValues) {
    const struct {
        db::Engine engine;
        std::string column, op, typed;
        CaseOption option;
        std::string line;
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
        const Filter f = SearchFilter(c.engine, c.column, c.op, c.typed, c.option);
        EXPECT_EQ(f.line, c.line);
        EXPECT_EQ(f.value.IsNull(), c.value.IsNull());
        EXPECT_EQ(f.value.AsString(), c.value.AsString());
    }
}

} // namespace
