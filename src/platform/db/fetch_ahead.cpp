#include "fetch_ahead.h"

#include "database.h"
#include "error.h"
#include "session.h"

namespace db {

namespace {

std::unique_ptr<Connection> SiblingOf(Connection& connection) {
    if (connection.InTransaction())
        return nullptr;
    try {
        return connection.OpenSibling();
    } catch (const Error&) {
        // Too many sessions, say: the caller goes on without a second one.
        return nullptr;
    }
}

Connection* ConnectionOf(const Query& query) {
    Database* database = Session::Default().FindDatabase(query.DatabaseName());
    return database && database->Connected() ? &database->GetConnection() : nullptr;
}

} // namespace

FetchAhead::FetchAhead(Query& query) {
    if (Connection* connection = ConnectionOf(query)) {
        sibling_ = SiblingOf(*connection);
        if (sibling_)
            Start(query.Text(), query.ParamValues());
    }
}

FetchAhead::FetchAhead(Connection& connection, std::string text, std::vector<Value> values)
    : sibling_(SiblingOf(connection)) {
    if (sibling_)
        Start(std::move(text), std::move(values));
}

FetchAhead::FetchAhead(std::unique_ptr<Connection> sibling, std::string text, std::vector<Value> values)
    : sibling_(std::move(sibling)) {
    if (sibling_)
        Start(std::move(text), std::move(values));
}

// A cancel that comes before the statement has started would be lost on the server (nothing runs yet):
// the flag stops it from starting, and the destructor repeats the request until the statement is over.
void FetchAhead::Start(std::string text, std::vector<Value> values) {
    rows_ = std::async(std::launch::async, [connection = sibling_.get(), cancelled = cancelled_,
                                            text = std::move(text), values = std::move(values)] {
        if (cancelled->load())
            throw Error("ERROR:  canceling statement due to user request");
        return connection->Execute(text, values);
    });
}

FetchAhead::~FetchAhead() {
    if (!rows_.valid())
        return;
    cancelled_->store(true);
    do
        sibling_->Cancel();
    while (rows_.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready);
}

void FetchAhead::Wait() const {
    if (rows_.valid())
        rows_.wait();
}

void FetchAhead::Cancel() {
    cancelled_->store(true);
    if (sibling_)
        sibling_->Cancel();
}

void FetchAhead::OpenInto(Query& target) {
    if (rows_.valid())
        target.OpenWith(rows_.get());
    else
        target.Open();
}

} // namespace db
