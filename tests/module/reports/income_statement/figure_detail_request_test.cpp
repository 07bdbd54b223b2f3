// What a figure of the pages opens, worked out from the printed run's rows without any window: the
// detail, the values that narrow it to the printed line, the period and the figure as printed.

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "fixture.h"
#include "module/reports/income_statement/figure_detail_request.h"
#include "module/reports/income_statement/queries/comparison_rows.h"
#include "module/reports/income_statement/queries/main_results.h"
#include "module/reports/income_statement/queries/period_rows.h"
#include "platform/db/database.h"
#include "platform/db/session.h"
#include "test_database.h"

namespace {

using ctb::income_statement::IncomeStatementQueries;
using ctb::income_statement::RunParameters;
using ctbtest::D;
using report_windows::FigureDetailRequestAt;

// Runs the statement once for March 2024 against February and then asks FigureDetailRequestAt,
// without opening a window, what a given printed element, field and row range would open. SetUp
// leaves three open row sources that each request draws on: the current run's queries, the
// compared run's queries and the rows of the comparison block. The tests read their expected
// values from those same sources, so they hold for whatever amounts the fixture loads. The second
// test adds its own runs for a block with one column per month and uses the same connection.
class FigureDetailRequest : public ::testing::Test {
protected:
    void SetUp() override {
        auto admin = db::OpenConnection(erpDb.admin());
        ctbtest::LoadIncomeStatementFixture(*admin);
        // The queries name their database by the alias "Data_Base", so the alias must exist and
        // hold a connected handle before the first Run.
        handle = db::Session::Default().Connect(erpDb.admin());
        database = std::make_unique<db::Database>("Data_Base");
        database->AttachHandle(handle);
        // The pair ties the second query set to February, so the single Run below fills both
        // `queries` and `compared`. ComparisonRows needs both sets filled.
        ctb::income_statement::ComparedRun comparison{compared, february};
        ASSERT_TRUE(queries.Run(march, nullptr, &comparison));
        comparisonRows.OpenWith(ctb::income_statement::ComparisonRows(queries, compared));
    }
    // The handle is disconnected here, before the members' destructors run, so everything that
    // reads through it has to be released first: rows, both query sets, then the alias. The
    // references `queries`, `compared` and `comparisonRows` must not be used after this.
    void TearDown() override {
        comparisonRowsOwned.reset();
        queriesOwned.reset();
        comparedOwned.reset();
        database.reset();
        db::Session::Default().Disconnect(handle);
    }
    // `first` and `last` are the rows behind the figure, counted from 0: the same row twice for a
    // line, 0 to the last row for a total, and -1 twice for a summary figure, which belongs to no
    // row.
    std::optional<report_windows::FigureDetailRequest> At(const char* element, const char* field, int first,
                                                          int last) {
        return FigureDetailRequestAt({element, field, first, last}, {queries, comparisonRows, march,
                                                                     std::optional<RunParameters>(february)});
    }
    // The row of the comparison block that lists `label`.
    int ComparisonRowOf(const std::string& label) {
        // The label must match exactly, so "Lucro Bruto" does not stop at "Lucro Bruto
        // Atualizado". The search moves the cursor of comparisonRows and leaves it on the row
        // found.
        for (int row = 0; row < comparisonRows.RecordCount(); ++row) {
            comparisonRows.MoveTo(static_cast<std::size_t>(row));
            if (comparisonRows.FieldByName("DESCRICAO").AsString() == label)
                return row;
        }
        return -1;
    }

    // Declared first and therefore destroyed last, after all that connects to it.
    ctbtest::TestDatabase erpDb{ctbtest::EngineUnderTest()};
    db::Handle handle = 0;
    std::unique_ptr<db::Database> database;
    const RunParameters march{1, D(2024, 3, 1), D(2024, 3, 31), true};
    const RunParameters february{1, D(2024, 2, 1), D(2024, 2, 29), true};
    // Gone before the database alias they read through.
    std::unique_ptr<IncomeStatementQueries> queriesOwned = std::make_unique<IncomeStatementQueries>(),
                                            comparedOwned = std::make_unique<IncomeStatementQueries>();
    std::unique_ptr<db::Query> comparisonRowsOwned = std::make_unique<db::Query>("Data_Base");
    // These references bind to the objects owned above, so they have to stay declared after them.
    IncomeStatementQueries& queries = *queriesOwned;
    IncomeStatementQueries& compared = *comparedOwned;
    db::Query& comparisonRows = *comparisonRowsOwned;
};

TEST_F(FigureDetailRequest, EachPrintedFigureOpensTheRowsOfItsLineAndPeriod) {
    db::Query& stock = queries.Qr_Relatorio;
    db::Query& expenses = queries.Qr_DespesaContabil;
    // The cases below use row 1, the second row, so each list needs at least two records.
    ASSERT_GT(stock.RecordCount(), 1);
    ASSERT_GT(expenses.RecordCount(), 1);
    stock.MoveTo(1);
    // Copied into locals now, so that the expectations do not depend on where the cursor stands
    // once the requests are made.
    const double family = stock.FieldByName("CODIGO_FAMILIA").AsFloat();
    const double group = stock.FieldByName("CODIGO_GRUPO").AsFloat();
    const double sold = stock.FieldByName("VENDA_VALOR").AsFloat();
    const std::string groupName = stock.FieldByName("NOME_GRUPO").AsString();
    expenses.MoveTo(1);
    const double account = expenses.FieldByName("CODIGO_EMPENHO").AsFloat();
    const double balance = expenses.FieldByName("SALDO").AsFloat();
    const int lucroBruto = ComparisonRowOf("Lucro Bruto");
    ASSERT_GE(lucroBruto, 0);
    // The result is dereferenced unchecked: pass only fields that have a value in the fixture's
    // run.
    auto figure = [](IncomeStatementQueries& q, const char* field) {
        return *ctb::income_statement::SummaryFigureOf(q, field);
    };

    // An empty caption means it is not checked. `own` lists the narrowing values that must be
    // present, and `run` points to the period whose rows should open.
    struct Case {
        const char* what;
        std::optional<report_windows::FigureDetailRequest> request;
        std::string caption;
        std::map<std::string, double> own;
        const RunParameters* run;
        double printed;
    };
    // Every request is made while this array is built. The two compared cases ask for the same row
    // and differ in element and field: ATUAL must lead to March and COMPARACAO to February.
    const Case cases[] = {
        {"summary figure",
         At("ppDBTextResumo10", "DESCONTOS_CONCEDIDOS", -1, -1),
         "Descontos Concedidos a Clientes",
         {},
         &march,
         figure(queries, "DESCONTOS_CONCEDIDOS")},
        {"stock value",
         At("ppDBTextVENDA_VALOR", "VENDA_VALOR", 1, 1),
         groupName + " - vendas",
         {{"FAMILIA", family}, {"GRUPO", group}},
         &march,
         sold},
        {"stock total",
         At("ppDBCalcVENDA_VALOR", "VENDA_VALOR", 0, stock.RecordCount() - 1),
         "TOTAL - vendas",
         {},
         &march,
         figure(queries, "RECEITAS_VENDAS")},
        {"expense line", At("ppDBTextValor", "SALDO", 1, 1), "", {{"CONTA", account}}, &march, balance},
        {"expense total",
         At("ppDBCalcValor", "SALDO", 0, expenses.RecordCount() - 1),
         "Total das despesas",
         {},
         &march,
         figure(queries, "VALOR_TOTAL")},
        {"compared, current",
         At("ppDBTextATUALComparativo", "ATUAL", lucroBruto, lucroBruto),
         "",
         {},
         &march,
         figure(queries, "LUCRO_BRUTO")},
        {"compared, earlier",
         At("ppDBTextCOMPARACAOComparativo", "COMPARACAO", lucroBruto, lucroBruto),
         "",
         {},
         &february,
         figure(compared, "LUCRO_BRUTO")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.request);
        if (!c.caption.empty()) {
            EXPECT_EQ(c.request->detail.caption, c.caption);
        }
        // Checked in one direction only: each expected value must be in the request, but further
        // values there do not fail the test.
        for (const auto& [name, value] : c.own) {
            bool found = false;
            for (const auto& [ownName, ownValue] : c.request->own)
                if (ownName == name) {
                    found = true;
                    EXPECT_EQ(ownValue, value) << name;
                }
            EXPECT_TRUE(found) << name;
        }
        EXPECT_EQ(c.request->run.dataInicial.days, c.run->dataInicial.days);
        EXPECT_EQ(c.request->run.dataFinal.days, c.run->dataFinal.days);
        ASSERT_TRUE(c.request->printed);
        // Half a cent of tolerance: 100.004 matches 100.00, while 100.01 does not.
        EXPECT_NEAR(*c.request->printed, c.printed, 0.005);
    }
    // Nothing to open: a row the rows do not have, a figure without rows of its own.
    EXPECT_FALSE(At("ppDBTextValor", "SALDO", expenses.RecordCount(), expenses.RecordCount()));
    EXPECT_FALSE(At("ppDBTextPercentualFaturamento", "PERC_SOBRE_FATURAMENTO", -1, -1));
}

// A figure of the block by month or quarter opens the rows of its own column's period, the last column
// those of the whole period; its printed figure is that column's.
TEST_F(FigureDetailRequest, AFigureOfAMonthOpensTheRowsOfThatMonth) {
    const RunParameters spring{1, D(2024, 3, 1), D(2024, 4, 30), true};
    const RunParameters april{1, D(2024, 4, 1), D(2024, 4, 30), true};
    IncomeStatementQueries whole, marchAlone, aprilAlone;
    // One Run over March and April also fills marchAlone and aprilAlone through these pairs, each
    // for its own month.
    std::vector<ctb::income_statement::ComparedRun> columns{{marchAlone, march}, {aprilAlone, april}};
    ASSERT_TRUE(whole.Run(spring, nullptr, nullptr, &columns));
    db::Query rows("Data_Base");
    // The column order follows this list: V1 is March, V2 April, and V3, after the last month, the
    // whole period.
    rows.OpenWith(ctb::income_statement::PeriodRows(whole, {&marchAlone, &aprilAlone}));
    int lucroBruto = -1, expenseLine = -1;
    for (int row = 0; row < rows.RecordCount(); ++row) {
        rows.MoveTo(static_cast<std::size_t>(row));
        if (rows.FieldByName("DESCRICAO").AsString() == "Lucro Bruto")
            lucroBruto = row;
        // Takes the first row that has an account code and an amount in April. A line with
        // expenses in March alone has a null V2 and would give no April figure to compare.
        if (expenseLine < 0 && !rows.FieldByName("CODIGO_EMPENHO").IsNull() &&
            !rows.FieldByName("V2").IsNull())
            expenseLine = row;
    }
    ASSERT_GE(lucroBruto, 0);
    ASSERT_GE(expenseLine, 0);
    // The loop left the cursor on the last row, so it goes back to the chosen line before reading.
    rows.MoveTo(static_cast<std::size_t>(expenseLine));
    const double account = rows.FieldByName("CODIGO_EMPENHO").AsFloat(),
                 aprilLine = rows.FieldByName("V2").AsFloat();
    // Must be in the same order as the columns of PeriodRows, since V2 is matched to the second
    // run here.
    const std::vector<RunParameters> columnRuns{march, april};
    const std::optional<RunParameters> none;
    // The element name stays the same for every call, so the column can only be told from the
    // field.
    auto at = [&](const char* field, int row) {
        return FigureDetailRequestAt({"ppDBTextPorPeriodo0_1", field, row, row},
                                     {whole, comparisonRows, spring, none, &rows, &columnRuns});
    };
    const struct {
        const char* what;
        std::optional<report_windows::FigureDetailRequest> request;
        const RunParameters* run;
        double printed;
    } cases[] = {
        {"april's gross profit", at("V2", lucroBruto), &april,
         *ctb::income_statement::SummaryFigureOf(aprilAlone, "LUCRO_BRUTO")},
        {"the total's gross profit", at("V3", lucroBruto), &spring,
         *ctb::income_statement::SummaryFigureOf(whole, "LUCRO_BRUTO")},
        {"an expense line in april", at("V2", expenseLine), &april, aprilLine},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.request);
        EXPECT_EQ(c.request->run.dataInicial.days, c.run->dataInicial.days);
        EXPECT_EQ(c.request->run.dataFinal.days, c.run->dataFinal.days);
        ASSERT_TRUE(c.request->printed);
        EXPECT_NEAR(*c.request->printed, c.printed, 0.005);
    }
    // Compares the first pair only, so the account has to come first in `own`.
    EXPECT_EQ(cases[2].request->own.front(), (std::pair<std::string, double>{"CONTA", account}));
    // No such column.
    EXPECT_FALSE(at("V4", lucroBruto));
    // Carries April's number, but only a plain V field opens rows.
    EXPECT_FALSE(at("AV2", lucroBruto));
}

} // namespace
