#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "connection.h"
#include "export.h"

namespace db {

class Database;

// An opaque number that names one open connection of a session; never reused within the process.
using Handle = std::uintptr_t;

// Owner of the open connections of a process (the registry of handles) and of the alias table through
// which datasets find their database component. One default session per process.
class CTBDB_EXPORT Session {
public:
    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    static Session& Default();

    Handle Connect(const ConnectionSettings& settings);
    // Adopts a connection opened elsewhere (tests, the ERP stand-in's tools).
    Handle Adopt(std::unique_ptr<Connection> connection);
    void Disconnect(Handle handle);
    bool Owns(Handle handle) const;
    // Throws db::Error when the handle is not one of this session's.
    Connection& Get(Handle handle) const;

    void RegisterDatabase(Database* database);
    void UnregisterDatabase(Database* database);
    // Alias names match without regard to case; null when no component publishes the alias.
    Database* FindDatabase(const std::string& alias) const;

private:
    std::map<Handle, std::unique_ptr<Connection>> connections_;
    std::vector<Database*> databases_;
};

} // namespace db
