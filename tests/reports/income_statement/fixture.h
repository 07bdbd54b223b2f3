#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/db/connection.h"
#include "platform/db/value.h"

namespace ctbtest {

inline db::DateTime D(int y, int m, int d) {
    return db::EncodeDateTime(y, m, d);
}

// Inserts one row; the column list is test code, every value goes through a parameter.
inline void Put(db::Connection& c, const std::string& table, const std::string& columns,
                std::vector<db::Value> values) {
    std::string placeholders;
    for (std::size_t i = 0; i < values.size(); ++i)
        placeholders += (i ? ", :p" : ":p") + std::to_string(i);
    c.Execute("insert into " + table + " (" + columns + ") values (" + placeholders + ")", values);
}

// A small hand-built ERP: one month (March 2024) of company 1 touching every branch of the income
// statement, with a little of companies 2 and 3. The expected figures in the tests are worked out by hand
// from these rows.
void LoadIncomeStatementFixture(db::Connection& c);

// On top of that fixture: May 2024 of company 1, where every branch that apportions an amount by a share
// meets shares that do not terminate (3/14, 11/14, 1/6, 5/6) on amounts whose exact share ends in a half
// cent. The rounded branches then give, exactly: discounts obtained 0.02 + 0.03, rebates obtained
// 0.02 + 0.03 (both in DESCONTOS_OBTIDOS, 0.10) and write-offs 0.02 + 0.03 (BAIXA_CANCELAMENTO_PAGAR,
// 0.05).
void LoadHalfCentShares(db::Connection& c);

} // namespace ctbtest
