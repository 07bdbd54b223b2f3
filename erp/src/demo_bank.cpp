// The bank: movements that settlements share, then fees, income, manual expenses, transfers and the result
// accounts.
#include "demo_parts.h"

namespace erp::demo {

// Finds or opens the movement for this account, day and direction, adds the value and returns the
// movement's number for the settlement to refer to. WriteBankMovements writes the row later, so it
// must run after the last call here. The account is drawn on each call, so two settlements of one
// day may land on different accounts.
std::int64_t DemoData::SettlementMovement(int company, int day, bool credit, double value) {
    int account = rnd.Pick(AccountsOf(company));
    OpenMovement& m = openMovements[{account, day, credit}];
    // A new map entry has count 0 and a full one holds five settlements; both get a fresh number.
    // The sixth settlement on a key first copies the full movement to closedMovements, since the
    // assignment below overwrites the entry.
    if (m.count == 0 || m.count >= 5) {
        if (m.count)
            closedMovements.push_back(m);
        m = {bankSeq++, 0, 0, account, day, credit};
    }
    ++m.count;
    m.value += value;
    return m.seq;
}

void WriteBankMovements(DemoData& d) {
    const DemoScale& scale = d.scale;
    Random& rnd = d.rnd;
    DemoSummary& summary = d.summary;
    const Value null;
    const int days = d.days;
    auto date = [&d](int day) { return d.Date(day); };
    std::int64_t& bankSeq = d.bankSeq;
    Batch& bank = d.bank;
    std::map<std::tuple<int, int, bool>, OpenMovement>& openMovements = d.openMovements;
    std::vector<OpenMovement>& closedMovements = d.closedMovements;
    // Movements not yet full were never closed, so they join the closed ones here. Neither list is
    // cleared: a second run would write the same rows again.
    for (auto& [key, m] : openMovements)
        if (m.count)
            closedMovements.push_back(m);
    // Neither closing order nor map order follows the numbers, so sort to write the rows by
    // ascending seq.
    std::sort(closedMovements.begin(), closedMovements.end(),
              [](const OpenMovement& a, const OpenMovement& b) { return a.seq < b.seq; });
    for (const OpenMovement& m : closedMovements)
        bank.Add({m.seq, m.account, m.credit ? 1 : 2, 3, date(m.day), Cents(m.value), null, null,
                  m.credit ? "R" : "P", "LOTE-" + std::to_string(m.seq)});
    {
        const int accounts[] = {10, 11, 20, 21, 30};
        // bankSeq is the next free number: with a target of 3000 and bankSeq at 2401, 600 are left
        // to write. At least 200 are written even if the target is already passed.
        std::int64_t others = std::max<std::int64_t>(200, scale.bankMovements - bankSeq + 1);
        for (std::int64_t i = 0; i < others; ++i) {
            int account = accounts[rnd.Int(0, 4)];
            int day = rnd.Int(0, days - 1);
            // One draw picks the kind by cumulative bounds: 0.62 first passes at 0.7, a band 0.2
            // wide, so about a fifth of the rows. Draws inside the braces run left to right, which
            // keeps their sequence fixed.
            double k = rnd.Real(0, 1);
            std::int64_t seq = bankSeq++;
            std::string doc = "MV-" + std::to_string(seq);
            if (k < 0.35)
                bank.Add({seq, account, 2, 1, date(day), Cents(rnd.Real(2, 80)), null,
                          rnd.Chance(0.5) ? Value(1) : null, "M", doc});
            else if (k < 0.45)
                bank.Add({seq, account, 1, 4, date(day), Cents(rnd.Real(10, 900)), null, null, "M", doc});
            else if (k < 0.5)
                bank.Add({seq, account, 2, 6, date(day), Cents(rnd.Real(1, 60)), null, null, "M", doc});
            else if (k < 0.7) // booked straight to an expense account
                bank.Add({seq, account, 2, 5, date(day), Cents(rnd.Real(20, 2500)),
                          std::array<int, 4>{303, 304, 305, 307}[static_cast<std::size_t>(rnd.Int(0, 3))],
                          rnd.Chance(0.6) ? Value(rnd.Int(1, 6)) : null, "M", doc});
            else if (k < 0.75) // rent received
                bank.Add({seq, account, 1, 5, date(day), Cents(rnd.Real(500, 3000)), 501, null, "M", doc});
            else if (k < 0.85) // transfers between accounts, by history or by species
                bank.Add({seq, account, rnd.Chance(0.5) ? 3 : 2, 2, date(day), Cents(rnd.Real(1000, 50000)),
                          null, null, "M", doc});
            else if (k < 0.9) // the result accounts
                bank.Add({seq, rnd.Chance(0.5) ? 66 : 76, 2, 1, date(day), Cents(rnd.Real(100, 5000)), null,
                          null, "M", doc});
            else if (k < 0.95) // a credit kept as "other", never a difference of the period
                bank.Add({seq, account, 1, 7, date(day), Cents(rnd.Real(10, 500)), null, null, "C", doc});
            else // manual movements with origin P or R stay out of the expense list
                bank.Add({seq, account, 2, 1, date(day), Cents(rnd.Real(2, 50)), null, null,
                          rnd.Chance(0.5) ? "P" : "R", doc});
        }
        // The batch belongs to d, whose destructor runs only after the summary has been copied, so
        // pending rows must go out now to count in totalRows.
        bank.Flush();
        summary.bankMovements = bank.Count();
    }
}

} // namespace erp::demo
