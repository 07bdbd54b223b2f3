/*
 * Feeds SQL text to the parser and checks two results: the parameter names it collected and the
 * text it rebuilds with positional placeholders. Names come back lower-cased, once each, in order
 * of first appearance. Colons inside quotes, comments, $$ bodies and :: casts stay untouched.
 */
#include <gtest/gtest.h>

#include "platform/db/sql_tokenizer.h"

namespace {

struct Case {
    const char* sql;
    std::vector<std::string> names;
    const char* rewritten; // with placeholders "$n"
};

TEST(SqlTokenizer, FindsParametersOnlyOutsideLiteralsCommentsAndCasts) {
    const Case cases[] = {
        {"select * from t where a = :Empresa and b = :EMPRESA", {"empresa"}, "select * from t where a = $1 and b = $1"},
        {"select :1, :2, :1 from dual", {"1", "2"}, "select $1, $2, $1 from dual"},
        {"select ':x', \":y\" from t where z = :z", {"z"}, "select ':x', \":y\" from t where z = $1"},
        {"select 'it''s :no' from t -- :c\nwhere a=:a /* :b */", {"a"},
         "select 'it''s :no' from t -- :c\nwhere a=$1 /* :b */"},
        {"select x::numeric, :p::text from t", {"p"}, "select x::numeric, $1::text from t"},
        {"select $$ :q $$ from t where a = :a", {"a"}, "select $$ :q $$ from t where a = $1"},
        {"select * from t", {}, "select * from t"},
    };
    for (const Case& c : cases) {
        db::ParsedStatement p = db::ParseStatement(c.sql);
        EXPECT_EQ(p.names, c.names) << c.sql;
        // The callback gets a zero-based index into names, so a repeated parameter reuses its
        // number: ":1, :2, :1" becomes "$1, $2, $1".
        EXPECT_EQ(p.Rewrite([](std::size_t i) { return "$" + std::to_string(i + 1); }), c.rewritten) << c.sql;
    }
}

} // namespace
