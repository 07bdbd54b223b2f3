/*
 * Runs the three loads between one begin and commit, the accounting batch last because it needs
 * the chart of accounts; a failure rolls everything back and is rethrown.
 */
#include "erp/demo.h"

#include "erp/demo_generator.h"
#include "erp/erp_database.h"

namespace erp {

void LoadDemo(db::Connection& admin, const std::string& allowedUser, const std::string& scale) {
    admin.ExecuteScript("begin");
    try {
        LoadSessionDemo(admin, allowedUser);
        GenerateReportingData(admin, DemoScaleNamed(scale));
        LoadAccountingDemo(admin);
        admin.ExecuteScript("commit");
    } catch (...) {
        admin.ExecuteScript("rollback");
        throw;
    }
    AnalyzeDatabase(admin);
}

} // namespace erp
