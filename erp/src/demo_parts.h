#pragma once

// The parts the reporting data is written in, one file per section (registers, materials and stock,
// parties, purchases and payables, sales and receivables, the bank), and what they share. Every section
// draws from the one sequence of random numbers in a fixed order, so that a seed gives the same rows.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <exception>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "erp/demo_generator.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/value.h"
#include "platform/text/plain_number.h"

namespace erp::demo {

using db::Value;

// Rows of one table gathered and handed to the connection's bulk copy in large slices (COPY on the
// server engine, one reused prepared insert on SQLite).
class Batch {
public:
    Batch(db::Connection& c, std::string table, std::vector<std::string> columns, std::int64_t& total)
        : c_(c), table_(std::move(table)), columns_(std::move(columns)), total_(total) {}
    ~Batch() noexcept(false) {
        if (std::uncaught_exceptions() == 0)
            Flush();
    }

    void Add(std::vector<Value> row) {
        if (row.size() != columns_.size())
            throw db::Error("demo generator: wrong column count for " + table_);
        rows_.push_back(std::move(row));
        if (rows_.size() == kRowsPerCopy)
            Flush();
    }
    // Rows written so far, pending ones included.
    std::int64_t Count() {
        Flush();
        return count_;
    }

    void Flush() {
        if (rows_.empty())
            return;
        c_.CopyRows(table_, columns_, rows_);
        count_ += static_cast<std::int64_t>(rows_.size());
        total_ += static_cast<std::int64_t>(rows_.size());
        rows_.clear();
    }

private:
    static constexpr std::size_t kRowsPerCopy = 20000;
    db::Connection& c_;
    std::string table_;
    std::vector<std::string> columns_;
    std::int64_t& total_;
    std::vector<std::vector<Value>> rows_;
    std::int64_t count_ = 0;
};

inline std::vector<std::string> Cols(std::initializer_list<const char*> names) {
    return {names.begin(), names.end()};
}

inline double Cents(double v) {
    return std::round(v * 100.0) / 100.0;
}
// An amount as the text a user types into a free-text field.
inline std::string Money(double v) {
    return plain_number::Fixed(v, 2);
}
inline double Round(double v, int decimals) {
    double s = std::pow(10.0, decimals);
    return std::round(v * s) / s;
}

class Random {
public:
    explicit Random(std::uint64_t seed) : engine_(seed) {}
    // Integer in [a, b].
    int Int(int a, int b) { return std::uniform_int_distribution<int>(a, b)(engine_); }
    double Real(double a, double b) { return std::uniform_real_distribution<double>(a, b)(engine_); }
    bool Chance(double p) { return Real(0, 1) < p; }
    template <class T> const T& Pick(const std::vector<T>& v) {
        return v[static_cast<std::size_t>(Int(0, static_cast<int>(v.size()) - 1))];
    }

private:
    std::mt19937_64 engine_;
};

// Month weights of sales: strong December, weak February.
inline constexpr std::array<double, 12> kSeason = {0.85, 0.7, 0.9, 0.95, 1.0, 0.95,
                                                   0.9,  1.0, 1.0, 1.05, 1.2, 1.5};

struct Material {
    int code;
    char type;
    int family, group;
    bool registeredGroup;
    double weight;   // stock unit per unit moved
    double baseCost; // per stock unit
    bool hasBox;     // bought in boxes of `box` units
    int box;
};

// How many units of a given cost make about the value a line of an invoice is worth: lines of cheap and
// of dear goods then weigh alike, so a month's sales and purchases follow the season instead of a few
// lines of the dearest materials.
inline double UnitsWorth(double lineValue, double unitCost, int most) {
    return std::clamp(std::round(lineValue / unitCost), 1.0, static_cast<double>(most));
}

// The current accounts of a company.
inline std::vector<int> AccountsOf(int company) {
    return company == 1   ? std::vector<int>{10, 11}
           : company == 2 ? std::vector<int>{20, 21}
                          : std::vector<int>{30};
}

// Receipts and payments of one day and account share a bank movement (a bank return file), a few titles
// each; the movement's value is what they added up to.
struct OpenMovement {
    std::int64_t seq = 0;
    int count = 0;
    double value = 0;
    int account = 0, day = 0;
    bool credit = true;
};

// What the sections share: the connection, the random draws, the calendar of the period, the registers
// written so far that later sections refer to, and the bank movements that settlements open.
struct DemoData {
    DemoData(db::Connection& connection, const DemoScale& demoScale, std::uint64_t seed);

    db::Connection& c;
    const DemoScale& scale;
    Random rnd;
    DemoSummary summary;
    double day0 = 0;
    int days = 0;

    Value Date(int day) const { return Value(db::DateTime{day0 + day}); }
    // A day of the period weighted by the season.
    int SalesDay() { return seasonalDay_(dayEngine_); }

    std::vector<Material> materials;
    std::vector<int> productMaterials, otherMaterials;
    int suppliers = 0, customers = 0;

    // Bank movements, written by the sections that make them (settlements, deposits) and by the bank's.
    Batch bank;
    // The bank movement a settlement of `value` joins (see OpenMovement), opening one when needed.
    std::int64_t SettlementMovement(int company, int day, bool credit, double value);
    std::int64_t bankSeq = 1;
    std::map<std::tuple<int, int, bool>, OpenMovement> openMovements;
    std::vector<OpenMovement> closedMovements;

private:
    std::discrete_distribution<int> seasonalDay_;
    std::mt19937_64 dayEngine_;
};

void WriteRegisters(DemoData& d);
void WriteMaterialsAndStock(DemoData& d);
void WriteParties(DemoData& d);
void WritePurchasesAndPayables(DemoData& d);
void WriteSalesAndReceivables(DemoData& d);
void WriteBankMovements(DemoData& d);

} // namespace erp::demo
