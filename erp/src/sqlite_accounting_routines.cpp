// The accounting package of the ERP database on SQLite: posting a batch of entry lines, and the
// inconsistencies a failed posting keeps for the session until they are recorded in the list table or
// forgotten. What is kept lives in the connection's session variables (as JSON), so it outlives the
// failed statement exactly as a server package's state outlives the rollback. Numbers travel in it as
// text: SQLite's JSON reader parses numbers by the process locale, which would cut "45418.5" short under
// a comma locale, whereas a cast reads them the same everywhere.
#include <sqlite3.h>

#include <QUuid>

#include <string>

#include "platform/db/error.h"

#include "platform/db/sqlite_extensions.h"
#include "platform/text/plain_number.h"

namespace erp {

namespace {

// Keys into the connection's session variables. The first is present only while faults of a failed
// posting are pending: its absence, not an empty value, means that there are none.
constexpr const char* kPendingVariable = "pkg_inconsistencia_contabil";
constexpr const char* kSessionVariable = "sessao";

// One row per fault of a line of the batch, in line order; the same rules and texts as the server's.
constexpr const char* kInconsistenciesSql = R"SQL(
select json_group_array(json_object('codigo_empresa', cast(codigo_empresa as text),
                                    'data', cast(data as text), 'chave', cast(chave as text),
                                    'especie', especie, 'documento', documento,
                                    'descricao_erro', descricao_erro)),
       count(*)
  from (select codigo_empresa, data, chave, especie, documento,
               descricao || case when coalesce(historico, '') <> ''
                                 then char(10) || 'Histórico: ' || historico else '' end as descricao_erro
          from (select l.*, 1 as ordem,
                       'Conta de débito ' || coalesce(cast(l.conta_debito as text), '(vazia)') ||
                       ' não cadastrada no plano de contas.' as descricao
                  from orbis_fis.lote_contabil l
                 where not exists (select 1 from orbis_fis.conta_contabil c where c.conta = l.conta_debito)
                union all
                select l.*, 2,
                       'Conta de crédito ' || coalesce(cast(l.conta_credito as text), '(vazia)') ||
                       ' não cadastrada no plano de contas.'
                  from orbis_fis.lote_contabil l
                 where not exists (select 1 from orbis_fis.conta_contabil c where c.conta = l.conta_credito)
                union all
                select l.*, 3, 'Conta de débito igual à conta de crédito.'
                  from orbis_fis.lote_contabil l where l.conta_debito = l.conta_credito
                union all
                select l.*, 4, 'Valor do lançamento deve ser maior que zero.'
                  from orbis_fis.lote_contabil l where coalesce(l.valor, 0) <= 0
                union all
                select l.*, 5, 'Data do lançamento não informada.'
                  from orbis_fis.lote_contabil l where l.data is null
                union all
                select l.*, 6, 'Histórico não informado.'
                  from orbis_fis.lote_contabil l where coalesce(l.historico, '') = '')
         where codigo_empresa = ?1 and lote = ?2
         order by sequencia, ordem)
)SQL";

// Turns the kept JSON array, bound as ?1, back into one row per fault. The numbers were written as
// text and are cast to real here; a missing date was kept as a JSON null and stays null through
// the cast. The field names must match those written by kInconsistenciesSql.
constexpr const char* kRecordSql = R"SQL(
insert into orbis_fis.inconsistencia_contabilizacao (codigo_empresa, data, chave, especie, documento,
                                                     descricao_erro)
select cast(json_extract(value, '$.codigo_empresa') as real), cast(json_extract(value, '$.data') as real),
       cast(json_extract(value, '$.chave') as real),
       json_extract(value, '$.especie'), json_extract(value, '$.documento'),
       json_extract(value, '$.descricao_erro')
  from json_each(?1)
)SQL";

// Copies the lines unchanged, with no checks of its own, so it must run after kInconsistenciesSql
// has found no fault in the batch.
constexpr const char* kPostSql = R"SQL(
insert into orbis_fis.lancamento_contabil (codigo_empresa, lote, sequencia, data, chave, especie, documento,
                                           conta_debito, conta_credito, valor, historico)
select codigo_empresa, lote, sequencia, data, chave, especie, documento, conta_debito, conta_credito, valor,
       historico
  from orbis_fis.lote_contabil
 where codigo_empresa = ?1 and lote = ?2
)SQL";

// The pointer is the one handed over as user data when the routines were registered, so every
// routine of a connection works on the same state.
db::SqliteSessionState& StateOf(sqlite3_context* ctx) {
    return *static_cast<db::SqliteSessionState*>(sqlite3_user_data(ctx));
}

// A prepared statement on the function's own connection, finalized on every way out.
class Statement {
public:
    // A failed prepare does not throw: callers must test Prepared() before binding or stepping,
    // and can then take the reason from Error().
    Statement(sqlite3_context* ctx, const char* sql) : db_(sqlite3_context_db_handle(ctx)) {
        if (sqlite3_prepare_v2(db_, sql, -1, &stmt_, nullptr) != SQLITE_OK)
            stmt_ = nullptr;
    }
    // Finalizing a null statement does nothing, so this also holds after a failed prepare.
    ~Statement() { sqlite3_finalize(stmt_); }
    // A copy would finalize the same statement a second time.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Prepared() const { return stmt_ != nullptr; }
    sqlite3_stmt* get() const { return stmt_; }
    // Reads the connection's latest error, so call it before anything else is run on that
    // connection.
    const char* Error() const { return sqlite3_errmsg(db_); }
    // Steps once: SQLITE_ROW, SQLITE_DONE or an error code.
    int Step() { return sqlite3_step(stmt_); }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// Runs a statement that returns no rows, with company and batch as ?1 and ?2. On failure it has
// already set the SQL function's error, so the caller has just to return.
bool RunWithKey(sqlite3_context* ctx, const char* sql, sqlite3_value* empresa, sqlite3_value* lote) {
    Statement s(ctx, sql);
    if (!s.Prepared()) {
        sqlite3_result_error(ctx, s.Error(), -1);
        return false;
    }
    sqlite3_bind_value(s.get(), 1, empresa);
    sqlite3_bind_value(s.get(), 2, lote);
    if (s.Step() != SQLITE_DONE) {
        sqlite3_result_error(ctx, s.Error(), -1);
        return false;
    }
    return true;
}

// Number for use in a message; null becomes an empty text instead of the 0 that reading it as a
// double would give.
std::string Number(sqlite3_value* v) {
    return sqlite3_value_type(v) == SQLITE_NULL ? "" : plain_number::Shortest(sqlite3_value_double(v));
}

// Posts one batch or fails as a whole call: it makes sure that the batch exists, looks for faults
// in all its lines, and moves the lines to the ledger only if there are none. With faults, it
// keeps their details in the session and raises an error that gives their number.
void ContabilizaLote(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_value* empresa = argv[0];
    sqlite3_value* lote = argv[1];
    {
        // Needed because a batch without lines would also show no faults, and would then pass for
        // a successful posting of nothing. The block finalizes this statement before the later
        // ones run.
        Statement exists(ctx,
                         "select 1 from orbis_fis.lote_contabil where codigo_empresa = ?1 and lote = ?2");
        if (!exists.Prepared()) {
            sqlite3_result_error(ctx, exists.Error(), -1);
            return;
        }
        sqlite3_bind_value(exists.get(), 1, empresa);
        sqlite3_bind_value(exists.get(), 2, lote);
        int rc = exists.Step();
        // Finished without a row means that there is no such batch. This returns before the erase
        // below, so faults pending from an earlier batch are kept.
        if (rc == SQLITE_DONE) {
            std::string message =
                "ORBIS-20002: Lote " + Number(lote) + " da empresa " + Number(empresa) + " não encontrado.";
            sqlite3_result_error(ctx, message.c_str(), -1);
            return;
        }
        if (rc != SQLITE_ROW) {
            sqlite3_result_error(ctx, exists.Error(), -1);
            return;
        }
    }
    auto& variables = StateOf(ctx).variables;
    // Drops the faults of the previous attempt, so that those recorded later belong to this batch.
    // If the check itself fails, nothing is pending.
    variables.erase(kPendingVariable);
    Statement check(ctx, kInconsistenciesSql);
    if (!check.Prepared()) {
        sqlite3_result_error(ctx, check.Error(), -1);
        return;
    }
    sqlite3_bind_value(check.get(), 1, empresa);
    sqlite3_bind_value(check.get(), 2, lote);
    // An aggregate without grouping gives one row even when it finds no faults, so any other
    // outcome is an error.
    if (check.Step() != SQLITE_ROW) {
        sqlite3_result_error(ctx, check.Error(), -1);
        return;
    }
    // Counts faults, not lines: a line with an unknown debit account and a value of 0 adds 2.
    const sqlite3_int64 count = sqlite3_column_int64(check.get(), 1);
    if (count > 0) {
        // Column 0 holds the details as a JSON array, kept before the error is raised so that
        // GravaInconsistencia can find them afterwards.
        variables[kPendingVariable] = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
        std::string message = "CTB_ONLINE: lote " + Number(lote) + " da empresa " + Number(empresa) +
                              " com " + std::to_string(count) + " inconsistência(s) de contabilização";
        sqlite3_result_error(ctx, message.c_str(), -1);
        return;
    }
    // The order matters: the lines are copied before they are deleted, and a failed copy skips the
    // delete. RunWithKey has set the error by then.
    if (!RunWithKey(ctx, kPostSql, empresa, lote) ||
        !RunWithKey(ctx, "delete from orbis_fis.lote_contabil where codigo_empresa = ?1 and lote = ?2",
                    empresa, lote))
        return;
    sqlite3_result_null(ctx);
}

// Writes the pending faults to the list table and returns the connection's change count, or 0
// without touching the table when none are pending. The faults stay pending afterwards, until
// ZeraInconsistencia or the next check of an existing batch drops them.
void GravaInconsistencia(sqlite3_context* ctx, int, sqlite3_value**) {
    auto& variables = StateOf(ctx).variables;
    auto pending = variables.find(kPendingVariable);
    if (pending == variables.end()) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    Statement record(ctx, kRecordSql);
    if (!record.Prepared()) {
        sqlite3_result_error(ctx, record.Error(), -1);
        return;
    }
    // SQLITE_TRANSIENT makes SQLite take its own copy of the text.
    sqlite3_bind_text(record.get(), 1, pending->second.c_str(), -1, SQLITE_TRANSIENT);
    if (record.Step() != SQLITE_DONE) {
        sqlite3_result_error(ctx, record.Error(), -1);
        return;
    }
    sqlite3_result_int(ctx, sqlite3_changes(sqlite3_context_db_handle(ctx)));
}

// The connection's session id, made when the connection opened.
void SessaoId(sqlite3_context* ctx, int, sqlite3_value**) {
    const std::string& id = StateOf(ctx).variables[kSessionVariable];
    sqlite3_result_text(ctx, id.c_str(), -1, SQLITE_TRANSIENT);
}

// Returns 0 whether or not faults were pending, as erasing an absent key does nothing.
void ZeraInconsistencia(sqlite3_context* ctx, int, sqlite3_value**) {
    StateOf(ctx).variables.erase(kPendingVariable);
    sqlite3_result_int(ctx, 0);
}

} // namespace

// Gives the connection its session id and makes the routines callable from SQL. SQLite keeps the
// address of state for their calls, so state must outlive their registration on this connection.
void RegisterAccountingRoutines(sqlite3* raw, db::SqliteSessionState& state) {
    QByteArray id = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    // Set before any routine is registered, so SessaoId finds a value from its first call.
    state.variables[kSessionVariable] = id.toStdString();
    struct Routine {
        const char* name;
        int args;
        void (*fn)(sqlite3_context*, int, sqlite3_value**);
        int flags;
    };
    // SQLite refuses calls with another number of arguments than given here, which is why
    // ContabilizaLote reads argv[0] and argv[1] without checking the count.
    const Routine routines[] = {
        {"pkg_contabilizacao_contabiliza_lote", 2, ContabilizaLote, 0},
        {"pkg_inconsistencia_contabil_grava_inconsistencia", 0, GravaInconsistencia, 0},
        {"pkg_inconsistencia_contabil_zera_inconsistencia", 0, ZeraInconsistencia, 0},
        // Read by the list's view and triggers: no side effects, so schema objects may call it.
        {"sessao_id", 0, SessaoId, SQLITE_INNOCUOUS},
    };
    // The first failure throws with SQLite's reason; routines registered before it remain on the
    // connection.
    for (const Routine& r : routines)
        if (sqlite3_create_function_v2(raw, r.name, r.args, SQLITE_UTF8 | r.flags, &state, r.fn, nullptr,
                                       nullptr, nullptr) != SQLITE_OK)
            throw db::Error(sqlite3_errmsg(raw));
}

} // namespace erp
