#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "income_statement_chain.h"
#include "platform/db/concurrent_reads.h"

namespace ctb::income_statement {

// The statements of one or more periods that a run reads at the same time (see db::ConcurrentReads), and
// how their rows make the rows the window's queries would have read: the stock list from its three arms
// (the purchases in parts), the expense list whole, and the gross-profit block from its branches and the
// stock list's totals, which the block's first branch carries.
//
// The rows are combined as the statements' own unions and sums combine them: each measure summed over
// the arms in the union's order, nulls left out and null when every value is null, the totals and the
// block's computed figures from those sums in the statements' order of operations.
class ConcurrentReading {
public:
    // `purchaseParts`: in how many statements the purchases of a period are read.
    explicit ConcurrentReading(std::string databaseAlias, std::size_t purchaseParts = 1);

    // Adds the statements of a period; returns its number for the readers below.
    std::size_t AddPeriod(const RunParameters& parameters);
    // Every statement added, the stock lists' arms first, each ranked by the query it fills in the order
    // the queries open (see db::ConcurrentReads).
    std::vector<db::StatementText> Statements() const;

    // Blocks until the period's rows are read; rethrows the first error among its statements.
    db::ResultSet Relatorio(db::ConcurrentReads& reads, std::size_t period) const;
    db::ResultSet DespesaContabil(db::ConcurrentReads& reads, std::size_t period) const;
    // `relatorio`: the period's stock list as opened, whose totals the block carries (0 without a row).
    db::ResultSet LucroBrutoAtualizado(db::ConcurrentReads& reads, std::size_t period,
                                       db::Query& relatorio) const;
    // The waits of the readers above, for a caller that waits elsewhere than it combines.
    void WaitRelatorio(db::ConcurrentReads& reads, std::size_t period) const;
    void WaitDespesaContabil(db::ConcurrentReads& reads, std::size_t period) const;
    void WaitLucroBrutoAtualizado(db::ConcurrentReads& reads, std::size_t period) const;

    // The stock list from its arms' rows, in the union's order (stock, purchases in parts, sales).
    static db::ResultSet CombineRelatorio(std::vector<db::ResultSet> arms);
    // The purchases' parts as one arm.
    static db::ResultSet MergePurchaseParts(std::vector<db::ResultSet> parts);
    // The block's row from the carried totals and its branches' rows, in the union's order.
    static db::ResultSet CombineLucroBrutoAtualizado(double receitasVendas, double estoqueInicial,
                                                     double compras, double estoqueFinal,
                                                     const std::vector<db::ResultSet>& branches);

private:
    // Where a period's statements stand in Statements(): the stock arms' places count from the start,
    // the others' from the end of every stock arm.
    struct Period {
        std::vector<std::size_t> relatorio; // stock, purchase parts, sales
        std::size_t despesaContabil = 0;
        std::vector<std::size_t> lucroBruto;
    };
    db::StatementText Bound(const std::string& sql, const RunParameters& parameters, std::size_t rank,
                            int parts = 0, int part = 0) const;
    std::size_t Later(std::size_t i) const { return stockArms_.size() + i; }

    std::string alias_;
    std::size_t purchaseParts_;
    std::vector<db::StatementText> stockArms_;
    std::vector<db::StatementText> others_;
    std::vector<Period> periods_;
};

} // namespace ctb::income_statement
