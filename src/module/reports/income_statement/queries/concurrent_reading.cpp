#include "concurrent_reading.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <tuple>

#include "platform/db/error.h"
#include "statements.h"

namespace ctb::income_statement {

namespace {

// The stock list's columns: family, group and group name, then the twelve measures, then the four totals
// the list repeats on every row (of sales, purchases, opening and closing stock: measures 8, 5, 2, 11).
constexpr std::size_t kKeys = 3;
constexpr std::size_t kMeasures = 12;
const char* const kRelatorioColumns[] = {"CODIGO_FAMILIA",
                                         "CODIGO_GRUPO",
                                         "NOME_GRUPO",
                                         "QUANTIDADE_ESTOQUE_INICIAL",
                                         "PESO_ESTOQUE_INICIAL",
                                         "VALOR_ESTOQUE_INICIAL",
                                         "COMPRA_QUANTIDADE",
                                         "COMPRA_PESO",
                                         "COMPRA_VALOR",
                                         "VENDA_QUANTIDADE",
                                         "VENDA_PESO",
                                         "VENDA_VALOR",
                                         "QUANTIDADE_ESTOQUE_FINAL",
                                         "PESO_ESTOQUE_FINAL",
                                         "VALOR_ESTOQUE_FINAL"};
const char* const kRelatorioTotals[] = {"RECEITAS_VENDAS", "COMPRAS", "ESTOQUE_INICIAL", "ESTOQUE_FINAL"};
constexpr std::size_t kTotalOf[] = {8, 5, 2, 11};
constexpr double kSecond = 1.0 / 86400;
// The purchases' quantity, weight and value among the measures.
constexpr std::array<std::size_t, 3> kPurchaseMeasures = {3, 4, 5};

// A sum as the engines' sum() makes it: nulls left out, null when all are null. The server engine sums
// its decimals exactly and the parts of a figure arrive rounded to doubles: they are added in extended
// precision with the rounding error carried along, so that the total is the double nearest to their sum.
class Sum {
public:
    void Add(const db::Value& v) {
        if (!v.IsNull())
            Add(v.AsFloat());
    }
    void Add(double v) {
        any_ = true;
        const long double x = v;
        const long double t = total_ + x;
        carried_ += std::fabs(total_) >= std::fabs(x) ? (total_ - t) + x : (x - t) + total_;
        total_ = t;
    }
    db::Value Value() const { return any_ ? db::Value(OrZero()) : db::Value(); }
    double OrZero() const { return static_cast<double>(total_ + carried_); }

private:
    bool any_ = false;
    long double total_ = 0;
    long double carried_ = 0;
};

// Grouping keys ordered as a group by orders them: nulls first, then numbers, then texts.
struct Key {
    std::vector<db::Value> values;
    bool operator<(const Key& other) const {
        for (std::size_t i = 0; i < values.size(); ++i) {
            const db::Value& a = values[i];
            const db::Value& b = other.values[i];
            if (a.IsNull() != b.IsNull())
                return a.IsNull();
            if (a.IsNull())
                continue;
            const bool aText = a.Type() == db::FieldType::String, bText = b.Type() == db::FieldType::String;
            if (aText != bText)
                return !aText;
            if (aText) {
                if (a.AsString() != b.AsString())
                    return a.AsString() < b.AsString();
            } else if (a.AsFloat() != b.AsFloat()) {
                return a.AsFloat() < b.AsFloat();
            }
        }
        return false;
    }
};

db::FieldType KeyType(const std::vector<db::ResultSet>& arms, std::size_t column) {
    for (const db::ResultSet& arm : arms)
        if (column < arm.columns.size() && arm.columns[column].type != db::FieldType::Unknown)
            return arm.columns[column].type;
    return db::FieldType::Unknown;
}

// The stock list's rows by family, group and name, each measure summed over them in their order.
using Groups = std::map<Key, std::vector<Sum>>;
Groups GroupsOf(const std::vector<db::ResultSet>& results) {
    Groups groups;
    for (const db::ResultSet& result : results)
        for (const std::vector<db::Value>& row : result.rows) {
            if (row.size() != kKeys + kMeasures)
                throw db::Error("A stock list arm gave " + std::to_string(row.size()) + " columns");
            std::vector<Sum>& sums =
                groups.try_emplace(Key{{row.begin(), row.begin() + kKeys}}, kMeasures).first->second;
            for (std::size_t m = 0; m < kMeasures; ++m)
                sums[m].Add(row[kKeys + m]);
        }
    return groups;
}

// "nulls last" on a key column.
bool NullsLastBefore(const db::Value& a, const db::Value& b) {
    if (a.IsNull() || b.IsNull())
        return !a.IsNull() && b.IsNull();
    return a.AsFloat() < b.AsFloat();
}

// The block's sixteen measures, as its union lists them, and which of them the first branch carries.
constexpr std::size_t kBlockMeasures = 16;
enum Measure : std::size_t {
    ReceitasVendas,
    DevolucaoVendas,
    EstoqueInicial,
    Compras,
    DevolucaoCompras,
    EstoqueFinal,
    DescontosConcedidos,
    JurosCobrados,
    AbatimentoConcedido,
    AbatimentoAcordo,
    BaixaCancelamento,
    BaixaCancelamentoPagar,
    DescontosObtidos,
    JurosPagos,
    ReceitasDiversas,
    AjustesCc
};

} // namespace

ConcurrentReading::ConcurrentReading(std::string databaseAlias, std::size_t partsOfLongOnes)
    : alias_(std::move(databaseAlias)), partsOfLongOnes_(std::max<std::size_t>(partsOfLongOnes, 1)) {}

db::StatementText ConcurrentReading::Bound(const std::string& sql, const RunParameters& p,
                                           std::size_t rank) const {
    db::Query query(alias_);
    query.SetSQL(sql);
    if (db::Param* param = query.FindParam("CODIGO_EMPRESA"))
        param->SetAsFloat(p.codigoEmpresa);
    if (db::Param* param = query.FindParam("DATA_INICIAL"))
        param->SetAsDateTime(p.dataInicial);
    if (db::Param* param = query.FindParam("DATA_FINAL"))
        param->SetAsDateTime(p.dataFinal);
    if (db::Param* param = query.FindParam("listar_objeto_custo"))
        param->SetAsInteger(p.listarObjetoCusto ? 1 : 0);
    return {query.Text(), query.ParamValues(), rank};
}

// Whole days of the period, as even as they come, each part ending a second before the next begins: the
// rows read in parts are of dates (days), so every one of them lies in exactly one part. A period of
// fewer days than parts has one part a day.
std::vector<RunParameters> ConcurrentReading::PartsOf(const RunParameters& p, std::size_t parts) {
    const double first = std::floor(p.dataInicial.days);
    const double days = std::floor(p.dataFinal.days) - first + 1;
    const std::size_t count = days < 1 ? 1 : std::min<std::size_t>(parts, static_cast<std::size_t>(days));
    std::vector<RunParameters> result;
    for (std::size_t k = 0; k < count; ++k) {
        RunParameters part = p;
        if (k > 0)
            part.dataInicial =
                db::DateTime{first + std::floor(days * static_cast<double>(k) / static_cast<double>(count))};
        if (k + 1 < count)
            part.dataFinal = db::DateTime{
                first + std::floor(days * static_cast<double>(k + 1) / static_cast<double>(count)) - kSecond};
        result.push_back(part);
    }
    return result;
}

// A `serial` statement is read without the server engine's parallel workers when the reading cuts its
// long statements (on enough connections to keep every core busy with them): the parts, whose parallel
// plans hash whole tables that their serial plans reach by key from the part's rows, and the sales,
// whose parallel plan takes twice the processor time of its serial one to end a sixth sooner. The
// workers go to the expense list and the supplier payments, which they make twice as fast for a sixth
// more processor time.
std::size_t ConcurrentReading::Add(const std::string& sql, const RunParameters& p, std::size_t rank,
                                   Start start, std::string name, bool serial) {
    db::StatementText statement = Bound(sql, p, rank);
    statement.serial = serial && partsOfLongOnes_ > 1;
    entries_.push_back({std::move(statement), std::move(name), start});
    return entries_.size() - 1;
}

std::size_t ConcurrentReading::AddPeriod(const RunParameters& p, std::size_t partsOfThis,
                                         bool partsElsewhere) {
    Period period;
    // The ranks of the period's stock list, expense list and gross-profit block: the order in which the
    // queries open, one period after the other.
    const std::size_t stockRank = 3 * periods_.size(), expensesRank = stockRank + 1,
                      blockRank = stockRank + 2;
    const std::vector<RunParameters> parts = PartsOf(p, partsOfThis > 0 ? partsOfThis : partsOfLongOnes_);
    const std::string of = periods_.empty() ? "" : " (período " + std::to_string(periods_.size() + 1) + ")";
    auto partName = [&](const std::string& name, std::size_t part) {
        return name + " " + std::to_string(part + 1) + "/" + std::to_string(parts.size()) + of;
    };
    // The opening stock is the balance at the day before the first date, the closing stock at the last.
    period.opening = Balances(p.codigoEmpresa, std::floor(p.dataInicial.days) - 1, stockRank);
    period.closing = Balances(p.codigoEmpresa, std::floor(p.dataFinal.days), stockRank);
    if (!partsElsewhere)
        for (std::size_t part = 0; part < parts.size(); ++part)
            period.purchases.push_back(Add(detail::QrRelatorioComprasSql(), parts[part], stockRank,
                                           Start::Early, partName("Qr_Relatorio: compras", part), true));
    period.sales =
        Add(detail::QrRelatorioVendasSql(), p, stockRank, Start::First, "Qr_Relatorio: vendas" + of, true);
    period.despesaContabil =
        Add(detail::QrDespesaContabilSql(), p, expensesRank, Start::First, "Qr_DespesaContabil" + of);
    // A branch read in parts gives a row a part, which the block's sum adds up as it adds the rows of a
    // branch.
    for (const detail::GrossProfitBranch& branch : detail::QrLucroBrutoAtualizadoBranches()) {
        const std::string name = "Qr_LucroBrutoAtualizado: " + branch.name;
        if (!branch.inParts) {
            period.lucroBruto.push_back(
                Add(branch.sql, p, blockRank, branch.isLong ? Start::First : Start::Late, name + of));
            continue;
        }
        if (partsElsewhere)
            continue;
        for (std::size_t part = 0; part < parts.size(); ++part) {
            period.lucroBruto.push_back(
                Add(branch.sql, parts[part], blockRank, Start::Early, partName(name, part), true));
            period.receipts.push_back(period.lucroBruto.back());
        }
    }
    periods_.push_back(std::move(period));
    positions_.clear();
    return periods_.size() - 1;
}

// The long statements that are read whole (the expense list, the stock and sales arms, the supplier
// payments) start first, then the parts and the other long ones, the short ones last, each period's before
// the next period's of the same kind: the run lasts as long as its latest statement, and with two periods a
// long one started after the parts ended last. Without a sibling the statements run one at a time in the
// order they are waited for, whatever this order.
void ConcurrentReading::Order() const {
    if (positions_.size() == entries_.size())
        return;
    std::vector<std::size_t> order(entries_.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return entries_[a].start < entries_[b].start; });
    positions_.assign(entries_.size(), 0);
    for (std::size_t place = 0; place < order.size(); ++place)
        positions_[order[place]] = place;
}

std::size_t ConcurrentReading::Position(std::size_t entry) const {
    Order();
    return positions_.at(entry);
}

std::vector<std::string> ConcurrentReading::StatementNames() const {
    Order();
    std::vector<std::string> names(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i)
        names[positions_[i]] = entries_[i].name;
    return names;
}

std::vector<db::StatementText> ConcurrentReading::Statements() const {
    Order();
    std::vector<db::StatementText> statements(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i)
        statements[positions_[i]] = entries_[i].statement;
    return statements;
}

// Each column's rows lie in the period and each of the period's rows in one column: the columns'
// purchases and receipts are the period's, in parts. The statements rank as the period's, which opens
// first.
void ConcurrentReading::TakePartsFrom(std::size_t period, const std::vector<std::size_t>& columns) {
    Period& whole = periods_.at(period);
    const std::size_t stockRank = 3 * period, blockRank = stockRank + 2;
    for (std::size_t column : columns) {
        const Period& c = periods_.at(column);
        for (std::size_t e : c.purchases) {
            entries_[e].shared = true;
            entries_[e].statement.rank = std::min(entries_[e].statement.rank, stockRank);
            whole.purchases.push_back(e);
        }
        for (std::size_t e : c.receipts) {
            entries_[e].shared = true;
            entries_[e].statement.rank = std::min(entries_[e].statement.rank, blockRank);
            whole.lucroBruto.push_back(e);
            whole.receipts.push_back(e);
        }
    }
}

void ConcurrentReading::WaitRelatorio(db::ConcurrentReads& reads, std::size_t period) const {
    const Period& p = periods_.at(period);
    reads.Wait(Position(p.opening));
    reads.Wait(Position(p.closing));
    for (std::size_t i : p.purchases)
        reads.Wait(Position(i));
    reads.Wait(Position(p.sales));
}

void ConcurrentReading::WaitDespesaContabil(db::ConcurrentReads& reads, std::size_t period) const {
    reads.Wait(Position(periods_.at(period).despesaContabil));
}

void ConcurrentReading::WaitLucroBrutoAtualizado(db::ConcurrentReads& reads, std::size_t period) const {
    for (std::size_t i : periods_.at(period).lucroBruto)
        reads.Wait(Position(i));
}

db::ResultSet ConcurrentReading::Relatorio(db::ConcurrentReads& reads, std::size_t period) const {
    const Period& p = periods_.at(period);
    std::vector<db::ResultSet> purchases;
    for (std::size_t i : p.purchases)
        purchases.push_back(RowsOf(reads, i));
    db::ResultSet stock = StockArm(RowsOf(reads, p.opening), RowsOf(reads, p.closing));
    db::ResultSet merged = MergePurchaseParts(std::move(purchases));
    return CombineRelatorio({std::move(stock), std::move(merged), RowsOf(reads, p.sales)});
}

db::ResultSet ConcurrentReading::DespesaContabil(db::ConcurrentReads& reads, std::size_t period) const {
    return RowsOf(reads, periods_.at(period).despesaContabil);
}

db::ResultSet ConcurrentReading::LucroBrutoAtualizado(db::ConcurrentReads& reads, std::size_t period,
                                                      db::Query& relatorio) const {
    std::vector<db::ResultSet> branches;
    for (std::size_t i : periods_.at(period).lucroBruto)
        branches.push_back(RowsOf(reads, i));
    // A value carried from the stock list: the field of its current row, null (or no row) as 0.
    auto carried = [&](const char* field) {
        if (!relatorio.Active() || relatorio.IsEmpty())
            return 0.0;
        return relatorio.FieldByName(field).AsFloat();
    };
    return CombineLucroBrutoAtualizado(carried("RECEITAS_VENDAS"), carried("ESTOQUE_INICIAL"),
                                       carried("COMPRAS"), carried("ESTOQUE_FINAL"), branches);
}

std::size_t ConcurrentReading::Balances(double company, double day, std::size_t rank) {
    const auto found = balances_.find({company, day});
    if (found != balances_.end())
        return found->second;
    db::Query query(alias_);
    query.SetSQL(detail::QrSaldosEstoqueNaDataSql());
    if (db::Param* param = query.FindParam("CODIGO_EMPRESA"))
        param->SetAsFloat(company);
    if (db::Param* param = query.FindParam("DATA_SALDO"))
        param->SetAsDateTime(db::DateTime{day});
    const db::DateTimeParts d = db::DecodeDateTime(db::DateTime{day});
    char date[16];
    std::snprintf(date, sizeof date, "%02d/%02d/%04d", d.day, d.month, d.year);
    entries_.push_back({{query.Text(), query.ParamValues(), rank},
                        std::string("Qr_Relatorio: saldos em ") + date,
                        Start::First,
                        true});
    balances_.emplace(std::pair(company, day), entries_.size() - 1);
    return entries_.size() - 1;
}

db::ResultSet ConcurrentReading::RowsOf(db::ConcurrentReads& reads, std::size_t entry) const {
    if (!entries_.at(entry).shared)
        return reads.Take(Position(entry));
    auto taken = sharedTaken_.find(entry);
    if (taken == sharedTaken_.end())
        taken = sharedTaken_.emplace(entry, reads.Take(Position(entry))).first;
    return taken->second;
}

// The stock arm's outer query: both dates' figures side by side, then only the groups with one of them
// other than zero. Both statements read the same items, so they give the same groups.
db::ResultSet ConcurrentReading::StockArm(const db::ResultSet& opening, const db::ResultSet& closing) {
    std::map<Key, std::pair<const std::vector<db::Value>*, const std::vector<db::Value>*>> groups;
    for (const std::vector<db::Value>& row : opening.rows)
        groups[Key{{row.begin(), row.begin() + kKeys}}].first = &row;
    for (const std::vector<db::Value>& row : closing.rows)
        groups[Key{{row.begin(), row.begin() + kKeys}}].second = &row;
    db::ResultSet arm;
    for (std::size_t c = 0; c < kKeys + kMeasures; ++c)
        arm.columns.push_back(
            {kRelatorioColumns[c], c < kKeys ? KeyType({opening, closing}, c) : db::FieldType::Float});
    auto nonZero = [](const db::Value& v) { return !v.IsNull() && v.AsFloat() != 0; };
    for (const auto& [key, rows] : groups) {
        std::vector<db::Value> row = key.values;
        for (const std::vector<db::Value>* at : {rows.first, rows.second}) {
            for (std::size_t m = 0; m < 3; ++m)
                row.push_back(at && kKeys + m < at->size() ? (*at)[kKeys + m] : db::Value());
            if (at == rows.first)
                for (int flow = 0; flow < 6; ++flow)
                    row.push_back(db::Value(0.0));
        }
        if (std::any_of(row.begin() + kKeys, row.end(), nonZero))
            arm.rows.push_back(std::move(row));
    }
    return arm;
}

// The purchases arm as one statement would give it: each group's sums over the parts, and only the
// groups with a purchase figure other than zero, as the arm's having clause keeps them.
db::ResultSet ConcurrentReading::MergePurchaseParts(std::vector<db::ResultSet> parts) {
    if (parts.size() == 1)
        return std::move(parts.front());
    const Groups groups = GroupsOf(parts);
    db::ResultSet merged;
    if (!parts.empty())
        merged.columns = parts.front().columns;
    for (const auto& [key, sums] : groups) {
        const bool bought =
            std::any_of(kPurchaseMeasures.begin(), kPurchaseMeasures.end(), [&](std::size_t m) {
                const db::Value v = sums[m].Value();
                return !v.IsNull() && v.AsFloat() != 0;
            });
        if (!bought)
            continue;
        std::vector<db::Value> row = key.values;
        for (const Sum& sum : sums)
            row.push_back(sum.Value());
        merged.rows.push_back(std::move(row));
    }
    return merged;
}

// The list's outer query: the arms' rows grouped by family, group and name (in the group by's order) with
// each measure summed, the totals over every group, then the rows in the list's order.
db::ResultSet ConcurrentReading::CombineRelatorio(std::vector<db::ResultSet> arms) {
    const Groups groups = GroupsOf(arms);
    std::vector<Sum> totals(std::size(kRelatorioTotals));
    for (const auto& [key, sums] : groups)
        for (std::size_t t = 0; t < totals.size(); ++t)
            totals[t].Add(sums[kTotalOf[t]].Value());

    db::ResultSet result;
    for (std::size_t c = 0; c < std::size(kRelatorioColumns); ++c)
        result.columns.push_back({kRelatorioColumns[c], c < kKeys ? KeyType(arms, c) : db::FieldType::Float});
    if (result.columns[2].type == db::FieldType::Unknown)
        result.columns[2].type = db::FieldType::String;
    for (const char* total : kRelatorioTotals)
        result.columns.push_back({total, db::FieldType::Float});
    for (const auto& [key, sums] : groups) {
        std::vector<db::Value> row = key.values;
        for (const Sum& sum : sums)
            row.push_back(sum.Value());
        for (const Sum& total : totals)
            row.push_back(total.Value());
        result.rows.push_back(std::move(row));
    }
    std::stable_sort(result.rows.begin(), result.rows.end(),
                     [](const std::vector<db::Value>& a, const std::vector<db::Value>& b) {
                         if (NullsLastBefore(a[0], b[0]) || NullsLastBefore(b[0], a[0]))
                             return NullsLastBefore(a[0], b[0]);
                         return NullsLastBefore(a[1], b[1]);
                     });
    return result;
}

// The block's outer query: each measure summed over the carried row and the branches' rows, then the
// computed figures from those sums, each in the statement's own order of operations.
db::ResultSet ConcurrentReading::CombineLucroBrutoAtualizado(double receitasVendas, double estoqueInicial,
                                                             double compras, double estoqueFinal,
                                                             const std::vector<db::ResultSet>& branches) {
    std::vector<Sum> m(kBlockMeasures);
    m[ReceitasVendas].Add(receitasVendas);
    m[EstoqueInicial].Add(estoqueInicial);
    m[Compras].Add(compras);
    m[EstoqueFinal].Add(estoqueFinal);
    for (const db::ResultSet& branch : branches)
        for (const std::vector<db::Value>& row : branch.rows) {
            if (row.size() != kBlockMeasures)
                throw db::Error("A gross-profit branch gave " + std::to_string(row.size()) + " columns");
            for (std::size_t i = 0; i < kBlockMeasures; ++i)
                m[i].Add(row[i]);
        }
    auto z = [&](Measure i) { return m[i].OrZero(); };
    const double receitaLiquida = z(ReceitasVendas) - z(DevolucaoVendas);
    const double cmv = z(EstoqueInicial) + z(Compras) - z(DevolucaoCompras) - z(EstoqueFinal);
    const double lucroBruto = (z(ReceitasVendas) - z(DevolucaoVendas)) -
                              (z(EstoqueInicial) + z(Compras) - z(DevolucaoCompras) - z(EstoqueFinal));
    const double atualizado = lucroBruto - z(DescontosConcedidos) + z(JurosCobrados) -
                              z(AbatimentoConcedido) - z(AbatimentoAcordo) - z(BaixaCancelamento) +
                              z(BaixaCancelamentoPagar) + z(DescontosObtidos) - z(JurosPagos) +
                              z(ReceitasDiversas) + z(AjustesCc);
    const std::vector<std::pair<const char*, db::Value>> figures = {
        {"RECEITAS_VENDAS", m[ReceitasVendas].Value()},
        {"DEVOLUCAO_VENDAS", m[DevolucaoVendas].Value()},
        {"RECEITA_LIQUIDA", db::Value(receitaLiquida)},
        {"ESTOQUE_INICIAL", m[EstoqueInicial].Value()},
        {"COMPRAS", m[Compras].Value()},
        {"DEVOLUCAO_COMPRAS", m[DevolucaoCompras].Value()},
        {"ESTOQUE_FINAL", m[EstoqueFinal].Value()},
        {"CMV", db::Value(cmv)},
        {"LUCRO_BRUTO", db::Value(lucroBruto)},
        {"DESCONTOS_CONCEDIDOS", db::Value(z(DescontosConcedidos))},
        {"JUROS_COBRADOS", db::Value(z(JurosCobrados))},
        {"ABATIMENTO_CONCEDIDO", db::Value(z(AbatimentoConcedido))},
        {"ABATIMENTO_ACORDO", db::Value(z(AbatimentoAcordo))},
        {"BAIXA_CANCELAMENTO", db::Value(z(BaixaCancelamento))},
        {"BAIXA_CANCELAMENTO_PAGAR", db::Value(z(BaixaCancelamentoPagar))},
        {"DESCONTOS_OBTIDOS", db::Value(z(DescontosObtidos))},
        {"JUROS_PAGOS", db::Value(z(JurosPagos))},
        {"RECEITAS_DIVERSAS", db::Value(z(ReceitasDiversas))},
        {"AJUSTES_CC", db::Value(z(AjustesCc))},
        {"LUCRO_BRUTO_ATUALIZADO", db::Value(atualizado)}};
    db::ResultSet result;
    std::vector<db::Value> row;
    for (const auto& [name, value] : figures) {
        result.columns.push_back({name, db::FieldType::Float});
        row.push_back(value);
    }
    result.rows.push_back(std::move(row));
    return result;
}

} // namespace ctb::income_statement
