#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/db/database.h"
#include "platform/db/session.h"
#include "platform/ui/exception_routing.h"
#include "test_database.h"

namespace lookuptest {

// An ERP on the engine under test behind the alias "Data_Base", as the module's data module offers it,
// and the errors that reach the application's handler.
class LookupTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        erpDb = std::make_unique<ctbtest::TestDatabase>(ctbtest::EngineUnderTest());
    }
    static void TearDownTestSuite() { erpDb.reset(); }

    void SetUp() override {
        handle = db::Session::Default().Connect(erpDb->admin());
        database = std::make_unique<db::Database>("Data_Base");
        database->AttachHandle(handle);
        errors.clear();
        ui::SetExceptionHandler([this](QObject*, const std::exception& e) { errors.push_back(e.what()); });
    }
    void TearDown() override {
        ui::ClearExceptionHandler();
        database.reset();
        db::Session::Default().Disconnect(handle);
    }

    bool Postgres() const { return erpDb->engine() == db::Engine::PostgreSQL; }

    inline static std::unique_ptr<ctbtest::TestDatabase> erpDb;
    db::Handle handle = 0;
    std::unique_ptr<db::Database> database;
    std::vector<std::string> errors;
};

} // namespace lookuptest
