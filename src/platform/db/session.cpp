#include "session.h"

#include <algorithm>
#include <atomic>

#include "database.h"
#include "error.h"
#include "sql_tokenizer.h"

namespace db {

Session::Session() = default;

Session::~Session() {
    // Components outliving their session must not reach back into it.
    databases_.clear();
}

Session& Session::Default() {
    static Session session;
    return session;
}

Handle Session::Connect(const ConnectionSettings& settings) {
    return Adopt(OpenConnection(settings));
}

Handle Session::Adopt(std::unique_ptr<Connection> connection) {
    if (!connection)
        throw Error("No connection to adopt");
    // A number no session of the process gave before, not the connection's address: a freed handle stays
    // invalid even when a later connection lands at the same address.
    static std::atomic<Handle> next{1};
    Handle handle = next++;
    connections_.emplace(handle, std::move(connection));
    return handle;
}

void Session::Disconnect(Handle handle) {
    auto it = connections_.find(handle);
    if (it == connections_.end())
        throw Error("Invalid database handle");
    connections_.erase(it);
}

bool Session::Owns(Handle handle) const {
    return connections_.count(handle) != 0;
}

Connection& Session::Get(Handle handle) const {
    auto it = connections_.find(handle);
    if (it == connections_.end())
        throw Error("Invalid database handle");
    return *it->second;
}

void Session::RegisterDatabase(Database* database) {
    databases_.push_back(database);
}

void Session::UnregisterDatabase(Database* database) {
    databases_.erase(std::remove(databases_.begin(), databases_.end(), database), databases_.end());
}

Database* Session::FindDatabase(const std::string& alias) const {
    for (Database* d : databases_)
        if (!d->AliasName().empty() && EqualsNoCase(d->AliasName(), alias))
            return d;
    return nullptr;
}

} // namespace db
