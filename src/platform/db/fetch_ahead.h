#pragma once

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "connection.h"
#include "export.h"
#include "query.h"

namespace db {

// A query that opts in to being fetched ahead: its statement runs on a second connection of its
// database's login, on a thread of its own, while the caller goes on with other statements on the
// first; OpenInto then opens a query on the rows fetched. The results and the errors are those of
// opening the query there and then: an error of the statement comes out of OpenInto, and when the
// caller never gets that far the rows are dropped unseen.
//
// A second connection cannot see an open transaction's changes, so inside one, or when the server
// refuses a second connection, nothing is fetched ahead and OpenInto opens the query the usual way.
// Variables of the database session (the current company, the language) do not reach the second
// connection: only statements that take everything they need through parameters opt in.
class CTBDB_EXPORT FetchAhead {
public:
    // Starts fetching `query` as it stands now (text and parameter values); the query is not touched.
    explicit FetchAhead(Query& query);
    // The same for a statement of `connection` given as text and values (see Query::ParamValues), for a
    // caller on another thread than the queries': only the connection is touched.
    FetchAhead(Connection& connection, std::string text, std::vector<Value> values);
    // The same on a second connection the caller opened (see SharedSnapshot), which it hands over; with
    // none, nothing is fetched ahead.
    FetchAhead(std::unique_ptr<Connection> sibling, std::string text, std::vector<Value> values);
    // Stops a fetch nobody took (its rows would be dropped unseen) and waits for it, so that no thread
    // outlives the connection it uses.
    ~FetchAhead();
    FetchAhead(const FetchAhead&) = delete;
    FetchAhead& operator=(const FetchAhead&) = delete;

    // True when the statement is being fetched on a second connection.
    bool Ahead() const { return rows_.valid(); }
    // Opens `target`, which holds the same statement and parameter values, on the rows fetched ahead,
    // or by itself when nothing was fetched ahead. Once only.
    void OpenInto(Query& target);
    // Blocks until the rows fetched ahead (or the statement's error) are there, so that OpenInto then
    // returns at once. May run on another thread than the rest, but not at the same time as OpenInto.
    void Wait() const;
    // Stops the statement on the second connection (see Connection::Cancel); from any thread while this
    // object exists. OpenInto then throws the engine's error.
    void Cancel();
    // The second connection, or null when nothing is fetched ahead.
    Connection* Sibling() const { return sibling_.get(); }

private:
    void Start(std::string text, std::vector<Value> values);

    std::shared_ptr<std::atomic<bool>> cancelled_ = std::make_shared<std::atomic<bool>>(false);
    std::unique_ptr<Connection> sibling_;
    // Declared after the connection it uses, so that it is waited for before that connection closes.
    std::future<ResultSet> rows_;
};

} // namespace db
