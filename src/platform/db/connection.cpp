#include "connection.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#include "engine_parts.h"
#include "error.h"
#include "platform/config/settings.h"
#include "platform/text/plain_number.h"

namespace db {

namespace {

bool IsPlainName(const std::string& name) {
    if (name.empty() || (name[0] >= '0' && name[0] <= '9'))
        return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; });
}

} // namespace

// Converts seconds to whole milliseconds: 0.25 gives 250, while 0.0001 would round to 0 and is
// lifted to 1, so the result is never zero.
std::chrono::milliseconds LockTimeout() {
    constexpr const char* kKey = "CTB_LOCK_TIMEOUT";
    std::string text;
    try {
        text = config::Setting(kKey);
    } catch (const std::exception& e) {
        throw Error(e.what());
    }
    if (text.empty())
        return std::chrono::seconds(10);
    // A day is already far beyond any wait a person sits through; the bound keeps the milliseconds in range.
    const std::optional<double> seconds = plain_number::Parse(text);
    if (!seconds || !std::isfinite(*seconds) || *seconds <= 0 || *seconds > 86400)
        throw Error(std::string(kKey) + " must be a number of seconds greater than zero, not \"" + text +
                    "\"");
    return std::chrono::milliseconds(std::max<long long>(1, std::llround(*seconds * 1000)));
}

std::vector<std::unique_ptr<Connection>> Connection::OpenSiblings(std::size_t count) const {
    std::vector<std::unique_ptr<Connection>> siblings;
    for (std::size_t i = 0; i < count; ++i) {
        try {
            siblings.push_back(OpenSibling());
        } catch (const Error&) {
            // The server takes no more sessions: the caller makes do with those it has.
            break;
        }
    }
    return siblings;
}

namespace {

// Logins at once. The server engine's client library derives each login's password key in four thousand
// rounds, each taking the crypto library's one lock for the process, so that logins at the same time
// spin on it. For the fifteen further sessions of a report run: all at once 62 ms, and the run's whole
// client 0.85 s of processor time; four at once 51 ms and 0.21 s; one after the other 66 ms and 0.07 s
// (on a client of few cores the spinning would cost the time itself).
constexpr std::size_t kLoginsAtOnce = 4;

} // namespace

std::vector<std::unique_ptr<Connection>>
OpenInParallel(std::size_t count, const std::function<std::unique_ptr<Connection>()>& open) {
    std::vector<std::unique_ptr<Connection>> opened(count);
    std::vector<std::thread> openers;
    std::atomic<std::size_t> next{0};
    for (std::size_t t = 0; t < std::min(count, kLoginsAtOnce); ++t)
        openers.emplace_back([&] {
            for (std::size_t i = next++; i < count; i = next++) {
                try {
                    opened[i] = open();
                } catch (const Error&) {
                    // Refused (too many sessions, say): one fewer.
                }
            }
        });
    for (std::thread& opener : openers)
        opener.join();
    std::erase(opened, nullptr);
    return opened;
}

std::unique_ptr<Connection> Connection::OpenSiblingOn(const std::string&) const {
    throw Error("This kind of database has no other server to read from");
}

void RollBack(Connection& connection) noexcept {
    try {
        connection.ExecuteScript("rollback");
    } catch (const Error&) {
        // The connection is gone, and its transaction with it.
    }
}

std::string Connection::ReplayPosition() {
    throw Error("This kind of database has no replicas");
}

Connection::ReplicaProgress Connection::ReplicaProgressAt(const std::string&) {
    throw Error("This kind of database has no replicas");
}

std::string Connection::ServerNameForLog(const std::string&) const {
    return "(SERVER NAME de outro tipo de banco de dados)";
}

// Splits at the first dot only: "a.b.c" leaves "b.c" as the second part, which fails because of
// its dot. An empty part, as in ".b", fails too.
bool IsPlainIdentifier(const std::string& name, bool allowSchema) {
    std::size_t dot = name.find('.');
    if (dot == std::string::npos)
        return IsPlainName(name);
    return allowSchema && IsPlainName(name.substr(0, dot)) && IsPlainName(name.substr(dot + 1));
}

void CheckCopyArguments(const std::string& table, const std::vector<std::string>& columns,
                        const std::vector<std::vector<Value>>& rows) {
    if (!IsPlainIdentifier(table, true))
        throw Error("Bulk copy: '" + table + "' is not a plain table name");
    if (columns.empty())
        throw Error("Bulk copy into " + table + ": no columns");
    for (const std::string& c : columns)
        if (!IsPlainIdentifier(c))
            throw Error("Bulk copy into " + table + ": '" + c + "' is not a plain column name");
    // Every row is checked before the caller sends anything, so a short last row stops the copy
    // ahead of its first insert.
    for (const auto& row : rows)
        if (row.size() != columns.size())
            throw Error("Bulk copy into " + table + ": a row has " + std::to_string(row.size()) +
                        " values for " + std::to_string(columns.size()) + " columns");
}

Connection::InUse::InUse(const Connection& connection) : connection_(connection) {
    // The mutex covers this bookkeeping, not the statement, so a second thread is refused at once
    // instead of waiting. After a throw here the destructor never runs, so depth_ must still be
    // unchanged at that point.
    std::lock_guard lock(connection.useMutex_);
    const std::thread::id self = std::this_thread::get_id();
    if (connection.depth_ > 0 && connection.user_ != self) {
        ++connection.refused_;
        throw Error("A conexão com o banco de dados está ocupada com outra operação em andamento; aguarde "
                    "o fim dela e tente novamente.");
    }
    connection.user_ = self;
    ++connection.depth_;
}

Connection::InUse::~InUse() {
    std::lock_guard lock(connection_.useMutex_);
    if (--connection_.depth_ == 0)
        connection_.user_ = std::thread::id();
}

void Connection::CopyRows(const std::string& table, const std::vector<std::string>& columns,
                          const std::vector<std::vector<Value>>& rows) {
    // Must precede the division below, as it rejects an empty column list. With 3 columns a
    // statement takes 400 / 3 = 133 rows, so 300 rows go out as 133, 133 and 34.
    CheckCopyArguments(table, columns, rows);
    // A few hundred parameters per statement: larger statements cost more to parse than they save.
    const std::size_t perStatement = std::max<std::size_t>(1, 400 / columns.size());
    std::string head = "insert into " + table + " (";
    for (std::size_t i = 0; i < columns.size(); ++i)
        head += (i ? ", " : "") + columns[i];
    head += ") values ";
    std::string sql;
    std::size_t sqlRows = 0;
    std::vector<Value> values;
    for (std::size_t at = 0; at < rows.size(); at += perStatement) {
        std::size_t n = std::min(perStatement, rows.size() - at);
        // The text depends only on the row count, so full batches reuse it and a shorter last one
        // rebuilds it.
        if (n != sqlRows) {
            sql = head;
            std::size_t p = 1;
            for (std::size_t r = 0; r < n; ++r) {
                sql += r ? ", (" : "(";
                // Numbering runs on across rows to keep every name distinct and in step with
                // values: two rows of two columns give (:1, :2), (:3, :4).
                for (std::size_t i = 0; i < columns.size(); ++i)
                    sql += (i ? ", :" : ":") + std::to_string(p++);
                sql += ")";
            }
            sqlRows = n;
        }
        values.clear();
        for (std::size_t r = at; r < at + n; ++r)
            values.insert(values.end(), rows[r].begin(), rows[r].end());
        Execute(sql, values);
    }
}

} // namespace db
