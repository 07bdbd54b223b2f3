// Stock routines of the reporting schema on SQLite.
#include <sqlite3.h>

#include "platform/db/sqlite_extensions.h"

namespace erp {

void RegisterReportingRoutines(sqlite3*, db::SqliteSessionState&) {}

} // namespace erp
