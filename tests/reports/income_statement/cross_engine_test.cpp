// The same generated ERP on SQLite and on PostgreSQL must give the same report: every column of every
// row of the four report statements, for several companies, periods and options.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "erp/demo_generator.h"
#include "fixture.h"
#include "module/reports/income_statement/queries/comparison_period.h"
#include "module/reports/income_statement/queries/figure_detail_sums.h"
#include "module/reports/income_statement/queries/income_statement_chain.h"
#include "platform/db/database.h"
#include "platform/db/session.h"
#include "platform/format/float_format.h"
#include "run_figures.h"
#include "test_database.h"

namespace {

using ctb::income_statement::IncomeStatementQueries;
using ctb::income_statement::RunParameters;
using ctbtest::D;
using ctbtest::FiguresOf;

struct Engine {
    std::unique_ptr<ctbtest::TestDatabase> erp;
    db::Handle handle = 0;
    std::unique_ptr<db::Database> database;
    std::unique_ptr<IncomeStatementQueries> queries;
};

// Equal within 1e-6, or within 1e-12 of the magnitude for large sums (SQLite adds doubles, PostgreSQL
// adds exact decimals).
bool SameNumber(double a, double b) {
    return std::fabs(a - b) <= std::max(1e-6, 1e-12 * std::fabs(a));
}

void ExpectSameRows(db::Query& lite, db::Query& pg, const std::string& what) {
    SCOPED_TRACE(what);
    ASSERT_EQ(lite.RecordCount(), pg.RecordCount());
    ASSERT_EQ(lite.FieldCount(), pg.FieldCount());
    lite.First();
    pg.First();
    // Row numbers inside a cost object are in no fixed order; they must be 1..n on both engines.
    std::map<std::string, std::vector<std::int64_t>> lines[2];
    for (std::int64_t row = 0; !lite.Eof(); ++row, lite.Next(), pg.Next()) {
        for (std::size_t i = 0; i < lite.FieldCount(); ++i) {
            db::Field a = lite.Fields(i);
            const std::string name = a.FieldName();
            db::Field b = pg.FieldByName(name);
            SCOPED_TRACE("row " + std::to_string(row) + " column " + name);
            if (name == "LINHA_OBJETO_CUSTO") {
                std::string key = lite.FieldByName("CODIGO_OBJETO_CUSTO").AsString();
                lines[0][key].push_back(a.AsInteger());
                lines[1][key].push_back(b.AsInteger());
                continue;
            }
            ASSERT_EQ(a.IsNull(), b.IsNull());
            if (a.IsNull())
                continue;
            if (a.DataType() == db::FieldType::String || b.DataType() == db::FieldType::String)
                EXPECT_EQ(a.AsString(), b.AsString());
            else
                EXPECT_PRED2(SameNumber, a.AsFloat(), b.AsFloat());
        }
    }
    for (auto& side : lines)
        for (auto& [key, numbers] : side) {
            std::sort(numbers.begin(), numbers.end());
            for (std::size_t i = 0; i < numbers.size(); ++i)
                EXPECT_EQ(numbers[i], static_cast<std::int64_t>(i + 1)) << "cost object " << key;
        }
}

// The same rows loaded into a fresh ERP on each engine, each under its own alias so that both result
// sets stay open side by side.
void OpenEngines(Engine (&engines)[2], const std::function<void(int, db::Connection&)>& load) {
    const db::Engine kinds[2] = {db::Engine::SQLite, db::Engine::PostgreSQL};
    for (int e = 0; e < 2; ++e) {
        engines[e].erp = std::make_unique<ctbtest::TestDatabase>(kinds[e]);
        {
            auto admin = db::OpenConnection(engines[e].erp->admin());
            load(e, *admin);
        }
        engines[e].handle = db::Session::Default().Connect(engines[e].erp->admin());
        std::string alias = "Data_Base_" + std::to_string(e);
        engines[e].database = std::make_unique<db::Database>(alias);
        engines[e].database->AttachHandle(engines[e].handle);
        engines[e].queries = std::make_unique<IncomeStatementQueries>(alias);
    }
}

// The generated demo ERP on both engines.
void OpenEnginesOnTheDemo(Engine (&engines)[2]) {
    const erp::DemoScale scale = erp::DemoScaleNamed("demo");
    OpenEngines(engines, [&](int, db::Connection& admin) {
        admin.ExecuteScript("begin");
        erp::GenerateReportingData(admin, scale);
        admin.ExecuteScript("commit");
    });
}

void CloseEngines(Engine (&engines)[2]) {
    for (Engine& e : engines) {
        e.queries.reset();
        e.database.reset();
        db::Session::Default().Disconnect(e.handle);
    }
}

// Every number of every row as the report prints it, in cents.
void ExpectSamePrintedCents(db::Query& lite, db::Query& pg, const std::string& what) {
    SCOPED_TRACE(what);
    ASSERT_EQ(lite.RecordCount(), pg.RecordCount());
    lite.First();
    pg.First();
    for (; !lite.Eof(); lite.Next(), pg.Next())
        for (std::size_t i = 0; i < lite.FieldCount(); ++i) {
            db::Field a = lite.Fields(i);
            if (a.DataType() == db::FieldType::String || a.FieldName() == "LINHA_OBJETO_CUSTO")
                continue;
            EXPECT_EQ(format::FormatFloat(u"##,#0.00", a.AsFloat()).toStdString(),
                      format::FormatFloat(u"##,#0.00", pg.FieldByName(a.FieldName()).AsFloat()).toStdString())
                << a.FieldName() << " of row " << lite.RecNo();
        }
}

std::string Cents(double value) {
    return format::FormatFloat(u"##,#0.00", value).toStdString();
}

// Every figure of the run that opens a detail is the total of its detail's rows, to the printed cent;
// returns how many figures were compared.
std::size_t ExpectEveryDetailSumsToItsFigure(const std::string& alias, IncomeStatementQueries& q,
                                             const RunParameters& p) {
    const auto figures = ctb::income_statement::EveryFigureAgainstItsDetail(alias, q, p);
    std::size_t summary = 0;
    for (const auto& figure : figures) {
        EXPECT_EQ(Cents(figure.detail.total), Cents(figure.printed)) << figure.figure;
        summary += figure.figure.find(' ') == std::string::npos ? 1 : 0;
    }
    // The whole summary block (the percentage apart), the expense total and the net profit.
    EXPECT_EQ(summary, q.Qr_LucroBrutoAtualizado.FieldCount() + 2);
    return figures.size();
}

// The rows a reader opens behind a figure sum to the figure printed, on generated data and on both
// engines: the figures whose detail shares its text with the report, those written twice (the stock
// list's purchases and sales, listed per split and per title where the list sums per invoice) and those
// computed from others.
TEST(CrossEngine, DetailsOfEveryDrillableFigureSumToIt) {
    Engine engines[2];
    OpenEnginesOnTheDemo(engines);
    const RunParameters runs[] = {{1, D(2024, 1, 1), D(2024, 12, 31), true},
                                  {2, D(2024, 4, 1), D(2024, 6, 30), false}};
    for (int e = 0; e < 2; ++e)
        for (const RunParameters& p : runs) {
            SCOPED_TRACE((e == 0 ? "SQLite, company " : "PostgreSQL, company ") +
                         std::to_string(static_cast<int>(p.codigoEmpresa)));
            IncomeStatementQueries& q = *engines[e].queries;
            ASSERT_TRUE(q.Run(p));
            EXPECT_GT(ExpectEveryDetailSumsToItsFigure("Data_Base_" + std::to_string(e), q, p), 60u);
        }
    CloseEngines(engines);
}

// The same on the hand-built rows, where every branch contributes, with receipts settled through an
// unidentified credit that test the one branch the report sums as a whole, interest less discounts
// (sum(interest) - sum(discounts)): in March a second receipt with interest and a blank discount (its
// interest counts: 0.5 + 2 + (3 + 4) - 1 = 8.5, where a receipt-by-receipt difference would give 4.5), in
// June one receipt with interest and no discount at all (the branch is blank: nothing counts).
TEST(CrossEngine, DetailsSumToEverySummaryFigureOfTheHandBuiltErp) {
    Engine engines[2];
    OpenEngines(engines, [](int, db::Connection& admin) {
        ctbtest::LoadIncomeStatementFixture(admin);
        ctbtest::LoadHalfCentShares(admin);
        using V = std::vector<db::Value>;
        const db::Value null;
        const char* rcols =
            "id_recebimento_titulo, sequencial_titulo_receber, sequencial_movimento_bancario, "
            "codigo_tipo_baixa, data, valor_liquido, desconto1, desconto2, acrescimo1, acrescimo2";
        ctbtest::Put(admin, "orbis_fin.recebimento_titulo", rcols,
                     V{60, 3, 12, 1, D(2024, 3, 16), 40.0, 1.0, null, 4.0, 0.0});
        ctbtest::Put(admin, "orbis_fin.recebimento_titulo", rcols,
                     V{61, 3, 12, 1, D(2024, 6, 10), 40.0, null, null, 5.0, 0.0});
        const char* cidcols = "id_credito_identificado, id_credito_indefinido, id_recebimento_titulo, valor";
        ctbtest::Put(admin, "orbis_fin.credito_identificado", cidcols, V{60, 1, 60, 40.0});
        ctbtest::Put(admin, "orbis_fin.credito_identificado", cidcols, V{61, 1, 61, 40.0});
    });
    const RunParameters runs[] = {{1, D(2024, 3, 1), D(2024, 3, 31), false},
                                  {1, D(2024, 3, 1), D(2024, 3, 31), true},
                                  {1, D(2024, 5, 1), D(2024, 5, 31), false},
                                  {1, D(2024, 6, 1), D(2024, 6, 30), false}};
    for (int e = 0; e < 2; ++e)
        for (const RunParameters& p : runs) {
            SCOPED_TRACE((e == 0 ? "SQLite, from day " : "PostgreSQL, from day ") +
                         std::to_string(p.dataInicial.days));
            IncomeStatementQueries& q = *engines[e].queries;
            ASSERT_TRUE(q.Run(p));
            if (&p == &runs[0]) {
                EXPECT_EQ(Cents(q.Qr_LucroBrutoAtualizado.FieldByName("JUROS_COBRADOS").AsFloat()), "8,50");
            }
            ExpectEveryDetailSumsToItsFigure("Data_Base_" + std::to_string(e), q, p);
        }
    CloseEngines(engines);
}

// On the demo's two years: March to May 2024 against the same months of 2023, and June to August 2024
// against the 92 days before (March to May 2024). Each period's figures are those of a run of that
// period alone, on both engines.
TEST(CrossEngine, AComparedRunOfTheDemoGivesEachPeriodsOwnFigures) {
    using ctb::income_statement::Comparison;
    Engine engines[2];
    OpenEnginesOnTheDemo(engines);
    const struct Case {
        RunParameters current;
        Comparison comparison;
        RunParameters expected;
    } cases[] = {
        {{1, D(2024, 3, 1), D(2024, 5, 31), true},
         Comparison::SameLastYear,
         {1, D(2023, 3, 1), D(2023, 5, 31), true}},
        {{1, D(2024, 6, 1), D(2024, 8, 31), false},
         Comparison::PreviousPeriod,
         {1, D(2024, 3, 1), D(2024, 5, 31), false}},
    };
    for (int e = 0; e < 2; ++e)
        for (const Case& c : cases) {
            SCOPED_TRACE((e == 0 ? "SQLite, from day " : "PostgreSQL, from day ") +
                         std::to_string(c.current.dataInicial.days));
            const std::string alias = "Data_Base_" + std::to_string(e);
            const ctb::income_statement::Period period = ctb::income_statement::ComparisonPeriodOf(
                {c.current.dataInicial, c.current.dataFinal}, c.comparison);
            ASSERT_EQ(period.first, c.expected.dataInicial);
            ASSERT_EQ(period.last, c.expected.dataFinal);
            IncomeStatementQueries current(alias), compared(alias), alone(alias);
            RunParameters other = c.current;
            other.dataInicial = period.first;
            other.dataFinal = period.last;
            ctb::income_statement::ComparedRun comparison{compared, other};
            ASSERT_TRUE(current.Run(c.current, nullptr, &comparison));
            ASSERT_TRUE(alone.Run(c.expected));
            const std::vector<std::string> comparedFigures = FiguresOf(compared);
            EXPECT_EQ(comparedFigures, FiguresOf(alone));
            EXPECT_GT(comparedFigures.size(), 100u) << "the comparison period has figures";
            ASSERT_TRUE(alone.Run(c.current));
            EXPECT_EQ(FiguresOf(current), FiguresOf(alone));
        }
    CloseEngines(engines);
}

TEST(CrossEngine, GeneratedErpGivesTheSameReportOnBothEngines) {
    Engine engines[2];
    const erp::DemoScale scale = erp::DemoScaleNamed("demo");
    erp::DemoSummary summaries[2];
    OpenEngines(engines, [&](int e, db::Connection& admin) {
        admin.ExecuteScript("begin");
        summaries[e] = erp::GenerateReportingData(admin, scale);
        admin.ExecuteScript("commit");
    });
    EXPECT_EQ(summaries[0].totalRows, summaries[1].totalRows);
    EXPECT_GT(summaries[0].receivableTitles, 1000);

    const RunParameters runs[] = {
        {1, D(2024, 1, 1), D(2024, 12, 31), false}, {1, D(2024, 1, 1), D(2024, 12, 31), true},
        {2, D(2024, 4, 1), D(2024, 6, 30), true},   {3, D(2024, 11, 1), D(2024, 12, 31), false},
        {0, D(2024, 2, 1), D(2024, 2, 29), true},
    };
    for (const RunParameters& p : runs) {
        std::string what = "company " + std::to_string(static_cast<int>(p.codigoEmpresa)) + " from day " +
                           std::to_string(p.dataInicial.days) +
                           (p.listarObjetoCusto ? " by cost object" : "");
        bool ran[2];
        for (int e = 0; e < 2; ++e)
            ran[e] = engines[e].queries->Run(p);
        IncomeStatementQueries* done[2] = {engines[0].queries.get(), engines[1].queries.get()};
        ASSERT_EQ(ran[0], ran[1]) << what;
        ASSERT_TRUE(ran[0]) << what;
        EXPECT_GT(done[0]->Qr_Relatorio.RecordCount(), 1) << what;
        if (&p == &runs[1]) {
            // The generated year of company 1 feeds every figure of the gross-profit block.
            for (const char* column :
                 {"DEVOLUCAO_VENDAS", "DEVOLUCAO_COMPRAS", "DESCONTOS_CONCEDIDOS", "JUROS_COBRADOS",
                  "ABATIMENTO_CONCEDIDO", "ABATIMENTO_ACORDO", "BAIXA_CANCELAMENTO",
                  "BAIXA_CANCELAMENTO_PAGAR", "DESCONTOS_OBTIDOS", "JUROS_PAGOS", "RECEITAS_DIVERSAS",
                  "AJUSTES_CC", "ESTOQUE_INICIAL", "COMPRAS", "ESTOQUE_FINAL"})
                EXPECT_NE(done[0]->Qr_LucroBrutoAtualizado.FieldByName(column).AsFloat(), 0) << column;
            db::Query& q = done[0]->Qr_Relatorio;
            q.Last();
            EXPECT_EQ(q.FieldByName("NOME_GRUPO").AsString(), "TITULOS AVULSOS");
            db::Query& e = done[0]->Qr_DespesaContabil;
            e.Last();
            EXPECT_EQ(e.FieldByName("DESCRICAO_OBJETO_CUSTO").AsString(), "SEM OBJETO DE CUSTO");
            e.First();
            EXPECT_FALSE(e.FieldByName("CODIGO_OBJETO_CUSTO").IsNull());
        }
        ExpectSameRows(done[0]->Qr_Relatorio, done[1]->Qr_Relatorio, what + ": Qr_Relatorio");
        ExpectSameRows(done[0]->Qr_DespesaContabil, done[1]->Qr_DespesaContabil,
                       what + ": Qr_DespesaContabil");
        ExpectSameRows(done[0]->Qr_LucroBrutoAtualizado, done[1]->Qr_LucroBrutoAtualizado,
                       what + ": Qr_LucroBrutoAtualizado");
        ExpectSameRows(done[0]->Qr_LucroLiquido, done[1]->Qr_LucroLiquido, what + ": Qr_LucroLiquido");
    }
    CloseEngines(engines);
}

// Shares that do not terminate, on amounts whose exact share ends in a half cent, in every branch that
// apportions: both engines print the same cents, and those the exact amounts round to.
TEST(CrossEngine, HalfCentSharesPrintTheSameCentsOnBothEngines) {
    Engine engines[2];
    OpenEngines(engines, [](int, db::Connection& admin) {
        ctbtest::LoadIncomeStatementFixture(admin);
        ctbtest::LoadHalfCentShares(admin);
    });
    for (bool byCostObject : {false, true}) {
        const RunParameters p{1, D(2024, 5, 1), D(2024, 5, 31), byCostObject};
        std::string what = byCostObject ? "by cost object" : "without cost objects";
        for (Engine& e : engines)
            ASSERT_TRUE(e.queries->Run(p)) << what;
        IncomeStatementQueries& lite = *engines[0].queries;
        IncomeStatementQueries& pg = *engines[1].queries;
        for (IncomeStatementQueries* q : {&lite, &pg}) {
            db::Query& profit = q->Qr_LucroBrutoAtualizado;
            EXPECT_EQ(format::FormatFloat(u"##,#0.00", profit.FieldByName("DESCONTOS_OBTIDOS").AsFloat()),
                      "0,10")
                << what;
            EXPECT_EQ(
                format::FormatFloat(u"##,#0.00", profit.FieldByName("BAIXA_CANCELAMENTO_PAGAR").AsFloat())
                    .toStdString(),
                "0,05")
                << what;
        }
        ExpectSamePrintedCents(lite.Qr_Relatorio, pg.Qr_Relatorio, what + ": Qr_Relatorio");
        ExpectSamePrintedCents(lite.Qr_DespesaContabil, pg.Qr_DespesaContabil, what + ": Qr_DespesaContabil");
        ExpectSamePrintedCents(lite.Qr_LucroBrutoAtualizado, pg.Qr_LucroBrutoAtualizado,
                               what + ": Qr_LucroBrutoAtualizado");
        ExpectSamePrintedCents(lite.Qr_LucroLiquido, pg.Qr_LucroLiquido, what + ": Qr_LucroLiquido");
        ExpectSameRows(lite.Qr_Relatorio, pg.Qr_Relatorio, what + ": Qr_Relatorio");
        ExpectSameRows(lite.Qr_DespesaContabil, pg.Qr_DespesaContabil, what + ": Qr_DespesaContabil");
    }
    CloseEngines(engines);
}

} // namespace
