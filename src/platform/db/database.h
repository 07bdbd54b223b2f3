#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "export.h"
#include "session.h"

namespace db {

class Query;

// The database component: publishes an alias, carries a name=value parameter list and either holds a
// handle lent by someone else (attached) or a connection it opened itself from its parameters.
class CTBDB_EXPORT Database {
public:
    explicit Database(std::string aliasName = {}, Session& session = Session::Default());
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const std::string& AliasName() const { return alias_; }
    void SetAliasName(std::string alias) { alias_ = std::move(alias); }
    const std::string& DriverName() const { return driver_; }
    void SetDriverName(std::string driver) { driver_ = std::move(driver); }

    // The parameter list; changing it while connected (attached or by itself) throws
    // "Cannot perform this operation on an open database".
    const std::vector<std::string>& Params() const { return params_; }
    void SetParams(std::vector<std::string> lines);
    // Splits at CR LF, LF or CR; a trailing line end yields no empty last line.
    void SetParamsText(const std::string& text);
    // Value of the first line whose name matches without regard to case.
    std::optional<std::string> Param(const std::string& name) const;

    bool Connected() const { return handle_ != 0; }
    bool Attached() const { return handle_ != 0 && !ownsConnection_; }
    Handle GetHandle() const { return handle_; }
    // Uses a handle of this component's session; the after-connect event does not run.
    void AttachHandle(Handle handle);
    // Forgets an attached handle; the connection stays open for its owner.
    void DetachHandle();

    // Connects by itself from SERVER NAME, USER NAME and PASSWORD, then raises AfterConnect.
    void Open();
    // Closes every dataset, then forgets an attached handle or ends an own connection.
    void Close();
    void CloseDataSets();

    // The connection, connecting by itself first when the component holds none.
    Connection& GetConnection();
    Session& GetSession() const { return session_; }

    std::function<void(Database&)> AfterConnect;

    // Datasets announce themselves while open so that CloseDataSets reaches them.
    void RegisterDataSet(Query* query);
    void UnregisterDataSet(Query* query);

private:
    Session& session_;
    std::string alias_;
    std::string driver_;
    std::vector<std::string> params_;
    Handle handle_ = 0;
    bool ownsConnection_ = false;
    std::vector<Query*> datasets_;
};

} // namespace db
