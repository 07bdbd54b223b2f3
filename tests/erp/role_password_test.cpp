// The ORBIS_USER role's password is kept as the database server keeps a login's: a SCRAM-SHA-256 verifier
// that the password cannot be read back from, checked the same way on both engines.

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "erp/scram_verifier.h"
#include "platform/db/error.h"
#include "test_database.h"

namespace {

TEST(RolePassword, TheStoredVerifierEnablesTheRoleForItsPasswordOnly) {
    ctbtest::TestDatabase erp(ctbtest::EngineUnderTest());
    auto admin = db::OpenConnection(erp.admin());
    const std::string stored =
        admin->Execute("select verificador from orbis.senha_papel where papel = 'ORBIS_USER'", {})
            .rows.at(0)
            .at(0)
            .AsString();
    // The prefix names the scheme and its 4096 iterations; the salt follows the colon.
    EXPECT_EQ(stored.rfind("SCRAM-SHA-256$4096:", 0), 0u) << stored;
    EXPECT_EQ(stored.find(erp.rolePassword()), std::string::npos);
    // The local variable erp does not hide the namespace: a name before :: is looked up among
    // namespaces and types only.
    EXPECT_TRUE(erp::ScramVerifierMatches(stored, erp.rolePassword()));

    auto user = db::OpenConnection(erp.user());
    const std::string enable = "select set_role_orbis_user(:senha) from dual";
    // One character too many, nothing at all, and the first character missing: a comparison of
    // only a part of the password would let one of these through.
    for (const std::string& wrong : {erp.rolePassword() + "x", std::string(), erp.rolePassword().substr(1)}) {
        try {
            user->Execute(enable, {db::Value(wrong)});
            ADD_FAILURE() << "the role was enabled with '" << wrong << "'";
        } catch (const db::Error& e) {
            EXPECT_NE(std::string(e.what()).find("role ORBIS_USER not enabled"), std::string::npos)
                << e.what();
        }
    }
    // Runs on the connection that was just refused three times, so a refusal must not spoil the
    // session.
    EXPECT_NO_THROW(user->Execute(enable, {db::Value(erp.rolePassword())}));
}

// Verifiers made here and by the server itself are one form: each side checks the other's.
TEST(RolePassword, VerifiersOfTheServerAndOfTheToolCheckAlike) {
    const std::string password = "Senha de Teste 42!";
    const std::string ours = erp::MakeScramVerifier(password);
    // The same password gives a different verifier each time, so checking has to derive it again
    // with the stored salt; comparing two verifiers as text proves nothing.
    EXPECT_NE(ours, erp::MakeScramVerifier(password)) << "the salt is not random";
    EXPECT_TRUE(erp::ScramVerifierMatches(ours, password));
    EXPECT_FALSE(erp::ScramVerifierMatches(ours, password + " "));
    // A verifier cut off after its salt has no keys to compare and must count as a mismatch, not
    // raise an error.
    EXPECT_FALSE(erp::ScramVerifierMatches("SCRAM-SHA-256$4096:abc", password));
    if (ctbtest::EngineUnderTest() != db::Engine::PostgreSQL)
        GTEST_SKIP() << "the server's own verifiers";
    ctbtest::TestDatabase erp(db::Engine::PostgreSQL);
    auto admin = db::OpenConnection(erp.admin());
    auto server = db::OpenConnection(ctbtest::PostgresAdmin());
    // Roles belong to the whole PostgreSQL server, not to one database, so the process id keeps
    // parallel runs apart.
    const std::string role = "ctb_scram_" + std::to_string(getpid());
    // The setting holds for this session and must come before the role is created, as the server
    // hashes the password at that moment.
    server->ExecuteScript("set password_encryption = 'scram-sha-256'; create role " + role + " password '" +
                          password + "'");
    const std::string theirs =
        server->Execute("select rolpassword from pg_authid where rolname = :r", {db::Value(role)})
            .rows.at(0)
            .at(0)
            .AsString();
    // Dropped before the checks, so that an error thrown by one of them leaves no role on the
    // server.
    server->ExecuteScript("drop role " + role);
    EXPECT_TRUE(erp::ScramVerifierMatches(theirs, password)) << theirs;
    EXPECT_FALSE(erp::ScramVerifierMatches(theirs, password + "x"));
    // The case turns the function's boolean into a number, which AsInteger can read.
    const std::string check = "select case when orbis.scram_sha256_confere(:v, :s) then 1 else 0 end";
    for (const std::string& verifier : {theirs, ours}) {
        EXPECT_TRUE(
            admin->Execute(check, {db::Value(verifier), db::Value(password)}).rows[0][0].AsInteger() == 1);
        EXPECT_FALSE(
            admin->Execute(check, {db::Value(verifier), db::Value(password + "x")}).rows[0][0].AsInteger() ==
            1);
    }
}

} // namespace
