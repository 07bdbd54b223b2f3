#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "batch_mode.h"
#include "test_database.h"

namespace {

TEST(HostBatch, ListsTheCompaniesTheUserMaySee) {
    ctbtest::TestDatabase erpDb(ctbtest::EngineUnderTest());
    setenv("CTB_DB_USER", erpDb.user().userName.c_str(), 1);
    setenv("CTB_DB_PASSWORD", erpDb.user().password.c_str(), 1);
    setenv("CTB_ROLE_PASSWORD", erpDb.rolePassword().c_str(), 1);
    std::ostringstream out, err;
    ASSERT_EQ(host::RunBatch({"--server", erpDb.user().server, "--company", "2"}, out, err), 0) << err.str();
    std::string text = out.str();
    EXPECT_NE(text.find("Empresa atual: 2"), std::string::npos) << text;
    EXPECT_NE(text.find("1  Comercial Tavares de Alimentos Ltda"), std::string::npos) << text;
    EXPECT_NE(text.find("2  Distribuidora Serra Azul S.A."), std::string::npos) << text;
    EXPECT_EQ(text.find("Padaria"), std::string::npos) << text;

    // A wrong role password is refused and reported without the secret.
    setenv("CTB_ROLE_PASSWORD", "not-the-role-password", 1);
    std::ostringstream out2, err2;
    EXPECT_EQ(host::RunBatch({"--server", erpDb.user().server}, out2, err2), 1);
    EXPECT_NE(err2.str().find("ORBIS_USER"), std::string::npos) << err2.str();
    EXPECT_EQ(err2.str().find("not-the-role-password"), std::string::npos);
}

} // namespace
