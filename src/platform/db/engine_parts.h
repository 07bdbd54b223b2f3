#pragma once

// What each engine does its own way, written once per engine in its own files and reached only through
// the members of its connection. Internal to the database layer.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "connection.h"

namespace db {

// The two engines' connections, as the factory opens them.
std::unique_ptr<Connection> OpenSqliteConnection(const ConnectionSettings& settings,
                                                 const std::atomic<bool>* stop);
std::unique_ptr<Connection> OpenPgConnection(const ConnectionSettings& settings,
                                             const std::atomic<bool>* stop);

// Opens `count` connections by `open`, a few at once on threads of their own (the time of a login is
// partly waiting for the server); those refused with db::Error are left out (connection.cpp).
std::vector<std::unique_ptr<Connection>>
OpenInParallel(std::size_t count, const std::function<std::unique_ptr<Connection>()>& open);

// Ends the connection's transaction, if the connection is still there to end it (connection.cpp).
void RollBack(Connection& connection) noexcept;

// pg_transactions.cpp
void PgBeginSnapshotRead(Connection& connection);
Connection::SharedRead PgBeginSharedRead(Connection& connection, std::size_t siblings);
void PgRunAsOneUnit(Connection& connection, const std::vector<std::string>& statements);

// sqlite_transactions.cpp
void SqliteBeginSnapshotRead(Connection& connection);
Connection::SharedRead SqliteBeginSharedRead(Connection& connection, std::size_t siblings);
void SqliteRunAsOneUnit(Connection& connection, const std::vector<std::string>& statements);

// pg_server_cursor.cpp
std::unique_ptr<RowCursor> OpenPgServerCursor(Connection& connection, const std::string& sql,
                                              const std::vector<Value>& params);

// pg_replicas.cpp
std::string PgReplayPosition(Connection& primary);
Connection::ReplicaProgress PgReplicaProgressAt(Connection& replica, const std::string& position);
std::string PgServerNameForLog(const std::string& server);

} // namespace db
