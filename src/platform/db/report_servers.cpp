/*
 * Chooses where a report reads: on a replica that has replayed the primary's log far enough, or
 * else on the primary. ReadOnReplicaElsePrimary asks OpenCaughtUpReplica for a connection, runs
 * the caller's read with it, and runs the read again without one if the replica fails. The list of
 * servers and the longest wait come from settings; a bad setting throws, while a replica's own
 * trouble is logged and passed over. Log lines go through ReportLog to one process-wide sink, or
 * to standard error when none is set.
 */
#include "report_servers.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "error.h"
#include "platform/config/settings.h"
#include "platform/text/plain_number.h"

namespace db {

namespace {

constexpr const char* kServersKey = "CTB_REPORT_SERVERS";
constexpr const char* kWaitKey = "CTB_REPORT_REPLICA_WAIT";

// Guards logSink and is held while the sink runs, so a sink must not call ReportLog or
// SetReportLog itself: the mutex is not recursive.
std::mutex logMutex;
std::function<void(const std::string&)> logSink;

// Turns whatever the settings raise into db::Error, the type that callers of this layer catch.
std::string SettingOf(const char* key) {
    try {
        return config::Setting(key);
    } catch (const std::exception& e) {
        throw Error(e.what());
    }
}

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Blank entries are skipped: "a| |b" gives "a" and "b". After a trailing bar start equals the
// text's size, where substr still gives an empty piece instead of throwing.
std::vector<std::string> ReplicaServers(const std::string& text) {
    std::vector<std::string> servers;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t bar = text.find('|', start);
        const std::string server = Trimmed(text.substr(start, bar == std::string::npos ? bar : bar - start));
        // Refused as in SERVER NAME: the replicas are reached with the user's own password.
        if (ServerNamesAPassword(server))
            throw Error(std::string(kServersKey) +
                        " não pode conter a senha: retire \"password=...\" dele; as réplicas usam a senha de "
                        "CTB_DB_PASSWORD.");
        if (!server.empty())
            servers.push_back(server);
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    return servers;
}

std::chrono::milliseconds ReplicaWait() {
    const std::string text = SettingOf(kWaitKey);
    if (text.empty())
        return std::chrono::seconds(2);
    const std::optional<double> seconds = plain_number::Parse(text);
    // NaN needs the isfinite test, since both comparisons are false for it. An accepted "0.25"
    // becomes 250 ms.
    if (!seconds || !std::isfinite(*seconds) || *seconds < 0 || *seconds > 3600)
        throw Error(std::string(kWaitKey) + " must be a number of seconds, zero or more, not \"" + text +
                    "\"");
    return std::chrono::milliseconds(std::llround(*seconds * 1000));
}

// A replica that is down on another machine must not hold the report for the system's TCP timeout.
std::string WithConnectTimeout(const std::string& server, std::chrono::milliseconds wait) {
    // A timeout written in the server's own text is kept.
    if (server.find("connect_timeout") != std::string::npos)
        return server;
    // Rounds up to whole seconds and keeps at least 2: 2500 ms gives 3, and a wait of 0 gives 2.
    const long long seconds = std::max<long long>(2, (wait.count() + 999) / 1000);
    return server + " connect_timeout=" + std::to_string(seconds);
}

struct Candidate {
    std::unique_ptr<Connection> connection;
    std::string name;
};

} // namespace

void ReportLog(const std::string& line) {
    std::lock_guard lock(logMutex);
    if (logSink)
        logSink(line);
    else
        std::fprintf(stderr, "ctb003: %s\n", line.c_str());
}

void SetReportLog(std::function<void(const std::string&)> sink) {
    std::lock_guard lock(logMutex);
    logSink = std::move(sink);
}

Replica OpenCaughtUpReplica(Connection& primary, const std::string& what) {
    // The list is read and checked before the engine is asked, so a password in it is refused even
    // where the engine has no replicas.
    const std::string listed = SettingOf(kServersKey);
    const std::vector<std::string> servers = ReplicaServers(listed);
    if (!primary.CanHaveReplicas())
        return {};
    if (servers.empty()) {
        // Set, yet naming no server: the reader of the log learns where the run read.
        if (!Trimmed(listed).empty())
            ReportLog(what + ": lido no servidor principal; " + kServersKey + " não lista nenhuma réplica");
        return {};
    }
    const std::chrono::milliseconds wait = ReplicaWait();
    if (primary.InTransaction()) {
        ReportLog(what + ": lido no servidor principal, dentro da transação aberta de quem o pediu");
        return {};
    }
    std::string position;
    try {
        // Read once, before the replicas are opened. The target stays fixed, so later commits on
        // the primary do not prolong the wait.
        position = primary.ReplayPosition();
    } catch (const Error& e) {
        ReportLog(what + ": lido no servidor principal, cuja posição no log não pôde ser lida: " + e.what());
        return {};
    }

    std::vector<Candidate> candidates;
    for (const std::string& server : servers) {
        const std::string name = primary.ServerNameForLog(server);
        try {
            // A server that cannot be opened is left out and the others are still tried.
            candidates.push_back({primary.OpenSiblingOn(WithConnectTimeout(server, wait)), name});
        } catch (const Error& e) {
            ReportLog(what + ": a réplica " + name + " não atende: " + e.what());
        }
    }
    if (candidates.empty()) {
        ReportLog(what + ": lido no servidor principal; nenhuma réplica atendeu");
        return {};
    }
    // Each replica is asked in turn until one has replayed the primary's position or the wait is over.
    const auto started = std::chrono::steady_clock::now();
    // The clock starts once the connections are open, so the time spent connecting is not taken
    // from the wait.
    const auto deadline = started + wait;
    while (!candidates.empty()) {
        // The loop header does not advance: erase returns the next element, and ++it runs just for
        // a replica that is kept for another round.
        for (auto it = candidates.begin(); it != candidates.end();) {
            try {
                const Connection::ReplicaProgress progress = it->connection->ReplicaProgressAt(position);
                if (!progress.inRecovery) {
                    // A server out of recovery may hold anything: it is nobody's replica any more.
                    ReportLog(what + ": " + it->name + " não é uma réplica em recuperação; não é usado");
                    it = candidates.erase(it);
                    continue;
                }
                if (progress.replayed) {
                    ReportLog(what + ": lido na réplica " + it->name + ", em dia com o servidor principal (" +
                              position + ")");
                    // The first replica found caught up wins, in the order listed; the other
                    // connections close as candidates goes out of scope.
                    return {std::move(it->connection), it->name};
                }
                ++it;
            } catch (const Error& e) {
                ReportLog(what + ": a réplica " + it->name + " falhou: " + e.what());
                it = candidates.erase(it);
            }
        }
        // Tested after a full round, so with a wait of 0 each replica is still asked once.
        if (candidates.empty() || std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Reached at the deadline and also when the last candidate has dropped out, so the time logged
    // is measured and can differ from the wait set.
    const auto waited =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    ReportLog(what + ": lido no servidor principal; nenhuma réplica alcançou a posição " + position + " em " +
              std::to_string(waited.count()) + " ms");
    return {};
}

void ReadOnReplicaElsePrimary(Connection& primary, const std::string& what, const std::string& retried,
                              const std::function<void(std::unique_ptr<Connection>& replica)>& read,
                              const ReplicaReading& how) {
    // Without how.await the work runs in place. An await given by the caller must return only
    // after the work is done, because replica is used right after it.
    auto await = [&](const std::function<void()>& work) { how.await ? how.await(work) : work(); };
    Replica replica;
    await([&] { replica = OpenCaughtUpReplica(primary, what); });
    if (replica.connection) {
        try {
            read(replica.connection);
            // An Error from read, even one caused by the statement itself, leads to the second
            // run, so read must be able to start over. Other exceptions go straight to the caller.
            return;
        } catch (const Error& e) {
            ReportLog(what + ": a réplica " + replica.name + " " + retried + ": " + e.what());
        }
        // Does nothing if read has moved the connection out; otherwise the failed replica is
        // closed before the retry begins.
        await([&] { replica.connection.reset(); });
        if (how.beforeRetry)
            how.beforeRetry();
    }
    // read takes a non-const reference, so the null pointer needs a variable. Errors from this run
    // reach the caller.
    std::unique_ptr<Connection> none;
    read(none);
}

} // namespace db
