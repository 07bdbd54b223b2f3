// ctb-erp: creates an ERP database on SQLite or PostgreSQL and loads the demo.
//   ctb-erp create --server <sqlite:folder | postgresql:conninfo> [--database name]
// Credentials come from the environment, never from the command line (which other users can read):
//   CTB_ADMIN_USER / CTB_ADMIN_PASSWORD   PostgreSQL user that creates the database and roles
//   CTB_DB_USER / CTB_DB_PASSWORD         the ERP login user created for the demo (default "ana")
//   CTB_ROLE_PASSWORD                     password of the ORBIS_USER role (required)
#include <cstdlib>
#include <iostream>
#include <string>

#include "erp/demo.h"
#include "erp/erp_database.h"
#include "platform/db/error.h"

namespace {

std::string Env(const char* name, const std::string& fallback = {}) {
    const char* v = std::getenv(name);
    return v && *v ? v : fallback;
}

int Usage() {
    std::cerr << "usage: ctb-erp create --server <sqlite:folder|postgresql:conninfo> [--database name] "
                 "[--scale demo|large]\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::string(argv[1]) != "create")
        return Usage();
    erp::CreateOptions options;
    std::string scale = "demo";
    for (int i = 2; i + 1 < argc; i += 2) {
        std::string key = argv[i], value = argv[i + 1];
        if (key == "--server")
            options.admin.server = value;
        else if (key == "--database")
            options.databaseName = value;
        else if (key == "--scale")
            scale = value;
        else
            return Usage();
    }
    if (options.admin.server.empty())
        return Usage();
    options.rolePassword = Env("CTB_ROLE_PASSWORD");
    if (options.rolePassword.empty()) {
        std::cerr << "ctb-erp: set CTB_ROLE_PASSWORD (the password of the ORBIS_USER role)\n";
        return 2;
    }
    options.admin.userName = Env("CTB_ADMIN_USER");
    options.admin.password = Env("CTB_ADMIN_PASSWORD");
    erp::ErpUser user{Env("CTB_DB_USER", "ana"), Env("CTB_DB_PASSWORD")};
    options.users.push_back(user);
    try {
        erp::RegisterSqliteRoutines();
        db::ConnectionSettings created = erp::CreateErpDatabase(options);
        db::ConnectionSettings admin = created;
        admin.userName = options.admin.userName;
        admin.password = options.admin.password;
        auto connection = db::OpenConnection(admin);
        erp::LoadDemo(*connection, user.name, scale);
        std::cout << "ERP database created: " << created.server << "\n";
    } catch (const std::exception& e) {
        std::cerr << "ctb-erp: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
