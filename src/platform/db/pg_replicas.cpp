#include <libpq-fe.h>

#include <string>

#include "engine_parts.h"

namespace db {

// Where the primary inserts its next record: every commit before now is behind it, also one whose log
// the primary has not yet written out (commits that do not wait for the disk).
std::string PgReplayPosition(Connection& primary) {
    return primary.Execute("select pg_current_wal_insert_lsn()::text", {}).rows.at(0).at(0).AsString();
}

Connection::ReplicaProgress PgReplicaProgressAt(Connection& replica, const std::string& position) {
    const ResultSet state =
        replica.Execute("select case when pg_is_in_recovery() then 1 else 0 end, "
                        "case when pg_last_wal_replay_lsn() >= cast(:position as pg_lsn) then 1 else 0 end",
                        {Value(position)});
    return {state.rows.at(0).at(0).AsInteger() == 1, state.rows.at(0).at(1).AsInteger() == 1};
}

// Host, port and database of a SERVER NAME text; whatever else it holds stays out of the log.
std::string PgServerNameForLog(const std::string& server) {
    const std::string prefix = "postgresql:";
    if (server.rfind(prefix, 0) != 0)
        return "(SERVER NAME que não é \"postgresql:...\")";
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(server.substr(prefix.size()).c_str(), &error);
    PQfreemem(error);
    if (!options)
        return "(SERVER NAME inválido)";
    std::string name;
    for (PQconninfoOption* o = options; o->keyword; ++o)
        for (const char* shown : {"host", "hostaddr", "port", "dbname"})
            if (o->val && std::string(o->keyword) == shown)
                name += (name.empty() ? "" : " ") + std::string(shown) + "=" + o->val;
    PQconninfoFree(options);
    return name.empty() ? "(servidor padrão)" : name;
}

} // namespace db
