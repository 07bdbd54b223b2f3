// Stock routines of the reporting schema on SQLite, and the decimal rounding the reports rely on.
//
// A report calls the stock routines once per material, warehouse and date, so each call must cost one
// index seek: the routines read the running balance tables (the latest row at or before the date) through
// statements prepared once per connection. Those statements live in a per-connection cache whose owner is
// the balance table function: SQLite disconnects virtual tables before it checks for unfinalized
// statements on close, so the table function's disconnect is where the cache finalizes them.
#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/db/error.h"
#include "platform/db/sqlite_extensions.h"
#include "platform/text/plain_number.h"

namespace erp {

namespace {

// Latest balance row at or before the date for a warehouse and material.
constexpr const char* kBalanceSql =
    "select s.quantidade, s.peso, s.codigo_empresa from orbis_mat.saldo_estoque s "
    "where s.codigo_almoxarifado = ?1 and s.codigo_material = ?2 and s.data <= ?3 "
    "order by s.data desc limit 1";
constexpr const char* kCostSql = "select c.custo_medio from orbis_mat.custo_medio_material c "
                                 "where c.codigo_material = ?1 and c.codigo_empresa = ?2 and c.data <= ?3 "
                                 "order by c.data desc limit 1";
constexpr const char* kConversionSql =
    "select u.fator from orbis_mat.conversao_unidade u where u.codigo_material = ?1 and u.unidade = ?2";

class StatementCache {
public:
    explicit StatementCache(sqlite3* db) : db_(db) {}
    ~StatementCache() { FinalizeAll(); }

    // Null (with the error reported on ctx) when the statement cannot be prepared.
    sqlite3_stmt* Get(sqlite3_stmt*& slot, const char* sql, sqlite3_context* ctx) {
        if (!slot &&
            sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &slot, nullptr) != SQLITE_OK) {
            if (ctx)
                sqlite3_result_error(ctx, sqlite3_errmsg(db_), -1);
            slot = nullptr;
        }
        return slot;
    }

    void FinalizeAll() {
        for (sqlite3_stmt** s : {&balance, &cost, &conversion}) {
            sqlite3_finalize(*s);
            *s = nullptr;
        }
    }

    sqlite3* db() const { return db_; }

    sqlite3_stmt* balance = nullptr;
    sqlite3_stmt* cost = nullptr;
    sqlite3_stmt* conversion = nullptr;

private:
    sqlite3* db_;
};

StatementCache& CacheOf(sqlite3_context* ctx) {
    return *static_cast<StatementCache*>(sqlite3_user_data(ctx));
}

bool AnyNull(int argc, sqlite3_value** argv) {
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return true;
    return false;
}

struct Balance {
    bool found = false;
    double quantidade = 0;
    double peso = 0;
    double empresa = 0;
};

// Runs the balance seek; false when the statement failed (the message is in `error`).
bool SeekBalance(StatementCache& cache, sqlite3_value* almoxarifado, sqlite3_value* material,
                 sqlite3_value* data, Balance& out, std::string& error) {
    sqlite3_stmt* s = cache.Get(cache.balance, kBalanceSql, nullptr);
    if (!s) {
        error = sqlite3_errmsg(cache.db());
        return false;
    }
    sqlite3_bind_value(s, 1, almoxarifado);
    sqlite3_bind_value(s, 2, material);
    sqlite3_bind_value(s, 3, data);
    int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
        out.found = true;
        out.quantidade = sqlite3_column_double(s, 0);
        out.peso = sqlite3_column_double(s, 1);
        out.empresa = sqlite3_column_double(s, 2);
    } else if (rc != SQLITE_DONE) {
        error = sqlite3_errmsg(cache.db());
    }
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return rc == SQLITE_ROW || rc == SQLITE_DONE;
}

// estoque_atual_almoxarifado(material, warehouse, date): stock on hand in the stock unit at the end of the
// date; 0 when the material never moved in the warehouse up to then.
void EstoqueAtualAlmoxarifado(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (AnyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    Balance b;
    std::string error;
    if (!SeekBalance(CacheOf(ctx), argv[1], argv[0], argv[2], b, error)) {
        sqlite3_result_error(ctx, error.c_str(), -1);
        return;
    }
    sqlite3_result_double(ctx, b.found ? b.peso : 0.0);
}

// custo_medio(material, date, company): average cost per stock unit after the entries up to the date;
// null before the first entry.
void CustoMedio(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (AnyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    StatementCache& cache = CacheOf(ctx);
    sqlite3_stmt* s = cache.Get(cache.cost, kCostSql, ctx);
    if (!s)
        return;
    sqlite3_bind_value(s, 1, argv[0]);
    sqlite3_bind_value(s, 2, argv[2]);
    sqlite3_bind_value(s, 3, argv[1]);
    int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW)
        sqlite3_result_double(ctx, sqlite3_column_double(s, 0));
    else if (rc == SQLITE_DONE)
        sqlite3_result_null(ctx);
    else
        sqlite3_result_error(ctx, sqlite3_errmsg(cache.db()), -1);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
}

// pkg_conta_corrente_estoque_quantidade_convertida(material, quantity, unit): the entry quantity in the
// stock unit, by the unit's registered factor; the quantity itself when the unit has none.
void QuantidadeConvertida(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    StatementCache& cache = CacheOf(ctx);
    sqlite3_stmt* s = cache.Get(cache.conversion, kConversionSql, ctx);
    if (!s)
        return;
    sqlite3_bind_value(s, 1, argv[0]);
    sqlite3_bind_value(s, 2, argv[2]);
    double factor = 1;
    int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW && sqlite3_column_type(s, 0) != SQLITE_NULL)
        factor = sqlite3_column_double(s, 0);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        sqlite3_result_error(ctx, sqlite3_errmsg(cache.db()), -1);
    else
        sqlite3_result_double(ctx, sqlite3_value_double(argv[1]) * factor);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
}

// round(x, n) as a decimal number rounds: half away from zero on the decimal value the double stands
// for. SQLite's own round works on the binary value, so 2.525 (stored as 2.52499999...) would give
// 2.52 where the server's decimal arithmetic gives 2.53; the reports' figures must agree on both engines.
void DecimalRound(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    double x = sqlite3_value_double(argv[0]);
    int n = sqlite3_value_int(argv[1]);
    if (n < 0)
        n = 0;
    if (n > 15 || !std::isfinite(x)) {
        sqlite3_result_double(ctx, x);
        return;
    }
    double scale = std::pow(10.0, n);
    double scaled = x * scale;
    if (std::fabs(scaled) >= 1e15) {
        sqlite3_result_double(ctx, x);
        return;
    }
    // Fifteen significant digits recover the decimal the arithmetic meant (252.49999999999997 -> 252.5).
    scaled = plain_number::Parse(plain_number::General(scaled, 15)).value_or(scaled);
    sqlite3_result_double(ctx, std::round(scaled) / scale);
}

// The balance table function pkg_saldo_estoque_ppl_saldo_estoque_atual(company, warehouse, material,
// date): at most one row, column quantidade, the quantity in stock in the company's warehouse at the end
// of the date; no row when the material never moved there or the warehouse is not the company's.
struct BalanceTable {
    sqlite3_vtab base{};
    StatementCache* cache = nullptr;
};

struct BalanceCursor {
    sqlite3_vtab_cursor base{};
    bool eof = true;
    double quantidade = 0;
};

enum BalanceColumn { kQuantidade = 0, kEmpresa, kAlmoxarifado, kMaterial, kData };

int BalanceConnect(sqlite3* db, void* aux, int, const char* const*, sqlite3_vtab** out, char**) {
    int rc =
        sqlite3_declare_vtab(db, "create table x(quantidade real, p_empresa hidden, p_almoxarifado hidden, "
                                 "p_material hidden, p_data hidden)");
    if (rc != SQLITE_OK)
        return rc;
    auto* table = new BalanceTable;
    table->cache = static_cast<StatementCache*>(aux);
    *out = &table->base;
    return SQLITE_OK;
}

int BalanceDisconnect(sqlite3_vtab* vtab) {
    auto* table = reinterpret_cast<BalanceTable*>(vtab);
    table->cache->FinalizeAll();
    delete table;
    return SQLITE_OK;
}

int BalanceBestIndex(sqlite3_vtab*, sqlite3_index_info* info) {
    int seen = 0;
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto& c = info->aConstraint[i];
        if (c.iColumn < kEmpresa || c.op != SQLITE_INDEX_CONSTRAINT_EQ)
            continue;
        if (!c.usable)
            return SQLITE_CONSTRAINT;
        info->aConstraintUsage[i].argvIndex = c.iColumn; // 1..4 in argument order
        info->aConstraintUsage[i].omit = 1;
        seen |= 1 << c.iColumn;
    }
    if (seen != ((1 << kEmpresa) | (1 << kAlmoxarifado) | (1 << kMaterial) | (1 << kData)))
        return SQLITE_CONSTRAINT;
    info->estimatedCost = 10;
    info->estimatedRows = 1;
    info->idxFlags = SQLITE_INDEX_SCAN_UNIQUE;
    return SQLITE_OK;
}

int BalanceOpen(sqlite3_vtab*, sqlite3_vtab_cursor** out) {
    auto* cursor = new BalanceCursor;
    *out = &cursor->base;
    return SQLITE_OK;
}

int BalanceClose(sqlite3_vtab_cursor* cur) {
    delete reinterpret_cast<BalanceCursor*>(cur);
    return SQLITE_OK;
}

int BalanceFilter(sqlite3_vtab_cursor* cur, int, const char*, int argc, sqlite3_value** argv) {
    auto* cursor = reinterpret_cast<BalanceCursor*>(cur);
    auto* table = reinterpret_cast<BalanceTable*>(cur->pVtab);
    cursor->eof = true;
    if (argc != 4 || AnyNull(argc, argv))
        return SQLITE_OK;
    Balance b;
    std::string error;
    if (!SeekBalance(*table->cache, argv[1], argv[2], argv[3], b, error)) {
        sqlite3_free(table->base.zErrMsg);
        table->base.zErrMsg = sqlite3_mprintf("%s", error.c_str());
        return SQLITE_ERROR;
    }
    if (b.found && b.empresa == sqlite3_value_double(argv[0])) {
        cursor->eof = false;
        cursor->quantidade = b.quantidade;
    }
    return SQLITE_OK;
}

int BalanceNext(sqlite3_vtab_cursor* cur) {
    reinterpret_cast<BalanceCursor*>(cur)->eof = true;
    return SQLITE_OK;
}

int BalanceEof(sqlite3_vtab_cursor* cur) {
    return reinterpret_cast<BalanceCursor*>(cur)->eof ? 1 : 0;
}

int BalanceColumnValue(sqlite3_vtab_cursor* cur, sqlite3_context* ctx, int column) {
    if (column == kQuantidade)
        sqlite3_result_double(ctx, reinterpret_cast<BalanceCursor*>(cur)->quantidade);
    else
        sqlite3_result_null(ctx);
    return SQLITE_OK;
}

int BalanceRowid(sqlite3_vtab_cursor*, sqlite3_int64* rowid) {
    *rowid = 1;
    return SQLITE_OK;
}

sqlite3_module MakeBalanceModule() {
    sqlite3_module m{};
    m.iVersion = 0;
    m.xCreate = nullptr; // eponymous only: used as a table-valued function, never created
    m.xConnect = BalanceConnect;
    m.xBestIndex = BalanceBestIndex;
    m.xDisconnect = BalanceDisconnect;
    m.xDestroy = BalanceDisconnect;
    m.xOpen = BalanceOpen;
    m.xClose = BalanceClose;
    m.xFilter = BalanceFilter;
    m.xNext = BalanceNext;
    m.xEof = BalanceEof;
    m.xColumn = BalanceColumnValue;
    m.xRowid = BalanceRowid;
    return m;
}

const sqlite3_module kBalanceModule = MakeBalanceModule();

void DeleteCache(void* p) {
    delete static_cast<StatementCache*>(p);
}

void Check(sqlite3* raw, int rc) {
    if (rc != SQLITE_OK)
        throw db::Error(sqlite3_errmsg(raw));
}

} // namespace

void RegisterReportingRoutines(sqlite3* raw, db::SqliteSessionState&) {
    auto* cache = new StatementCache(raw);
    constexpr int kFlags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    // The cache is freed with the last function SQLite destroys on close; its statements are finalized
    // earlier, when the table function disconnects.
    if (sqlite3_create_function_v2(raw, "custo_medio", 3, SQLITE_UTF8, cache, CustoMedio, nullptr, nullptr,
                                   DeleteCache) != SQLITE_OK) {
        delete cache;
        throw db::Error(sqlite3_errmsg(raw));
    }
    Check(raw, sqlite3_create_function_v2(raw, "estoque_atual_almoxarifado", 3, SQLITE_UTF8, cache,
                                          EstoqueAtualAlmoxarifado, nullptr, nullptr, nullptr));
    Check(raw,
          sqlite3_create_function_v2(raw, "pkg_conta_corrente_estoque_quantidade_convertida", 3, SQLITE_UTF8,
                                     cache, QuantidadeConvertida, nullptr, nullptr, nullptr));
    Check(raw, sqlite3_create_function_v2(raw, "round", 2, kFlags, nullptr, DecimalRound, nullptr, nullptr,
                                          nullptr));
    Check(raw, sqlite3_create_module_v2(raw, "pkg_saldo_estoque_ppl_saldo_estoque_atual", &kBalanceModule,
                                        cache, nullptr));
    // The reports read a year of several large tables; SQLite's default 2 MB page cache per schema turns
    // that into a read system call per page. Map the files and keep a larger cache instead.
    for (const char* schema :
         {"main", "orbis", "orbis_fis", "orbis_mat", "orbis_fin", "orbis_ven", "orbis_nfe", "orbis_ger"}) {
        std::string pragmas = std::string("pragma ") + schema + ".mmap_size = 1073741824; pragma " + schema +
                              ".cache_size = -65536;";
        sqlite3_exec(raw, pragmas.c_str(), nullptr, nullptr, nullptr); // a schema not attached is no error
    }
    // Connect the table function now, so that it exists (and finalizes the cache on close) even on a
    // connection that only ever calls the scalar routines.
    Check(raw,
          sqlite3_exec(
              raw, "select quantidade from pkg_saldo_estoque_ppl_saldo_estoque_atual(null, null, null, null)",
              nullptr, nullptr, nullptr));
}

} // namespace erp
