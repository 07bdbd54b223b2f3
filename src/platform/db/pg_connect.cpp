#include "pg_connect.h"

#include <poll.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "error.h"

namespace db {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kLookAtStopMs = 50;

// libpq's own reading of "connect_timeout": none when unset, zero or negative, and never under two seconds.
std::optional<std::chrono::seconds> ConnectTimeout(const char* const* keys, const char* const* values) {
    for (; *keys; ++keys, ++values)
        if (!std::strcmp(*keys, "connect_timeout") && *values) {
            const long seconds = std::strtol(*values, nullptr, 10);
            if (seconds <= 0)
                return std::nullopt;
            return std::chrono::seconds(seconds < 2 ? 2 : seconds);
        }
    return std::nullopt;
}

} // namespace

PGconn* ConnectUntilStopped(const char* const* keys, const char* const* values,
                            const std::atomic<bool>& stop) {
    PGconn* conn = PQconnectStartParams(keys, values, 0);
    if (!conn || PQstatus(conn) == CONNECTION_BAD)
        return conn;
    const std::optional<std::chrono::seconds> timeout = ConnectTimeout(keys, values);
    const Clock::time_point giveUp = timeout ? Clock::now() + *timeout : Clock::time_point::max();
    PostgresPollingStatusType status = PGRES_POLLING_WRITING;
    while (status != PGRES_POLLING_OK && status != PGRES_POLLING_FAILED) {
        pollfd socket{PQsocket(conn), static_cast<short>(status == PGRES_POLLING_READING ? POLLIN : POLLOUT),
                      0};
        const int ready = poll(&socket, 1, kLookAtStopMs);
        if (stop) {
            PQfinish(conn);
            throw Error("Connecting to the server was cancelled");
        }
        if (ready < 0 && errno != EINTR) {
            const std::string reason = std::strerror(errno);
            PQfinish(conn);
            throw Error("Cannot wait for the server: " + reason);
        }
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

} // namespace db
