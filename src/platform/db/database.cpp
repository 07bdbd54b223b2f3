/*
 * Ties a parameter list, a session handle and the open queries together. A handle is either lent
 * through AttachHandle or obtained by Open, which GetConnection calls on demand; ownsConnection_
 * records which, and decides whether closing also disconnects. Queries are closed before the
 * handle is given up.
 */
#include "database.h"

#include <algorithm>

#include "error.h"
#include "query.h"
#include "sql_tokenizer.h"

namespace db {

namespace {
const char* const kOpenDatabase = "Cannot perform this operation on an open database";
}

Database::Database(std::string aliasName, Session& session) : session_(session), alias_(std::move(aliasName)) {
    session_.RegisterDatabase(this);
}

Database::~Database() {
    CloseDataSets();
    // Loops over a copy, because a query may unregister itself meanwhile and change datasets_.
    for (Query* q : std::vector<Query*>(datasets_))
        q->DetachFromDatabase();
    if (handle_ != 0 && ownsConnection_ && session_.Owns(handle_))
        session_.Disconnect(handle_);
    session_.UnregisterDatabase(this);
}

void Database::SetParams(std::vector<std::string> lines) {
    if (Connected())
        throw Error(kOpenDatabase);
    params_ = std::move(lines);
}

void Database::SetParamsText(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // CR LF counts as one line end, so "A=1\r\nB=2\r\n" gives two lines; a blank line in
        // between is kept as an empty entry.
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            line += c;
        }
    }
    if (!line.empty())
        lines.push_back(line);
    SetParams(std::move(lines));
}

std::optional<std::string> Database::Param(const std::string& name) const {
    for (const std::string& line : params_) {
        // Only the first '=' separates, so "SERVER NAME=postgresql:host=x" yields
        // "postgresql:host=x". A line without one is all name, with an empty value.
        std::size_t eq = line.find('=');
        std::string key = eq == std::string::npos ? line : line.substr(0, eq);
        if (EqualsNoCase(key, name))
            return eq == std::string::npos ? std::string() : line.substr(eq + 1);
    }
    return std::nullopt;
}

void Database::AttachHandle(Handle handle) {
    if (Connected())
        throw Error(kOpenDatabase);
    session_.Get(handle); // refuses a handle of another session
    handle_ = handle;
    ownsConnection_ = false;
}

void Database::DetachHandle() {
    if (handle_ == 0)
        return;
    // An own connection has to go through Close, since forgetting its handle here would leave it
    // open with nobody to end it.
    if (ownsConnection_)
        throw Error("The database is not attached to a handle");
    CloseDataSets();
    handle_ = 0;
}

void Database::Open() {
    if (Connected())
        return;
    ConnectionSettings settings;
    settings.server = Param("SERVER NAME").value_or("");
    settings.userName = Param("USER NAME").value_or("");
    settings.password = Param("PASSWORD").value_or("");
    if (settings.server.empty())
        throw Error("Database " + alias_ + ": no SERVER NAME parameter to connect with");
    handle_ = session_.Connect(settings);
    // Both fields are set before the event, so a handler that calls GetConnection gets this
    // connection and does not re-enter Open.
    ownsConnection_ = true;
    // A failure here leaves the connection open, as the statements after the failing one simply don't run.
    if (AfterConnect)
        AfterConnect(*this);
}

void Database::Close() {
    CloseDataSets();
    if (handle_ == 0)
        return;
    Handle h = handle_;
    bool own = ownsConnection_;
    // The state is cleared before disconnecting, so the component already counts as closed even if
    // Disconnect throws.
    handle_ = 0;
    ownsConnection_ = false;
    if (own && session_.Owns(h))
        session_.Disconnect(h);
}

void Database::CloseDataSets() {
    for (Query* q : std::vector<Query*>(datasets_))
        if (q->Active())
            q->Close();
}

Connection& Database::GetConnection() {
    if (!Connected())
        Open();
    return session_.Get(handle_);
}

void Database::RegisterDataSet(Query* query) {
    // Registering twice keeps a single entry, so one UnregisterDataSet is enough.
    if (std::find(datasets_.begin(), datasets_.end(), query) == datasets_.end())
        datasets_.push_back(query);
}

void Database::UnregisterDataSet(Query* query) {
    datasets_.erase(std::remove(datasets_.begin(), datasets_.end(), query), datasets_.end());
}

} // namespace db
