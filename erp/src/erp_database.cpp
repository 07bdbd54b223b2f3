#include "erp/erp_database.h"
#include "erp/scram_verifier.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/db/error.h"

namespace erp {

namespace fs = std::filesystem;

namespace {

const char* const kSchemas[] = {"orbis",     "orbis_fis", "orbis_mat", "orbis_fin",
                                "orbis_ven", "orbis_nfe", "orbis_ger"};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void RunScripts(db::Connection& connection) {
    std::vector<fs::path> scripts;
    for (const auto& entry : fs::directory_iterator(SchemaDirectory(connection.engine())))
        if (entry.path().extension() == ".sql")
            scripts.push_back(entry.path());
    std::sort(scripts.begin(), scripts.end());
    for (const fs::path& script : scripts) {
        try {
            connection.ExecuteScript(ReadFile(script));
        } catch (const db::Error& e) {
            throw db::Error(script.filename().string() + ": " + e.what());
        }
    }
}

// The role's password is kept as the server keeps a login's: a verifier it cannot be read back from.
void StoreRolePassword(db::Connection& connection, const std::string& password) {
    connection.Execute(
        "insert into orbis.senha_papel (papel, verificador) values ('ORBIS_USER', :verificador)",
        {db::Value(MakeScramVerifier(password))});
}

db::ConnectionSettings CreateOnSqlite(const CreateOptions& options) {
    fs::path folder = options.admin.server.substr(std::string("sqlite:").size());
    // The ERP's data are the company's: a folder made here, and every file, are the owner's alone (the
    // engine gives its log files the database file's permissions).
    if (fs::create_directories(folder))
        fs::permissions(folder, fs::perms::owner_all);
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::string ext = entry.path().extension().string();
        if (ext == ".db" || ext == ".db-wal" || ext == ".db-shm")
            fs::remove(entry.path());
    }
    // Each file made a database here, as the connection opens main.db and attaches each other one as its
    // schema but never takes an empty file for one. Every file in write-ahead-log mode, which stays with
    // the file: a session writing (the host's hand-over into orbis.db, say) then never waits for another
    // that is reading, nor a reader for it.
    std::vector<fs::path> files{folder / "main.db"};
    for (const char* schema : kSchemas)
        files.push_back(folder / (std::string(schema) + ".db"));
    for (const fs::path& file : files) {
        std::ofstream{file};
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
        sqlite3* raw = nullptr;
        const bool made =
            sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
            sqlite3_exec(raw, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr) == SQLITE_OK;
        const std::string reason = raw ? sqlite3_errmsg(raw) : "out of memory";
        sqlite3_close(raw);
        if (!made)
            throw db::Error(file.string() + ": " + reason);
    }
    auto connection = db::OpenConnection(options.admin);
    connection->ExecuteScript("begin");
    RunScripts(*connection);
    StoreRolePassword(*connection, options.rolePassword);
    connection->ExecuteScript("commit");
    return {options.admin.server, {}, {}};
}

std::string WithDatabase(const std::string& server, const std::string& database) {
    return server + " dbname=" + database;
}

db::ConnectionSettings CreateOnPostgres(const CreateOptions& options) {
    if (!IsPlainIdentifier(options.databaseName))
        throw db::Error("Invalid database name '" + options.databaseName + "'");
    for (const ErpUser& u : options.users)
        if (!IsPlainIdentifier(u.name))
            throw db::Error("Invalid user name");
    {
        auto admin = db::OpenConnection(options.admin);
        admin->ExecuteScript("drop database if exists " + options.databaseName + " with (force)");
        admin->ExecuteScript("create database " + options.databaseName +
                             " template template0 encoding 'UTF8'");
        // Roles belong to the cluster; several databases (and parallel test runs) share them.
        admin->ExecuteScript("do $$ begin create role orbis_user nologin; "
                             "exception when duplicate_object or unique_violation then null; end $$");
        for (const ErpUser& u : options.users) {
            admin->ExecuteScript(
                "do $$ begin create role " + u.name +
                " login noinherit; exception when duplicate_object or unique_violation then null; end $$");
            // The password goes through a bound parameter, never into the statement text.
            admin->Execute("select set_config('ctb.senha', :senha, false)", {db::Value(u.password)});
            admin->ExecuteScript("do $$ begin execute format('alter role %I password %L', '" + u.name +
                                 "', current_setting('ctb.senha')); end $$");
            admin->ExecuteScript("select set_config('ctb.senha', '', false)");
            admin->ExecuteScript("grant orbis_user to " + u.name);
        }
    }
    db::ConnectionSettings target = options.admin;
    target.server = WithDatabase(options.admin.server, options.databaseName);
    auto connection = db::OpenConnection(target);
    connection->ExecuteScript("begin");
    RunScripts(*connection);
    StoreRolePassword(*connection, options.rolePassword);
    std::string schemas;
    for (const char* s : kSchemas) {
        schemas += std::string(schemas.empty() ? "" : ", ") + s;
        connection->ExecuteScript(std::string("grant usage on schema ") + s + " to public");
        connection->ExecuteScript(
            std::string("grant select, insert, update, delete on all tables in schema ") + s +
            " to orbis_user");
        connection->ExecuteScript(std::string("grant usage, select on all sequences in schema ") + s +
                                  " to orbis_user");
    }
    // The role passwords' hashes stay out of reach: only the checking function reads them.
    connection->ExecuteScript("revoke all on orbis.senha_papel from orbis_user");
    connection->ExecuteScript("alter database " + options.databaseName + " set search_path = " + schemas +
                              ", public");
    connection->ExecuteScript("commit");
    return {target.server, {}, {}};
}

} // namespace

bool IsPlainIdentifier(const std::string& name) {
    // Role and database names also have a length limit on the server.
    return name.size() < 60 && db::IsPlainIdentifier(name);
}

std::string SchemaDirectory(db::Engine engine) {
    // Beside the program that runs, wherever it is installed (or in the build tree).
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe");
    const std::filesystem::path schemas = program.parent_path() / CTB_ERP_SCHEMA_FROM_BINDIR;
    return (schemas / (engine == db::Engine::SQLite ? "sqlite" : "postgresql")).lexically_normal().string();
}

db::ConnectionSettings CreateErpDatabase(const CreateOptions& options) {
    if (options.admin.server.rfind("sqlite:", 0) == 0)
        return CreateOnSqlite(options);
    return CreateOnPostgres(options);
}

void AnalyzeDatabase(db::Connection& admin) {
    // A fresh load has no statistics at all: SQLite then takes every index for as selective as any other
    // and PostgreSQL any equality or period for one that keeps half a per cent of the rows, and both plan
    // for data that is not there. Vacuum also sets PostgreSQL's visibility map, without which an index that
    // covers a statement still sends it to the table for every row.
    admin.ExecuteScript(admin.engine() == db::Engine::SQLite ? "analyze" : "vacuum analyze");
}

db::ConnectionSettings SettingsFor(const db::ConnectionSettings& database, const ErpUser& user) {
    return {database.server, user.name, user.password};
}

} // namespace erp
