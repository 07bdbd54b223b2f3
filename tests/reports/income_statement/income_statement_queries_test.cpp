// The income statement statements and their chain on a small hand-built ERP (see fixture.cpp), with
// figures worked out by hand. Runs on the engine named by CTB_TEST_ENGINE.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "fixture.h"
#include "module/reports/income_statement/queries/income_statement_chain.h"
#include "module/reports/income_statement/queries/sub_periods.h"
#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/session.h"
#include "run_figures.h"
#include "test_database.h"

namespace {

using ctb::income_statement::IncomeStatementQueries;
using ctb::income_statement::RunParameters;
using ctbtest::D;
using ctbtest::FiguresOf;
using ctbtest::ValuesOf;
using Num = std::optional<double>;
constexpr std::nullopt_t Null = std::nullopt;

class IncomeStatement : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        erpDb = std::make_unique<ctbtest::TestDatabase>(ctbtest::EngineUnderTest());
        auto admin = db::OpenConnection(erpDb->admin());
        ctbtest::LoadIncomeStatementFixture(*admin);
    }
    static void TearDownTestSuite() { erpDb.reset(); }

    void SetUp() override { Attach(erpDb->admin()); }
    void TearDown() override { Detach(); }

    void Attach(const db::ConnectionSettings& settings) {
        handle = db::Session::Default().Connect(settings);
        database = std::make_unique<db::Database>("Data_Base");
        database->AttachHandle(handle);
    }
    void Detach() {
        queries.reset();
        database.reset();
        if (handle)
            db::Session::Default().Disconnect(handle);
        handle = 0;
    }
    db::Connection& Connection() { return db::Session::Default().Get(handle); }

    static RunParameters March(double company, bool listar = false) {
        return {company, D(2024, 3, 1), D(2024, 3, 31), listar};
    }

    static void ExpectNumber(db::Query& q, const char* field, Num expected, double tolerance = 1e-9) {
        SCOPED_TRACE(field);
        if (!expected) {
            EXPECT_TRUE(q.FieldByName(field).IsNull()) << "value " << q.FieldByName(field).AsFloat();
            return;
        }
        ASSERT_FALSE(q.FieldByName(field).IsNull());
        EXPECT_NEAR(q.FieldByName(field).AsFloat(), *expected, tolerance);
    }

    static std::unique_ptr<ctbtest::TestDatabase> erpDb;
    db::Handle handle = 0;
    std::unique_ptr<db::Database> database;
    std::unique_ptr<IncomeStatementQueries> queries = std::make_unique<IncomeStatementQueries>();
};

std::unique_ptr<ctbtest::TestDatabase> IncomeStatement::erpDb;

// --- Qr_Relatorio --------------------------------------------------------------------------------------

struct MovementRow {
    Num familia, grupo;
    std::string nome;
    Num qei, pei, vei, cq, cp, cv, vq, vp, vv, qef, pef, vef;
};

struct MovementCase {
    const char* name;
    RunParameters parameters;
    std::vector<MovementRow> rows;
    double receitas, compras, estoqueInicial, estoqueFinal;
};

TEST_F(IncomeStatement, StockMovementByFamilyAndGroup) {
    const MovementCase cases[] = {
        // Material 100 has two products, so its stock counts twice; 101 has no balance before March, so
        // its opening quantity is null; warehouse 5, direct-use and raw materials stay out; the invoice
        // of an unregistered group and the loose title go to "TITULOS AVULSOS", sorted last.
        {"company 1, March",
         March(1),
         {{1, 10, "BISCOITOS", 20, 50, 100, 20, 240, 510, 4, 40, 300, 12, 30, 75},
          {1, 11, "MASSAS", Null, 0, 0, 0, 0, 0, 0, 0, 0, 4, 8, 10},
          {2, 20, "DETERGENTES", 0, 0, 0, 10, 10, 340, 2, 20, 200, 0, 0, 0},
          {Null, Null, "TITULOS AVULSOS", 0, 0, 0, 0, 0, 0, 1, 5, 75, 0, 0, 0}},
         575,
         850,
         100,
         85},
        // Company 2: its own warehouse 8, the purchases of company 1, a loose title without items.
        {"company 2, March",
         March(2),
         {{1, 10, "BISCOITOS", 0, 0, 0, 20, 240, 510, 0, 0, 0, 0, 0, 0},
          {2, 20, "DETERGENTES", 3, 6, 60, 10, 10, 340, 0, 0, 0, 3, 6, 60},
          {Null, Null, "TITULOS AVULSOS", 0, 0, 0, 0, 0, 0, Null, Null, 90, 0, 0, 0}},
         90,
         850,
         60,
         60},
        // First date after the last: no purchases or sales, stock at the day before the first date
        // (31 March) and at the last date (31 March).
        {"first date after last date",
         {1, D(2024, 4, 1), D(2024, 3, 31), false},
         {{1, 10, "BISCOITOS", 12, 30, 75, 0, 0, 0, 0, 0, 0, 12, 30, 75},
          {1, 11, "MASSAS", 4, 8, 10, 0, 0, 0, 0, 0, 0, 4, 8, 10}},
         0,
         0,
         85,
         85},
    };
    for (const MovementCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(queries->OpenRelatorio(c.parameters));
        db::Query& q = queries->Qr_Relatorio;
        ASSERT_EQ(q.RecordCount(), static_cast<std::int64_t>(c.rows.size()));
        for (const MovementRow& r : c.rows) {
            SCOPED_TRACE(r.nome);
            ExpectNumber(q, "CODIGO_FAMILIA", r.familia);
            ExpectNumber(q, "CODIGO_GRUPO", r.grupo);
            EXPECT_EQ(q.FieldByName("NOME_GRUPO").AsString(), r.nome);
            ExpectNumber(q, "QUANTIDADE_ESTOQUE_INICIAL", r.qei);
            ExpectNumber(q, "PESO_ESTOQUE_INICIAL", r.pei);
            ExpectNumber(q, "VALOR_ESTOQUE_INICIAL", r.vei);
            ExpectNumber(q, "COMPRA_QUANTIDADE", r.cq);
            ExpectNumber(q, "COMPRA_PESO", r.cp);
            ExpectNumber(q, "COMPRA_VALOR", r.cv);
            ExpectNumber(q, "VENDA_QUANTIDADE", r.vq);
            ExpectNumber(q, "VENDA_PESO", r.vp);
            ExpectNumber(q, "VENDA_VALOR", r.vv);
            ExpectNumber(q, "QUANTIDADE_ESTOQUE_FINAL", r.qef);
            ExpectNumber(q, "PESO_ESTOQUE_FINAL", r.pef);
            ExpectNumber(q, "VALOR_ESTOQUE_FINAL", r.vef);
            ExpectNumber(q, "RECEITAS_VENDAS", c.receitas);
            ExpectNumber(q, "COMPRAS", c.compras);
            ExpectNumber(q, "ESTOQUE_INICIAL", c.estoqueInicial);
            ExpectNumber(q, "ESTOQUE_FINAL", c.estoqueFinal);
            q.Next();
        }
        EXPECT_TRUE(q.Eof());
    }
}

// --- Qr_DespesaContabil --------------------------------------------------------------------------------

struct ExpenseRow {
    Num objeto;
    std::string descricaoObjeto;
    double conta;
    std::string descricaoConta;
    Num credito, debito;
    double saldo, percentual, percentualObjeto;
};

struct ExpenseCase {
    const char* name;
    RunParameters parameters;
    std::vector<ExpenseRow> rows;
    double total;
};

TEST_F(IncomeStatement, ExpensesByCostObjectAndAccount) {
    const std::string sem = "SEM OBJETO DE CUSTO";
    const ExpenseCase cases[] = {
        // Rent (301) is split over cost objects 1 and 2 and a part without one: three rows, the one
        // without cost object after the coded ones. Bank movements of the profit-and-loss account 66,
        // transfers, payment movements and other species stay out; goods (57) and loans (49) too.
        {"company 1, by cost object",
         March(1, true),
         {{1, "ADMINISTRATIVO", 301, "ALUGUEL", Null, 150, -150, 30.12048, 36.145},
          {1, "ADMINISTRATIVO", 400, "TARIFAS BANCARIAS", Null, 30, -30, 6.0241, 36.145},
          {2, "COMERCIAL", 300, "ENERGIA ELETRICA", Null, 20, -20, 4.01606, 24.096},
          {2, "COMERCIAL", 301, "ALUGUEL", Null, 100, -100, 20.08032, 24.096},
          {Null, sem, 99, "MATERIAL DE ESCRITORIO", Null, 160, -160, 32.12851, 39.759},
          {Null, sem, 301, "ALUGUEL", Null, 50, -50, 10.04016, 39.759},
          {Null, sem, 500, "RECEITAS FINANCEIRAS", 12, Null, 12, -2.40964, 39.759}},
         -498},
        {"company 1, without cost objects",
         March(1, false),
         {{Null, sem, 99, "MATERIAL DE ESCRITORIO", Null, 160, -160, 32.12851, 100},
          {Null, sem, 300, "ENERGIA ELETRICA", Null, 20, -20, 4.01606, 100},
          {Null, sem, 301, "ALUGUEL", Null, 300, -300, 60.24096, 100},
          {Null, sem, 400, "TARIFAS BANCARIAS", Null, 30, -30, 6.0241, 100},
          {Null, sem, 500, "RECEITAS FINANCEIRAS", 12, Null, 12, -2.40964, 100}},
         -498},
        // Company 0 takes every company: the bank fee of company 2 and the income of company 3 join in.
        {"all companies",
         March(0, false),
         {{Null, sem, 99, "MATERIAL DE ESCRITORIO", Null, 160, -160, 33.82664, 100},
          {Null, sem, 300, "ENERGIA ELETRICA", Null, 20, -20, 4.22833, 100},
          {Null, sem, 301, "ALUGUEL", Null, 300, -300, 63.42495, 100},
          {Null, sem, 400, "TARIFAS BANCARIAS", Null, 45, -45, 9.51374, 100},
          {Null, sem, 500, "RECEITAS FINANCEIRAS", 52, Null, 52, -10.99366, 100}},
         -473},
        // Credits without any debit still give a numeric total and shares.
        {"company 3, credits only",
         March(3, true),
         {{Null, sem, 500, "RECEITAS FINANCEIRAS", 40, Null, 40, 100, 100}},
         40},
    };
    for (const ExpenseCase& c : cases) {
        SCOPED_TRACE(c.name);
        queries->OpenDespesaContabil(c.parameters);
        db::Query& q = queries->Qr_DespesaContabil;
        ASSERT_EQ(q.RecordCount(), static_cast<std::int64_t>(c.rows.size()));
        std::set<std::int64_t> lines;
        for (const ExpenseRow& r : c.rows) {
            SCOPED_TRACE(r.descricaoConta);
            ExpectNumber(q, "CODIGO_OBJETO_CUSTO", r.objeto);
            EXPECT_EQ(q.FieldByName("DESCRICAO_OBJETO_CUSTO").AsString(), r.descricaoObjeto);
            ExpectNumber(q, "CODIGO_EMPENHO", r.conta);
            EXPECT_EQ(q.FieldByName("CONTA_CONTABIL").AsString(), r.descricaoConta);
            ExpectNumber(q, "CREDITO", r.credito);
            ExpectNumber(q, "DEBITO", r.debito);
            ExpectNumber(q, "SALDO", r.saldo);
            ExpectNumber(q, "VALOR_TOTAL", c.total);
            ExpectNumber(q, "PERCENTUAL", r.percentual);
            ExpectNumber(q, "PERCENTUAL_OBJETO_CUSTO", r.percentualObjeto);
            if (!r.objeto)
                lines.insert(q.FieldByName("LINHA_OBJETO_CUSTO").AsInteger());
            q.Next();
        }
        // Rows without cost object are numbered 1..n in some order.
        std::set<std::int64_t> expected;
        for (std::int64_t i = 1; i <= static_cast<std::int64_t>(lines.size()); ++i)
            expected.insert(i);
        EXPECT_EQ(lines, expected);
    }
}

// --- Qr_LucroBrutoAtualizado ---------------------------------------------------------------------------

struct GrossProfitCase {
    const char* name;
    RunParameters parameters;
    double receitas, estoqueInicial, compras, estoqueFinal;
    Num devolucaoVendas, devolucaoCompras;
    double descontosConcedidos, jurosCobrados, abatimentoConcedido, abatimentoAcordo, baixaCancelamento,
        baixaCancelamentoPagar, descontosObtidos, jurosPagos, receitasDiversas, ajustesCc;
};

TEST_F(IncomeStatement, GrossProfitBlock) {
    const GrossProfitCase cases[] = {
        // Every branch contributes. Purchase returns and the receivable rebates count whatever the
        // company (the rebate of company 2's title is in ABATIMENTO_CONCEDIDO). The discount obtained
        // 10.10 x 450/600 = 7.575 rounds to 7.58 on both engines.
        {"company 1, March", March(1), 575, 100, 850, 85, 45, 33, 3, 4.5, 10, 4, 15, 45, 22.58, 2, 40, 2},
        // No returns in the period: both return columns null, formulas take them as 0.
        {"company 1, April",
         {1, D(2024, 4, 1), D(2024, 4, 30), false},
         1,
         2,
         3,
         4,
         Null,
         Null,
         0,
         0,
         0,
         0,
         0,
         0,
         0,
         0,
         0,
         0},
    };
    for (const GrossProfitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The statement takes the stock movement totals from Qr_Relatorio's first row.
        queries->Qr_Relatorio.Close();
        db::Query& q = queries->Qr_LucroBrutoAtualizado;
        queries->OpenLucroBrutoAtualizado(
            c.parameters); // binds the carried values (none: Qr_Relatorio closed)
        EXPECT_EQ(q.FieldByName("RECEITAS_VENDAS").AsFloat(), 0);
        q.Close();
        q.ParamByName("RECEITAS_VENDAS").SetAsFloat(c.receitas);
        q.ParamByName("ESTOQUE_INICIAL").SetAsFloat(c.estoqueInicial);
        q.ParamByName("COMPRAS").SetAsFloat(c.compras);
        q.ParamByName("ESTOQUE_FINAL").SetAsFloat(c.estoqueFinal);
        q.Open();
        ASSERT_EQ(q.RecordCount(), 1);
        double dv = c.devolucaoVendas.value_or(0), dc = c.devolucaoCompras.value_or(0);
        double receitaLiquida = c.receitas - dv;
        double cmv = c.estoqueInicial + c.compras - dc - c.estoqueFinal;
        double lucroBruto = receitaLiquida - cmv;
        ExpectNumber(q, "RECEITAS_VENDAS", c.receitas);
        ExpectNumber(q, "DEVOLUCAO_VENDAS", c.devolucaoVendas);
        ExpectNumber(q, "RECEITA_LIQUIDA", receitaLiquida);
        ExpectNumber(q, "ESTOQUE_INICIAL", c.estoqueInicial);
        ExpectNumber(q, "COMPRAS", c.compras);
        ExpectNumber(q, "DEVOLUCAO_COMPRAS", c.devolucaoCompras);
        ExpectNumber(q, "ESTOQUE_FINAL", c.estoqueFinal);
        ExpectNumber(q, "CMV", cmv);
        ExpectNumber(q, "LUCRO_BRUTO", lucroBruto);
        ExpectNumber(q, "DESCONTOS_CONCEDIDOS", c.descontosConcedidos);
        ExpectNumber(q, "JUROS_COBRADOS", c.jurosCobrados);
        ExpectNumber(q, "ABATIMENTO_CONCEDIDO", c.abatimentoConcedido);
        ExpectNumber(q, "ABATIMENTO_ACORDO", c.abatimentoAcordo);
        ExpectNumber(q, "BAIXA_CANCELAMENTO", c.baixaCancelamento);
        ExpectNumber(q, "BAIXA_CANCELAMENTO_PAGAR", c.baixaCancelamentoPagar);
        ExpectNumber(q, "DESCONTOS_OBTIDOS", c.descontosObtidos);
        ExpectNumber(q, "JUROS_PAGOS", c.jurosPagos);
        ExpectNumber(q, "RECEITAS_DIVERSAS", c.receitasDiversas);
        ExpectNumber(q, "AJUSTES_CC", c.ajustesCc);
        ExpectNumber(q, "LUCRO_BRUTO_ATUALIZADO",
                     lucroBruto - c.descontosConcedidos + c.jurosCobrados - c.abatimentoConcedido -
                         c.abatimentoAcordo - c.baixaCancelamento + c.baixaCancelamentoPagar +
                         c.descontosObtidos - c.jurosPagos + c.receitasDiversas + c.ajustesCc);
    }
}

// --- Qr_LucroLiquido -----------------------------------------------------------------------------------

TEST_F(IncomeStatement, NetProfitBlock) {
    // The chain always binds reals (a null carried value becomes 0), so every case binds numbers.
    struct Case {
        double lucroBruto, totalDespesas, valorVenda;
        double lucroLiquido, percentual;
    };
    const Case cases[] = {
        {1000, -400, 2000, 600, 30}, {-221.92, -498, 575, -719.92, -125.20347826086956},
        {500, 0, 0, 500, 0}, // no sales: percentage 0, not a division by zero
        {0, -50, 0, -50, 0},         {250, 100, -1000, 350, -35},
    };
    db::Query& q = queries->Qr_LucroLiquido;
    queries->OpenLucroLiquido();
    for (const Case& c : cases) {
        q.Close();
        q.ParamByName("lucro_bruto").SetAsFloat(c.lucroBruto);
        q.ParamByName("total_despesas").SetAsFloat(c.totalDespesas);
        q.ParamByName("valor_Venda").SetAsFloat(c.valorVenda);
        q.Open();
        ASSERT_EQ(q.RecordCount(), 1);
        ExpectNumber(q, "LUCRO_BRUTO", c.lucroBruto);
        ExpectNumber(q, "LUCRO_LIQUIDO", c.lucroLiquido);
        ExpectNumber(q, "TRANSF_LUCROS_PREJUIZOS", c.lucroLiquido);
        ExpectNumber(q, "SALDO_APURADO_PERIODO", 0.0);
        ExpectNumber(q, "PERC_SOBRE_FATURAMENTO", c.percentual);
    }
}

// --- The chain -----------------------------------------------------------------------------------------

TEST_F(IncomeStatement, ChainCarriesValuesFromQueryToQuery) {
    ASSERT_TRUE(queries->Run(March(1)));
    EXPECT_NEAR(queries->Qr_LucroBrutoAtualizado.FieldByName("LUCRO_BRUTO_ATUALIZADO").AsFloat(), -221.92,
                1e-9);
    EXPECT_NEAR(queries->Qr_LucroLiquido.FieldByName("LUCRO_BRUTO").AsFloat(), -221.92, 1e-9);
    EXPECT_NEAR(queries->Qr_LucroLiquido.FieldByName("LUCRO_LIQUIDO").AsFloat(), -719.92, 1e-9);
    EXPECT_NEAR(queries->Qr_LucroLiquido.FieldByName("PERC_SOBRE_FATURAMENTO").AsFloat(), -125.20347826086956,
                1e-9);

    // Company 2 in April: stock and purchases but no sales and no expenses. The empty expense list
    // carries 0, and without sales the percentage is 0.
    ASSERT_TRUE(queries->Run({2, D(2024, 4, 1), D(2024, 4, 30), true}));
    EXPECT_TRUE(queries->Qr_DespesaContabil.IsEmpty());
    double lba = queries->Qr_LucroBrutoAtualizado.FieldByName("LUCRO_BRUTO_ATUALIZADO").AsFloat();
    EXPECT_NEAR(lba, -100, 1e-9); // 0 - (60 + 100 - 60)
    EXPECT_NEAR(queries->Qr_LucroLiquido.FieldByName("LUCRO_LIQUIDO").AsFloat(), lba, 1e-9);
    EXPECT_EQ(queries->Qr_LucroLiquido.FieldByName("PERC_SOBRE_FATURAMENTO").AsFloat(), 0);

    // A period without stock, purchases or sales stops after Qr_Relatorio; the later queries keep the
    // previous run's results.
    EXPECT_FALSE(queries->Run({1, D(2023, 1, 1), D(2023, 1, 31), false}));
    EXPECT_TRUE(queries->Qr_Relatorio.IsEmpty());
    ASSERT_TRUE(queries->Qr_LucroLiquido.Active());
    EXPECT_NEAR(queries->Qr_LucroLiquido.FieldByName("LUCRO_LIQUIDO").AsFloat(), lba, 1e-9);
}

TEST_F(IncomeStatement, CompanySelectorListsPermittedCompanies) {
    Detach();
    Attach(erpDb->user());
    db::Query role("Data_Base");
    role.SetSQL("select set_role_orbis_user(:senha) from dual");
    role.ParamByName("senha").SetAsString(erpDb->rolePassword());
    role.Open();
    queries = std::make_unique<IncomeStatementQueries>();
    queries->OpenEmpresa();
    db::Query& q = queries->Q_Empresa;
    ASSERT_EQ(q.RecordCount(), 2);
    EXPECT_EQ(q.FieldByName("CODIGO_EMPRESA").AsFloat(), 1);
    EXPECT_EQ(q.FieldByName("RAZAO_SOCIAL").AsString(), "( 01) Comercial Tavares de Alimentos Ltda");
    EXPECT_EQ(q.FieldByName("DESCRICAO").AsString(), "Comercial Tavares de Alimentos Ltda");
    q.Next();
    EXPECT_EQ(q.FieldByName("RAZAO_SOCIAL").AsString(), "( 02) Distribuidora Serra Azul S.A.");
}

// --- Faults the database must report ------------------------------------------------------------------

TEST_F(IncomeStatement, BadDataRaisesADatabaseError) {
    using ctbtest::Put;
    using V = std::vector<db::Value>;
    struct Case {
        const char* name;
        std::function<void(db::Connection&)> corrupt;
        std::function<void(IncomeStatementQueries&)> open;
    };
    const Case cases[] = {
        {"purchase invoice of total 0",
         [](db::Connection& c) {
             c.Execute("update orbis_mat.nota_entrada set valor_total = 0 where sequencial_nota_entrada = 1",
                       {});
         },
         [](IncomeStatementQueries& q) { q.OpenRelatorio(March(1)); }},
        {"purchase title of value 0",
         [](db::Connection& c) {
             c.Execute("update orbis_fin.titulo_pagar set valor = 0 where sequencial_nota_entrada = 1", {});
         },
         [](IncomeStatementQueries& q) { q.OpenRelatorio(March(1)); }},
        {"sales invoice of total 0",
         [](db::Connection& c) {
             c.Execute("update orbis_mat.nota_saida set valor_total = 0 where sequencial_nota_saida = 1", {});
         },
         [](IncomeStatementQueries& q) { q.OpenRelatorio(March(1)); }},
        {"expenses cancelling out",
         [](db::Connection& c) {
             Put(c, "orbis_fin.movimento_bancario",
                 "sequencial_movimento_bancario, sequencial_conta_corrente, codigo_especie, "
                 "codigo_historico, data, valor, origem",
                 V{90, 30, 2, 1, D(2024, 3, 5), 40.0, "M"});
         },
         [](IncomeStatementQueries& q) { q.OpenDespesaContabil(March(3)); }},
        {"payable title of value 0",
         [](db::Connection& c) {
             c.Execute("update orbis_fin.titulo_pagar set valor = 0 where sequencial_titulo_pagar = 10", {});
         },
         [](IncomeStatementQueries& q) { q.OpenDespesaContabil(March(1)); }},
        {"rebate that is not a number",
         [](db::Connection& c) {
             c.Execute("update orbis_fin.instrucao_titulo set complemento = '7,5 reais' where "
                       "id_instrucao_titulo = 1",
                       {});
         },
         [](IncomeStatementQueries& q) { q.OpenLucroBrutoAtualizado(March(1)); }},
        {"supplier rebate that is not a number",
         [](db::Connection& c) {
             c.Execute("update orbis_fin.historico_ocorrencia set complemento = 'vinte' where "
                       "id_historico_ocorrencia = 1",
                       {});
         },
         [](IncomeStatementQueries& q) { q.OpenLucroBrutoAtualizado(March(1)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Connection().ExecuteScript("begin");
        c.corrupt(Connection());
        EXPECT_THROW(c.open(*queries), db::Error);
        Connection().ExecuteScript("rollback");
    }
    // The data is whole again.
    EXPECT_TRUE(queries->Run(March(1)));
}

// A run may fetch the expense list on a second connection while the stock movement runs; what it
// reports must still be what the queries opened one after the other on the one connection would give.
// The fault used is company 3's expenses cancelling out, which only the expense list divides by.
TEST_F(IncomeStatement, RunReportsWhatTheQueriesInOrderWouldReport) {
    using V = std::vector<db::Value>;
    db::Connection& c = Connection();
    auto addCancellingMovement = [&] {
        ctbtest::Put(c, "orbis_fin.movimento_bancario",
                     "sequencial_movimento_bancario, sequencial_conta_corrente, codigo_especie, "
                     "codigo_historico, data, valor, origem",
                     V{90, 30, 2, 1, D(2024, 3, 5), 40.0, "M"});
    };
    auto removeCancellingMovement = [&] {
        c.Execute("delete from orbis_fin.movimento_bancario where sequencial_movimento_bancario = 90", {});
    };
    const db::Value invoiceTotal =
        c.Execute("select valor_total from orbis_mat.nota_entrada where sequencial_nota_entrada = 1", {})
            .rows.at(0)
            .at(0);
    auto setInvoiceTotal = [&](const db::Value& v) {
        c.Execute("update orbis_mat.nota_entrada set valor_total = :v where sequencial_nota_entrada = 1",
                  {v});
    };

    // Inside a transaction the run sees the transaction's own changes.
    ASSERT_TRUE(queries->Run(March(3)));
    c.ExecuteScript("begin");
    addCancellingMovement();
    EXPECT_THROW(queries->Run(March(3)), db::Error);
    c.ExecuteScript("rollback");
    EXPECT_TRUE(queries->Run(March(3)));

    // Committed, the same fault is reported after a stock movement that did open.
    addCancellingMovement();
    EXPECT_THROW(queries->Run(March(3)), db::Error);
    EXPECT_TRUE(queries->Qr_Relatorio.Active());
    EXPECT_FALSE(queries->Qr_Relatorio.IsEmpty());
    EXPECT_FALSE(queries->Qr_DespesaContabil.Active());

    // With the stock movement at fault too, its fault comes first and nothing after it opens.
    setInvoiceTotal(db::Value(0.0));
    EXPECT_THROW(queries->Run(March(3)), db::Error);
    EXPECT_FALSE(queries->Qr_Relatorio.Active());

    setInvoiceTotal(invoiceTotal);
    removeCancellingMovement();
    ASSERT_TRUE(queries->Run(March(1)));
    EXPECT_NEAR(queries->Qr_LucroLiquido.FieldByName("LUCRO_LIQUIDO").AsFloat(), -719.92, 1e-9);
}

// Runs the chain on the calling thread, and lets another session commit at a chosen moment of it.
class CommitDuringTheRun final : public ctb::income_statement::RunDriver {
public:
    enum class Moment { SecondConnectionNamed, ExpensesStarting, GrossProfitStarting, ComparisonStarting };
    CommitDuringTheRun(Moment moment, std::function<void()> commit)
        : moment_(moment), commit_(std::move(commit)) {}
    bool Committed() const { return committed_; }
    // How many connections the run read on.
    std::size_t Connections() const { return connections_.size(); }

    void StepStarting(const char* step) override {
        if ((moment_ == Moment::ExpensesStarting &&
             std::string(step) == ctb::income_statement::kStepDespesas) ||
            (moment_ == Moment::GrossProfitStarting &&
             std::string(step) == ctb::income_statement::kStepLucroBruto) ||
            (moment_ == Moment::ComparisonStarting &&
             std::string(step) == ctb::income_statement::kStepComparacao))
            CommitOnce();
    }
    void Await(const std::function<void()>& work) override { work(); }
    // Every connection of the run is named once its read has begun, before any statement starts on it.
    void StatementsRunOn(db::Connection& connection) override {
        if (std::find(connections_.begin(), connections_.end(), &connection) == connections_.end())
            connections_.push_back(&connection);
        if (!first_)
            first_ = &connection;
        else if (&connection != first_ && moment_ == Moment::SecondConnectionNamed)
            CommitOnce();
    }
    void StatementsDone() noexcept override {}

private:
    void CommitOnce() {
        if (!committed_)
            commit_();
        committed_ = true;
    }
    Moment moment_;
    std::function<void()> commit_;
    db::Connection* first_ = nullptr;
    std::vector<db::Connection*> connections_;
    bool committed_ = false;
};

// A posting committed by another session while a run reads: a purchase (the stock movement), a payable
// with a cost (the expense list) and an other-revenue receivable (which only the gross profit reads). The
// run reads its statements at once on several connections; whichever connection reads a statement, and
// whether it starts before or after the commit, the run reports the state before it, in every figure; the
// next run the state after it, in every figure.
TEST_F(IncomeStatement, APostingCommittedDuringARunShowsInNoneOfItsFiguresOrInAll) {
    using V = std::vector<db::Value>;
    auto writer = db::OpenConnection(erpDb->admin());
    const db::Value null;
    auto post = [&] {
        writer->ExecuteScript("begin");
        ctbtest::Put(*writer, "orbis_mat.nota_entrada",
                     "sequencial_nota_entrada, codigo_empresa, codigo_fornecedor, "
                     "sequencial_categoria_entrada, numero_nota, data_entrada, situacao, valor_total",
                     V{20, 1, 1, 1, 5020, D(2024, 3, 15), "F", 50.0});
        ctbtest::Put(*writer, "orbis_mat.item_entrada",
                     "sequencial_item_entrada, sequencial_nota_entrada, codigo_material, quantidade, "
                     "unidade_entrada, valor_mercadoria",
                     V{20, 20, 100, 2.0, "KG", 50.0});
        ctbtest::Put(*writer, "orbis_fin.titulo_pagar",
                     "sequencial_titulo_pagar, codigo_empresa, codigo_fornecedor, sequencial_nota_entrada, "
                     "origem, numero_titulo, data_emissao, data_vencimento, valor",
                     V{20, 1, 1, 20, "N", "5020/1", D(2024, 3, 15), D(2024, 4, 15), 50.0});
        ctbtest::Put(*writer, "orbis_fin.custo_titulo_pagar",
                     "id_custo_titulo_pagar, sequencial_titulo_pagar, codigo_empenho, codigo_objeto_custo, "
                     "valor",
                     V{20, 20, 57, null, 50.0});
        ctbtest::Put(*writer, "orbis_fin.movimento_bancario",
                     "sequencial_movimento_bancario, sequencial_conta_corrente, codigo_especie, "
                     "codigo_historico, data, valor, origem",
                     V{91, 10, 2, 1, D(2024, 3, 16), 70.0, "M"});
        ctbtest::Put(*writer, "orbis_fin.titulo_receber",
                     "sequencial_titulo_receber, codigo_empresa, codigo_cliente, id_especie_cobranca, "
                     "sequencial_especie_titulo, codigo_empenho, origem, numero_titulo, data_emissao, "
                     "data_vencimento, valor",
                     V{20, 1, 1, 1, 1, 500, "D", "DIVERSAS-2", D(2024, 3, 12), D(2024, 4, 12), 25.0});
        writer->ExecuteScript("commit");
    };
    auto unpost = [&] {
        writer->ExecuteScript(
            "delete from orbis_fin.titulo_receber where sequencial_titulo_receber = 20;\n"
            "delete from orbis_fin.movimento_bancario where sequencial_movimento_bancario = 91;\n"
            "delete from orbis_fin.custo_titulo_pagar where id_custo_titulo_pagar = 20;\n"
            "delete from orbis_fin.titulo_pagar where sequencial_titulo_pagar = 20;\n"
            "delete from orbis_mat.item_entrada where sequencial_item_entrada = 20;\n"
            "delete from orbis_mat.nota_entrada where sequencial_nota_entrada = 20");
    };

    ASSERT_TRUE(queries->Run(March(1, true)));
    const std::vector<std::string> before = FiguresOf(*queries);
    const double otherRevenueBefore =
        queries->Qr_LucroBrutoAtualizado.FieldByName("RECEITAS_DIVERSAS").AsFloat();
    post();
    ASSERT_TRUE(queries->Run(March(1, true)));
    const std::vector<std::string> after = FiguresOf(*queries);
    unpost();
    // The posting reaches each of the three statements that read the company's data.
    {
        IncomeStatementQueries q;
        q.OpenRelatorio(March(1, true));
        const double comprasBefore = q.Qr_Relatorio.FieldByName("COMPRAS").AsFloat();
        q.OpenDespesaContabil(March(1, true));
        const std::vector<std::string> expensesBefore = ValuesOf(q.Qr_DespesaContabil);
        post();
        q.OpenRelatorio(March(1, true));
        EXPECT_NE(q.Qr_Relatorio.FieldByName("COMPRAS").AsFloat(), comprasBefore);
        q.OpenDespesaContabil(March(1, true));
        EXPECT_NE(ValuesOf(q.Qr_DespesaContabil), expensesBefore);
        q.OpenLucroBrutoAtualizado(March(1, true));
        EXPECT_NE(q.Qr_LucroBrutoAtualizado.FieldByName("RECEITAS_DIVERSAS").AsFloat(), otherRevenueBefore);
        unpost();
    }

    using Moment = CommitDuringTheRun::Moment;
    const std::pair<const char*, Moment> moments[] = {
        {"as every connection has begun its read, before any statement", Moment::SecondConnectionNamed},
        {"as the stock list is in, with other statements under way", Moment::ExpensesStarting},
        {"as the gross profit starts", Moment::GrossProfitStarting},
    };
    for (const auto& [name, moment] : moments) {
        SCOPED_TRACE(name);
        CommitDuringTheRun driver(moment, post);
        ASSERT_TRUE(queries->Run(March(1, true), &driver));
        EXPECT_TRUE(driver.Committed());
        EXPECT_GT(driver.Connections(), 1u) << "the run read on one connection only";
        EXPECT_EQ(FiguresOf(*queries), before);
        // The printed net profit is what its printed parts give.
        double expenses = 0;
        for (queries->Qr_DespesaContabil.First(); !queries->Qr_DespesaContabil.Eof();
             queries->Qr_DespesaContabil.Next())
            expenses += queries->Qr_DespesaContabil.FieldByName("SALDO").AsFloat();
        EXPECT_NEAR(queries->Qr_LucroLiquido.FieldByName("LUCRO_LIQUIDO").AsFloat(),
                    queries->Qr_LucroBrutoAtualizado.FieldByName("LUCRO_BRUTO_ATUALIZADO").AsFloat() +
                        expenses,
                    1e-9);
        ASSERT_TRUE(queries->Run(March(1, true)));
        EXPECT_EQ(FiguresOf(*queries), after);
        unpost();
    }
}

// A server that takes no further session of the login: the run reads on as many connections as it can
// have, down to its own alone, and reports the same figures.
TEST_F(IncomeStatement, AServerRefusingFurtherSessionsStillGivesTheReport) {
    if (erpDb->engine() != db::Engine::PostgreSQL)
        GTEST_SKIP() << "a server's limit on the sessions of a login";
    ASSERT_TRUE(queries->Run(March(1, true)));
    const std::vector<std::string> figures = FiguresOf(*queries);
    // As the ERP's user (the administrator's sessions know no limit), with the ERP's role.
    Detach();
    Attach(erpDb->user());
    Connection().Execute("select set_role_orbis_user(:senha) from dual", {db::Value(erpDb->rolePassword())});
    queries = std::make_unique<IncomeStatementQueries>();
    auto admin = db::OpenConnection(erpDb->admin());
    const std::string login = "\"" + erpDb->user().userName + "\"";
    for (int further : {0, 1, 3}) {
        SCOPED_TRACE(further);
        // This test's own session, and `further` more.
        admin->ExecuteScript("alter role " + login + " connection limit " + std::to_string(1 + further));
        CommitDuringTheRun driver(CommitDuringTheRun::Moment::ComparisonStarting, [] {});
        ASSERT_TRUE(queries->Run(March(1, true), &driver));
        EXPECT_EQ(FiguresOf(*queries), figures);
        // The server keeps the limit only roughly: two sessions that come at once may both be refused.
        EXPECT_GE(driver.Connections(), 1u);
        EXPECT_LE(driver.Connections(), 1u + static_cast<std::size_t>(further));
    }
    admin->ExecuteScript("alter role " + login + " connection limit -1");
}

// A run that compares reads both periods in one snapshot: each period's figures are those of a run of
// that period alone, a posting committed as the comparison period's statements start shows in neither,
// and a comparison period without any movement still opens every query, as zeros.
TEST_F(IncomeStatement, AComparedRunGivesEachPeriodsFiguresFromOneSnapshot) {
    using V = std::vector<db::Value>;
    const RunParameters april{1, D(2024, 4, 1), D(2024, 4, 30), true};
    auto alone = [](const RunParameters& p) {
        IncomeStatementQueries q;
        EXPECT_TRUE(q.Run(p));
        return FiguresOf(q);
    };
    const std::vector<std::string> aprilAlone = alone(april), marchAlone = alone(March(1, true));
    ASSERT_NE(aprilAlone, marchAlone);

    IncomeStatementQueries compared;
    ctb::income_statement::ComparedRun march{compared, March(1, true)};
    ASSERT_TRUE(queries->Run(april, nullptr, &march));
    EXPECT_EQ(FiguresOf(*queries), aprilAlone);
    EXPECT_EQ(FiguresOf(compared), marchAlone);

    // A bank fee of March committed by another session as the comparison's statements start.
    auto writer = db::OpenConnection(erpDb->admin());
    auto post = [&] {
        ctbtest::Put(*writer, "orbis_fin.movimento_bancario",
                     "sequencial_movimento_bancario, sequencial_conta_corrente, codigo_especie, "
                     "codigo_historico, data, valor, origem",
                     V{91, 10, 2, 1, D(2024, 3, 16), 70.0, "M"});
    };
    CommitDuringTheRun driver(CommitDuringTheRun::Moment::ComparisonStarting, post);
    ASSERT_TRUE(queries->Run(april, &driver, &march));
    EXPECT_TRUE(driver.Committed());
    EXPECT_EQ(FiguresOf(compared), marchAlone);
    EXPECT_NE(alone(March(1, true)), marchAlone) << "the fee is in March's figures once committed";
    writer->Execute("delete from orbis_fin.movimento_bancario where sequencial_movimento_bancario = 91", {});

    ctb::income_statement::ComparedRun empty{compared, {1, D(2023, 1, 1), D(2023, 1, 31), true}};
    ASSERT_TRUE(queries->Run(april, nullptr, &empty));
    EXPECT_TRUE(compared.Qr_Relatorio.IsEmpty());
    for (db::Query* q :
         {&compared.Qr_DespesaContabil, &compared.Qr_LucroBrutoAtualizado, &compared.Qr_LucroLiquido})
        EXPECT_TRUE(q->Active());
    EXPECT_EQ(compared.Qr_LucroLiquido.FieldByName("LUCRO_LIQUIDO").AsFloat(), 0);
}

// A run laid out month by month or quarter by quarter reads every column in its snapshot, each into
// queries of its own: each column's figures are those of a run of that month or quarter alone, also for
// a cut first or last column, and the period's own figures stay those of the period.
TEST_F(IncomeStatement, EachColumnByPeriodGivesTheFiguresOfARunOfItsMonthOrQuarter) {
    using ctb::income_statement::ColumnBreakdown;
    using ctb::income_statement::ComparedRun;
    auto alone = [](const RunParameters& p) {
        IncomeStatementQueries q;
        EXPECT_TRUE(q.Run(p)) << db::DateTimeToIso(p.dataInicial);
        return FiguresOf(q);
    };
    const struct Case {
        RunParameters period;
        ColumnBreakdown breakdown;
    } cases[] = {
        {{1, D(2024, 3, 1), D(2024, 4, 30), true}, ColumnBreakdown::Monthly},
        {{1, D(2024, 3, 5), D(2024, 4, 20), false}, ColumnBreakdown::Monthly},
        {{1, D(2024, 2, 1), D(2024, 6, 30), true}, ColumnBreakdown::Quarterly},
    };
    for (const Case& c : cases) {
        const auto subPeriods =
            ctb::income_statement::SubPeriodsOf({c.period.dataInicial, c.period.dataFinal}, c.breakdown);
        SCOPED_TRACE(subPeriods.front().title);
        std::vector<std::unique_ptr<IncomeStatementQueries>> own;
        std::vector<ComparedRun> columns;
        for (const auto& sub : subPeriods) {
            own.push_back(std::make_unique<IncomeStatementQueries>());
            RunParameters p = c.period;
            p.dataInicial = sub.period.first;
            p.dataFinal = sub.period.last;
            columns.push_back({*own.back(), p});
        }
        ASSERT_TRUE(queries->Run(c.period, nullptr, nullptr, &columns));
        EXPECT_EQ(FiguresOf(*queries), alone(c.period));
        std::set<std::vector<std::string>> distinct;
        for (ComparedRun& column : columns) {
            SCOPED_TRACE(db::DateTimeToIso(column.parameters.dataInicial));
            EXPECT_EQ(FiguresOf(column.queries), alone(column.parameters));
            distinct.insert(FiguresOf(column.queries));
        }
        EXPECT_EQ(distinct.size(), columns.size()) << "every column read its own dates";
    }
}

} // namespace
