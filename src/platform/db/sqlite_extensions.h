#pragma once

#include <functional>
#include <map>
#include <string>

#include "connection.h"
#include "export.h"

struct sqlite3;

namespace db {

// What a SQLite connection keeps for its database session (the server-side session state a server
// engine would keep): the logged-in user and named session variables.
struct SqliteSessionState {
    std::string userName;
    std::map<std::string, std::string> variables;
};

// The session variable that holds the role the session has taken on; a sibling connection takes on
// the same one (see Connection::OpenSibling).
inline constexpr const char* kSqliteRoleVariable = "role";

// Run on every new SQLite connection after its schema files are attached: registers the functions
// that stand in for server-side routines, and may refuse the login by throwing db::Error. The state
// lives as long as the connection.
using SqliteInitializer =
    std::function<void(sqlite3* raw, SqliteSessionState& state, const ConnectionSettings& settings)>;

CTBDB_EXPORT void AddSqliteInitializer(const std::string& name, SqliteInitializer initializer);

} // namespace db
