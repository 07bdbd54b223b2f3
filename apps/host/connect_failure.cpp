/*
 * Turns an exception into a sentence for the user and, where it helps, the engine's own text for
 * support. The choice is made by searching the exception's text for known, case-sensitive
 * fragments, so it depends on the wording of the database engines. Opening a session has a whole
 * table of causes, while a statement on an open session is only checked for lock waits. An empty
 * technical text means that the message already is the original text.
 */
#include "connect_failure.h"

#include <array>
#include <utility>

#include "platform/config/settings.h"

namespace host {

namespace {

bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// The same sentence is written out in two rows of the connection table below, so a change of
// wording has to be made there too.
const char* const kBusy = "O banco de dados está ocupado por outra operação. Tente novamente em instantes.";

// The fragments come from both engines: SQLite says database is locked or locking protocol,
// PostgreSQL says lock timeout.
bool IsLockWait(const std::string& text) {
    return Contains(text, "database is locked") || Contains(text, "lock timeout") ||
           Contains(text, "locking protocol");
}

} // namespace

ConnectFailure DescribeStatementFailure(const std::exception& error) {
    const std::string technical = error.what();
    if (IsLockWait(technical))
        return {kBusy, technical};
    // The technical part stays empty so that callers do not print one text twice.
    return {technical, {}};
}

ConnectFailure DescribeConnectFailure(const std::exception& error) {
    const std::string technical = error.what();
    // The settings' own texts already say which file and what to do.
    if (dynamic_cast<const config::SettingsError*>(&error))
        return {technical, {}};
    // First match wins: a server that refused the login also says "connection to server ... failed".
    static const std::array<std::pair<const char*, const char*>, 15> kPatterns{{
        // Another session or program holds what the host must write (its hand-over rows) past the wait.
        {"database is locked",
         "O banco de dados está ocupado por outra operação. Tente novamente em instantes."},
        {"lock timeout", "O banco de dados está ocupado por outra operação. Tente novamente em instantes."},
        {"role ORBIS_USER not enabled", "A senha do papel ORBIS_USER não confere e o papel não foi "
                                        "habilitado. Verifique CTB_ROLE_PASSWORD."},
        {"password authentication failed", "Usuário ou senha do banco de dados inválidos."},
        {"no password supplied", "Usuário ou senha do banco de dados inválidos."},
        {"role \"", "Usuário ou senha do banco de dados inválidos."},
        {"does not exist", "O banco de dados do ERP não foi encontrado. Verifique o servidor configurado."},
        {"main.db is missing",
         "O banco de dados do ERP não foi encontrado. Verifique o servidor configurado."},
        {"main.db is empty", "O banco de dados do ERP não foi encontrado. Verifique o servidor configurado."},
        {"file is not a database", "O banco de dados do ERP está danificado e não pode ser aberto."},
        {"malformed", "O banco de dados do ERP está danificado e não pode ser aberto."},
        {"unable to open database",
         "O banco de dados do ERP não pode ser aberto. Verifique o servidor configurado."},
        {"Connection refused",
         "Não foi possível conectar ao servidor de banco de dados. Verifique se ele está "
         "no ar e tente novamente."},
        {"Is the server running", "Não foi possível conectar ao servidor de banco de dados. Verifique se ele "
                                  "está no ar e tente novamente."},
        {"could not translate host name",
         "Não foi possível conectar ao servidor de banco de dados. Verifique "
         "o endereço do servidor."},
    }};
    // Row order decides. A text with role "ana" does not exist meets the row for role and a quote
    // first and reads as a bad login; database "erp" does not exist passes that row and reads as a
    // missing database. The array size is written by hand: with a row removed and 15 kept, the
    // last entry would hold null pointers and this search would read through one.
    for (const auto& [pattern, message] : kPatterns)
        if (Contains(technical, pattern))
            return {message, technical};
    // An unknown cause gets a general sentence, and the technical text still tells what happened.
    return {"Não foi possível conectar ao banco de dados do ERP.", technical};
}

} // namespace host
