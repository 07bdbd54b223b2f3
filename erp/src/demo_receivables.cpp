// Sales and receivables: invoices, their electronic notes and items, titles, receipts, unidentified credits,
// instructions, returns from customers.
#include "demo_parts.h"

namespace erp::demo {

// Makes sales until the wanted number of titles is reached: a small share are titles without an
// invoice, the others come from an invoice with items, an electronic note and instalments. Titles
// then go through receive, which decides whether they are paid, written off or left open. It needs
// the product list and the note counters left by the payables writer, and it adds its bank rows to
// the batch shared through d.
void WriteSalesAndReceivables(DemoData& d) {
    db::Connection& c = d.c;
    const DemoScale& scale = d.scale;
    Random& rnd = d.rnd;
    DemoSummary& summary = d.summary;
    std::int64_t& total = summary.totalRows;
    const Value null;
    const int days = d.days;
    auto date = [&d](int day) { return d.Date(day); };
    auto salesDay = [&d] { return d.SalesDay(); };
    const std::vector<Material>& materials = d.materials;
    const std::vector<int>& productMaterials = d.productMaterials;
    const int customers = d.customers;
    // Taken by reference because the counter belongs to the shared bank batch. A copy would give
    // later movements numbers already used here.
    std::int64_t& bankSeq = d.bankSeq;
    Batch& bank = d.bank;
    auto accountsOf = [](int company) { return AccountsOf(company); };
    auto settlementMovement = [&d](int company, int day, bool credit, double value) {
        return d.SettlementMovement(company, day, credit, value);
    };
    {
        Batch ns(c, "orbis_mat.nota_saida",
                 Cols({"sequencial_nota_saida", "codigo_empresa", "nota_saida", "codigo_cliente",
                       "codigo_fornecedor", "data_emissao", "situacao", "valor_total", "id_nota_fiscal"}),
                 total);
        Batch nf(c, "orbis_nfe.nota_fiscal",
                 Cols({"id_nota_fiscal", "codigo_empresa", "numero", "data_emissao", "chave_acesso"}), total);
        Batch in(c, "orbis_nfe.item_nota",
                 Cols({"id_item_nota", "id_nota_fiscal", "codigo_material", "quantidade",
                       "quantidade_volumes", "total_item"}),
                 total);
        Batch tr(c, "orbis_fin.titulo_receber",
                 Cols({"sequencial_titulo_receber", "codigo_empresa", "codigo_cliente", "id_especie_cobranca",
                       "sequencial_especie_titulo", "codigo_empenho", "origem", "numero_titulo",
                       "data_emissao", "data_vencimento", "valor"}),
                 total);
        Batch rt(c, "orbis_fin.relacionamento_titulo_receber",
                 Cols({"id_relacionamento", "sequencial_titulo_receber", "sequencial_nota_saida"}), total);
        Batch rc(c, "orbis_fin.recebimento_titulo",
                 Cols({"id_recebimento_titulo", "sequencial_titulo_receber", "sequencial_movimento_bancario",
                       "codigo_tipo_baixa", "data", "valor_liquido", "desconto1", "desconto2", "acrescimo1",
                       "acrescimo2"}),
                 total);
        Batch rf(c, "orbis_fin.recebimento_fatura",
                 Cols({"id_recebimento_fatura", "sequencial_titulo_receber", "codigo_tipo_baixa", "data",
                       "valor_bruto"}),
                 total);
        Batch it(c, "orbis_fin.instrucao_titulo",
                 Cols({"id_instrucao_titulo", "sequencial_titulo_receber", "codigo_instrucao", "data",
                       "complemento"}),
                 total);
        Batch ci(c, "orbis_fin.credito_indefinido",
                 Cols({"id_credito_indefinido", "sequencial_movimento_bancario", "tipo", "data", "valor"}),
                 total);
        Batch cid(
            c, "orbis_fin.credito_identificado",
            Cols({"id_credito_identificado", "id_credito_indefinido", "id_recebimento_titulo", "valor"}),
            total);
        Batch bo(
            c, "orbis_ven.boletim_ocorrencia_dev",
            Cols({"id_boletim_ocorrencia", "codigo_cliente", "sequencial_nota_entrada", "data", "motivo"}),
            total);
        Batch ne(
            c, "orbis_mat.nota_entrada",
            Cols({"sequencial_nota_entrada", "codigo_empresa", "codigo_fornecedor",
                  "sequencial_categoria_entrada", "numero_nota", "data_entrada", "situacao", "valor_total"}),
            total);
        // Outgoing notes carry on after the purchase returns, and this counter holds the last
        // number used. The incoming one holds the next free number, hence the plus one. Unlike in
        // payables this is a copy, which has to be written back at the end.
        std::int64_t nsSeq = summary.outgoingInvoices, nfSeq = 1, inSeq = 1, trSeq = 1, rtSeq = 1, rcSeq = 1,
                     rfSeq = 1, itSeq = 1, ciSeq = 1, cidSeq = 1, boSeq = 1,
                     neSeq = summary.incomingInvoices + 1;

        auto receive = [&](std::int64_t title, int company, int day, double value) {
            // Counted from the issue date and held to the last day of the period, so receipts of
            // late sales gather there.
            int payDay = std::min(days - 1, day + rnd.Int(10, 75));
            // A single draw decides the outcome: below 0.82 the title is received, up to 0.86 it
            // is written off, and the other 14% stay open.
            double r = rnd.Real(0, 1);
            if (r < 0.82) {
                Value d1 = null, d2 = null, a1 = null, a2 = null;
                double net = value;
                if (rnd.Chance(0.1)) {
                    double d = Cents(value * rnd.Real(0.01, 0.05));
                    d1 = d;
                    d2 = rnd.Chance(0.8) ? Value(0.0) : null;
                    net -= d;
                }
                if (rnd.Chance(0.08)) {
                    double a = Cents(value * rnd.Real(0.002, 0.03));
                    a1 = a;
                    a2 = rnd.Chance(0.85) ? Value(0.0) : null;
                    net += a;
                }
                // The discount and the first surcharge are both taken on the original value.
                // 1000.00 less 30.00 plus 10.00 is received as 980.00.
                net = Cents(net);
                // The number is taken before the branch because the identified credit has to name
                // this receipt before the receipt row is added.
                std::int64_t receipt = rcSeq++;
                if (rnd.Chance(0.03)) {
                    // Paid through a deposit nobody could match at first: the deposit becomes an
                    // unidentified credit (or a customer advance) and is identified later.
                    std::int64_t movement = bankSeq++;
                    // In three cases out of ten the deposit differs from the receipt by up to 2.00
                    // either way. Only the bank row shows that amount; the credit, its
                    // identification and the receipt keep the net, so matching on equal amounts
                    // misses these.
                    double deposit = rnd.Chance(0.3) ? Cents(net + rnd.Real(-2, 2)) : net;
                    bank.Add({movement, rnd.Pick(accountsOf(company)), 1, 7, date(payDay), deposit, null,
                              null, "C", "DEP-" + std::to_string(movement)});
                    std::int64_t credit = ciSeq++;
                    // The shares are 60% for I, 34% for A and 6% for O, since the second draw
                    // covers only the remaining 40%.
                    ci.Add({credit, movement,
                            rnd.Chance(0.6)    ? "I"
                            : rnd.Chance(0.85) ? "A"
                                               : "O",
                            date(payDay), net});
                    cid.Add({cidSeq++, credit, receipt, net});
                    rc.Add({receipt, title, movement, 1, date(payDay), net, d1, d2, a1, a2});
                } else {
                    // The ordinary way in: the movement is a credit for the net amount, and its
                    // number links the receipt to the bank.
                    std::int64_t movement = settlementMovement(company, payDay, true, net);
                    rc.Add({receipt, title, movement, 1, date(payDay), net, d1, d2, a1, a2});
                }
            } else if (r < 0.86) {
                // Works out at 40% for kind 1, 36% for 2 and 24% for 3. No money moves, so there
                // is no bank row and the full title value is recorded.
                int tipo = rnd.Chance(0.4) ? 1 : rnd.Chance(0.6) ? 2 : 3;
                rf.Add({rfSeq++, title, tipo, date(payDay), value});
            }
            // Instructions do not depend on the outcome above, so a paid title can have one as
            // well as an open one.
            if (rnd.Chance(0.05)) {
                double k = rnd.Real(0, 1);
                int code = k < 0.35 ? 40 : k < 0.6 ? 36 : k < 0.85 ? 12 : 41;
                // The two codes that change a due date carry a fixed text. For 36 and 40 the text
                // is an amount, 1 to 8% of the title, so readers of this column have to expect
                // both.
                Value complemento = code == 12   ? Value("prorrogado 15 dias")
                                    : code == 41 ? Value("vencimento alterado")
                                                 : Value(Money(value * rnd.Real(0.01, 0.08)));
                it.Add({itSeq++, title, code, date(std::min(days - 1, day + rnd.Int(1, 30))), complemento});
            }
        };

        // Counts titles, not invoices, so four instalments on the last invoice can pass the target
        // by three.
        for (int made = 0; made < scale.receivableTitles;) {
            int day = salesDay();
            int company = rnd.Chance(0.55) ? 1 : rnd.Chance(0.78) ? 2 : 3;
            int customer = rnd.Int(1, customers);
            double kind = rnd.Real(0, 1);
            if (kind < 0.07) {
                // Titles without invoice: loose sales titles, sundry revenue, other and transfer titles.
                const char* origem = kind < 0.03 ? "F" : kind < 0.05 ? "D" : kind < 0.06 ? "O" : "T";
                std::int64_t title = trSeq++;
                double value = Cents(rnd.Real(50, 3000));
                // Origin D goes to account 501 and the rest to 600. A loose title can also have
                // origin F, like an invoiced one; what sets it apart is having no row in the
                // relationship table.
                tr.Add({title, company, customer, rnd.Int(1, 3), 1, *origem == 'D' ? 501 : 600, origem,
                        "AV-" + std::to_string(title), date(day), date(std::min(days - 1, day + 30)), value});
                receive(title, company, day, value);
                ++made;
                continue;
            }
            // The two numbers advance separately: outgoing notes begin after the purchase returns,
            // electronic notes at 1.
            std::int64_t note = ++nsSeq;
            std::int64_t nfe = nfSeq++;
            int items = rnd.Int(1, 4);
            double noteTotal = 0;
            for (int k = 0; k < items; ++k) {
                const Material& m = materials[static_cast<std::size_t>(rnd.Pick(productMaterials) - 1)];
                double volumes =
                    UnitsWorth(rnd.Real(6000, 14000), m.weight * (m.hasBox ? m.box : 1) * m.baseCost, 400);
                // Quantity is in stock units and volumes count packages. Ten boxes of 12 at weight
                // 0.5 make 60; at base cost 10 and a markup of 1.4 the item sells for 840.00.
                double qty = Round(volumes * m.weight * (m.hasBox ? m.box : 1), 3);
                double item = Cents(qty * m.baseCost * rnd.Real(1.25, 1.6));
                noteTotal += item;
                in.Add({inSeq++, nfe, m.code, qty, volumes, item});
            }
            noteTotal = Cents(noteTotal);
            double r = rnd.Real(0, 1);
            const char* situacao = r < 0.93 ? "I" : r < 0.97 ? "C" : "D";
            // The key is the note number added to a constant and kept as text, so it is unique per
            // note. The sum does not fit in 32 bits.
            nf.Add({nfe, company, 500000 + note, date(day), std::to_string(35000000000LL + note)});
            ns.Add({note, company, 500000 + note, customer, null, date(day), situacao, noteTotal, nfe});
            int installments = noteTotal > 1500 ? rnd.Int(2, 4) : 1;
            double left = noteTotal;
            for (int k = 0; k < installments; ++k, ++made) {
                // The remainder goes to the last instalment: 2000.00 in three gives 666.67, 666.67
                // and 666.66.
                double value = k + 1 == installments ? Cents(left) : Cents(noteTotal / installments);
                left -= value;
                std::int64_t title = trSeq++;
                tr.Add({title, company, customer, rnd.Int(1, 3), rnd.Chance(0.95) ? 1 : 2, 600, "F",
                        std::to_string(500000 + note) + "/" + std::to_string(k + 1), date(day),
                        date(std::min(days - 1, day + 30 * (k + 1))), value});
                rt.Add({rtSeq++, title, note});
                // Titles of the other notes stay without receipt, write-off or instruction.
                if (*situacao == 'I')
                    receive(title, company, day, value);
            }
            // Some customers send goods back: a return invoice entered by the company.
            if (*situacao == 'I' && rnd.Chance(0.01)) {
                std::int64_t back = neSeq++;
                int retDay = std::min(days - 1, day + rnd.Int(3, 25));
                // The supplier is null because the goods come from a customer, who is named only
                // in the occurrence report below. The titles of the sale are left as they are.
                ne.Add({back, company, null, 3, 800000 + back, date(retDay), "F",
                        Cents(noteTotal * rnd.Real(0.1, 1.0))});
                bo.Add({boSeq++, customer, back, date(retDay), "AVARIA NO TRANSPORTE"});
            }
        }
        summary.receivableTitles = tr.Count();
        // Writes the local copy back, so the total covers purchase returns and sales together.
        summary.outgoingInvoices = nsSeq;
    }
}

} // namespace erp::demo
