/*
 * Picks the engine by the prefix of settings.server and passes settings and stop on unchanged; any
 * other text throws.
 */
#include "connection.h"
#include "engine_parts.h"
#include "error.h"

namespace db {

std::unique_ptr<Connection> OpenConnection(const ConnectionSettings& settings,
                                           const std::atomic<bool>* stop) {
    // Searching back from 0 can match only at the start, and case counts: "SQLite:" is refused.
    if (settings.server.rfind("sqlite:", 0) == 0)
        return OpenSqliteConnection(settings, stop);
    if (settings.server.rfind("postgresql:", 0) == 0)
        return OpenPgConnection(settings, stop);
    throw Error(
        "Unknown kind of database server; SERVER NAME must begin with \"sqlite:\" or \"postgresql:\"");
}

} // namespace db
