#pragma once

#include <string>
#include <vector>

#include "host_settings.h"
#include "platform/db/session.h"

namespace host {

struct Company {
    double code;
    std::string name;
};

// The host's own connection to the ERP database, prepared as the ERP prepares its sessions: the
// ORBIS_USER role enabled, the national language parameters set and a current company.
class ErpSession {
public:
    explicit ErpSession(const HostSettings& settings);
    ~ErpSession();
    ErpSession(const ErpSession&) = delete;
    ErpSession& operator=(const ErpSession&) = delete;

    db::Handle handle() const { return handle_; }
    db::Connection& connection() const;
    void SetCurrentCompany(double code);
    double CurrentCompany() const;
    // Companies the logged-in user may work with, by code.
    std::vector<Company> VisibleCompanies() const;
    std::string UserName() const;

private:
    db::Handle handle_ = 0;
};

} // namespace host
