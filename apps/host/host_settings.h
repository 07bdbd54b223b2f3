#pragma once

#include <string>

#include "platform/db/connection.h"

namespace host {

// How the host reaches the ERP database. Values come from a settings file (CTB_SETTINGS, lines of
// KEY=value) and the environment, the environment winning; secrets are never printed.
//   CTB_SERVER          "sqlite:<folder>" or "postgresql:<conninfo>"
//   CTB_DB_USER         ERP login user (required: no login is assumed)
//   CTB_DB_PASSWORD     its password (PostgreSQL)
//   CTB_ROLE_PASSWORD   password of the ORBIS_USER role
struct HostSettings {
    db::ConnectionSettings connection;
    std::string rolePassword;
};

// Throws config::SettingsError when CTB_SETTINGS names a file that cannot be used.
HostSettings LoadHostSettings();

// Why these settings cannot open a session, for the person who set them; empty when they can. A
// password written into the server text would travel with it into the hand-over rows (and the
// server's log of them), so it is refused rather than quietly dropped.
std::string SettingsProblem(const db::ConnectionSettings& connection);

} // namespace host
