#pragma once

#include <string>

#include "platform/db/connection.h"

namespace erp {

// Loads the session demo and the reporting demo data at the given scale ("demo" or "large"), in one
// transaction, and leaves the database analysed as a real load would.
void LoadDemo(db::Connection& admin, const std::string& allowedUser, const std::string& scale);

} // namespace erp
