/*
 * Lays out a printed A4 list of accounting inconsistencies and binds it to the data pipeline the
 * caller passes in. BuildInconsistenciaReport creates the report, sets up the page, and has one
 * function fill each of the header, detail and footer bands. The header function also stores
 * pointers to two labels in the result, through which the caller can reach them. Positions and
 * sizes are in millimetres, font sizes in points.
 */
#include "inconsistencia_report.h"

#include "platform/report/band.h"
#include "platform/report/db_text.h"
#include "platform/report/label.h"
#include "platform/report/line.h"
#include "platform/report/memo.h"
#include "platform/report/report.h"
#include "platform/report/system_variable.h"

namespace forms {

namespace {

using report::Alignment;
using report::Band;
using report::FontSpec;

// Length of the rules and right edge of the footer's page number, so changing it moves both.
constexpr double kWidth = 202.142;

FontSpec Arial(double points, bool bold = false, bool italic = false) {
    return FontSpec{QStringLiteral("Arial"), points, bold, italic};
}

// A line of text is as high as its font (points to millimetres) with a little leading.
double LineHeight(const FontSpec& font) {
    // Arial 8 gives 8 * 25.4 / 72 * 1.2 = 3.39 mm, which fits the detail band's 3.704; a larger
    // font there needs a higher band.
    return font.pointSize * 25.4 / 72 * 1.2;
}

report::Label& AddLabel(Band& band, const QString& name, const QString& caption, double left, double top,
                        double width, const FontSpec& font, Alignment alignment = Alignment::Left) {
    auto& label = band.Add<report::Label>(name, caption);
    label.SetGeometry(left, top, width, LineHeight(font));
    label.SetFont(font);
    label.SetAlignment(alignment);
    // A width of 0 means the label sizes itself to its caption; a positive width stays fixed,
    // which right alignment needs to have an edge to align to.
    label.SetAutoSize(width <= 0);
    return label;
}

void AddRule(Band& band, const QString& name, double left, double top) {
    auto& line = band.Add<report::Line>(name);
    line.SetGeometry(left, top, kWidth, 0.5);
    line.SetPosition(report::Line::Position::Top);
    line.SetWeight(0.75);
}

void BuildHeader(Band& b, InconsistenciaReport& built) {
    b.SetName("ppHeaderBand1");
    b.SetHeight(38.1);
    AddLabel(b, "ppLabel1", "Relação Inconsistências Contabilização", 99.748, 11.377, 97.102, Arial(14, true),
             Alignment::Right);
    AddRule(b, "ppLine1", 0.265, 18.256);
    const FontSpec italic = Arial(9, false, true);
    AddLabel(b, "ppLabel2", "Empresa:", 0.794, 20.638, 0, italic);
    // This pointer and pplbPeriodo refer to labels inside the report, so they are valid only while
    // Relatorio lives. The dash is the caption until another is set.
    built.pplbEmpresa = &AddLabel(b, "pplbEmpresa", "-", 15.61, 20.638, 113.242, italic);
    AddLabel(b, "ppLabel3", "Período:", 2.117, 25.4, 0, italic);
    built.pplbPeriodo = &AddLabel(b, "pplbPeriodo", "-", 15.61, 25.4, 67.733, italic);
    AddRule(b, "ppLine2", 0, 32.808);
    const struct {
        const char* caption;
        double left;
    } headings[] = {{"Empresa", 0.794},  {"Data", 13.229},      {"Chave", 40.217},
                    {"Espécie", 49.477}, {"Documento", 86.519}, {"Descrição", 107.95}};
    // The names follow the array's order: six headings take ppLabel4 to ppLabel9, and the footer
    // goes on with ppLabel10. Adding a heading here would make it collide with the footer's names.
    int n = 4;
    for (const auto& h : headings)
        AddLabel(b, QString("ppLabel%1").arg(n++), h.caption, h.left, 33.338, 0, Arial(8));
    AddRule(b, "ppLine3", 0, 37.306);
}

void BuildDetail(Band& b) {
    b.SetName("ppDetailBand1");
    b.SetHeight(3.704);
    const FontSpec font = Arial(8);
    // Each column ends before the next begins: CHAVE ends at 30.956 + 17.463 = 48.419 and ESPECIE
    // starts at 49.213. The gap from 11.642 to 30.956 is left for the date, added below. Keep the
    // left edges in step with the headings in BuildHeader.
    const struct {
        const char* field;
        double left, width;
        Alignment alignment;
    } fields[] = {{"CODIGO_EMPRESA", 0.529, 11.113, Alignment::Right},
                  {"CHAVE", 30.956, 17.463, Alignment::Right},
                  {"ESPECIE", 49.213, 35.983, Alignment::Left},
                  {"DOCUMENTO", 86.519, 20.638, Alignment::Left}};
    for (const auto& f : fields) {
        auto& text = b.Add<report::DBText>(QString("ppDB%1").arg(f.field), f.field);
        text.SetGeometry(f.left, 0, f.width, LineHeight(font));
        text.SetFont(font);
        text.SetAlignment(f.alignment);
    }
    // A date with a time of day does not fit the column on one line: the time goes under the date.
    auto& date = b.Add<report::Memo>("ppDBData");
    date.SetDataField("DATA");
    // The starting height equals the band's, so a date that fits on one line leaves the row at its
    // normal height.
    date.SetGeometry(13.229, 0, 16.933, 3.704);
    date.SetFont(font);
    date.SetWordWrap(true);
    date.SetStretch(true);
    // The whole description, wrapped at word boundaries; its band grows with it.
    auto& memo = b.Add<report::Memo>("ppDBMemo1");
    memo.SetDataField("DESCRICAO_ERRO");
    memo.SetGeometry(107.95, 0, 85.461, 3.704);
    memo.SetFont(font);
    memo.SetWordWrap(true);
    memo.SetStretch(true);
}

void BuildFooter(Band& b) {
    b.SetName("ppFooterBand1");
    b.SetHeight(5.027);
    AddRule(b, "ppLine4", 0, 0);
    const FontSpec font = Arial(9);
    AddLabel(b, "ppLabel10", "Orbis - Sistemas Corporativos - RB", 0, 0.529, 0, font);
    AddLabel(b, "ppLabel11", "Emissão:", 138.377, 0.529, 0, font);
    auto& printed =
        b.Add<report::SystemVariable>("ppSystemVariable1", report::SystemVariable::Kind::PrintDate);
    printed.SetGeometry(153.723, 0.529, 22, LineHeight(font));
    printed.SetFont(font);
    AddLabel(b, "ppLabel12", "Pag.:", 178.859, 0.529, 0, font);
    auto& page = b.Add<report::SystemVariable>("ppSystemVariable2", report::SystemVariable::Kind::PageNumber);
    // The width is what remains up to the right end of the rules, 202.142 - 194.998 = 7.144, so
    // the right-aligned number ends flush with them.
    page.SetGeometry(194.998, 0.529, kWidth - 194.998, LineHeight(font));
    page.SetFont(font);
    page.SetAlignment(Alignment::Right);
}

} // namespace

// The pipeline is handed over by address, not owned, so it must outlive the returned report.
InconsistenciaReport BuildInconsistenciaReport(report::Pipeline& Q_Relatorio) {
    InconsistenciaReport built;
    built.Relatorio = std::make_unique<report::Report>();
    report::Report& r = *built.Relatorio;
    report::ReportSettings& s = r.Settings();
    s.units = report::Units::Millimetres;
    s.paperName = "A4";
    s.paperWidth = 210.079;
    s.paperHeight = 296.863;
    s.orientation = QPageLayout::Portrait;
    s.margins = {6.35, 19.05, 6.35, 6.35};
    s.printerName = "Default";
    s.bin = "Default";
    s.savePrinterSettings = false;
    s.showPrintDialog = true;
    s.allowPrintToFile = true;
    s.documentName = "Relação Inconsistências Contabilização";
    r.SetPipeline(&Q_Relatorio);
    // Only the header needs the result itself, to store its two label pointers; they stay good
    // after the return because the report lives on the heap and does not move.
    BuildHeader(r.PageHeader(), built);
    BuildDetail(r.Detail());
    BuildFooter(r.PageFooter());
    return built;
}

} // namespace forms
