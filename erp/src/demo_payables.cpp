// Purchases and payables: incoming invoices, their titles, cost splits, payments, advances, returns to
// suppliers; expenses and loans.
#include "demo_parts.h"

namespace erp::demo {

// Builds payables in two passes that share one run of title numbers. The first makes incoming
// notes with items, instalment titles, cost rows and the odd return to the supplier; the second
// makes titles without a note for expenses, advances and loans. Materials must already be in
// d.materials. The product and other material lists, and the note counters in the summary, are
// left for the sales writer, which therefore has to run afterwards.
void WritePurchasesAndPayables(DemoData& d) {
    db::Connection& c = d.c;
    const DemoScale& scale = d.scale;
    // The generator is shared by reference, so adding, removing or reordering a draw changes the
    // data that follows it.
    Random& rnd = d.rnd;
    DemoSummary& summary = d.summary;
    std::int64_t& total = summary.totalRows;
    const Value null;
    const int days = d.days;
    auto date = [&d](int day) { return d.Date(day); };
    auto salesDay = [&d] { return d.SalesDay(); };
    const std::vector<Material>& materials = d.materials;
    std::vector<int>& productMaterials = d.productMaterials;
    std::vector<int>& otherMaterials = d.otherMaterials;
    const int suppliers = d.suppliers;
    auto settlementMovement = [&d](int company, int day, bool credit, double value) {
        return d.SettlementMovement(company, day, credit, value);
    };
    // The lists hold material codes, not positions. They are appended to without being cleared, so
    // a second call on the same data would enter each code twice.
    for (const Material& m : materials)
        (m.type == 'P' ? productMaterials : otherMaterials).push_back(m.code);
    // With no material of another type, consumption notes draw from the products instead of from
    // an empty list.
    if (otherMaterials.empty())
        otherMaterials = productMaterials;
    {
        // Values in each Add are positional and follow the Cols list of their batch, so a column
        // moved here must move in the matching Add calls too.
        Batch ne(
            c, "orbis_mat.nota_entrada",
            Cols({"sequencial_nota_entrada", "codigo_empresa", "codigo_fornecedor",
                  "sequencial_categoria_entrada", "numero_nota", "data_entrada", "situacao", "valor_total"}),
            total);
        Batch ie(c, "orbis_mat.item_entrada",
                 Cols({"sequencial_item_entrada", "sequencial_nota_entrada", "codigo_material", "quantidade",
                       "unidade_entrada", "valor_mercadoria", "valor_ipi", "valor_icms_st", "valor_frete",
                       "despesas_acessorias", "desconto_nota"}),
                 total);
        Batch tp(
            c, "orbis_fin.titulo_pagar",
            Cols({"sequencial_titulo_pagar", "codigo_empresa", "codigo_fornecedor", "sequencial_nota_entrada",
                  "origem", "numero_titulo", "data_emissao", "data_vencimento", "valor"}),
            total);
        Batch ctp(c, "orbis_fin.custo_titulo_pagar",
                  Cols({"id_custo_titulo_pagar", "sequencial_titulo_pagar", "codigo_empenho",
                        "codigo_objeto_custo", "valor"}),
                  total);
        Batch pg(c, "orbis_fin.pagamento_titulo",
                 Cols({"id_pagamento_titulo", "sequencial_titulo_pagar", "sequencial_movimento_bancario",
                       "codigo_tipo_baixa", "data", "valor_liquido", "desconto1", "desconto2", "acrescimo1",
                       "acrescimo2"}),
                 total);
        Batch pf(c, "orbis_fin.pagamento_fatura",
                 Cols({"id_pagamento_fatura", "sequencial_titulo_pagar", "codigo_tipo_baixa", "data",
                       "valor_bruto"}),
                 total);
        Batch ho(c, "orbis_fin.historico_ocorrencia",
                 Cols({"id_historico_ocorrencia", "sequencial_titulo_pagar", "id_ocorrencia_pagar", "data",
                       "complemento"}),
                 total);
        Batch adf(c, "orbis_fin.adiantamento_fornecedor",
                  Cols({"id_adiantamento_fornecedor", "sequencial_titulo_pagar", "codigo_fornecedor", "data",
                        "valor"}),
                  total);
        Batch vn(c, "orbis_mat.vencimentos_nota",
                 Cols({"sequencial_vencimento", "sequencial_nota_entrada", "sequencial_titulo_pagar",
                       "data_vencimento", "valor_pago"}),
                 total);
        Batch nd(c, "orbis_mat.nota_devolucao",
                 Cols({"id_nota_devolucao", "sequencial_nota_saida", "sequencial_nota_entrada",
                       "codigo_fornecedor"}),
                 total);
        Batch nda(c, "orbis_mat.nota_devolucao_abatimento",
                  Cols({"id_nota_devolucao_abatimento", "id_nota_devolucao", "id_pagamento_fatura", "valor"}),
                  total);
        // The sales writer fills this same table with the same columns. Rows from here carry a
        // supplier and no customer, and sales rows the reverse.
        Batch ns(c, "orbis_mat.nota_saida",
                 Cols({"sequencial_nota_saida", "codigo_empresa", "nota_saida", "codigo_cliente",
                       "codigo_fornecedor", "data_emissao", "situacao", "valor_total", "id_nota_fiscal"}),
                 total);
        // Keys are handed out here rather than by the database, so a row can name its parent's key
        // straight away. They start at 1 and would clash with rows already in the tables.
        std::int64_t neSeq = 1, ieSeq = 1, tpSeq = 1, ctpSeq = 1, pgSeq = 1, pfSeq = 1, hoSeq = 1, adfSeq = 1,
                     vnSeq = 1, ndSeq = 1;
        // This counter holds the last number used, hence the pre-increment further down, while the
        // others hold the next free one.
        std::int64_t& nsSeq = summary.outgoingInvoices; // shared with sales below: purchase returns go first
        nsSeq = 0;
        struct Advance {
            std::int64_t title;
            int supplier, company, day;
            double value, left;
        };
        std::vector<Advance> advances;
        // The first account is picked by position for consumption notes, and expense titles draw
        // an index from 0 to 8. Keep 99 in front and adjust that range when the list changes; the
        // codes also have to be in the chart of accounts.
        const int expenseAccounts[] = {99, 300, 301, 302, 303, 304, 305, 306, 307};
        // Drawn with an index from 0 to 7, so the range has to follow the length of this list.
        const int loanAccounts[] = {49, 362, 1021, 1006, 1008, 1061, 128, 1067};

        // Pays a title (or part of its life: discounts, interest, write-offs, rebates).
        auto settle = [&](std::int64_t title, int company, int day, double value, bool goods) {
            // Payment falls 5 to 60 days after issue, not after the due date, and is held to the
            // last day of the period. With 365 days, day 340 plus 40 becomes day 364.
            int payDay = std::min(days - 1, day + rnd.Int(5, 60));
            // About 80% of titles are paid and 30% of the rest, 6% overall, are written off. The
            // remaining 14% or so stay open.
            if (rnd.Chance(0.8)) {
                Value d1 = null, d2 = null, a1 = null, a2 = null;
                double net = value;
                if (rnd.Chance(0.12)) {
                    double d = Cents(value * rnd.Real(0.005, 0.03));
                    d1 = d;
                    // The second discount is either zero or null, so queries over this column meet
                    // both forms.
                    d2 = rnd.Chance(0.8) ? Value(0.0) : null;
                    net -= d;
                }
                if (rnd.Chance(0.1)) {
                    double a = Cents(value * rnd.Real(0.002, 0.02));
                    a1 = a;
                    a2 = rnd.Chance(0.85) ? Value(Cents(a * 0.1)) : null;
                    net += a;
                }
                // A title of 1000.00 with a first discount of 20.00 and a first surcharge of 10.00
                // is paid at 990.00.
                net = Cents(net);
                // The bank movement comes first because the payment row stores the number it
                // returns. It carries the net amount, since that is what leaves the account, and
                // false marks it as a debit.
                std::int64_t movement = settlementMovement(company, payDay, false, net);
                pg.Add({pgSeq++, title, movement, 1, date(payDay), net, d1, d2, a1, a2});
            } else if (rnd.Chance(0.3)) {
                // Written off: mostly ordinary, some cancelled or renegotiated.
                int tipo = rnd.Chance(0.5) ? 1 : rnd.Chance(0.6) ? 2 : 4;
                // A write-off records the full title value and has no bank movement. The kinds
                // come out at about 50% for 1, 30% for 2 and 20% for 4; kind 3 is kept for returns
                // to the supplier.
                pf.Add({pfSeq++, title, tipo, date(payDay), value});
            }
            // Drawn whatever happened to the title above, so open and written-off titles can have
            // an occurrence too. Only titles from notes can get the rebate, whose amount is kept
            // as text and does not lower the payment. The else allows one occurrence per title at
            // most.
            if (goods && rnd.Chance(0.03))
                ho.Add({hoSeq++, title, 5, date(std::min(days - 1, day + rnd.Int(1, 20))),
                        Money(value * rnd.Real(0.01, 0.05))});
            else if (rnd.Chance(0.01))
                ho.Add({hoSeq++, title, rnd.Chance(0.5) ? 6 : 7, date(day), "ver e-mail do fornecedor"});
        };

        // Seven tenths of the titles come from notes, so 1000 titles give 700 here and 300 in the
        // second pass.
        int invoiceTitles = scale.payableTitles * 7 / 10;
        // The counter moves per instalment, not per note. A cancelled note adds nothing to it, and
        // a last note with three instalments can pass the target by two.
        for (int made = 0; made < invoiceTitles;) {
            bool consumption = rnd.Chance(0.1);
            // Goods are bought as they are sold, so the stock follows the season rather than piling up.
            int day = consumption ? rnd.Int(0, days - 1) : salesDay();
            int company = rnd.Chance(0.9) ? 1 : rnd.Chance(0.7) ? 2 : 3;
            int supplier = rnd.Int(1, suppliers);
            double r = rnd.Real(0, 1);
            // 90% of the notes are F, 5% A and 5% C. Only C stops the titles from being made.
            const char* situacao = r < 0.9 ? "F" : r < 0.95 ? "A" : "C";
            std::int64_t note = neSeq++;
            int items = rnd.Int(1, 5);
            double noteTotal = 0;
            for (int k = 0; k < items; ++k) {
                // Codes run from 1 in the order of the vector, so code minus one is the position.
                // Reordering or filtering the materials would break this lookup.
                const Material& m = materials[static_cast<std::size_t>(
                    rnd.Pick(consumption ? otherMaterials : productMaterials) - 1)];
                bool box = m.hasBox && rnd.Chance(0.7);
                // The unit price given here has the same factors as the line value below. A box of
                // 12 at weight 0.5 and base cost 10 is priced at 60, and a line in boxes gets the
                // lower limit of 40.
                double qty = UnitsWorth(rnd.Real(2400, 6000), (box ? m.box : 1) * m.weight * m.baseCost,
                                        box ? 40 : 300);
                double merch = Cents(qty * (box ? m.box : 1) * m.weight * m.baseCost * rnd.Real(0.95, 1.1));
                // Charges that do not apply stay null instead of zero, here and in the four lines
                // below.
                Value ipi = rnd.Chance(0.3) ? Value(Cents(merch * 0.05)) : null;
                Value st = rnd.Chance(0.15) ? Value(Cents(merch * 0.07)) : null;
                Value frete = rnd.Chance(0.4) ? Value(Cents(merch * 0.02)) : null;
                Value desp = rnd.Chance(0.05) ? Value(Cents(rnd.Real(5, 50))) : null;
                Value desc = rnd.Chance(0.2) ? Value(Cents(merch * 0.03)) : null;
                // Merchandise of 1000.00 with 50.00, 70.00 and 20.00 of charges and a 30.00
                // discount adds 1110.00. The total holds only if AsFloat reads a null as zero.
                noteTotal +=
                    merch + ipi.AsFloat() + st.AsFloat() + frete.AsFloat() + desp.AsFloat() - desc.AsFloat();
                ie.Add({ieSeq++, note, m.code, qty, box ? "CX" : (m.weight == 1 ? "UN" : "KG"), merch, ipi,
                        st, frete, desp, desc});
            }
            noteTotal = Cents(noteTotal);
            // The note row waits until its items are drawn, because its total is their sum.
            ne.Add({note, company, supplier, consumption ? 2 : 1, 100000 + note, date(day), situacao,
                    noteTotal});
            if (*situacao == 'C')
                continue; // a cancelled note has no titles
            // Supplier advances of this supplier settle the note's due dates first.
            for (Advance& a : advances)
                if (a.supplier == supplier && a.company == company && a.left > 0 && a.day <= day) {
                    double paid = Cents(std::min(a.left, noteTotal * 0.5));
                    a.left = Cents(a.left - paid);
                    vn.Add({vnSeq++, note, a.title, date(day), paid});
                    break;
                }
            int installments = noteTotal > 40000 ? rnd.Int(2, 3) : 1;
            double left = noteTotal;
            for (int k = 0; k < installments; ++k, ++made) {
                // The last instalment takes what is left, so the parts add up to the note.
                // 50000.00 in three gives 16666.67 twice and then 16666.66.
                double value = k + 1 == installments ? Cents(left) : Cents(noteTotal / installments);
                left -= value;
                std::int64_t title = tpSeq++;
                // Note 12 yields the numbers 100012/1, 100012/2 and so on. Due dates are 30 days
                // apart but stop at the last day, so late instalments can fall due together.
                tp.Add({title, company, supplier, note, "N",
                        std::to_string(100000 + note) + "/" + std::to_string(k + 1), date(day),
                        date(std::min(days - 1, day + 30 * (k + 1))), value});
                // The second part is found by subtraction, so both rows add up to the title:
                // 100.01 splits into 60.01 and 40.00.
                if (consumption) {
                    double part = Cents(value * 0.6);
                    ctp.Add({ctpSeq++, title, 57, null, part});
                    ctp.Add({ctpSeq++, title, expenseAccounts[0],
                             rnd.Chance(0.5) ? Value(rnd.Int(1, 6)) : null, Cents(value - part)});
                } else {
                    ctp.Add({ctpSeq++, title, 57, null, value});
                }
                vn.Add({vnSeq++, note, title, date(std::min(days - 1, day + 30 * (k + 1))), null});
                settle(title, company, day, value, true);
            }
            // A few purchases go back to the supplier.
            if (rnd.Chance(0.01)) {
                std::int64_t out = ++nsSeq;
                int retDay = std::min(days - 1, day + rnd.Int(2, 20));
                // The return carries 5 to 30% of the note total and has no electronic note, so its
                // last column is null.
                ns.Add({out, company, 900000 + out, null, supplier, date(retDay), rnd.Chance(0.9) ? "I" : "C",
                        Cents(noteTotal * rnd.Real(0.05, 0.3)), null});
                std::int64_t ret = ndSeq++;
                nd.Add({ret, out, note, supplier});
                if (rnd.Chance(0.5)) {
                    std::int64_t pay = pfSeq++;
                    // The note's last title is still the latest one numbered, as at least one
                    // instalment has just been made. The rebate of 5% never exceeds the returned
                    // value, which starts at 5%.
                    pf.Add({pay, tpSeq - 1, 3, date(retDay), Cents(noteTotal * 0.05)});
                    // The return's number doubles as this row's key, which stays unique because a
                    // return has one rebate at most.
                    nda.Add({ret, ret, pay, Cents(noteTotal * 0.05)});
                }
            }
        }
        // Expenses (rent, energy, salaries...), loans and supplier advances.
        for (int made = invoiceTitles; made < scale.payableTitles; ++made) {
            int day = rnd.Int(0, days - 1);
            int company = rnd.Chance(0.6) ? 1 : rnd.Chance(0.7) ? 2 : 3;
            int supplier = rnd.Int(1, suppliers);
            std::int64_t title = tpSeq++;
            double value = Cents(rnd.Real(80, 9000));
            double kind = rnd.Real(0, 1);
            // Advances get origin A. Loan instalments share M with ordinary expenses, so only
            // their accounts tell them apart.
            const char* origem = kind < 0.85 ? "M" : kind < 0.93 ? "A" : "M";
            tp.Add({title, company, supplier, null, origem, "DESP-" + std::to_string(title), date(day),
                    date(std::min(days - 1, day + 15)), value});
            if (kind >= 0.93) { // loan instalment: principal to a loan account, interest as expense
                double principal = Cents(value * 0.8);
                ctp.Add({ctpSeq++, title, loanAccounts[rnd.Int(0, 7)], null, principal});
                ctp.Add({ctpSeq++, title, 306, null, Cents(value - principal)});
            } else {
                int splits = rnd.Chance(0.3) ? rnd.Int(2, 3) : 1;
                double left = value;
                // The first split uses this account and later splits draw again, so one title can
                // have two cost rows on the same account.
                int account = expenseAccounts[rnd.Int(0, 8)];
                for (int k = 0; k < splits; ++k) {
                    double part = k + 1 == splits ? Cents(left) : Cents(value / splits);
                    left -= part;
                    Value object = rnd.Chance(0.7) ? Value(rnd.Int(1, 6)) : null;
                    // Advances sometimes buy goods too.
                    int a = kind >= 0.85 && k == 0 && rnd.Chance(0.3)
                                ? 57
                                : (k == 0 ? account : expenseAccounts[rnd.Int(0, 8)]);
                    ctp.Add({ctpSeq++, title, a, object, part});
                }
            }
            // An advance is paid in full on its day of issue. It bypasses settle, which could
            // leave it open, discount it or write it off.
            if (kind >= 0.85 && kind < 0.93) {
                adf.Add({adfSeq++, title, supplier, date(day), value});
                advances.push_back({title, supplier, company, day, value, value});
                std::int64_t movement = settlementMovement(company, day, false, value);
                pg.Add({pgSeq++, title, movement, 1, date(day), value, null, null, null, null});
            } else {
                settle(title, company, day, value, false);
            }
        }
        // Each note key has one row, so this count is also the last key used. The sales writer
        // numbers customer returns from the next one.
        summary.incomingInvoices = ne.Count();
        summary.payableTitles = tp.Count();
    }
}

} // namespace erp::demo
