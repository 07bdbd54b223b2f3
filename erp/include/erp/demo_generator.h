#pragma once

#include <cstdint>
#include <string>

#include "platform/db/connection.h"

namespace erp {

// How much reporting data the generator writes. Counts are targets: the generator keeps their order of
// magnitude, not the exact number.
struct DemoScale {
    std::string name;
    int firstYear = 2024; // activity runs from 1 January of this year
    int years = 1;
    int materials = 0;
    int stockMovements = 0;
    int receivableTitles = 0;
    int payableTitles = 0;
    int bankMovements = 0;
};

// "demo": two years (2023 and 2024) of a small business, fast enough for tests and the demo run: a
// year to report on and the year before to compare it with.
// "large": about 66,667 materials, 2,666,667 stock movements, 1,000,000 receivable titles, 666,667
// payable titles and 500,000 bank movements over two years, for the benchmark: each year the demo's
// proportions, so that the company makes a margin of a few per cent as in the demo.
// Throws db::Error for any other name.
DemoScale DemoScaleNamed(const std::string& name);

// What the generator wrote (rows per table family), for the benchmark's notes.
struct DemoSummary {
    std::int64_t materials = 0, stockMovements = 0, stockBalances = 0, incomingInvoices = 0,
                 outgoingInvoices = 0, receivableTitles = 0, payableTitles = 0, bankMovements = 0,
                 totalRows = 0;
};

// Writes the reporting data (materials and stock, purchases, sales, receivables, payables, banking,
// accounts and cost objects) for the companies 1, 2 and 3 that the session demo creates. Deterministic:
// the same scale and seed give the same rows on either engine. The caller owns the transaction (one
// transaction makes the load fast on both engines).
DemoSummary GenerateReportingData(db::Connection& admin, const DemoScale& scale,
                                  std::uint64_t seed = 20240531);

} // namespace erp
