#include "batch_mode.h"

#include <cstdio>
#include <cstdlib>

#include "erp/erp_database.h"
#include "erp_session.h"
#include "host_settings.h"

namespace host {

int RunBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    HostSettings settings = LoadHostSettings();
    double company = 1;
    for (std::size_t i = 0; i + 1 < args.size(); i += 2) {
        if (args[i] == "--server")
            settings.connection.server = args[i + 1];
        else if (args[i] == "--company")
            company = std::strtod(args[i + 1].c_str(), nullptr);
        else {
            err << "ctb-host: unknown option " << args[i] << "\n";
            return 2;
        }
    }
    if (settings.connection.server.empty()) {
        err << "ctb-host: no database server (set CTB_SERVER or pass --server)\n";
        return 2;
    }
    try {
        erp::RegisterSqliteRoutines();
        ErpSession session(settings);
        session.SetCurrentCompany(company);
        out << "Usuário do banco: " << session.UserName() << "\n";
        out << "Empresa atual: " << session.CurrentCompany() << "\n";
        out << "Empresas visíveis:\n";
        for (const Company& c : session.VisibleCompanies()) {
            char code[16];
            std::snprintf(code, sizeof code, "%3.0f", c.code);
            out << "  " << code << "  " << c.name << "\n";
        }
    } catch (const std::exception& e) {
        err << "ctb-host: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

} // namespace host
