/*
 * Runs libpq's non-blocking connect in short waits so that a stop flag can end it, and tells
 * whether a server text carries a password. ConnectUntilStopped starts the attempt, then
 * alternates poll and PQconnectPoll until libpq reports success or failure, the deadline passes or
 * stop is set. ServerNamesAPassword joins a hand scan of the text with libpq's own parse, since
 * each finds forms the other misses.
 */
#include "pg_connect.h"

#include <poll.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "connection.h"
#include "error.h"

namespace db {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kLookAtStopMs = 50;

// libpq's own reading of "connect_timeout": none when unset, zero or negative, and never under two seconds.
std::optional<std::chrono::seconds> ConnectTimeout(const char* const* keys, const char* const* values) {
    // Both arrays run in step up to the null key; an entry with a null value counts as unset.
    for (; *keys; ++keys, ++values)
        if (!std::strcmp(*keys, "connect_timeout") && *values) {
            const long seconds = std::strtol(*values, nullptr, 10);
            if (seconds <= 0)
                return std::nullopt;
            // "1" gives 2 seconds, "10" stays 10.
            return std::chrono::seconds(seconds < 2 ? 2 : seconds);
        }
    return std::nullopt;
}

} // namespace

// The caller owns the returned connection, even a failed one, and must check its status; when this
// throws, the connection is already finished.
PGconn* ConnectUntilStopped(const char* const* keys, const char* const* values,
                            const std::atomic<bool>& stop) {
    PGconn* conn = PQconnectStartParams(keys, values, 0);
    if (!conn || PQstatus(conn) == CONNECTION_BAD)
        return conn;
    const std::optional<std::chrono::seconds> timeout = ConnectTimeout(keys, values);
    const Clock::time_point giveUp = timeout ? Clock::now() + *timeout : Clock::time_point::max();
    // libpq requires the first wait to be for writing, before any PQconnectPoll.
    PostgresPollingStatusType status = PGRES_POLLING_WRITING;
    while (status != PGRES_POLLING_OK && status != PGRES_POLLING_FAILED) {
        // The socket is asked for on each round because libpq may change it between polls, for
        // instance when trying another address.
        pollfd socket{PQsocket(conn), static_cast<short>(status == PGRES_POLLING_READING ? POLLIN : POLLOUT),
                      0};
        const int ready = poll(&socket, 1, kLookAtStopMs);
        // Tested before the result of poll, so a busy socket cannot delay a cancel.
        if (stop) {
            PQfinish(conn);
            throw Error("Connecting to the server was cancelled");
        }
        if (ready < 0 && errno != EINTR) {
            // Copied before PQfinish, which may overwrite errno.
            const std::string reason = std::strerror(errno);
            PQfinish(conn);
            throw Error("Cannot wait for the server: " + reason);
        }
        // A wait without events only ends the attempt past the deadline; an interrupted one (ready
        // below 0) falls through and polls again.
        if (ready == 0) {
            if (Clock::now() < giveUp)
                continue;
            PQfinish(conn);
            throw Error("timeout expired");
        }
        if (ready > 0)
            status = PQconnectPoll(conn);
    }
    return conn;
}

namespace {

// libpq's key=value form, by hand so that any case and spacing of the key counts ("PassWord = x", which
// libpq itself would refuse as an unknown key), and the user part of its URI form.
// Written out by hand: std::regex trips the compiler's uninitialised-value check under the sanitizers.
bool SpellsAPassword(const std::string& conninfo) {
    const std::string key = "password";
    for (std::size_t at = 0; at + key.size() <= conninfo.size(); ++at) {
        // Only a whole word counts: "sslpassword=x" does not match.
        bool matches = at == 0 || std::isspace(static_cast<unsigned char>(conninfo[at - 1]));
        for (std::size_t i = 0; matches && i < key.size(); ++i)
            matches = std::tolower(static_cast<unsigned char>(conninfo[at + i])) == key[i];
        if (!matches)
            continue;
        std::size_t after = at + key.size();
        while (after < conninfo.size() && std::isspace(static_cast<unsigned char>(conninfo[after])))
            ++after;
        if (after < conninfo.size() && conninfo[after] == '=')
            return true;
    }
    const std::size_t scheme = conninfo.find("://");
    if (scheme == std::string::npos)
        return false;
    const std::string authority = conninfo.substr(scheme + 3, conninfo.find('/', scheme + 3) - (scheme + 3));
    const std::size_t user = authority.find('@');
    return user != std::string::npos && authority.substr(0, user).find(':') != std::string::npos;
}

// What libpq itself reads as the password (a URI's "?password=" among others).
bool ParsesToAPassword(const std::string& conninfo) {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), &error);
    PQfreemem(error);
    // Text libpq cannot parse yields false here, leaving the answer to SpellsAPassword.
    if (!options)
        return false;
    bool named = false;
    for (PQconninfoOption* o = options; o->keyword; ++o)
        named = named || (o->val && std::strcmp(o->keyword, "password") == 0);
    PQconninfoFree(options);
    return named;
}

} // namespace

bool ServerNamesAPassword(const std::string& server) {
    const std::string prefix = "postgresql:";
    if (server.rfind(prefix, 0) != 0)
        return false;
    const std::string conninfo = server.substr(prefix.size());
    return SpellsAPassword(conninfo) || ParsesToAPassword(conninfo);
}

} // namespace db
