#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <libpq-fe.h>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>

#include "connection.h"
#include "engine_parts.h"
#include "error.h"
#include "pg_connect.h"
#include "platform/text/plain_number.h"
#include "sql_tokenizer.h"

namespace db {

namespace {

// Type OIDs of the server's catalogue that the layer maps.
enum : Oid {
    kBool = 16,
    kBytea = 17,
    kInt8 = 20,
    kInt2 = 21,
    kInt4 = 23,
    kOid = 26,
    kFloat4 = 700,
    kFloat8 = 701,
    kDate = 1082,
    kTime = 1083,
    kTimestamp = 1114,
    kTimestampTz = 1184,
    kNumeric = 1700
};

FieldType TypeOf(Oid oid) {
    switch (oid) {
    case kBool:
    case kInt8:
    case kInt2:
    case kInt4:
    case kOid:
        return FieldType::Integer;
    case kFloat4:
    case kFloat8:
    case kNumeric:
        return FieldType::Float;
    case kDate:
    case kTime:
    case kTimestamp:
    case kTimestampTz:
        return FieldType::DateTime;
    case kBytea:
        return FieldType::Blob;
    default:
        return FieldType::String;
    }
}

// The server writes reals and numerics with a "." whatever the client's locale; besides digits it may
// send the special values of float and numeric.
double ServerReal(const char* text) {
    if (std::optional<double> v = plain_number::Parse(text))
        return *v;
    std::string_view t(text);
    if (t == "NaN")
        return std::numeric_limits<double>::quiet_NaN();
    if (t == "Infinity")
        return std::numeric_limits<double>::infinity();
    if (t == "-Infinity")
        return -std::numeric_limits<double>::infinity();
    throw Error(std::string("Cannot read the server's number \"") + text + "\"");
}

Value ReadValue(const PGresult* r, int row, int col, Oid oid) {
    if (PQgetisnull(r, row, col))
        return Value();
    const char* text = PQgetvalue(r, row, col);
    switch (oid) {
    case kBool:
        return Value(static_cast<std::int64_t>(text[0] == 't' ? 1 : 0));
    case kInt8:
    case kInt2:
    case kInt4:
    case kOid:
        return Value(static_cast<std::int64_t>(std::strtoll(text, nullptr, 10)));
    case kFloat4:
    case kFloat8:
    case kNumeric:
        return Value(ServerReal(text));
    case kDate:
    case kTimestamp:
        return Value(DateTimeFromIso(std::string(text, std::strlen(text) >= 23 ? 23 : std::strlen(text))));
    case kTimestampTz: {
        // The zone suffix is dropped: the session's local time is what the platform shows.
        std::string t(text);
        std::size_t zone = t.find_first_of("+-", 19);
        return Value(DateTimeFromIso(t.substr(0, zone)));
    }
    case kTime:
        return Value(DateTime{DateTimeFromIso(std::string("1899-12-30 ") + text).days});
    case kBytea: {
        size_t length = 0;
        unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &length);
        if (!raw)
            throw Error("Cannot decode a binary value");
        Bytes bytes(raw, raw + length);
        PQfreemem(raw);
        return Value(std::move(bytes));
    }
    default:
        return Value(std::string(text, static_cast<std::size_t>(PQgetlength(r, row, col))));
    }
}

// The shortest text that reads back as the same double: 0.1 goes to the server as 0.1, not as
// 0.10000000000000001, so numeric arithmetic (and its rounding of halves) sees the decimal the caller
// meant, as SQLite's decimal-aware rounding does.
std::string FormatReal(double v) {
    if (std::isnan(v))
        return "NaN";
    if (std::isinf(v))
        return v < 0 ? "-Infinity" : "Infinity";
    return plain_number::Shortest(v);
}

// One value as a field of COPY's text format: \N for null; backslash, tab, newline and carriage
// return escaped so that no value can end its field or row early.
void AppendCopyField(std::string& out, const Value& v) {
    switch (v.data().index()) {
    case 0:
        out += "\\N";
        return;
    case 1:
        out += std::to_string(std::get<std::int64_t>(v.data()));
        return;
    case 2:
        out += FormatReal(std::get<double>(v.data()));
        return;
    case 3:
        for (char c : std::get<std::string>(v.data())) {
            switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
            }
        }
        return;
    case 4:
        out += DateTimeToIso(std::get<DateTime>(v.data()));
        return;
    case 5: {
        // bytea's hex form; its leading backslash is itself escaped for the text format.
        static const char* hex = "0123456789abcdef";
        out += "\\\\x";
        for (unsigned char b : std::get<Bytes>(v.data())) {
            out += hex[b >> 4];
            out += hex[b & 15];
        }
        return;
    }
    }
}

struct ResultDeleter {
    void operator()(PGresult* r) const { PQclear(r); }
};
using ResultPtr = std::unique_ptr<PGresult, ResultDeleter>;

std::string ReplaceAll(std::string text, const std::string& what, const std::string& with) {
    if (what.empty())
        return text;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

std::string Trim(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

// The server's own text for a statement it stopped at the client's request, for one the client stopped.
constexpr const char* kCanceledByUser = "ERROR:  canceling statement due to user request";

class PgConnection final : public Connection {
public:
    explicit PgConnection(const ConnectionSettings& settings, const std::atomic<bool>* stop = nullptr)
        : settings_(settings) {
        // Read before connecting: a wrong setting is told without a session left behind.
        const std::chrono::milliseconds lockTimeout = LockTimeout();
        std::string conninfo = settings.server.substr(std::string("postgresql:").size());
        char* parseError = nullptr;
        PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), &parseError);
        if (!options) {
            std::string message = parseError ? parseError : "invalid connection string";
            PQfreemem(parseError);
            throw Error(Trim(message));
        }
        std::vector<const char*> keys, values;
        for (PQconninfoOption* o = options; o->keyword; ++o) {
            // User and password come only from their own settings, never from the server text.
            if (!o->val || !std::strcmp(o->keyword, "user") || !std::strcmp(o->keyword, "password"))
                continue;
            keys.push_back(o->keyword);
            values.push_back(o->val);
        }
        if (!settings.userName.empty()) {
            keys.push_back("user");
            values.push_back(settings.userName.c_str());
        }
        if (!settings.password.empty()) {
            keys.push_back("password");
            values.push_back(settings.password.c_str());
        }
        keys.push_back("client_encoding");
        values.push_back("UTF8");
        keys.push_back("application_name");
        values.push_back("ctb003");
        keys.push_back(nullptr);
        values.push_back(nullptr);
        try {
            conn_ = stop ? ConnectUntilStopped(keys.data(), values.data(), *stop)
                         : PQconnectdbParams(keys.data(), values.data(), 0);
        } catch (...) {
            PQconninfoFree(options);
            throw;
        }
        PQconninfoFree(options);
        if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
            std::string message = conn_ ? PQerrorMessage(conn_) : "out of memory";
            PQfinish(conn_);
            // Server texts name the user; a message shown on screen must not.
            message = ReplaceAll(message, settings.password, "***");
            message = ReplaceAll(message, "\"" + settings.userName + "\"", "\"***\"");
            throw Error(Trim(message));
        }
        PQsetNoticeProcessor(
            conn_, [](void*, const char*) {}, nullptr);
        // The server's message alone: the text of a statement (with its values), its lines, its caret and
        // the context of the function that ran it stay out of every message the layer gives.
        PQsetErrorVerbosity(conn_, PQERRORS_TERSE);
        PQsetErrorContextVisibility(conn_, PQSHOW_CONTEXT_NEVER);
        user_ = PQuser(conn_);
        // Taken once, here: PQcancel on it is safe from any thread, where the connection itself is not.
        cancel_ = PQgetCancel(conn_);
        // The server would wait for another session's lock without end; the user would see a run that
        // never finishes instead of being told that someone else holds the data.
        try {
            Execute("select set_config('lock_timeout', :ms, false)",
                    {Value(std::to_string(lockTimeout.count()))});
        } catch (...) {
            PQfreeCancel(cancel_);
            PQfinish(conn_);
            throw;
        }
    }

    ~PgConnection() override {
        PQfreeCancel(cancel_);
        PQfinish(conn_);
    }

    Engine engine() const override { return Engine::PostgreSQL; }

    std::unique_ptr<RowCursor> OpenCursor(const std::string& sql, const std::vector<Value>& params) override {
        return OpenPgServerCursor(*this, sql, params);
    }
    // The server never runs a cursor's plan in parallel.
    bool ReadsSmallResultsPlainly() const override { return true; }
    void BeginSnapshotRead() override { PgBeginSnapshotRead(*this); }
    SharedRead BeginSharedRead(std::size_t siblings) override { return PgBeginSharedRead(*this, siblings); }
    void RunAsOneUnit(const std::vector<std::string>& statements) override {
        PgRunAsOneUnit(*this, statements);
    }
    bool CanHaveReplicas() const override { return true; }
    std::string ReplayPosition() override { return PgReplayPosition(*this); }
    ReplicaProgress ReplicaProgressAt(const std::string& position) override {
        return PgReplicaProgressAt(*this, position);
    }
    std::string ServerNameForLog(const std::string& server) const override {
        return PgServerNameForLog(server);
    }
    std::string UserName() const override { return user_; }

    void ExecuteScript(const std::string& sql) override {
        InUse use(*this);
        ResultPtr r(PQexec(conn_, sql.c_str()));
        Check(r.get());
    }

    ResultSet Execute(const std::string& sql, const std::vector<Value>& params) override {
        return Run(sql, params, nullptr);
    }
    void ExecuteRowByRow(const std::string& sql, const std::vector<Value>& params,
                         const RowTaker& take) override {
        Run(sql, params, &take);
    }

private:
    // A statement row by row: into the result, or handed to `take`.
    ResultSet Run(const std::string& sql, const std::vector<Value>& params, const RowTaker* take) {
        InUse use(*this);
        ParsedStatement parsed = ParseStatement(sql);
        std::string text = parsed.Rewrite([](std::size_t i) { return "$" + std::to_string(i + 1); });
        std::size_t n = parsed.names.size();
        std::vector<Oid> types(n, 0);
        std::vector<std::string> texts(n);
        std::vector<const char*> pointers(n, nullptr);
        std::vector<int> lengths(n, 0), formats(n, 0);
        for (std::size_t i = 0; i < n; ++i) {
            const Value& v = i < params.size() ? params[i] : Value();
            switch (v.data().index()) {
            case 0:
                continue;
            case 1:
                types[i] = kInt8;
                texts[i] = std::to_string(std::get<std::int64_t>(v.data()));
                break;
            case 2:
                types[i] = kNumeric;
                texts[i] = FormatReal(std::get<double>(v.data()));
                break;
            case 3:
                texts[i] = std::get<std::string>(v.data());
                break;
            case 4:
                types[i] = kTimestamp;
                texts[i] = DateTimeToIso(std::get<DateTime>(v.data()));
                break;
            case 5: {
                const Bytes& b = std::get<Bytes>(v.data());
                types[i] = kBytea;
                texts[i].assign(b.begin(), b.end());
                formats[i] = 1;
                break;
            }
            }
            pointers[i] = texts[i].data();
            lengths[i] = static_cast<int>(texts[i].size());
        }
        // Row by row: the process holds the result once (as values, never also as the library's copy),
        // and a cancel that comes after the server has sent everything still stops the reading at once.
        cancelRequested_ = false;
        if (!PQsendQueryParams(conn_, text.c_str(), static_cast<int>(n), types.data(), pointers.data(),
                               lengths.data(), formats.data(), 0))
            throw Error(Trim(PQerrorMessage(conn_)));
        PQsetSingleRowMode(conn_);
        ResultSet result;
        std::vector<Oid> oids;
        std::optional<Error> failure;
        std::exception_ptr takerFailed;
        std::uint64_t rowsRead = 0;
        bool stopped = false;
        while (PGresult* next = PQgetResult(conn_)) {
            ResultPtr r(next);
            const ExecStatusType status = PQresultStatus(r.get());
            if (stopped)
                continue; // drained, so that the connection is ready for the next statement
            if ((status == PGRES_SINGLE_TUPLE || status == PGRES_TUPLES_OK) && !failure) {
                const int columns = PQnfields(r.get());
                if (oids.empty() && result.columns.empty())
                    for (int c = 0; c < columns; ++c) {
                        oids.push_back(PQftype(r.get(), c));
                        result.columns.push_back({PQfname(r.get(), c), TypeOf(oids.back())});
                    }
                for (int row = 0; row < PQntuples(r.get()); ++row) {
                    std::vector<Value> values;
                    values.reserve(static_cast<std::size_t>(columns));
                    for (int c = 0; c < columns; ++c)
                        values.push_back(ReadValue(r.get(), row, c, oids[static_cast<std::size_t>(c)]));
                    if (!take)
                        result.rows.push_back(std::move(values));
                    else if (!takerFailed)
                        try {
                            (*take)(result.columns, std::move(values));
                        } catch (...) {
                            takerFailed = std::current_exception();
                        }
                    RowsRead(++rowsRead);
                }
                if (cancelRequested_) {
                    stopped = true;
                    Cancel();
                }
            } else if (status == PGRES_COMMAND_OK || status == PGRES_EMPTY_QUERY) {
                const char* affected = PQcmdTuples(r.get());
                result.rowsAffected = affected && *affected ? std::strtoll(affected, nullptr, 10) : 0;
            } else {
                // The last error is the one told, as for a statement sent whole: a session the server
                // ends says first why, then that the connection is gone.
                try {
                    Check(r.get());
                } catch (const Error& e) {
                    failure = e;
                }
            }
        }
        if (stopped)
            throw Error(kCanceledByUser);
        if (failure)
            throw *failure;
        if (takerFailed)
            std::rethrow_exception(takerFailed);
        return result;
    }

public:
    // COPY ... FROM STDIN in text format. Values travel as escaped data, never as statement text; the
    // statement text holds only the table and column names, which CheckCopyArguments has vetted.
    void CopyRows(const std::string& table, const std::vector<std::string>& columns,
                  const std::vector<std::vector<Value>>& rows) override {
        CheckCopyArguments(table, columns, rows);
        if (rows.empty())
            return;
        InUse use(*this);
        std::string sql = "copy " + table + " (";
        for (std::size_t i = 0; i < columns.size(); ++i)
            sql += (i ? ", " : "") + columns[i];
        sql += ") from stdin";
        ResultPtr start(PQexec(conn_, sql.c_str()));
        if (!start || PQresultStatus(start.get()) != PGRES_COPY_IN) {
            Check(start.get());
            throw Error("The server did not accept a bulk copy into " + table);
        }
        std::string buffer;
        try {
            for (const auto& row : rows) {
                for (std::size_t i = 0; i < row.size(); ++i) {
                    if (i)
                        buffer += '\t';
                    AppendCopyField(buffer, row[i]);
                }
                buffer += '\n';
                if (buffer.size() >= (1u << 20))
                    PutCopyData(buffer);
            }
            PutCopyData(buffer);
        } catch (...) {
            PQputCopyEnd(conn_, "aborted by the client");
            DrainResults();
            throw;
        }
        if (PQputCopyEnd(conn_, nullptr) != 1)
            throw Error(Trim(PQerrorMessage(conn_)));
        ResultPtr end(PQgetResult(conn_));
        DrainResults();
        Check(end.get());
    }

    bool InTransaction() const override { return PQtransactionStatus(conn_) != PQTRANS_IDLE; }

    // Set for the transaction (outside one the setting would not outlast its own statement), and put
    // back as it was. A statement that fails leaves the transaction to be rolled back, and the setting
    // with it.
    ResultSet ExecuteWithoutParallelWorkers(const std::string& sql,
                                            const std::vector<Value>& params) override {
        if (!InTransaction())
            return Execute(sql, params);
        const Value previous =
            Execute("select current_setting('max_parallel_workers_per_gather')", {}).rows.at(0).at(0);
        Execute("select set_config('max_parallel_workers_per_gather', '0', true)", {});
        ResultSet rows = Execute(sql, params);
        Execute("select set_config('max_parallel_workers_per_gather', :previous, true)", {previous});
        return rows;
    }

    // Logs in again with the same settings and takes on the role this session has set (the login is a
    // member of it, or this session could not have set it).
    std::unique_ptr<Connection> OpenSibling() const override { return OpenWithThisRole(settings_); }

    // The role is read once, on this connection; the logins then wait for the server side by side.
    std::vector<std::unique_ptr<Connection>> OpenSiblings(std::size_t count) const override {
        const std::optional<std::string> role = RoleSet();
        return OpenInParallel(count, [&] { return OpenAs(settings_, role); });
    }

    // A replica holds the same roles and passwords as its primary: the same login and role there.
    std::unique_ptr<Connection> OpenSiblingOn(const std::string& server) const override {
        if (server.rfind("postgresql:", 0) != 0)
            throw Error("A replica's SERVER NAME must begin with \"postgresql:\"");
        ConnectionSettings other = settings_;
        other.server = server;
        // Without a database of its own, the replica's is this connection's.
        char* error = nullptr;
        PQconninfoOption* options =
            PQconninfoParse(server.substr(std::string("postgresql:").size()).c_str(), &error);
        PQfreemem(error);
        bool named = false;
        for (PQconninfoOption* o = options; o && o->keyword; ++o)
            named = named || (o->val && *o->val && !std::strcmp(o->keyword, "dbname"));
        PQconninfoFree(options);
        if (!named) {
            std::string quoted;
            for (const char* c = PQdb(conn_); c && *c; ++c)
                quoted += (*c == '\\' || *c == '\'') ? std::string("\\") + *c : std::string(1, *c);
            other.server += " dbname='" + quoted + "'";
        }
        return OpenWithThisRole(other);
    }

    // The server stops the backend's current statement ("canceling statement due to user request"); a
    // request that finds the backend waiting for its next command is dropped by the server.
    void Cancel() override {
        // Seen by a statement still reading rows the server has finished sending.
        cancelRequested_ = true;
        if (!cancel_)
            return;
        char error[256];
        PQcancel(cancel_, error, sizeof error);
    }

private:
    std::unique_ptr<Connection> OpenWithThisRole(const ConnectionSettings& settings) const {
        return OpenAs(settings, RoleSet());
    }

    // The role this session has set, if it set one.
    std::optional<std::string> RoleSet() const {
        InUse use(*this);
        ResultPtr r(PQexec(conn_, "select current_user::text, session_user::text"));
        Check(r.get());
        const std::string currentRole = PQgetvalue(r.get(), 0, 0);
        if (currentRole == PQgetvalue(r.get(), 0, 1))
            return std::nullopt;
        return currentRole;
    }

    static std::unique_ptr<Connection> OpenAs(const ConnectionSettings& settings,
                                              const std::optional<std::string>& role) {
        auto sibling = std::make_unique<PgConnection>(settings);
        if (role)
            sibling->Execute("select set_config('role', :role, false)", {Value(*role)});
        return sibling;
    }

    void Check(const PGresult* r) const {
        ExecStatusType status = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_EMPTY_QUERY)
            return;
        const char* primary = r ? PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
        const char* severity = r ? PQresultErrorField(r, PG_DIAG_SEVERITY_NONLOCALIZED) : nullptr;
        std::string message = primary ? std::string(severity ? severity : "ERROR") + ":  " + primary
                                      : Trim(PQerrorMessage(conn_));
        throw Error(message);
    }

    void PutCopyData(std::string& buffer) {
        if (buffer.empty())
            return;
        if (PQputCopyData(conn_, buffer.data(), static_cast<int>(buffer.size())) != 1)
            throw Error(Trim(PQerrorMessage(conn_)));
        buffer.clear();
    }

    void DrainResults() {
        while (PGresult* r = PQgetResult(conn_))
            PQclear(r);
    }

    ConnectionSettings settings_;
    PGconn* conn_ = nullptr;
    PGcancel* cancel_ = nullptr;
    std::atomic<bool> cancelRequested_{false};
    std::string user_;
};

} // namespace

std::unique_ptr<Connection> OpenPgConnection(const ConnectionSettings& settings,
                                             const std::atomic<bool>* stop) {
    return std::make_unique<PgConnection>(settings, stop);
}

} // namespace db
