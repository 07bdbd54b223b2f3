// The income statement's layout: its bands, page header and footer, and what a run shows or hides.
#include "layout_parts.h"

namespace report_windows {

using namespace layout;

// The constructor wraps the caller's four queries in pipelines, then builds the whole layout once;
// a run later shows, hides, moves or fills what is built here. ppReport is declared before the
// pipelines, so it is constructed first and destroyed after them.
IncomeStatementLayout::IncomeStatementLayout(db::Query& lucroBrutoAtualizado, db::Query& lucroLiquido,
                                             db::Query& relatorio, db::Query& despesaContabil)
    : ppBDEPipeline_LucroBrutoAtualizado(lucroBrutoAtualizado), ppBDEPipeline_LucroLiquido(lucroLiquido),
      ppBDEPipeline(relatorio), ppBDEPipeline_DespesaContabil(despesaContabil) {
    BuildSettings();
    BuildPageHeader();
    BuildPageFooter();

    // The break field is no column of the main data: the group spans the one summary row.
    report::Group& ppGroup2 = ppReport.AddGroup("ppGroup2", "DATA_SAIDA");
    ppGroup2.SetKeepTogether(true);
    ppGroupHeaderBand2 = &ppGroup2.Header();
    ppGroupHeaderBand2->SetName("ppGroupHeaderBand2");
    ppGroupHeaderBand2->SetHeight(In(1.588));
    AddRule(*ppGroupHeaderBand2, "ppLine1", 0, 0.6, kWidth);
    ppGroupHeaderBand2->SetVisible(false);

    Band& ppDetailBand1 = ppReport.Detail();
    ppDetailBand1.SetName("ppDetailBand1");
    ppDetailBand1.SetHeight(In(50.006));
    BuildSummaryBlock(ppDetailBand1);
    ppDetailBand1.SetOutlineCaption("Resumo");

    // This footer follows the single detail row, so the lists placed in it come after the summary
    // block.
    Band& ppGroupFooterBand2 = ppGroup2.Footer();
    ppGroupFooterBand2.SetName("ppGroupFooterBand2");
    // The height must hold the lowest subreport placed here: ppSubReport1 ends at 7.673 + 4 =
    // 11.673 mm, inside the 12.
    ppGroupFooterBand2.SetHeight(In(12));
    // Above the stock list; hidden, it takes no room and the lists print where they always have.
    ppSubReportComparativo =
        &Place(ppGroupFooterBand2.Add<report::SubReport>("ppSubReportComparativo"), 0, 0, kWidth, 1);
    ppSubReportComparativo->SetVisible(false);
    ppSubReport2 = &Place(ppGroupFooterBand2.Add<report::SubReport>("ppSubReport2"), 0, 1.058, kWidth, 5);
    ppSubReport1 = &Place(ppGroupFooterBand2.Add<report::SubReport>("ppSubReport1"), 0, 7.673, kWidth, 4);
    BuildStockList(ppSubReport2->Child());
    BuildExpenseList(ppSubReport1->Child());
    BuildComparisonBlock(ppSubReportComparativo->Child());
    // Between the comparison block and the stock list, in that order (the band prints its subreports
    // from the top down).
    for (int number = 0; number < kPeriodPages; ++number) {
        // A reference, so that the subreport pointer set below lands in periodPages_ itself and
        // not in a copy that is lost when the iteration ends.
        PeriodPage& page = periodPages_[static_cast<std::size_t>(number)];
        page.sub =
            &Place(ppGroupFooterBand2.Add<report::SubReport>(QString("ppSubReportPorPeriodo%1").arg(number)),
                   0, 1.0 + 0.01 * number, kWidth, 0.005);
        page.sub->SetVisible(false);
        BuildPeriodBlockPage(page.sub->Child(), page, number);
    }

    ppReport.Summary().SetName("ppSummaryBand2");
    ppReport.Summary().SetHeight(0);
    BuildChart(ppReport.Summary());
    ppReport.Summary().SetOutlineCaption("Gráfico");
}

// The element pointers refer to what the bands' Add calls returned, so nothing is deleted through
// them here.
IncomeStatementLayout::~IncomeStatementLayout() = default;

void IncomeStatementLayout::BuildSettings() {
    report::ReportSettings& s = ppReport.Settings();
    s.units = report::Units::Inches;
    s.paperName = "Carta";
    // The sheet is given upright, 215.9 / 25.4 = 8.5 by 279.4 / 25.4 = 11 inches, and the
    // orientation turns it. Between the side margins that leaves 11 - 2 x 0.25 = 10.5 inches, or
    // 266.7 mm.
    s.paperWidth = In(215.9);
    s.paperHeight = In(279.4);
    s.orientation = QPageLayout::Landscape;
    // Already in inches, unlike the paper size, which In converts from millimetres.
    s.margins = {0.25, 0.25, 0.25, 0.25};
    s.printerName = "Default";
    s.bin = "Default";
    s.documentName = "Report";
    s.savePrinterSettings = false;
    s.allowPrintToFile = true;
    s.defaultFileDevice = "PDF";
    s.fileName = "($MyDocuments)\\Report.pdf";
    s.openFileAfterPrint = false;
    s.allowArchive = true;
    s.archiveFileName = "($MyDocuments)\\ReportArchive.raf";
    s.embedFontSubsets = true;
    s.imageCompressionLevel = 25;
    s.encryptPdf = false;
    s.outlineVisible = s.thumbnailsVisible = s.textSearchEnabled = true;
    // The report is given the address of a member, so this object has to stay where it is for as
    // long as ppReport is used.
    ppReport.SetPipeline(&ppBDEPipeline_LucroBrutoAtualizado);
}

void IncomeStatementLayout::BuildPageHeader() {
    Band& b = ppReport.PageHeader();
    b.SetName("ppHeaderBand1");
    b.SetHeight(In(35.719));
    ppImage1 = &Place(b.Add<report::Image>("ppImage1"), 0, 0, 51.858, 20.373);
    ppImage1->SetStretch(true);
    // The logo is stretched to the full 51.858 x 20.373 mm frame, so an image of other proportions
    // is distorted. The frame ends above the rule at 21.7 mm.
    ppImage1->SetMaintainAspectRatio(false);
    ppImage1->SetCenter(true);
    AddRule(b, "ppLine4", 0, 21.7, kWidth);
    AddLabel(b, "ppLabel3", "Demonstrativo do Resultado do Exercício", 110, 2, kWidth - 110, Font(14, true),
             Alignment::Right);
    auto& box = Place(b.Add<report::Shape>("ppShape1"), kWidth - 24, 10.5, 24, 6.5);
    box.SetFillColor(QColor(201, 201, 201));
    box.SetOutlineWeight(0);
    auto& code = AddLabel(b, "ppLabel11", "CTB003", kWidth - 24, 11.7, 24, Font(10, true), Alignment::Center);
    Q_UNUSED(code);
    AddLabel(b, "ppLabel7", "Empresa:", 0, 23.5, 16, Font(8, false, true));
    // Starts with empty text, like ppDataBase and ppNomeUsuario; the pointer is kept so that the
    // text can be set later.
    ppEmpresa = &AddLabel(b, "ppEmpresa", {}, 17, 23.5, 150, Font(8));
    AddLabel(b, "ppLabel4", "Data Base:", 0, 28.5, 16, Font(8, false, true));
    // The 80 mm are the same width as kDataBaseWidth, so change both together. The comparing width
    // reaches 17 + 170 = 187 mm, short of the check box at 190.
    ppDataBase = &AddLabel(b, "ppDataBase", {}, 17, 28.5, 80, Font(8));
    myCheckBoxQuebrarObjetoCusto =
        &Place(b.Add<report::CheckBox>("myCheckBoxQuebrarObjetoCusto"), 190, 28.4, 3.4, 3.4);
    AddLabel(b, "ppLabel46", "Quebrar por Objeto de Custo", 195, 28.5, 60, Font(8, false, true));
}

void IncomeStatementLayout::BuildPageFooter() {
    Band& b = ppReport.PageFooter();
    b.SetName("ppFooterBand1");
    // Just enough for the tallest fields, which end at 0.8 + 3.6 = 4.4 mm.
    b.SetHeight(In(4.498));
    AddRule(b, "ppLine2", 0, 0.2, kWidth);
    AddLabel(b, "ppLabel1", "TAVONELA Software", 0, 0.8, 40, Font(8));
    ppNomeUsuario = &AddLabel(b, "ppNomeUsuario", {}, 60, 0.8, 60, Font(8));
    AddLabel(b, "ppLabel2", "Emissão:", 160, 0.8, 14, Font(8));
    auto& printed =
        b.Add<report::SystemVariable>("ppSystemVariable1", report::SystemVariable::Kind::PrintDateTime);
    Place(printed, 174, 0.8, 30, 3.6);
    // The minutes are written nn because mm is the month.
    printed.SetDisplayFormat("dd/mm/yyyy hh:nn");
    printed.SetFont(Font(8));
    AddLabel(b, "ppLabel5", "Página:", 236, 0.8, 14, Font(8));
    auto& page = b.Add<report::SystemVariable>("ppSystemVariable2", report::SystemVariable::Kind::PageNumber);
    // Ends at 250 + 16.7 = 266.7 mm, the right edge of the printable width, where the number is
    // aligned.
    Place(page, 250, 0.8, 16.7, 3.6);
    page.SetFont(Font(8));
    page.SetAlignment(Alignment::Right);
}

// The element pointers used here start out null and are followed unchecked, so the expense list
// must have been built first.
void IncomeStatementLayout::ShowCostObjects(bool byCostObject) {
    for (report::Element* e :
         std::initializer_list<report::Element*>{pplblCodigoObjetoCusto, pplblDescricaoObjetoCusto,
                                                 ppDBTextCodigoObjetoCusto, ppDBTextDescricaoObjetoCusto})
        e->SetVisible(byCostObject);
    // Hiding the band removes the subtotal as a whole, whatever ShowCostObjectSubtotal last set
    // for its elements.
    ppGroupFooterBand3->SetVisible(byCostObject);
    // These positions are in inches and skip In. Code and description move by the same 3.422
    // inches (3.5158 to 0.0937, 3.9446 to 0.5226), so the gap of about 0.429 between them is kept.
    ppLblCodigoConta->SetLeft(byCostObject ? kCodigoContaComObjeto : kCodigoContaSemObjeto);
    ppLblDescricaoConta->SetLeft(byCostObject ? kDescricaoContaComObjeto : kDescricaoContaSemObjeto);
    // The fields copy the left edge of their titles, so the titles must be moved first; otherwise
    // the values would stay under the old positions.
    ppDBTextDescricaoConta->SetLeft(ppLblDescricaoConta->Left());
    ppDBTextCodigoConta->SetLeft(ppLblCodigoConta->Left());
    myCheckBoxQuebrarObjetoCusto->SetChecked(byCostObject);
}

void IncomeStatementLayout::ShowCostObjectSubtotal(bool subtotal) {
    // The list's type is spelled out because it mixes calculated fields and lines, from which no
    // common pointer type would be deduced.
    for (report::Element* e : std::initializer_list<report::Element*>{
             ppDBCalcValorObjetoCusto, ppLineValor, ppDBCalcPercentualObjetoCusto, ppLinePercentual,
             ppLineCredito, ppLineDebito, ppDBCalcCreditoObjetoCusto, ppDBCalcDebitoObjetoCusto})
        e->SetVisible(subtotal);
    // Hiding the elements alone would leave their space blank, so the band shrinks with them. Both
    // settings last until the next call: after a one-line cost object, the next one with a
    // subtotal needs a call with true.
    ppGroupFooterBand3->SetHeight(In(subtotal ? kSubtotalHeight : kNoSubtotalGap));
}

void IncomeStatementLayout::SetClosingGap() {
    ppGroupFooterBand1->SetHeight(In(kClosingGap));
}

} // namespace report_windows
