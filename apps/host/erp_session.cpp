/*
 * Opens and prepares a connection to the ERP database and then lets the host choose a company on
 * it. The free functions work on a bare connection, so a caller can prepare one before any session
 * exists. ErpSession then gives the connection to the default session registry and keeps only the
 * handle, looking the connection up again on each use. Its destructor takes it out of the
 * registry.
 */
#include "erp_session.h"

#include "platform/config/settings.h"

namespace host {

std::unique_ptr<db::Connection> OpenErpConnection(const HostSettings& settings, const std::atomic<bool>* stop,
                                                  const std::function<void(db::Connection&)>& opened) {
    // Missing or refused settings stop here, before a connection is attempted, with a type that
    // DescribeConnectFailure recognises.
    if (std::string problem = SettingsProblem(settings.connection); !problem.empty())
        throw config::SettingsError(problem);
    std::unique_ptr<db::Connection> connection = db::OpenConnection(settings.connection, stop);
    if (opened)
        opened(*connection);
    // The password travels as a bound parameter and is not part of the statement text. If this or
    // the next statement throws, the unique_ptr releases the connection.
    connection->Execute("select set_role_orbis_user(:senha) from dual", {db::Value(settings.rolePassword)});
    connection->Execute("select set_nls_parameters() from dual", {});
    return connection;
}

std::vector<Company> VisibleCompanies(db::Connection& connection) {
    // The database decides who sees what, through permissao_empresa. The order by code also fixes
    // which company the window starts with, as it takes the first.
    db::ResultSet r =
        connection.Execute("select codigo_empresa, razao_social from orbis_fis.empresa "
                           "where permissao_empresa(codigo_empresa) = 1 order by codigo_empresa",
                           {});
    std::vector<Company> companies;
    for (const auto& row : r.rows)
        companies.push_back({row[0].AsFloat(), row[1].AsString()});
    return companies;
}

void SetCurrentCompany(db::Connection& connection, double code) {
    connection.Execute("select pkg_orbis_set_empresa(:empresa) from dual", {db::Value(code)});
}

ErpSession::ErpSession(const HostSettings& settings) : ErpSession(OpenErpConnection(settings)) {}

ErpSession::ErpSession(std::unique_ptr<db::Connection> prepared)
    : handle_(db::Session::Default().Adopt(std::move(prepared))) {}

ErpSession::~ErpSession() {
    // The registry may have dropped the handle already, so it is disconnected only while still
    // owned.
    if (db::Session::Default().Owns(handle_))
        db::Session::Default().Disconnect(handle_);
}

db::Connection& ErpSession::connection() const {
    return db::Session::Default().Get(handle_);
}

void ErpSession::SetCurrentCompany(double code) {
    // The host:: prefix is needed: the member of the same name hides the free function.
    host::SetCurrentCompany(connection(), code);
}

double ErpSession::CurrentCompany() const {
    db::ResultSet r = connection().Execute("select pkg_orbis_get_empresa() as empresa from dual", {});
    // No row reads as company 0.
    return r.rows.empty() ? 0 : r.rows[0][0].AsFloat();
}

std::vector<Company> ErpSession::VisibleCompanies() const {
    return host::VisibleCompanies(connection());
}

std::string ErpSession::UserName() const {
    return connection().UserName();
}

} // namespace host
