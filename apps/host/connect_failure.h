#pragma once

#include <exception>
#include <string>

namespace host {

// A failure to open the ERP session, as the ERP tells its users: a short message for the person, and the
// engine's own text apart for the log. The ERP's message routine lives in the database, which is just
// what could not be reached, so these texts are the host's own.
struct ConnectFailure {
    std::string message;
    std::string technical;
};

ConnectFailure DescribeConnectFailure(const std::exception& error);
// A statement of an open session that failed: another session's or program's lock that outlasted the wait
// reads as the ERP's busy message (the engine's text apart); any other failure as its own text.
ConnectFailure DescribeStatementFailure(const std::exception& error);

} // namespace host
