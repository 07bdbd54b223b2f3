// The expense list by account and cost object.
#include "layout_parts.h"

namespace report_windows {

using namespace layout;

// Builds the list from two nested groups: the outer one carries the headings, the inner one the
// subtotals of a cost object, and the summary band the grand total. All three levels repeat the
// same left edges and widths, so moving a figure column means changing its heading, field,
// subtotal and total together.
void IncomeStatementLayout::BuildExpenseList(report::Report& child) {
    child.Settings().units = report::Units::Inches;
    child.SetPipeline(&ppBDEPipeline_DespesaContabil);
    // No expenses: no list at all, rather than a closing total under no heading.
    child.SetPrintWhenEmpty(false);
    report::Group& ppGroup1 = child.AddGroup("ppGroup1", {});
    ppGroup1.SetReprintHeaderOnNewPage(true);
    // The inner group breaks when the code changes, so the pipeline must deliver the lines of a
    // cost object together, or one object would get several subtotals.
    report::Group& ppGroup3 = child.AddGroup("ppGroup3", "CODIGO_OBJETO_CUSTO");

    Band& h = ppGroup1.Header();
    h.SetName("ppGroupHeaderBand1");
    h.SetOutlineCaption("Despesas");
    h.SetHeight(In(13));
    AddLabel(h, "ppLabelDespesas", "DEMONSTRATIVO DE DESPESAS", 0, 1.5, 120, Font(8, true));
    AddRule(h, "ppLineDespesasTopo", 0, 6.5, kWidth);
    const double headings = 7.6;
    // The cost object and account headings are kept in members, as are their fields in the detail
    // band, so they can be reached after the build. The figure headings are not kept.
    pplblCodigoObjetoCusto =
        &AddLabel(h, "pplblCodigoObjetoCusto", "Código", 3.440, headings, 10, Font(7, true));
    pplblDescricaoObjetoCusto =
        &AddLabel(h, "pplblDescricaoObjetoCusto", "Objeto de Custo", 14.288, headings, 70, Font(7, true));
    ppLblCodigoConta = &AddLabel(h, "ppLblCodigoConta", "Código", 89.165, headings, 10, Font(7, true));
    ppLblDescricaoConta =
        &AddLabel(h, "ppLblDescricaoConta", "Conta Contábil", 100.013, headings, 62, Font(7, true));
    // Figures are right-aligned, so the right edges are what matter: credits end at 166.95 + 24 =
    // 190.95, and the last column at 243.95 + 22.75 = 266.7, the full width.
    AddLabel(h, "ppLabelCreditos", "Créditos", 166.95, headings, 24, Font(7, true), Alignment::Right);
    AddLabel(h, "ppLabelDebitos", "Débitos", 192.35, headings, 24, Font(7, true), Alignment::Right);
    AddLabel(h, "ppLabelSaldo", "Sado", 218.02, headings, 24, Font(7, true), Alignment::Right);
    AddLabel(h, "ppLabelProporcao", "Proporção (%)", 243.95, headings, 22.75, Font(7, true),
             Alignment::Right);
    AddRule(h, "ppLineDespesasBase", 0, 11.8, kWidth);

    ppGroup3.Header().SetName("ppGroupHeaderBand3");
    // The group has nothing to print above its lines; the cost object is shown in the detail line
    // instead.
    ppGroup3.Header().SetHeight(0);

    Band& d = child.Detail();
    d.SetName("ppDetailBand2");
    // A 7 point field is 7 * 0.45 = 3.15 mm high and starts at 0.3, so it ends at 3.45 and just
    // fits the 3.5 mm line.
    d.SetHeight(In(kLine));
    ppDBTextCodigoObjetoCusto = &AddField(d, "ppDBTextCodigoObjetoCusto", "CODIGO_OBJETO_CUSTO", 3.569, 0.3,
                                          10, Font(7), {}, false, Alignment::Left);
    // Prints the code on the first of consecutive lines that share it, which makes the group
    // visible without a header of its own.
    ppDBTextCodigoObjetoCusto->SetSuppressRepeatedValues(true);
    ppDBTextDescricaoObjetoCusto = &AddField(d, "ppDBTextDescricaoObjetoCusto", "DESCRICAO_OBJETO_CUSTO",
                                             14.417, 0.3, 70, Font(7), {}, false, Alignment::Left);
    ppDBTextDescricaoObjetoCusto->SetSuppressRepeatedValues(true);
    ppDBTextCodigoConta = &AddField(d, "ppDBTextCodigoConta", "CODIGO_EMPENHO", 89.301, 0.3, 10, Font(7), {},
                                    false, Alignment::Left);
    ppDBTextDescricaoConta = &AddField(d, "ppDBTextDescricaoConta", "CONTA_CONTABIL", 100.193, 0.3, 62,
                                       Font(7), {}, false, Alignment::Left);
    AddField(d, "ppDBTextCredito", "CREDITO", 166.95, 0.3, 24, Font(7), kMoney);
    AddField(d, "ppDBTextDebito", "DEBITO", 192.35, 0.3, 24, Font(7), kMoney);
    // A line opens the movements behind it from the preview.
    AddField(d, "ppDBTextValor", "SALDO", 218.02, 0.3, 24, Font(7), kMoney).SetDrillable(true);
    AddField(d, "ppDBTextPercentual", "PERCENTUAL", 243.95, 0.3, 22.75, Font(7), kWeight);

    ppGroupFooterBand3 = &ppGroup3.Footer();
    ppGroupFooterBand3->SetName("ppGroupFooterBand3");
    ppGroupFooterBand3->SetHeight(In(4.233));
    // Each rule ends where its subtotal ends but starts further right: for credits 172.95 + 18 and
    // 166.95 + 24 both give 190.95.
    ppLineCredito = &AddRule(*ppGroupFooterBand3, "ppLineCredito", 172.95, 0.3, 18);
    ppLineDebito = &AddRule(*ppGroupFooterBand3, "ppLineDebito", 198.35, 0.3, 18);
    ppLineValor = &AddRule(*ppGroupFooterBand3, "ppLineValor", 224.02, 0.3, 18);
    ppLinePercentual = &AddRule(*ppGroupFooterBand3, "ppLinePercentual", 250.7, 0.3, 16);
    ppDBCalcCreditoObjetoCusto =
        &AddSum(*ppGroupFooterBand3, "ppDBCalcCreditoObjetoCusto", "CREDITO", 166.95, 0.7, 24, kMoney);
    ppDBCalcDebitoObjetoCusto =
        &AddSum(*ppGroupFooterBand3, "ppDBCalcDebitoObjetoCusto", "DEBITO", 192.35, 0.7, 24, kMoney);
    ppDBCalcValorObjetoCusto =
        &AddSum(*ppGroupFooterBand3, "ppDBCalcValorObjetoCusto", "SALDO", 218.02, 0.7, 24, kMoney);
    // A total opens the rows of every line it sums.
    ppDBCalcValorObjetoCusto->SetDrillable(true);
    ppDBCalcPercentualObjetoCusto = &AddSum(*ppGroupFooterBand3, "ppDBCalcPercentualObjetoCusto",
                                            "PERCENTUAL", 243.95, 0.7, 22.75, kWeight);
    // Ties the four subtotals to the inner group so that they start again from zero with each cost
    // object. Without this they would carry the earlier objects along.
    for (report::DBCalc* calc : {ppDBCalcCreditoObjetoCusto, ppDBCalcDebitoObjetoCusto,
                                 ppDBCalcValorObjetoCusto, ppDBCalcPercentualObjetoCusto})
        calc->SetResetGroup(&ppGroup3);

    ppGroupFooterBand1 = &ppGroup1.Footer();
    ppGroupFooterBand1->SetName("ppGroupFooterBand1");
    // The closing band of the outer group takes no room here; the grand total stands in the
    // summary band.
    ppGroupFooterBand1->SetHeight(0);

    Band& s = child.Summary();
    s.SetName("ppSummaryBand1");
    s.SetHeight(In(5));
    AddRule(s, "ppLineTotalDespesasTopo", 0, 0.3, kWidth);
    AddLabel(s, "ppLabelTotalDespesasLista", "TOTAL", 3.5, 1, 20, Font(7, true));
    // These sums are given no reset group, so they run over the whole list, adding the detail
    // lines and not the subtotals.
    AddSum(s, "ppDBCalcCredito", "CREDITO", 166.95, 1, 24, kMoney);
    AddSum(s, "ppDBCalcDebito", "DEBITO", 192.35, 1, 24, kMoney);
    AddSum(s, "ppDBCalcValor", "SALDO", 218.02, 1, 24, kMoney).SetDrillable(true);
    AddSum(s, "ppDBCalcPercentual", "PERCENTUAL", 243.95, 1, 22.75, kWeight);
    AddRule(s, "ppLineTotalDespesasBase", 0, 4.6, kWidth);
}

} // namespace report_windows
