/*
 * Runs the database layer against a real test database on whichever engine the run selects, from
 * parameters and field conversion to handles, bulk copies, cancelling and windowed reading of
 * large results. The fixture makes the database once per suite and, before each test, lends a new
 * connection to a Database named "Data_Base", which the queries find by that name. Since the tests
 * of a suite share that database, what they write goes into temporary tables, tables they drop, or
 * a transaction they roll back. Tests that need a server's logins, locks or activity view branch
 * on the engine or skip. The window tests generate numbered rows, so that each value tells its own
 * position.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <memory>
#include <thread>

#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/fetch_ahead.h"
#include "platform/db/query.h"
#include "platform/db/row_window.h"
#include "platform/db/session.h"
#include "platform/db/sql_tokenizer.h"
#include "test_database.h"

namespace {

using db::Value;

// Tests use `database` through queries, or take further connections from `erpDb` when they need a
// second session. The connection is lent to `database` by handle, so the fixture and not the
// Database has to close it.
class DbLayer : public ::testing::Test {
protected:
    // Runs once for each suite built on this fixture, so a derived suite gets a database of its
    // own after the previous suite has dropped its one in TearDownTestSuite.
    static void SetUpTestSuite() {
        erpDb = std::make_unique<ctbtest::TestDatabase>(ctbtest::EngineUnderTest());
    }
    static void TearDownTestSuite() { erpDb.reset(); }

    // The handle has to exist before it can be attached, and the attaching spares the Database any
    // login parameters. A new connection for each test also means that temporary tables and
    // session settings do not carry over to the next one.
    void SetUp() override {
        handle = db::Session::Default().Connect(erpDb->admin());
        database = std::make_unique<db::Database>("Data_Base");
        database->AttachHandle(handle);
    }
    // The reverse order of SetUp: the borrower goes first, so that no Database is left attached to
    // a connection the session has already closed.
    void TearDown() override {
        database.reset();
        db::Session::Default().Disconnect(handle);
    }

    // The name is in capitals while the Database is registered as "Data_Base", so every query made
    // here also relies on the lookup ignoring case. The query comes back closed, leaving the
    // caller free to set parameters or the reading mode before Open.
    std::unique_ptr<db::Query> NewQuery(const std::string& sql) {
        auto q = std::make_unique<db::Query>("DATA_BASE");
        q->SetSQL(sql);
        return q;
    }

    // Static because the suite-level functions have no fixture object to work on. Derived fixtures
    // share this same pointer, which works because one suite ends before the next begins.
    static std::unique_ptr<ctbtest::TestDatabase> erpDb;
    db::Handle handle = 0;
    std::unique_ptr<db::Database> database;
};

std::unique_ptr<ctbtest::TestDatabase> DbLayer::erpDb;

TEST_F(DbLayer, RepeatedNameIsBoundOnceMatchedWithoutCase) {
    auto q = NewQuery("select :Valor + 1 as a, :VALOR * 2 as b, :outro as c from dual");
    // Three placeholders but two distinct names: :Valor and :VALOR fall together. The single value
    // 2.5 set below must therefore reach both places, giving 2.5 + 1 = 3.5 and 2.5 * 2 = 5.0.
    ASSERT_EQ(q->Params().size(), 2u);
    q->ParamByName("valor").SetAsFloat(2.5);
    q->ParamByName("OUTRO").SetAsString("x");
    q->Open();
    EXPECT_DOUBLE_EQ(q->FieldByName("A").AsFloat(), 3.5);
    EXPECT_DOUBLE_EQ(q->FieldByName("b").AsFloat(), 5.0);
    EXPECT_EQ(q->FieldByName("c").AsString(), "x");
    EXPECT_THROW(q->ParamByName("missing"), db::Error);
}

// Covers both directions: bound values come back with their own type and content, and columns of a
// real table report the field type that the layer maps them to.
TEST_F(DbLayer, TypesAndNullsFollowTheFieldRules) {
    auto q = NewQuery("select :i as i, :r as r, :t as t, :n as n, codigo_empresa, razao_social, logotipo "
                      "from orbis_fis.empresa where codigo_empresa = :c");
    q->ParamByName("i").SetAsInteger(7);
    q->ParamByName("r").SetAsFloat(0.1);
    q->ParamByName("t").SetAsString("Ação");
    // Binds a null. Read as a number it gives 0.0 and raises no error, so only IsNull can tell it
    // from a stored zero.
    q->ParamByName("n").Clear();
    q->ParamByName("c").SetAsFloat(3);
    q->Open();
    EXPECT_EQ(q->FieldByName("i").AsInteger(), 7);
    EXPECT_DOUBLE_EQ(q->FieldByName("r").AsFloat(), 0.1);
    EXPECT_EQ(q->FieldByName("t").AsString(), "Ação");
    EXPECT_TRUE(q->FieldByName("n").IsNull());
    EXPECT_EQ(q->FieldByName("n").AsFloat(), 0.0);
    EXPECT_EQ(q->FieldByName("n").AsString(), "");
    EXPECT_EQ(q->FieldByName("codigo_empresa").DataType(), db::FieldType::Float);
    EXPECT_EQ(q->FieldByName("razao_social").DataType(), db::FieldType::String);
    EXPECT_EQ(q->FieldByName("logotipo").DataType(), db::FieldType::Blob);
    EXPECT_TRUE(q->FieldByName("logotipo").IsNull()); // company 3 has no logo
    EXPECT_EQ(q->FieldByName("RAZAO_SOCIAL").DisplayName(), q->FieldByName("razao_social").FieldName());

    auto logo = NewQuery("select logotipo from orbis_fis.empresa where codigo_empresa = 1");
    logo->Open();
    db::Bytes bytes = logo->FieldByName("logotipo").AsBytes();
    // A BMP file starts with the letters BM, and its usual file header (14 bytes) and info header
    // (40 bytes) make 54. A longer value shows that the picture's content came too, and the two
    // letters that the bytes were not altered as text.
    ASSERT_GT(bytes.size(), 54u);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
}

TEST_F(DbLayer, DateTimeRoundTripKeepsTheTimeOfDay) {
    // A temporary table is visible to its own connection alone, so it is created on the connection
    // that the queries below also use. On PostgreSQL the precision of 3 keeps the milliseconds,
    // which the .250 checked further down needs.
    database->GetConnection().ExecuteScript(database->GetConnection().engine() == db::Engine::SQLite
                                                ? "create temp table datas (d timestamp)"
                                                : "create temp table datas (d timestamp(3))");
    db::DateTime when = db::EncodeDateTime(2026, 2, 28, 13, 45, 30, 250);
    auto ins = NewQuery("insert into datas (d) values (:d)");
    ins->ParamByName("d").SetAsDateTime(when);
    EXPECT_EQ(ins->ExecSQL(), 1);
    auto q = NewQuery("select d, to_date(d) - 1 as vespera from datas");
    q->Open();
    EXPECT_EQ(q->FieldByName("d").DataType(), db::FieldType::DateTime);
    // The tolerance of 1e-8 day is about 0.86 ms, so a value that is off by a whole millisecond
    // fails, while rounding in the floating-point day count does not.
    EXPECT_NEAR(q->FieldByName("d").AsDateTime().days, when.days, 1e-8);
    EXPECT_EQ(db::DateTimeToIso(q->FieldByName("d").AsDateTime()), "2026-02-28 13:45:30.250");
    // Only the date part is compared: one day before 28 February is the 27th, whatever time of day
    // the engine gives to the result.
    EXPECT_EQ(db::DateTimeToIso(q->FieldByName("vespera").AsDateTime()).substr(0, 10), "2026-02-27");
    // Dates are counted in days from 1899-12-30, which is 0. The first of January 1900 is two days
    // later, and 3 hours are 3/24 = 0.125 of a day, hence 2.125 on the next line.
    EXPECT_DOUBLE_EQ(db::EncodeDateTime(1899, 12, 30).days, 0.0);
    EXPECT_DOUBLE_EQ(db::EncodeDateTime(1900, 1, 1, 3).days, 2.125);
}

TEST_F(DbLayer, NavigationAndCachedUpdates) {
    auto q = NewQuery("select codigo_empresa, razao_social from orbis_fis.empresa order by codigo_empresa");
    q->Open();
    EXPECT_EQ(q->RecordCount(), 3);
    EXPECT_FALSE(q->IsEmpty());
    std::vector<double> seen;
    for (q->First(); !q->Eof(); q->Next())
        seen.push_back(q->FieldByName("codigo_empresa").AsFloat());
    EXPECT_EQ(seen, (std::vector<double>{1, 2, 3}));
    // Running off the end leaves the last row current, so one step back from the end lands on
    // company 2 and not on 3. Of the next two steps, the first reaches company 1 and the second
    // finds nothing before it, which is what sets Bof.
    q->Prior();
    EXPECT_EQ(q->FieldByName("codigo_empresa").AsFloat(), 2);
    q->Prior();
    q->Prior();
    EXPECT_TRUE(q->Bof());
    EXPECT_EQ(q->FieldByName("codigo_empresa").AsFloat(), 1);

    q->Edit();
    q->FieldByName("razao_social").SetAsString("Editada");
    EXPECT_EQ(q->FieldByName("razao_social").AsString(), "Editada");
    q->Post();
    // Leaving the row and coming back shows that the posted text belongs to the row, and is not
    // just what the edit was still holding.
    q->Next();
    q->Prior();
    EXPECT_EQ(q->FieldByName("razao_social").AsString(), "Editada");
    q->Edit();
    q->FieldByName("razao_social").SetAsString("Descartada");
    // Cancel goes back to the last posted text, "Editada", and not to the name in the database.
    // After it the row is no longer being edited, so the assignment below must throw.
    q->Cancel();
    EXPECT_EQ(q->FieldByName("razao_social").AsString(), "Editada");
    EXPECT_THROW(q->FieldByName("razao_social").SetAsString("fora de edição"), db::Error);

    // The copy is local: the database still has the original name.
    auto check = NewQuery("select razao_social from orbis_fis.empresa where codigo_empresa = 1");
    check->Open();
    EXPECT_NE(check->FieldByName("razao_social").AsString(), "Editada");

    // An empty result is at its end at once, yet its columns are known: reading a field gives null
    // where an unknown name would be an error.
    auto none = NewQuery("select * from orbis_fis.empresa where codigo_empresa = -1");
    none->Open();
    EXPECT_TRUE(none->IsEmpty());
    EXPECT_TRUE(none->Eof());
    EXPECT_TRUE(none->FieldByName("razao_social").IsNull());
}

TEST_F(DbLayer, AfterOpenEventAndCloseDataSets) {
    auto q = NewQuery("select 1 as um from dual");
    int opened = 0;
    // Adds the value of the field and not a plain 1, so the count is right only if the row can
    // already be read inside the event.
    q->AfterOpen = [&](db::Query& self) { opened += static_cast<int>(self.FieldByName("um").AsInteger()); };
    q->Open();
    EXPECT_EQ(opened, 1);
    // Closes the queries but not the database: the same query opens again without a new
    // attachment, and its event runs a second time.
    database->CloseDataSets();
    EXPECT_FALSE(q->Active());
    q->Open();
    EXPECT_EQ(opened, 2);
}

TEST_F(DbLayer, ErrorsCarryTheEnginesMessage) {
    auto q = NewQuery("select * from orbis.tabela_que_nao_existe");
    try {
        q->Open();
        FAIL() << "no error";
    } catch (const db::Error& e) {
        EXPECT_NE(std::string(e.what()).find("tabela_que_nao_existe"), std::string::npos) << e.what();
    }
    // A failed Open must leave the query closed, or the caller would take it for one with rows to
    // read.
    EXPECT_FALSE(q->Active());
}

// Runs the same SQL functions on both engines, so that a bad division or conversion stops the
// query on either of them and does not pass as a null or a zero. Blanks around a number are
// accepted, while a letter after it is not.
TEST_F(DbLayer, DivisionByZeroAndNonNumericTextAreErrors) {
    struct Case {
        const char* sql;
        bool fails;
    };
    const Case cases[] = {
        {"select dividir(1, 0) as x from dual", true},
        {"select dividir(6, 3) as x from dual", false},
        {"select to_number('12a') as x from dual", true},
        {"select to_number(' 12.5 ') as x from dual", false},
        {"select to_number('') as x from dual", true},
    };
    for (const Case& c : cases) {
        // A new query for each case keeps a failed Open from having any effect on the next one.
        auto q = NewQuery(c.sql);
        if (c.fails)
            EXPECT_THROW(q->Open(), db::Error) << c.sql;
        else
            EXPECT_NO_THROW(q->Open()) << c.sql;
    }
}

// SQLite's own LIKE ignores the case of ASCII letters by default, so the embedded engine has to be
// made to agree with PostgreSQL here. The lower-case pattern must find nothing and the capitalised
// one exactly one company.
TEST_F(DbLayer, LikeComparesWithCase) {
    auto q = NewQuery("select count(*) as n from orbis_fis.empresa where razao_social like :p");
    q->ParamByName("p").SetAsString("comercial%");
    q->Open();
    EXPECT_EQ(q->FieldByName("n").AsInteger(), 0);
    // The query is closed before the parameter changes, so that the second Open runs the statement
    // again with the new pattern.
    q->Close();
    q->ParamByName("p").SetAsString("Comercial%");
    q->Open();
    EXPECT_EQ(q->FieldByName("n").AsInteger(), 1);
}

TEST_F(DbLayer, AliasParamsAndHandles) {
    EXPECT_EQ(db::Session::Default().FindDatabase("data_base"), database.get());
    EXPECT_EQ(db::Session::Default().FindDatabase("outro"), nullptr);

    // Parameter list: first line wins, names without case; no change while connected.
    EXPECT_THROW(database->SetParamsText("A=1"), db::Error);
    // The check above settles only the type of the error; this second call compares its text.
    try {
        database->SetParamsText("A=1");
    } catch (const db::Error& e) {
        EXPECT_STREQ(e.what(), "Cannot perform this operation on an open database");
    }
    database->DetachHandle();
    EXPECT_FALSE(database->Connected());
    EXPECT_TRUE(db::Session::Default().Owns(handle)); // the lender's connection stays open
    // All four lines count as entries, the repeated name and the line without "=" included.
    // Looking a name up takes the first match, so Language is 3 although a later line says 2, and
    // a missing name gives no value at all.
    database->SetParamsText("LANGUAGE=3\r\nlanguage=2\r\nVAZIO=\r\nSEM IGUAL\r\n");
    EXPECT_EQ(database->Params().size(), 4u);
    EXPECT_EQ(database->Param("Language").value(), "3");
    EXPECT_EQ(database->Param("vazio").value(), "");
    EXPECT_FALSE(database->Param("ausente").has_value());

    // A handle of another session is refused with the layer's own error.
    db::Session other;
    // The handle is valid, but only in the session that made it. The fixture's Database belongs to
    // the default session and must refuse it, staying disconnected, so that the right handle can
    // still be attached below.
    db::Handle foreign = other.Connect(erpDb->admin());
    EXPECT_THROW(database->AttachHandle(foreign), db::Error);
    EXPECT_THROW(database->AttachHandle(12345), db::Error);
    EXPECT_FALSE(database->Connected());
    database->AttachHandle(handle);
    EXPECT_TRUE(database->Attached());

    // A freed handle stays refused, also when the next connection is allocated where the freed one was.
    db::Handle freed = db::Session::Default().Connect(erpDb->admin());
    db::Session::Default().Disconnect(freed);
    db::Handle next = db::Session::Default().Connect(erpDb->admin());
    // A second name keeps this Database apart from the fixture's one, which is attached again by
    // now. The error text is checked as well, because any other failure while attaching could also
    // throw db::Error.
    db::Database late("Data_Base_Late");
    try {
        late.AttachHandle(freed);
        ADD_FAILURE() << "a freed handle was accepted";
    } catch (const db::Error& e) {
        EXPECT_STREQ(e.what(), "Invalid database handle");
    }
    db::Session::Default().Disconnect(next);
}

// The other way to connect: there is no handle, only login parameters, and the first Open of a
// query is what makes the connection. Such a database is connected but not attached, and closing
// it closes its query too.
TEST_F(DbLayer, ConnectsByItselfFromItsParametersAndRunsAfterConnect) {
    db::Database own("Proprio");
    own.SetParamsText(erpDb->ParamsText());
    int connects = 0;
    own.AfterConnect = [&](db::Database& d) {
        ++connects;
        EXPECT_EQ(&d, &own);
    };
    db::Query q("proprio");
    q.SetSQL("select \"user\" as u from dual");
    q.Open();
    EXPECT_EQ(connects, 1);
    EXPECT_TRUE(own.Connected());
    EXPECT_FALSE(own.Attached());
    // Both names are brought to lower case by the time they are compared, so an engine that
    // reports the login in capitals passes too.
    EXPECT_EQ(db::ToLowerAscii(q.FieldByName("u").AsString()), erpDb->erpUser().name);
    own.Close();
    EXPECT_FALSE(q.Active());
    EXPECT_FALSE(own.Connected());
}

// A sibling logs in as the same user with the same role, works at the same time as the connection it
// came from, and sees only what is committed; the origin knows when it has a transaction open.
TEST_F(DbLayer, SiblingConnectionSharesLoginAndRoleButNotTheOpenTransaction) {
    std::unique_ptr<db::Connection> user = db::OpenConnection(erpDb->user());
    user->Execute("select set_role_orbis_user(:senha) from dual", {Value(erpDb->rolePassword())});
    // The role was set by a statement after the login, so login settings alone could not reproduce
    // it. The sibling never runs that statement here, and still has to report the role below.
    std::unique_ptr<db::Connection> userSibling = user->OpenSibling();
    EXPECT_EQ(userSibling->UserName(), user->UserName());
    if (ctbtest::EngineUnderTest() == db::Engine::PostgreSQL) {
        EXPECT_EQ(userSibling->Execute("select current_user::text", {}).rows.at(0).at(0).AsString(),
                  "orbis_user");
    }

    db::Connection& origin = database->GetConnection();
    std::unique_ptr<db::Connection> sibling = origin.OpenSibling();
    const std::string count = "select count(*) from orbis_fis.empresa where codigo_empresa = :c";
    EXPECT_FALSE(origin.InTransaction());
    origin.ExecuteScript("begin");
    EXPECT_TRUE(origin.InTransaction());
    origin.Execute("insert into orbis_fis.empresa (codigo_empresa, razao_social) values (:c, 'Nova')",
                   {Value(99.0)});
    // Both at once, each on its own thread.
    auto elsewhere = std::async(std::launch::async, [&] { return sibling->Execute(count, {Value(99.0)}); });
    EXPECT_EQ(origin.Execute(count, {Value(99.0)}).rows.at(0).at(0).AsFloat(), 1);
    // The same count gives 1 on the origin, which sees its own uncommitted company 99, and 0 on
    // the sibling. The rollback below also keeps the shared table at the three companies that
    // other tests count.
    EXPECT_EQ(elsewhere.get().rows.at(0).at(0).AsFloat(), 0);
    origin.ExecuteScript("rollback");
    EXPECT_FALSE(origin.InTransaction());
}

// A connection serves one thread at a time: a statement another thread starts while one runs is refused
// with a clear error and counted, and the running one reads on undisturbed. On PostgreSQL a cancel that
// comes once the server has sent every row still stops the reading, and the connection serves on.
TEST_F(DbLayer, OneThreadAtATimeAndACancelAfterTheLastRowStillStops) {
    // A connection of its own, since this test blocks it, cancels it and replaces its observer.
    std::unique_ptr<db::Connection> c = db::OpenConnection(erpDb->admin());
    const bool postgres = c->engine() == db::Engine::PostgreSQL;
    const std::string rows = postgres
                                 ? "select g from generate_series(1, 5000) g"
                                 : "with recursive s(g) as (select 1 union all select g + 1 from s where g < "
                                   "5000) select g from s";
    // A handshake between the threads: `reading` tells that the first statement is in the middle
    // of its fetch, and `goOn` lets it continue. The overlap thus does not depend on timing.
    std::promise<void> reading, goOn;
    std::shared_future<void> mayGoOn = goOn.get_future().share();
    // The observer can be called many times in one statement, but a promise may be fulfilled only
    // once and throws on a second set_value. The `done` flag makes the later calls return at once.
    c->SetFetchObserver([&, done = false](std::uint64_t) mutable {
        if (done)
            return;
        done = true;
        reading.set_value();
        mayGoOn.wait();
    });
    auto first = std::async(std::launch::async, [&] { return c->Execute(rows, {}); });
    reading.get_future().wait();
    try {
        c->Execute("select 1 as x from orbis.dual", {});
        ADD_FAILURE() << "a second thread's statement ran";
    } catch (const db::Error& e) {
        EXPECT_EQ(std::string(e.what()), "A conexão com o banco de dados está ocupada com outra operação em "
                                         "andamento; aguarde o fim dela e tente novamente.");
    }
    EXPECT_EQ(c->SecondUsersRefused(), 1u);
    // Has to come before first.get(): the reading thread is still waiting inside the observer, and
    // getting its result first would block for ever.
    goOn.set_value();
    EXPECT_EQ(first.get().rows.size(), 5000u);
    if (!postgres)
        return;

    // Asked before the new observer is set, while the old one already returns at once. The watcher
    // below needs this number to find the connection's server process.
    const std::int64_t pid = c->Execute("select pg_backend_pid() as pid", {}).rows.at(0).at(0).AsInteger();
    std::unique_ptr<db::Connection> watcher = db::OpenConnection(ctbtest::PostgresAdmin());
    c->SetFetchObserver([&, done = false](std::uint64_t) mutable {
        if (done)
            return;
        done = true;
        // Every row is with the client: the server's session waits for the next statement.
        for (;;) {
            // Once the state is "idle" the server has finished the statement, so a cancel request
            // finds nothing there to stop. The client must then end the reading by itself, which
            // is what the expected error proves.
            const auto state =
                watcher->Execute("select state from pg_stat_activity where pid = :p", {Value(pid)});
            if (state.rows.at(0).at(0).AsString() == "idle")
                break;
            std::this_thread::yield();
        }
        c->Cancel();
    });
    try {
        c->Execute(rows, {});
        ADD_FAILURE() << "the reading went on after the cancel";
    } catch (const db::Error& e) {
        EXPECT_NE(std::string(e.what()).find("canceling statement due to user request"), std::string::npos)
            << e.what();
    }
    // Without the observer, one more statement shows that the cancel ended with the statement it
    // was meant for and does not hit the next one.
    c->SetFetchObserver({});
    EXPECT_EQ(c->Execute("select 1 as x", {}).rows.at(0).at(0).AsInteger(), 1);
}

// A statement fetched ahead on a second connection and cancelled at once, before it may even have
// started in the server, stops: its rows never come, whatever the moment the request arrived.
TEST_F(DbLayer, AFetchAheadCancelledBeforeItsStatementStartsStops) {
    if (ctbtest::EngineUnderTest() != db::Engine::PostgreSQL)
        GTEST_SKIP() << "the lock that holds the statement is PostgreSQL's";
    std::unique_ptr<db::Connection> holder = db::OpenConnection(erpDb->admin());
    // The exclusive lock keeps the count below waiting, so it cannot finish before the cancel
    // arrives. The timeout makes the server end this session if the test hangs, which frees the
    // table for others.
    holder->ExecuteScript("set idle_in_transaction_session_timeout = '30s'; begin; "
                          "lock table orbis_fis.empresa in access exclusive mode");
    std::unique_ptr<db::Connection> c = db::OpenConnection(erpDb->admin());
    db::Query target("DATA_BASE");
    target.SetSQL("select count(*) as n from orbis_fis.empresa");
    {
        db::FetchAhead ahead(*c, target.Text(), {});
        // Without a real second connection nothing would be running ahead, and the cancel below
        // would prove nothing.
        ASSERT_TRUE(ahead.Ahead());
        ahead.Cancel();
        // The cancelled fetch has to report an error here. Waiting for the rows would block,
        // because the lock is released only after this scope.
        EXPECT_THROW(ahead.OpenInto(target), db::Error);
    }
    holder->ExecuteScript("rollback");
}

// A statement read without parallel workers sees none, and the transaction's setting is back right after
// it; outside a transaction, and on the embedded engine, the statement just runs.
TEST_F(DbLayer, AStatementWithoutParallelWorkersLeavesTheSettingAsItWas) {
    std::unique_ptr<db::Connection> c = db::OpenConnection(erpDb->admin());
    if (c->engine() != db::Engine::PostgreSQL) {
        EXPECT_EQ(c->ExecuteWithoutParallelWorkers("select 1 + 1", {}).rows.at(0).at(0).AsInteger(), 2);
        return;
    }
    const std::string workers = "select current_setting('max_parallel_workers_per_gather')";
    auto setting = [&](db::ResultSet rows) { return rows.rows.at(0).at(0).AsString(); };
    // The value 3 belongs to this transaction alone. The statement run without workers must read 0
    // and the next one 3 again, so the method has to put back what it found and not just the
    // session's default.
    c->ExecuteScript("begin; set local max_parallel_workers_per_gather = 3");
    EXPECT_EQ(setting(c->ExecuteWithoutParallelWorkers(workers, {})), "0");
    EXPECT_EQ(setting(c->Execute(workers, {})), "3");
    c->ExecuteScript("rollback");
    const std::string session = setting(c->Execute(workers, {}));
    EXPECT_EQ(setting(c->ExecuteWithoutParallelWorkers(workers, {})), session) << "outside a transaction";
    c->ExecuteScript("begin");
    // The division by zero aborts the transaction while the setting is changed. After the rollback
    // the session's own value must be back, which shows that the change does not outlive a failed
    // statement.
    EXPECT_THROW(c->ExecuteWithoutParallelWorkers("select 1 / 0", {}), db::Error);
    c->ExecuteScript("rollback");
    EXPECT_EQ(setting(c->Execute(workers, {})), session) << "after a statement that failed";
}

// PostgreSQL's own message for a failed login usually quotes the user name, so the layer cannot
// pass it on as it does with the errors of a statement.
TEST_F(DbLayer, WrongPasswordMessageShowsNeitherUserNorPassword) {
    if (ctbtest::EngineUnderTest() != db::Engine::PostgreSQL)
        GTEST_SKIP() << "SQLite has no logins";
    db::ConnectionSettings wrong = erpDb->user();
    wrong.password = "wrong-secret";
    try {
        db::OpenConnection(wrong);
        FAIL() << "login accepted";
    } catch (const db::Error& e) {
        std::string text = e.what();
        EXPECT_EQ(text.find("wrong-secret"), std::string::npos) << text;
        EXPECT_EQ(text.find(wrong.userName), std::string::npos) << text;
    }
}

// Bulk copy, through the engine's own path and through the general one, must give back every value as
// bound: texts that look like the copy format's separators, escapes or null marker included.
TEST_F(DbLayer, CopyRowsKeepsEveryValueOnBothPaths) {
    db::Connection& c = database->GetConnection();
    bool sqlite = c.engine() == db::Engine::SQLite;
    c.ExecuteScript(sqlite ? "create temp table copias (n integer, r real, t text, d timestamp, b blob)"
                           : "create temp table copias (n bigint, r double precision, t text, "
                             "d timestamp(3), b bytea)");
    const Value null;
    const db::DateTime when = db::EncodeDateTime(2024, 2, 29, 23, 59, 58, 125);
    // Each row aims at a trap of the copy format. Row 1 has a tab, and bytes that include zero and
    // a backslash; row 2 has line breaks; row 3 has the text \N, which is PostgreSQL's null marker
    // and must stay a text. Row 5 holds real nulls to compare with.
    const std::vector<std::vector<Value>> rows = {
        {1, 0.1, "tab\there", when, db::Bytes{0, 1, 0x5c, 0xff}},
        {2, -1234567.891, "line\nbreak\r\nand back\\slash", db::EncodeDateTime(1999, 12, 31), db::Bytes{}},
        {3, 1e-9, "\\N", null, null},
        {4, null, "", when, db::Bytes{'\t', '\n'}},
        {5, 3.0, null, null, null},
        {6, 2.5, "Ação \"aspas\" 'apóstrofo' ; --", when, null},
    };
    const std::vector<std::string> columns = {"n", "r", "t", "d", "b"};
    struct Path {
        const char* name;
        void (*copy)(db::Connection&, const std::vector<std::string>&,
                     const std::vector<std::vector<Value>>&);
    };
    // The first path is whatever the engine's connection class does. The second names
    // db::Connection in the call, which switches off virtual dispatch and runs the base version on
    // the same connection.
    const Path paths[] = {
        {"engine's own",
         [](db::Connection& con, const auto& cols, const auto& rs) { con.CopyRows("copias", cols, rs); }},
        {"general", [](db::Connection& con, const auto& cols,
                       const auto& rs) { con.db::Connection::CopyRows("copias", cols, rs); }},
    };
    for (const Path& path : paths) {
        c.ExecuteScript("delete from copias");
        path.copy(c, columns, rows);
        auto q = NewQuery("select n, r, t, d, b from copias order by n");
        q->Open();
        ASSERT_EQ(q->RecordCount(), static_cast<std::int64_t>(rows.size())) << path.name;
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(path.name) + " path, row " + row[0].AsString());
            EXPECT_EQ(q->FieldByName("n").AsInteger(), row[0].AsInteger());
            // Nullness is compared apart from the value, because reading a null gives a default: a
            // null number turned into 0 would pass the comparison of values alone.
            EXPECT_EQ(q->FieldByName("r").IsNull(), row[1].IsNull());
            EXPECT_DOUBLE_EQ(q->FieldByName("r").AsFloat(), row[1].AsFloat());
            EXPECT_EQ(q->FieldByName("t").IsNull(), row[2].IsNull());
            EXPECT_EQ(q->FieldByName("t").AsString(), row[2].AsString());
            EXPECT_EQ(q->FieldByName("d").IsNull(), row[3].IsNull());
            EXPECT_NEAR(q->FieldByName("d").AsDateTime().days, row[3].AsDateTime().days, 1e-8);
            EXPECT_EQ(q->FieldByName("b").IsNull(), row[4].IsNull());
            EXPECT_EQ(q->FieldByName("b").AsBytes(), row[4].AsBytes());
            q->Next();
        }
    }
}

TEST_F(DbLayer, CopyRowsRefusesNamesThatAreNotPlainAndRowsThatDoNotFit) {
    db::Connection& c = database->GetConnection();
    c.ExecuteScript("create temp table recusas (n integer)");
    struct Case {
        const char* table;
        std::vector<std::string> columns;
        std::vector<std::vector<Value>> rows;
    };
    // Each case has one thing wrong: SQL after the table or column name, quotes, a name in three
    // parts, a capital letter, a leading digit, no columns, or a row with more values than
    // columns. The rule is thus stricter than the engines' own rules for names.
    const Case cases[] = {
        {"recusas; drop table recusas", {"n"}, {{1}}},
        {"recusas", {"n) values (1); --"}, {{1}}},
        {"\"recusas\"", {"n"}, {{1}}},
        {"a.b.c", {"n"}, {{1}}},
        {"recusas", {"N"}, {{1}}},
        {"recusas", {"1n"}, {{1}}},
        {"recusas", {}, {{}}},
        {"recusas", {"n"}, {{1, 2}}},
    };
    for (const Case& k : cases) {
        EXPECT_THROW(c.CopyRows(k.table, k.columns, k.rows), db::Error) << k.table;
        EXPECT_THROW(c.db::Connection::CopyRows(k.table, k.columns, k.rows), db::Error) << k.table;
    }
    // That the count runs at all shows the table was not dropped by the first case, and a zero
    // shows that no refused call left a row behind.
    auto q = NewQuery("select count(*) as n from recusas");
    q->Open();
    EXPECT_EQ(q->FieldByName("n").AsInteger(), 0);
}

} // namespace

// The lock timeout is a number of seconds read with a "." whatever the locale; a value that is not one
// is refused when a connection opens, naming the setting, instead of waiting some other time.
TEST_F(DbLayer, TheLockTimeoutSettingIsSecondsAndAWrongOneIsRefused) {
    // Zero and negative numbers are refused as well as text, a decimal comma is not read as 1, and
    // a unit after the digits is not ignored.
    for (const char* wrong : {"abc", "0", "-2", "1,5", "10s"}) {
        ctbtest::ScopedSetting setting("CTB_LOCK_TIMEOUT", wrong);
        try {
            db::OpenConnection(erpDb->admin());
            ADD_FAILURE() << "opened with CTB_LOCK_TIMEOUT=" << wrong;
        } catch (const db::Error& e) {
            EXPECT_NE(
                std::string(e.what()).find(std::string("CTB_LOCK_TIMEOUT") + " must be a number of seconds"),
                std::string::npos)
                << e.what();
        }
    }
    // The second value is how PostgreSQL displays the setting, in the largest unit that gives a
    // whole number: half a second shows as 500ms and thirty seconds as 30s.
    const std::pair<const char*, const char*> cases[] = {{"0.5", "500ms"}, {"", "10s"}, {"30", "30s"}};
    for (const auto& [value, shown] : cases) {
        ctbtest::ScopedSetting setting("CTB_LOCK_TIMEOUT", value);
        auto c = db::OpenConnection(erpDb->admin());
        if (c->engine() == db::Engine::PostgreSQL) {
            EXPECT_EQ(c->Execute("select current_setting('lock_timeout')", {}).rows[0][0].AsString(), shown)
                << value;
        }
    }
}

namespace {

// A suite name of its own on the same fixture, so these tests run on a separate database.
class RowWindows : public DbLayer {};

// Numbers 1..n, made by the engine, in order.
std::string Numbers() {
    // The seed row 1 comes out before the limit is looked at, so a :quantos of 0 still gives one
    // row. Callers that need an empty result add a condition on i. The text ends without "order
    // by" so that they can append one.
    return "with recursive n(i) as (select 1 union all select i + 1 from n where i < :quantos)\n"
           "select i, 'linha ' || i as texto from n";
}

// Read as needed, a result far larger than a window is walked forward, jumped to its end and back, and
// counted and summed by the engine, while the process never holds more than a window of rows; each
// row read is the one at that place of the result.
TEST_F(RowWindows, ALargeResultIsReadInBoundedBatches) {
    constexpr std::int64_t kRows = 25003;
    for (auto reading : {db::Query::Reading::AsNeeded, db::Query::Reading::AsNeededOnOwnConnection}) {
        SCOPED_TRACE(reading == db::Query::Reading::AsNeeded ? "same connection" : "own connection");
        auto q = NewQuery(Numbers() + " order by i");
        q->SetReading(reading);
        q->ParamByName("quantos").SetAsInteger(kRows);
        q->Open();
        // Telling no row, one row and more apart (a lookup's pick of its only row) reads two rows.
        q->Next();
        // The window must start small: after Open and one Next only two rows have been read,
        // although the result has 25003.
        EXPECT_EQ(q->MostRowsHeldSoFar(), 2u);
        std::int64_t expected = 1;
        bool inOrder = true;
        // The comparisons go into one flag, so a fault gives one failure and not thousands.
        // `expected` ends one past the last row, hence the subtraction below.
        for (q->First(); !q->Eof(); q->Next(), ++expected)
            inOrder = inOrder && q->FieldByName("i").AsInteger() == expected &&
                      q->FieldByName("texto").AsString() == "linha " + std::to_string(expected);
        EXPECT_TRUE(inOrder);
        EXPECT_EQ(expected - 1, kRows);
        EXPECT_EQ(q->RecordCount(), kRows);
        // The jumps go to the end, back to the start, near the end and into the middle, so the
        // window has to move both ways. Rows count from 0 while the numbers start at 1: row 12000
        // holds 12001.
        EXPECT_EQ(q->CellAt(kRows - 1, 0).AsInteger(), kRows);
        EXPECT_EQ(q->CellAt(3, 1).AsString(), "linha 4");
        EXPECT_EQ(q->CellAt(kRows - 2, 0).AsInteger(), kRows - 1);
        EXPECT_EQ(q->CellAt(12000, 0).AsInteger(), 12001);
        EXPECT_THROW(q->CellAt(kRows, 0), db::Error);
        q->Last();
        EXPECT_EQ(q->FieldByName("i").AsInteger(), kRows);
        // The engine computes the totals, so no rows need to be fetched for them: 25003 * 25004 /
        // 2 = 312587506. The limit on held rows is checked only after all the walking and jumping
        // above.
        db::ResultSet total = q->Aggregate("count(*), sum(i)");
        EXPECT_EQ(total.rows.at(0).at(0).AsInteger(), kRows);
        EXPECT_EQ(total.rows.at(0).at(1).AsInteger(), kRows * (kRows + 1) / 2);
        EXPECT_LE(q->MostRowsHeldSoFar(), db::RowWindow::kMostRowsHeld);
        // A posted edit stays on its row when the window reads that row again.
        q->MoveTo(2);
        q->Edit();
        q->FieldByName("texto").SetAsString("marcada");
        q->Post();
        // Going to the last row makes the window let go of row 2. Reading it again brings "linha
        // 3" from the engine, and the posted text has to be laid over it.
        q->MoveTo(kRows - 1);
        EXPECT_EQ(q->CellAt(2, 1).AsString(), "marcada");
        q->Close();
        q->ParamByName("quantos").SetAsInteger(0);
        // The condition removes even the seed row. An empty windowed result must still know its
        // two columns.
        q->SetSQL(Numbers() + " where i < 0");
        q->SetReading(reading);
        q->Open();
        EXPECT_TRUE(q->IsEmpty());
        EXPECT_EQ(q->RecordCount(), 0);
        EXPECT_EQ(q->FieldCount(), 2u);
    }
}

// A result that ends within a window less one batch is held whole, none of its rows let go, so that
// what it sums can be taken from it; any longer one is not, and still starts at its first row. The same
// whether the rows come through a cursor or, for a window with a snapshot of its own, a plain statement
// first.
TEST_F(RowWindows, OnlyAResultEndingWithinAWindowIsHeldWhole) {
    constexpr auto kWhole = static_cast<std::int64_t>(db::RowWindow::kWholeAtMost);
    const struct {
        std::int64_t rows;
        // The cases one below and one above kWhole pin the limit to within a row.
        bool whole;
    } cases[] = {{0, true}, {1, true}, {kWhole - 1, true}, {kWhole + 1, false}, {25003, false}};
    for (const auto snapshot : {db::RowWindow::Snapshot::Callers, db::RowWindow::Snapshot::Own})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.rows) + (snapshot == db::RowWindow::Snapshot::Own ? " own" : ""));
            auto q = NewQuery(Numbers() + " where i <= :quantos order by i");
            q->ParamByName("quantos").SetAsInteger(c.rows);
            // A window with its own snapshot keeps a transaction open, so it gets a connection
            // apart from the database's. Declared before the window, the connection is also
            // destroyed after it.
            std::unique_ptr<db::Connection> own = database->GetConnection().OpenSibling();
            db::RowWindow rows(snapshot == db::RowWindow::Snapshot::Own ? *own : database->GetConnection(),
                               q->Text(), q->ParamValues(), snapshot);
            EXPECT_EQ(rows.HoldsWholeResult(), c.whole);
            ASSERT_EQ(rows.Columns().size(), 2u);
            if (c.whole) {
                ASSERT_EQ(rows.Count(), static_cast<std::size_t>(c.rows));
                // Noted before the walk: if the number is the same afterwards, the rows came from
                // memory and were not fetched again. One row past the end gives a null pointer,
                // not an error.
                const std::size_t held = rows.MostRowsHeldSoFar();
                for (std::int64_t i = 0; i < c.rows; ++i)
                    ASSERT_EQ(rows.Row(static_cast<std::size_t>(i))->at(0).AsInteger(), i + 1);
                EXPECT_EQ(rows.MostRowsHeldSoFar(), held) << "nothing read again";
                EXPECT_EQ(rows.Row(static_cast<std::size_t>(c.rows)), nullptr);
            } else {
                EXPECT_EQ(rows.Count(), static_cast<std::size_t>(c.rows));
                EXPECT_EQ(rows.Row(static_cast<std::size_t>(c.rows) - 1)->at(0).AsInteger(), c.rows);
            }
            if (c.rows > 0) {
                EXPECT_EQ(rows.Row(0)->at(0).AsInteger(), 1);
            }
            EXPECT_LE(rows.MostRowsHeldSoFar(), db::RowWindow::kMostRowsHeld);
        }
}

// An export's pass gives every row once, in order, whatever the reading and the size of the result, and
// leaves the query where going row by row does: on its last row, at its end. A row edited here is read as
// edited.
TEST_F(RowWindows, APassOverEveryRowLeavesTheQueryAtItsEnd) {
    constexpr auto kHeldWhole = static_cast<std::int64_t>(db::RowWindow::kWholeAtMost) - 1;
    for (auto reading : {db::Query::Reading::Whole, db::Query::Reading::AsNeeded,
                         db::Query::Reading::AsNeededOnOwnConnection})
        for (std::int64_t rows : {std::int64_t{0}, std::int64_t{1}, kHeldWhole, std::int64_t{25003}}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(reading)) + " " + std::to_string(rows));
            auto q = NewQuery(Numbers() + " where i <= :quantos order by i");
            q->SetReading(reading);
            q->ParamByName("quantos").SetAsInteger(rows);
            q->Open();
            std::int64_t expected = 1;
            bool inOrder = true;
            q->ForEachRow([&] {
                inOrder = inOrder && q->FieldByName("i").AsInteger() == expected &&
                          q->FieldByName("texto").AsString() == "linha " + std::to_string(expected);
                ++expected;
            });
            EXPECT_TRUE(inOrder);
            EXPECT_EQ(expected - 1, rows);
            EXPECT_TRUE(q->Eof());
            // With a single row the last one is also the first, so the query is at both ends at
            // once; from two rows on, the pass must have left the beginning.
            EXPECT_EQ(q->Bof(), rows <= 1);
            if (rows > 0) {
                EXPECT_EQ(q->FieldByName("i").AsInteger(), rows);
            }
            // Only the whole reading may hold as many rows as the result has; the other two stay
            // within the window's limit even for 25003 rows.
            EXPECT_LE(q->MostRowsHeldSoFar(), reading == db::Query::Reading::Whole
                                                  ? static_cast<std::size_t>(rows)
                                                  : db::RowWindow::kMostRowsHeld);
            if (rows < 2)
                continue;
            q->MoveTo(1);
            q->Edit();
            q->FieldByName("texto").SetAsString("marcada");
            q->Post();
            std::vector<std::string> seen;
            // The query stands on its second row after the edit, so seeing "linha 1" first shows
            // that a pass starts from the beginning wherever the query was. Three texts are enough
            // to show the edited row between its neighbours.
            q->ForEachRow([&] {
                if (seen.size() < 3)
                    seen.push_back(q->FieldByName("texto").AsString());
            });
            EXPECT_EQ(seen, (std::vector<std::string>{"linha 1", "marcada", "linha 3"}));
        }
}

// Read in a snapshot of its own, the pass sees the state the window sees (a row committed since is in
// neither). The server engine runs the plain statement for it, in the window's transaction; a taker that
// stops early gets its own error, and the window reads on in its transaction.
TEST_F(RowWindows, APassReadsTheWindowsSnapshot) {
    db::Connection& origin = database->GetConnection();
    // An ordinary table and not a temporary one, since the sibling connection has to see it. That
    // is also why the test drops it at the end.
    origin.ExecuteScript("create table passagem_teste (i integer)");
    origin.Execute("insert into passagem_teste (i) select i from (" + Numbers() + ") numeros",
                   {Value(std::int64_t{30000})});
    {
        std::unique_ptr<db::Connection> own = origin.OpenSibling();
        const bool server = own->engine() == db::Engine::PostgreSQL;
        const Value pid = server ? own->Execute("select pg_backend_pid()", {}).rows.at(0).at(0) : Value();
        const std::string statement = "select i from passagem_teste order by i";
        db::RowWindow rows(*own, statement, {}, db::RowWindow::Snapshot::Own);
        // Committed after the window took its snapshot. Neither the pass nor the window may see
        // 40000, so the counts below stay at 30000.
        origin.Execute("insert into passagem_teste (i) values (:i)", {Value(std::int64_t{40000})});
        std::int64_t count = 0, last = 0;
        std::string running;
        // The first row's callback asks, from another connection, what the window's session is
        // running. It reads a PostgreSQL view, so it depends on the embedded engine returning
        // false without calling it.
        const bool passed = rows.ReadToTheEnd([&](const std::vector<Value>& row) {
            ++count;
            last = row.at(0).AsInteger();
            if (count == 1)
                running = origin.Execute("select query from pg_stat_activity where pid = :pid", {pid})
                              .rows.at(0)
                              .at(0)
                              .AsString();
        });
        EXPECT_EQ(passed, server) << "the embedded engine reads the window's own rows";
        if (server) {
            EXPECT_EQ(count, 30000);
            EXPECT_EQ(last, 30000);
            EXPECT_EQ(running, statement) << "the plain statement, not a cursor's fetch";
            // A type that nothing else can throw, so catching it proves that the taker's own
            // exception came through unchanged, right at row 7000.
            struct Full {};
            count = 0;
            EXPECT_THROW(rows.ReadToTheEnd([&](const std::vector<Value>&) {
                if (++count == 7000)
                    throw Full{};
            }),
                         Full);
            EXPECT_EQ(count, 7000);
        }
        EXPECT_EQ(rows.Count(), 30000u);
        EXPECT_EQ(rows.Row(29999)->at(0).AsInteger(), 30000);
        // Asked on the window's connection, the count still leaves out the row committed since.
        // The abandoned pass has therefore not ended the transaction that holds the snapshot.
        EXPECT_EQ(own->Execute("select count(*) from passagem_teste", {}).rows.at(0).at(0).AsInteger(),
                  30000);
    }
    // Comes after the inner block, when the window and its connection are gone. On PostgreSQL
    // their open transaction would hold a lock on the table and make the drop wait.
    origin.ExecuteScript("drop table passagem_teste");
}

// A query with a connection of its own reads one snapshot, its rows and its totals alike, and leaves the
// database's connection free; a query reading through the database's connection sees the rows the
// caller's open transaction wrote, and the caller's next statements run between two of its fetches.
TEST_F(RowWindows, AQueryReadsItsOwnSnapshotOrTheCallersTransaction) {
    db::Connection& origin = database->GetConnection();
    origin.ExecuteScript("create table janela_teste (i integer)");
    origin.Execute("insert into janela_teste (i) select i from (" + Numbers() + ") numeros",
                   {Value(std::int64_t{3000})});
    auto own = NewQuery("select i from janela_teste order by i");
    own->SetReading(db::Query::Reading::AsNeededOnOwnConnection);
    own->Open();
    EXPECT_EQ(own->FieldByName("i").AsInteger(), 1);
    origin.Execute("insert into janela_teste (i) values (:i)", {Value(std::int64_t{5000})});
    // The count, the maximum and the last row are found in different ways, yet all must agree on
    // 3000 and leave out the 5000 just committed.
    EXPECT_EQ(own->RecordCount(), 3000);
    EXPECT_EQ(own->Aggregate("max(i)").rows.at(0).at(0).AsInteger(), 3000);
    own->Last();
    EXPECT_EQ(own->FieldByName("i").AsInteger(), 3000);

    origin.ExecuteScript("begin");
    origin.Execute("insert into janela_teste (i) values (:i)", {Value(std::int64_t{6000})});
    auto same = NewQuery("select i from janela_teste order by i");
    same->SetReading(db::Query::Reading::AsNeeded);
    same->Open();
    EXPECT_EQ(same->FieldByName("i").AsInteger(), 1);
    origin.Execute("insert into janela_teste (i) values (:i)", {Value(std::int64_t{7000})});
    same->Last();
    // Only a lower bound: 6000 was written before the query opened and must be seen, while 7000
    // came between two fetches and may or may not appear.
    EXPECT_GE(same->FieldByName("i").AsInteger(), 6000);
    origin.ExecuteScript("commit");
    // After the caller's commit the query must still be able to go back to its first row, so its
    // reading cannot depend on that transaction staying open.
    same->MoveTo(0);
    EXPECT_EQ(same->FieldByName("i").AsInteger(), 1);
    // Both queries are closed first, so that neither still has a read open on the table when it is
    // dropped.
    same->Close();
    own->Close();
    origin.ExecuteScript("drop table janela_teste");
}

} // namespace
