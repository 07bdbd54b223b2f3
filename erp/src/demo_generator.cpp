// Deterministic reporting data for the ERP stand-in: a distributor of food and cleaning products with
// three companies. Company 1 buys for the group; companies 1 and 2 sell from their dispatch warehouses
// (4 and 8); company 3 is a small shop. Sales follow the season (December strong, February weak).
//
// Every branch of the income statement finds rows: loose titles, cancelled and denied invoices, returns
// both ways, rebates by instructions 12/36/40, supplier rebates by occurrence 5, write-offs of type 'V' and
// others, unidentified credits 'A', 'I' and 'O', supplier advances, loan accounts, account 57, warehouses
// 4 and 8 and others, cost objects and movements without one.
#include "erp/demo_generator.h"

#include "demo_parts.h"
#include "platform/db/error.h"

namespace erp {

DemoScale DemoScaleNamed(const std::string& name) {
    if (name == "demo")
        return {"demo", 2023, 2, 400, 16000, 6000, 4000, 3000};
    // Each year of "large" is the demo's year about 167 times over, in every count that drives the
    // figures (sales, purchases and expenses, bank movements, materials and their stock), so the company
    // makes the same kind of margin and the benchmark measures realistic plans.
    if (name == "large")
        return {"large", 2023, 2, 66667, 2666667, 1000000, 666667, 500000};
    throw db::Error("Unknown demo scale '" + name + "' (demo or large)");
}

namespace demo {

DemoData::DemoData(db::Connection& connection, const DemoScale& demoScale, std::uint64_t seed)
    : c(connection), scale(demoScale), rnd(seed),
      bank(connection, "orbis_fin.movimento_bancario",
           Cols({"sequencial_movimento_bancario", "sequencial_conta_corrente", "codigo_especie",
                 "codigo_historico", "data", "valor", "codigo_empenho", "codigo_objeto_custo", "origem",
                 "documento"}),
           summary.totalRows),
      dayEngine_(seed ^ 0x5eed) {
    day0 = db::EncodeDateTime(scale.firstYear, 1, 1).days;
    days = static_cast<int>(db::EncodeDateTime(scale.firstYear + scale.years, 1, 1).days - day0);
    std::vector<double> dayWeight(static_cast<std::size_t>(days));
    for (int day = 0; day < days; ++day)
        dayWeight[static_cast<std::size_t>(day)] =
            kSeason[static_cast<std::size_t>(db::DecodeDateTime({day0 + day}).month - 1)];
    seasonalDay_ = std::discrete_distribution<int>(dayWeight.begin(), dayWeight.end());
}

} // namespace demo

DemoSummary GenerateReportingData(db::Connection& c, const DemoScale& scale, std::uint64_t seed) {
    demo::DemoData d(c, scale, seed);
    demo::WriteRegisters(d);
    demo::WriteMaterialsAndStock(d);
    demo::WriteParties(d);
    demo::WritePurchasesAndPayables(d);
    demo::WriteSalesAndReceivables(d);
    demo::WriteBankMovements(d);
    return d.summary;
}

} // namespace erp
