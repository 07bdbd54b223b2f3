#pragma once

#include <string>
#include <vector>

#include "platform/db/connection.h"

// The ERP database stand-in: creates the host ERP's database (schemas, tables, routines) on SQLite or
// PostgreSQL and fills it with demo data. The module itself never creates ERP objects.
namespace erp {

struct ErpUser {
    std::string name;
    std::string password; // PostgreSQL login password; SQLite has no logins and ignores it
};

struct CreateOptions {
    // SQLite: server "sqlite:<folder>" (created, emptied of earlier database files).
    // PostgreSQL: server "postgresql:<conninfo>" of the cluster's maintenance database and the
    // credentials of a user who may create databases and roles.
    db::ConnectionSettings admin;
    // PostgreSQL: the database to create (an earlier one of that name is dropped). Ignored on SQLite.
    std::string databaseName;
    // Password of the ORBIS_USER role.
    std::string rolePassword;
    // Login users of the ERP; each may enable ORBIS_USER (on PostgreSQL a real role, NOINHERIT).
    std::vector<ErpUser> users;
};

// Creates the database and returns how to reach it (server text; user and password left empty).
db::ConnectionSettings CreateErpDatabase(const CreateOptions& options);

// Connection settings of the new database for one of its users.
db::ConnectionSettings SettingsFor(const db::ConnectionSettings& database, const ErpUser& user);

// Gathers the planner statistics a real load leaves behind (SQLite's sqlite_stat1 in every schema file,
// PostgreSQL's vacuum analyze), as the ERP's own loads and maintenance do. Outside any transaction:
// PostgreSQL refuses vacuum inside one.
void AnalyzeDatabase(db::Connection& admin);

// Registers the SQLite functions that stand in for the ERP's server routines (once per process).
void RegisterSqliteRoutines();

// Small deterministic demo of the session objects: three companies (the third without a logo), the
// user `allowedUser` allowed to see companies 1 and 2, and the user messages of the error routine.
void LoadSessionDemo(db::Connection& admin, const std::string& allowedUser);

// A batch of accounting entry lines (batch 1 of company 1) whose posting fails with inconsistencies; needs
// the demo's chart of accounts.
void LoadAccountingDemo(db::Connection& admin);

// The statement a host runs to post batch :lote of company :empresa through the accounting package. A
// batch with inconsistencies fails with "CTB_ONLINE" in the error's text and the package keeps them for
// the session (PostgreSQL commits them first, so the connection must not be inside a transaction).
db::Dialects PostBatchStatement();

// A real BMP file (24-bit) of the given size, for company logos.
std::vector<unsigned char> MakeBitmap(int width, int height, unsigned seed);

// Folder of the schema scripts (erp/schema/<engine>).
std::string SchemaDirectory(db::Engine engine);

// Names that may be spliced into DDL as identifiers: lower-case letters, digits and underscores.
bool IsPlainIdentifier(const std::string& name);

} // namespace erp
