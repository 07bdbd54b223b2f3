#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "income_statement_chain.h"
#include "platform/db/concurrent_reads.h"

namespace ctb::income_statement {

// The statements of one or more periods that a run reads at the same time (see db::ConcurrentReads), and
// how their rows make the rows the window's queries would have read: the stock list from its three arms
// (the purchases in parts), the expense list whole, and the gross-profit block from its branches and the
// stock list's totals, which the block's first branch carries. The longest statements (the purchases, the
// receipts) are read in parts of the period at once.
//
// The rows are combined as the statements' own unions and sums combine them: each measure summed over
// the arms in the union's order, nulls left out and null when every value is null, the totals and the
// block's computed figures from those sums in the statements' order of operations.
class ConcurrentReading {
public:
    // `partsOfLongOnes`: in how many statements, each of a part of the period, the longest of a period's
    // statements are read (the purchases, the receipts of the gross-profit block).
    explicit ConcurrentReading(std::string databaseAlias, std::size_t partsOfLongOnes = 1);

    // In how many parts a run on `connections` connections reads the longest statements: as many as
    // leave a connection for each of the other long ones.
    static std::size_t PartsOfLongOnes(std::size_t connections) {
        return connections >= 12 ? 6 : connections >= 6 ? 2 : 1;
    }
    // The period in `parts` parts of whole days (fewer for a shorter period).
    static std::vector<RunParameters> PartsOf(const RunParameters& period, std::size_t parts);

    // Adds the statements of a period, its longest ones in `parts` parts (0: as many as the reading's
    // own); returns its number for the readers below. With `partsElsewhere` the statements that sum rows
    // of single days (the purchases, the receipts) are left out: the period takes them from its columns
    // (see TakePartsFrom).
    std::size_t AddPeriod(const RunParameters& parameters, std::size_t parts = 0,
                          bool partsElsewhere = false);
    // The period's purchases and receipts are those of `columns`, periods of whole days that cover it
    // without overlapping: their statements' rows serve both. A failure among them is the period's too.
    void TakePartsFrom(std::size_t period, const std::vector<std::size_t>& columns);
    // Every statement added, in the order they start, each ranked by the query it fills in the order the
    // queries open (see db::ConcurrentReads).
    std::vector<db::StatementText> Statements() const;
    // What each of them reads, in the same order, for a log or a benchmark.
    std::vector<std::string> StatementNames() const;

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
    // The stock arm from the balances at the day before the first date and at the last date (see
    // QrSaldosEstoqueNaDataSql): each group's six figures, the groups with one of them other than zero.
    static db::ResultSet StockArm(const db::ResultSet& opening, const db::ResultSet& closing);
    // The purchases' parts as one arm.
    static db::ResultSet MergePurchaseParts(std::vector<db::ResultSet> parts);
    // The block's row from the carried totals and its branches' rows, in the union's order.
    static db::ResultSet CombineLucroBrutoAtualizado(double receitasVendas, double estoqueInicial,
                                                     double compras, double estoqueFinal,
                                                     const std::vector<db::ResultSet>& branches);

private:
    // When a statement starts, by how long it takes.
    enum class Start { First, Early, Middle, Late };
    struct Entry {
        db::StatementText statement;
        std::string name;
        Start start;
        // Read by more than one period: its rows are taken once and copied for each.
        bool shared = false;
    };
    // A period's statements, as entries.
    struct Period {
        std::size_t opening = 0, closing = 0; // the balances' entries, which periods may share
        std::vector<std::size_t> purchases;   // in parts
        std::size_t sales = 0;
        std::vector<std::size_t> receipts; // the gross-profit block's branch in parts, among lucroBruto
        std::size_t despesaContabil = 0;
        std::vector<std::size_t> lucroBruto;
    };
    db::StatementText Bound(const std::string& sql, const RunParameters& parameters, std::size_t rank) const;
    std::size_t Add(const std::string& sql, const RunParameters& parameters, std::size_t rank, Start start,
                    std::string name, bool serial = false);
    // The entry of the balances at `day`, added the first time a period needs them.
    std::size_t Balances(double company, double day, std::size_t rank);
    // An entry's rows: taken, or for an entry periods share, taken once and then copied.
    db::ResultSet RowsOf(db::ConcurrentReads& reads, std::size_t entry) const;
    void Order() const;
    // An entry's place in Statements().
    std::size_t Position(std::size_t entry) const;

    std::string alias_;
    std::size_t partsOfLongOnes_;
    std::vector<Entry> entries_;
    std::vector<Period> periods_;
    mutable std::vector<std::size_t> positions_;
    std::map<std::pair<double, double>, std::size_t> balances_; // (company, day) → entry
    mutable std::map<std::size_t, db::ResultSet> sharedTaken_;
};

} // namespace ctb::income_statement
