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
            rows_ = std::async(std::launch::async,
                               [connection = sibling_.get(), text = query.Text(),
                                values = query.ParamValues()] { return connection->Execute(text, values); });
    }
}

FetchAhead::FetchAhead(Connection& connection, std::string text, std::vector<Value> values)
    : sibling_(SiblingOf(connection)) {
    if (sibling_)
        rows_ = std::async(std::launch::async,
                           [connection = sibling_.get(), text = std::move(text), values = std::move(values)] {
                               return connection->Execute(text, values);
                           });
}

FetchAhead::~FetchAhead() {
    if (rows_.valid()) {
        sibling_->Cancel();
        rows_.wait();
    }
}

void FetchAhead::Wait() const {
    if (rows_.valid())
        rows_.wait();
}

void FetchAhead::Cancel() {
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
