// The stock list by family and group.
#include "layout_parts.h"

namespace report_windows {

using namespace layout;

// Lays the list out as a repeating header of titles, one detail line per row and a closing total
// line. All three bands take their horizontal positions from the same offsets, so a column moved
// in one must be moved in the others. Band heights go through In() because the child report is set
// to inches, while the Add helpers are given the plain layout coordinates.
void IncomeStatementLayout::BuildStockList(report::Report& child) {
    child.Settings().units = report::Units::Inches;
    child.SetPipeline(&ppBDEPipeline);
    report::Group& ppGroup4 = child.AddGroup("ppGroup4", {});
    // The column titles sit in this group's header, so reprinting it puts them above the rows on
    // each further page.
    ppGroup4.SetReprintHeaderOnNewPage(true);
    Band& h = ppGroup4.Header();
    h.SetName("ppGroupHeaderBand4");
    h.SetOutlineCaption("Família e grupo");
    h.SetHeight(In(15));
    AddLabel(h, "ppLabelFamiliaGrupo", "DEMONSTRATIVO POR FAMILIA E GRUPO", 0, 1, 120, Font(8, true));

    // Column layout: Fam, Grupo, name, then four blocks of Qtd / Peso / Valor.
    const double block = (kWidth - 70) / 4;
    // The value column takes what the other two leave of a block: if kWidth were 270, a block
    // would be 50 and valor 20. kWidth has to exceed 190, or valor drops to zero or below.
    const double qtd = 12, peso = 18, valor = block - qtd - peso;
    // Two rows of titles: block names between 6 and 10, column names between 10 and 14.2, within a
    // header 15 high.
    const double top = 6, mid = 10, bottom = 14.2;
    AddBox(h, "ppShapeGrupos", 0, top, 70, bottom - top);
    AddLabel(h, "ppLabelGrupos", "Grupos", 0, top + 0.6, 70, Font(7, true), Alignment::Center);
    AddRule(h, "ppLineGrupos", 0, mid, 70);
    AddLabel(h, "ppLabelFam", "Fam", 0.5, mid + 0.6, 9, Font(7, true));
    AddLabel(h, "ppLabelGrupo", "Grupo", 10.5, mid + 0.6, 11, Font(7, true));
    // Keep this order the same as that of fields below: index i picks both the title here and the
    // columns printed under it.
    const char* blocks[] = {"Estoque Inicial", "Compras", "Vendas", "Estoque Final"};
    for (int i = 0; i < 4; ++i) {
        double x = 70 + i * block;
        AddBox(h, QString("ppShapeBloco%1").arg(i), x, top, block, bottom - top);
        AddLabel(h, QString("ppLabelBloco%1").arg(i), blocks[i], x, top + 0.6, block, Font(7, true),
                 Alignment::Center);
        AddRule(h, QString("ppLineBloco%1").arg(i), x, mid, block);
        // The 0.5 taken off the width keeps right-aligned figures clear of the next column.
        AddLabel(h, QString("ppLabelQtd%1").arg(i), "Qtd", x, mid + 0.6, qtd - 0.5, Font(7, true),
                 Alignment::Right);
        AddLabel(h, QString("ppLabelPeso%1").arg(i), "Peso", x + qtd, mid + 0.6, peso - 0.5, Font(7, true),
                 Alignment::Right);
        AddLabel(h, QString("ppLabelValor%1").arg(i), "Valor", x + qtd + peso, mid + 0.6, valor - 0.5,
                 Font(7, true), Alignment::Right);
    }

    Band& d = child.Detail();
    d.SetName("ppDetailBand3");
    d.SetHeight(In(kLine));
    // These left edges repeat those of the Fam and Grupo titles; the name runs from 22 to 70,
    // where the first block starts.
    AddField(d, "ppDBTextFamilia", "CODIGO_FAMILIA", 0.5, 0.3, 9, Font(7), {}, false, Alignment::Left);
    AddField(d, "ppDBTextGrupo", "CODIGO_GRUPO", 10.5, 0.3, 11, Font(7), {}, false, Alignment::Left);
    AddField(d, "ppDBTextNomeGrupo", "NOME_GRUPO", 22, 0.3, 48, Font(7), {}, false, Alignment::Left);
    struct Block {
        const char* quantity;
        const char* quantityFormat;
        const char* weight;
        const char* value;
    };
    // The final-stock quantity has no display format: general number format, no separators.
    const Block fields[] = {
        {"QUANTIDADE_ESTOQUE_INICIAL", kCount, "PESO_ESTOQUE_INICIAL", "VALOR_ESTOQUE_INICIAL"},
        {"COMPRA_QUANTIDADE", kCount, "COMPRA_PESO", "COMPRA_VALOR"},
        {"VENDA_QUANTIDADE", kCount, "VENDA_PESO", "VENDA_VALOR"},
        {"QUANTIDADE_ESTOQUE_FINAL", "", "PESO_ESTOQUE_FINAL", "VALOR_ESTOQUE_FINAL"},
    };
    Band& s = child.Summary();
    s.SetName("ppSummaryBand3");
    s.SetHeight(In(5));
    AddRule(s, "ppLineTotalEstoqueTopo", 0, 0.3, kWidth);
    AddLabel(s, "ppLabelTotalEstoque", "TOTAL", 0.5, 1, 20, Font(7, true));
    AddRule(s, "ppLineTotalEstoqueBase", 0, 4.6, kWidth);
    // One pass places each detail field and its total with the same x and width, which keeps the
    // totals under their columns.
    for (int i = 0; i < 4; ++i) {
        double x = 70 + i * block;
        const Block& f = fields[i];
        // The component name comes from the column, as in ppDBTextCOMPRA_QUANTIDADE, so a column
        // listed twice would give two fields one name.
        AddField(d, QString("ppDBText%1").arg(f.quantity), f.quantity, x, 0.3, qtd - 0.5, Font(7),
                 f.quantityFormat, true);
        AddField(d, QString("ppDBText%1").arg(f.weight), f.weight, x + qtd, 0.3, peso - 0.5, Font(7), kWeight,
                 true);
        // A value opens the rows behind it from the preview.
        AddField(d, QString("ppDBText%1").arg(f.value), f.value, x + qtd + peso, 0.3, valor - 0.5, Font(7),
                 kMoney, true)
            .SetDrillable(true);
        // The quantity totals share a fixed format instead of the block's own, so the final-stock
        // total is grouped in thousands although its lines are not.
        AddSum(s, QString("ppDBCalc%1").arg(f.quantity), f.quantity, x, 1, qtd - 0.5, "#,0;-#,0");
        AddSum(s, QString("ppDBCalc%1").arg(f.weight), f.weight, x + qtd, 1, peso - 0.5, kWeight);
        AddSum(s, QString("ppDBCalc%1").arg(f.value), f.value, x + qtd + peso, 1, valor - 0.5, kMoney)
            .SetDrillable(true);
    }
}

} // namespace report_windows
