#pragma once

#include <stdexcept>
#include <string>

#include "export.h"

namespace db {

// Every failure of the database layer or of an engine. The text is the engine's own message where the
// engine produced one; it never carries a user name or password.
class CTBDB_EXPORT Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

} // namespace db
