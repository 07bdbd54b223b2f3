/*
 * Runs a grouped report over a live SQLite query and compares the printed texts in order.
 * QueryPipeline feeds the open query to the report, which prints into a PageList. The inner block
 * makes report, query and database go away before the session disconnects the handle they use.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/report/db_calc.h"
#include "platform/report/db_text.h"
#include "platform/report/page_list.h"
#include "platform/report/query_pipeline.h"
#include "platform/report/report.h"
#include "test_database.h"

using namespace report;

TEST(QueryPipeline, ReportRunsOverAnOpenQuery) {
    // QApplication keeps references to argc and argv, so both must outlive it.
    int argc = 1;
    char arg0[] = "report_query_pipeline_test";
    char* argv[] = {arg0, nullptr};
    QApplication app(argc, argv);
    ctbtest::TestDatabase erp(db::Engine::SQLite);
    const db::Handle handle = db::Session::Default().Connect(erp.admin());
    {
        db::Database database("Data_Base");
        database.AttachHandle(handle);
        db::Query q("Data_Base");
        q.SetSQL("select 'A' as grp, 1.5 as valor, null as nada union all select 'A', 2.5, null "
                 "union all select 'B', 4, null");
        q.Open();

        QueryPipeline rows(q);
        Report r;
        r.SetPipeline(&rows);
        // The query names its columns in lower case; the field names here differ in case and still
        // have to match.
        Group& g = r.AddGroup("ByGroup", "GRP");
        g.Footer().SetHeight(5);
        auto& sum = g.Footer().Add<DBCalc>("Sum", "VALOR");
        sum.SetGeometry(50, 0, 30, 4);
        sum.SetDisplayFormat("##,#0.00");
        sum.SetResetGroup(&g);
        r.Detail().SetHeight(5);
        r.Detail().Add<DBText>("Nothing", "NADA").SetGeometry(0, 0, 20, 4);
        r.Detail().Add<DBText>("Value", "valor").SetGeometry(50, 0, 30, 4);
        PageList pages;
        r.Print(pages);

        QStringList texts;
        for (const PageItem& item : pages.At(0).items) {
            if (const auto* t = std::get_if<TextItem>(&item)) {
                texts << t->text;
            }
        }
        // Group A sums 1.5 + 2.5 to 4,00; B starts again and gives 4,00, not 8,00. The null column
        // prints no text at all.
        EXPECT_EQ(texts, QStringList({"1,5", "2,5", "4,00", "4", "4,00"}));
        q.Close();
    }
    db::Session::Default().Disconnect(handle);
}
