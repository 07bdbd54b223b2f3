#pragma once

#include <libpq-fe.h>

#include <atomic>

namespace db {

// Opens a server session as PQconnectdbParams does (the same keys and values, the same "connect_timeout"),
// but looks at `stop` while it waits for the server, several times a second: once it is set the attempt
// is given up and a db::Error thrown. A server that accepts the connection and then never answers, or a
// host that drops the packets, keeps a user's "Cancelar" working.
PGconn* ConnectUntilStopped(const char* const* keys, const char* const* values,
                            const std::atomic<bool>& stop);

} // namespace db
