// Server-side routines of the ERP database on SQLite, registered on every connection.
#include <sqlite3.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "erp/erp_database.h"
#include "erp/scram_verifier.h"
#include "platform/db/error.h"
#include "platform/db/sqlite_extensions.h"
#include "platform/db/value.h"
#include "platform/text/plain_number.h"

namespace erp {

// Declared outside the unnamed namespace because the definitions sit in other source files; inside
// it these would be separate, internal functions and would not link.
void RegisterReportingRoutines(sqlite3* raw, db::SqliteSessionState& state);
void RegisterAccountingRoutines(sqlite3* raw, db::SqliteSessionState& state);

namespace {

// Relies on the registration below passing the session state as user data; a routine registered
// with another pointer must not call this.
db::SqliteSessionState& StateOf(sqlite3_context* ctx) {
    return *static_cast<db::SqliteSessionState*>(sqlite3_user_data(ctx));
}

// SQL null gives an empty string. The text is fetched before the byte count because fetching it
// may convert the value, which changes its length.
std::string TextArg(sqlite3_value* v) {
    const unsigned char* t = sqlite3_value_text(v);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_value_bytes(v)))
             : "";
}

// Runs a one-value query on the connection the function was called on; null when there is no row.
bool ScalarQuery(sqlite3_context* ctx, const char* sql, const std::string* textParam,
                 sqlite3_value* valueParam, std::string* text, double* number) {
    sqlite3* db = sqlite3_context_db_handle(ctx);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_result_error(ctx, sqlite3_errmsg(db), -1);
        return false;
    }
    int index = 1;
    if (textParam)
        sqlite3_bind_text(stmt, index++, textParam->c_str(), -1, SQLITE_TRANSIENT);
    if (valueParam)
        sqlite3_bind_value(stmt, index++, valueParam);
    bool found = false;
    int rc = sqlite3_step(stmt);
    // A row whose column is null counts as not found, so the outputs stay untouched in that case
    // too.
    if (rc == SQLITE_ROW && sqlite3_column_type(stmt, 0) != SQLITE_NULL) {
        found = true;
        if (text)
            *text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        if (number)
            *number = sqlite3_column_double(stmt, 0);
    } else if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        // The message is copied to ctx before the statement is finalized, and the statement is
        // finalized before the throw, which would otherwise leak it. Callers catch the exception
        // and just return, leaving this error as the SQL result.
        sqlite3_result_error(ctx, sqlite3_errmsg(db), -1);
        sqlite3_finalize(stmt);
        throw db::Error("nested query failed");
    }
    sqlite3_finalize(stmt);
    return found;
}

// The machine's local time in the day count the database layer uses for dates. The C library
// counts years from 1900 and months from 0, hence the additions.
double LocalNowDays() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return db::EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                              local.tm_min, local.tm_sec)
        .days;
}

// Local time shifted by the hours in the clock adjustment table, or by nothing when the table has
// no row. An adjustment of 1.5 hours adds 1.5 / 24 = 0.0625 day.
void Sysdate(sqlite3_context* ctx, int, sqlite3_value**) {
    double hours = 0;
    try {
        ScalarQuery(ctx, "select horas from orbis.ajuste_relogio limit 1", nullptr, nullptr, nullptr, &hours);
    } catch (const db::Error&) {
        return;
    }
    // Whole seconds, as the server's date type keeps them.
    double days = LocalNowDays() + hours / 24.0;
    // A day has 86400 seconds: scaling, rounding and dividing back drops the floating-point
    // residue the hour shift can leave.
    sqlite3_result_double(ctx, std::round(days * 86400.0) / 86400.0);
}

void DbUser(sqlite3_context* ctx, int, sqlite3_value**) {
    const std::string& user = StateOf(ctx).userName;
    sqlite3_result_text(ctx, user.c_str(), -1, SQLITE_TRANSIENT);
}

// The session variables hold text, so the number is stored in its shortest text form and parsed
// again by GetEmpresa. Null removes the entry, which GetEmpresa then reports as null.
void SetEmpresa(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto& vars = StateOf(ctx).variables;
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        vars.erase("empresa");
    else
        vars["empresa"] = plain_number::Shortest(sqlite3_value_double(argv[0]));
    sqlite3_result_null(ctx);
}

void GetEmpresa(sqlite3_context* ctx, int, sqlite3_value**) {
    auto& vars = StateOf(ctx).variables;
    auto it = vars.find("empresa");
    if (it == vars.end())
        sqlite3_result_null(ctx);
    else
        sqlite3_result_double(ctx, plain_number::Parse(it->second).value_or(0));
}

// Returns 1 when the session's user is linked to the company, ignoring case in the user name, else
// 0. A null company equals no row in SQL, so it gives 0.
void PermissaoEmpresa(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const std::string& user = StateOf(ctx).userName;
    double found = 0;
    try {
        ScalarQuery(
            ctx,
            "select 1 from orbis.usuario_empresa where upper(usuario) = upper(?1) and codigo_empresa = ?2",
            &user, argv[0], nullptr, &found);
    } catch (const db::Error&) {
        return;
    }
    sqlite3_result_double(ctx, found == 1 ? 1 : 0);
}

void SetNlsParameters(sqlite3_context* ctx, int, sqlite3_value**) {
    StateOf(ctx).variables["nls"] = "BRAZILIAN PORTUGUESE";
    sqlite3_result_null(ctx);
}

// A business error raised by an ERP routine ("ORBIS-2nnnn: text"): its text, up to the end of the line.
std::string BusinessMessage(const std::string& raw) {
    // A marker without four more digits and ": " is passed over and the search resumes one
    // character later, so a later well-formed one is still found.
    for (std::size_t at = raw.find("ORBIS-2"); at != std::string::npos; at = raw.find("ORBIS-2", at + 1)) {
        // Skips the seven characters of the marker, whose final 2 is already the first of the five
        // digits.
        std::size_t p = at + 7;
        int digits = 0;
        while (digits < 4 && p < raw.size() && raw[p] >= '0' && raw[p] <= '9') {
            ++p;
            ++digits;
        }
        if (digits < 4 || raw.compare(p, 2, ": ") != 0)
            continue;
        std::size_t end = raw.find_first_of("\r\n", p + 2);
        std::string text = raw.substr(p + 2, end == std::string::npos ? std::string::npos : end - p - 2);
        std::size_t b = text.find_first_not_of(' '), e = text.find_last_not_of(' ');
        // Only spaces are trimmed. The first well-formed marker decides: if its text is blank,
        // later markers are not tried.
        if (b != std::string::npos)
            return text.substr(b, e - b + 1);
        return "";
    }
    return "";
}

// Picks the text in three steps: the business message inside the error, then the table row with
// the lowest prioridade whose padrao occurs in it, then a general sentence.
void MensagemErro(sqlite3_context* ctx, int, sqlite3_value** argv) {
    std::string raw = TextArg(argv[0]);
    std::string message = BusinessMessage(raw);
    try {
        if (message.empty() &&
            !ScalarQuery(ctx,
                         "select mensagem from orbis.mensagem_erro where instr(?1, padrao) > 0 order by "
                         "prioridade limit 1",
                         &raw, nullptr, &message, nullptr))
            message = "Não foi possível concluir a operação no banco de dados.";
    } catch (const db::Error&) {
        return;
    }
    sqlite3_result_text(ctx, message.c_str(), -1, SQLITE_TRANSIENT);
}

// Enables the role for this session by checking the password against the stored verifier.
void SetRoleOrbisUser(sqlite3_context* ctx, int, sqlite3_value** argv) {
    std::string password = TextArg(argv[0]);
    std::string verifier;
    try {
        std::string role = "ORBIS_USER";
        if (!ScalarQuery(ctx, "select verificador from orbis.senha_papel where papel = ?1", &role, nullptr,
                         &verifier, nullptr)) {
            sqlite3_result_error(ctx, "role ORBIS_USER does not exist", -1);
            return;
        }
    } catch (const db::Error&) {
        return;
    }
    if (!ScramVerifierMatches(verifier, password)) {
        sqlite3_result_error(ctx, "invalid password; role ORBIS_USER not enabled", -1);
        return;
    }
    // Set after the password has matched, so a failed attempt returns earlier and leaves the
    // variable as it was.
    StateOf(ctx).variables[db::kSqliteRoleVariable] = "ORBIS_USER";
    sqlite3_result_null(ctx);
}

// Numbers pass through as doubles and other values are parsed as text without outer spaces, so "
// 12.5 " is read as "12.5". Unparsable text is an error that quotes the argument untrimmed.
void ToNumber(sqlite3_context* ctx, int, sqlite3_value** argv) {
    int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        sqlite3_result_double(ctx, sqlite3_value_double(argv[0]));
        return;
    }
    std::string text = TextArg(argv[0]);
    std::size_t b = text.find_first_not_of(' '), e = text.find_last_not_of(' ');
    text = b == std::string::npos ? "" : text.substr(b, e - b + 1);
    std::optional<double> v = plain_number::Parse(text);
    if (!v) {
        std::string message = "invalid input syntax for type numeric: \"" + TextArg(argv[0]) + "\"";
        sqlite3_result_error(ctx, message.c_str(), -1);
        return;
    }
    sqlite3_result_double(ctx, *v);
}

// Text is read as an ISO date; any other non-null value is taken as a day count already.
void ToDate(sqlite3_context* ctx, int, sqlite3_value** argv) {
    int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    double days = 0;
    if (type == SQLITE_TEXT) {
        try {
            days = db::DateTimeFromIso(TextArg(argv[0])).days;
        } catch (const db::Error& e) {
            sqlite3_result_error(ctx, e.what(), -1);
            return;
        }
    } else {
        days = sqlite3_value_double(argv[0]);
    }
    // The fraction of a day count is the time, so 45000.75 becomes 45000, the same date at
    // midnight.
    sqlite3_result_double(ctx, std::floor(days));
}

// Null is tested before zero, so null divided by 0 is null and not an error. Text that does not
// start with a number converts to 0 and, as divisor, raises the error.
void Dividir(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    double b = sqlite3_value_double(argv[1]);
    if (b == 0) {
        sqlite3_result_error(ctx, "division by zero", -1);
        return;
    }
    sqlite3_result_double(ctx, sqlite3_value_double(argv[0]) / b);
}

// SQLite rejects calls with a different argument count, which lets the functions index argv
// without checking argc.
struct Routine {
    const char* name;
    int args;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
    // True lets SQLite reuse a result for equal arguments, so it must stay false for routines that
    // read the clock, the session or tables.
    bool deterministic;
};

const Routine kRoutines[] = {
    {"sysdate", 0, Sysdate, false},
    {"db_user", 0, DbUser, false},
    {"pkg_orbis_set_empresa", 1, SetEmpresa, false},
    {"pkg_orbis_get_empresa", 0, GetEmpresa, false},
    {"permissao_empresa", 1, PermissaoEmpresa, false},
    {"set_nls_parameters", 0, SetNlsParameters, false},
    {"pkg_erro_mensagem_erro", 1, MensagemErro, false},
    {"set_role_orbis_user", 1, SetRoleOrbisUser, false},
    {"to_number", 1, ToNumber, true},
    {"to_date", 1, ToDate, true},
    {"dividir", 2, Dividir, true},
};

// SQLite keeps the address of the state and no destructor is given, so the state must outlive the
// functions registered on the connection.
void RegisterSessionRoutines(sqlite3* raw, db::SqliteSessionState& state) {
    for (const Routine& r : kRoutines) {
        int flags = SQLITE_UTF8 | (r.deterministic ? SQLITE_DETERMINISTIC : 0);
        if (sqlite3_create_function_v2(raw, r.name, r.args, flags, &state, r.fn, nullptr, nullptr, nullptr) !=
            SQLITE_OK)
            throw db::Error(sqlite3_errmsg(raw));
    }
}

} // namespace

// Call this before opening connections that need the routines. The same session state goes to all
// three groups, and an exception from one stops the groups after it. Foreign key enforcement is a
// per-connection setting in SQLite, which is why it is switched on here.
void RegisterSqliteRoutines() {
    db::AddSqliteInitializer("erp",
                             [](sqlite3* raw, db::SqliteSessionState& state, const db::ConnectionSettings&) {
                                 RegisterSessionRoutines(raw, state);
                                 RegisterReportingRoutines(raw, state);
                                 RegisterAccountingRoutines(raw, state);
                                 // The posted entries refer to companies and accounts, as on the server.
                                 sqlite3_exec(raw, "pragma foreign_keys = on", nullptr, nullptr, nullptr);
                             });
}

} // namespace erp
