#include "erp_session.h"

#include "platform/config/settings.h"

namespace host {

ErpSession::ErpSession(const HostSettings& settings) {
    if (std::string problem = SettingsProblem(settings.connection); !problem.empty())
        throw config::SettingsError(problem);
    handle_ = db::Session::Default().Connect(settings.connection);
    try {
        connection().Execute("select set_role_orbis_user(:senha) from dual",
                             {db::Value(settings.rolePassword)});
        connection().Execute("select set_nls_parameters() from dual", {});
    } catch (...) {
        db::Session::Default().Disconnect(handle_);
        throw;
    }
}

ErpSession::~ErpSession() {
    if (db::Session::Default().Owns(handle_))
        db::Session::Default().Disconnect(handle_);
}

db::Connection& ErpSession::connection() const {
    return db::Session::Default().Get(handle_);
}

void ErpSession::SetCurrentCompany(double code) {
    connection().Execute("select pkg_orbis_set_empresa(:empresa) from dual", {db::Value(code)});
}

double ErpSession::CurrentCompany() const {
    db::ResultSet r = connection().Execute("select pkg_orbis_get_empresa() as empresa from dual", {});
    return r.rows.empty() ? 0 : r.rows[0][0].AsFloat();
}

std::vector<Company> ErpSession::VisibleCompanies() const {
    db::ResultSet r =
        connection().Execute("select codigo_empresa, razao_social from orbis_fis.empresa "
                             "where permissao_empresa(codigo_empresa) = 1 order by codigo_empresa",
                             {});
    std::vector<Company> companies;
    for (const auto& row : r.rows)
        companies.push_back({row[0].AsFloat(), row[1].AsString()});
    return companies;
}

std::string ErpSession::UserName() const {
    return connection().UserName();
}

} // namespace host
