#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host_settings.h"
#include "platform/db/session.h"

namespace host {

struct Company {
    double code;
    std::string name;
};

// Opens a connection to the ERP database and prepares it as the ERP prepares its sessions: the
// ORBIS_USER role enabled and the national language parameters set. Touches no session registry, so that
// it may run off the window thread. `stop`, set from another thread, ends a wait of the opening;
// `opened` hears the connection as soon as it is open, before its first statement (whose wait the caller
// may then cancel).
std::unique_ptr<db::Connection> OpenErpConnection(const HostSettings& settings,
                                                  const std::atomic<bool>* stop = nullptr,
                                                  const std::function<void(db::Connection&)>& opened = {});
// Companies the logged-in user may work with, by code.
std::vector<Company> VisibleCompanies(db::Connection& connection);
void SetCurrentCompany(db::Connection& connection, double code);

// The host's own connection to the ERP database, prepared as above, with a current company.
class ErpSession {
public:
    explicit ErpSession(const HostSettings& settings);
    // Adopts a connection OpenErpConnection prepared.
    explicit ErpSession(std::unique_ptr<db::Connection> prepared);
    ~ErpSession();
    ErpSession(const ErpSession&) = delete;
    ErpSession& operator=(const ErpSession&) = delete;

    db::Handle handle() const { return handle_; }
    db::Connection& connection() const;
    void SetCurrentCompany(double code);
    double CurrentCompany() const;
    std::vector<Company> VisibleCompanies() const;
    std::string UserName() const;

private:
    db::Handle handle_ = 0;
};

} // namespace host
