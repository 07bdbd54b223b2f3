#pragma once

#include <functional>
#include <memory>
#include <string>

#include "connection.h"
#include "export.h"

namespace db {

// Reports read on a replica of the server when the installation names some: CTB_REPORT_SERVERS, one or
// more SERVER NAME texts ("postgresql:host=... port=..."; the dbname of the host's connection unless
// given) separated by "|". A replica serves only once it has replayed the primary's log up to the
// primary's position when the report was asked for, so that a report sees every posting committed
// before it; it is waited for up to CTB_REPORT_REPLICA_WAIT seconds (2 unless set, 0 for not at all),
// over all replicas together, and otherwise the primary serves. Which server served, and why, goes to
// the log (the process's standard error, as the host's log and the unattended runs show it).
struct CTBDB_EXPORT Replica {
    std::unique_ptr<Connection> connection;
    // The server as the log names it: host, port and database, never a login.
    std::string name;
};

// A caught-up replica of `primary` with its login and role, or none: no replica is set, the engine has
// none, the caller has a transaction open (its own changes are on the primary only), or no replica
// answers and catches up in time. `what` names the report in the log. Errors of the replicas are logged,
// never thrown: the primary serves instead. A report stopped during the wait stops once the wait is
// over, at its first statement (the wait is short and runs no statement that stopping could reach).
CTBDB_EXPORT Replica OpenCaughtUpReplica(Connection& primary, const std::string& what);

// The one choice of where a report reads: `read` runs with a caught-up replica of `primary` (see above)
// when there is one, else with none (the caller reads on the primary). Should the replica fail during
// the read (gone, or a statement cancelled by its own replay), the log says so in `what`'s words and
// `retried`'s (how the caller goes on), the replica goes, and `read` runs again with none: the caller
// reads again on the primary, from the start. `read` may keep the replica's connection (moving it out).
// The waits (for the replicas, and for a failed one to close) run through `await`, as the caller's
// other waits do; `beforeRetry` runs before the second read.
struct CTBDB_EXPORT ReplicaReading {
    std::function<void(const std::function<void()>&)> await;
    std::function<void()> beforeRetry;
};
CTBDB_EXPORT void
ReadOnReplicaElsePrimary(Connection& primary, const std::string& what, const std::string& retried,
                         const std::function<void(std::unique_ptr<Connection>& replica)>& read,
                         const ReplicaReading& how = {});

// A line of the log. Tests hear it through SetReportLog (null: back to standard error).
CTBDB_EXPORT void ReportLog(const std::string& line);
CTBDB_EXPORT void SetReportLog(std::function<void(const std::string&)> sink);

} // namespace db
