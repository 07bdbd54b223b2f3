#pragma once

#include <string>

#include "platform/db/connection.h"

namespace host {

// How the host reaches the ERP database. Values come from a settings file (CTB_SETTINGS, lines of
// KEY=value) and the environment, the environment winning; secrets are never printed.
//   CTB_SERVER          "sqlite:<folder>" or "postgresql:<conninfo>"
//   CTB_DB_USER         ERP login user (default "ana")
//   CTB_DB_PASSWORD     its password (PostgreSQL)
//   CTB_ROLE_PASSWORD   password of the ORBIS_USER role
struct HostSettings {
    db::ConnectionSettings connection;
    std::string rolePassword;
};

HostSettings LoadHostSettings();

// Reads KEY=value lines; a missing file yields nothing.
std::string SettingFromFile(const std::string& path, const std::string& key);

} // namespace host
