#include "fetch_ahead.h"

#include "database.h"
#include "error.h"
#include "session.h"

namespace db {

namespace {

std::unique_ptr<Connection> SiblingOf(const Query& query) {
    Database* database = Session::Default().FindDatabase(query.DatabaseName());
    if (!database || !database->Connected() || database->GetConnection().InTransaction())
        return nullptr;
    try {
        return database->GetConnection().OpenSibling();
    } catch (const Error&) {
        // Too many sessions, say: the caller goes on without a second one.
        return nullptr;
    }
}

} // namespace

FetchAhead::FetchAhead(Query& query) : sibling_(SiblingOf(query)) {
    if (!sibling_)
        return;
    rows_ = std::async(std::launch::async,
                       [connection = sibling_.get(), text = query.Text(), values = query.ParamValues()] {
                           return connection->Execute(text, values);
                       });
}

FetchAhead::~FetchAhead() {
    if (rows_.valid())
        rows_.wait();
}

void FetchAhead::OpenInto(Query& target) {
    if (rows_.valid())
        target.OpenWith(rows_.get());
    else
        target.Open();
}

} // namespace db
