// Suppliers and customers.
#include "demo_parts.h"

namespace erp::demo {

void WriteParties(DemoData& d) {
    db::Connection& c = d.c;
    const DemoScale& scale = d.scale;
    DemoSummary& summary = d.summary;
    std::int64_t& total = summary.totalRows;
    // The floor holds at small scales: 4000 payable titles give 8, raised to 20 suppliers, while
    // 666667 give 1333. The counts stay in d so that later sections can draw codes from 1 up to
    // them.
    const int suppliers = d.suppliers = std::max(20, scale.payableTitles / 500);
    const int customers = d.customers = std::max(50, scale.receivableTitles / 200);
    {
        // Both batches flush their last rows into total when this block closes.
        Batch f(c, "orbis_mat.fornecedor", Cols({"codigo_fornecedor", "razao_social"}), total);
        for (int i = 1; i <= suppliers; ++i)
            f.Add({i, "FORNECEDOR " + std::to_string(i) + " LTDA"});
        Batch cl(c, "orbis_fin.cliente", Cols({"codigo_cliente", "razao_social"}), total);
        for (int i = 1; i <= customers; ++i)
            cl.Add({i, "CLIENTE " + std::to_string(i)});
    }
}

} // namespace erp::demo
