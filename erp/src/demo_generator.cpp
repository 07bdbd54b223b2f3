// Deterministic reporting data for the ERP stand-in: a distributor of food and cleaning products with
// three companies. Company 1 buys for the group; companies 1 and 2 sell from their dispatch warehouses
// (4 and 8); company 3 is a small shop. Sales follow the season (December strong, February weak).
//
// Every branch of the income statement finds rows: loose titles, cancelled and denied invoices, returns
// both ways, rebates by instructions 12/36/40, supplier rebates by occurrence 5, write-offs of type 'V' and
// others, unidentified credits 'A', 'I' and 'O', supplier advances, loan accounts, account 57, warehouses
// 4 and 8 and others, cost objects and movements without one.
#include "erp/demo_generator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <exception>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "platform/db/error.h"
#include "platform/db/value.h"
#include "platform/text/plain_number.h"

namespace erp {

namespace {

using db::Value;

// Rows of one table gathered and handed to the connection's bulk copy in large slices (COPY on the
// server engine, one reused prepared insert on SQLite).
class Batch {
public:
    Batch(db::Connection& c, std::string table, std::vector<std::string> columns, std::int64_t& total)
        : c_(c), table_(std::move(table)), columns_(std::move(columns)), total_(total) {}
    ~Batch() noexcept(false) {
        if (std::uncaught_exceptions() == 0)
            Flush();
    }

    void Add(std::vector<Value> row) {
        if (row.size() != columns_.size())
            throw db::Error("demo generator: wrong column count for " + table_);
        rows_.push_back(std::move(row));
        if (rows_.size() == kRowsPerCopy)
            Flush();
    }
    // Rows written so far, pending ones included.
    std::int64_t Count() {
        Flush();
        return count_;
    }

    void Flush() {
        if (rows_.empty())
            return;
        c_.CopyRows(table_, columns_, rows_);
        count_ += static_cast<std::int64_t>(rows_.size());
        total_ += static_cast<std::int64_t>(rows_.size());
        rows_.clear();
    }

private:
    static constexpr std::size_t kRowsPerCopy = 20000;
    db::Connection& c_;
    std::string table_;
    std::vector<std::string> columns_;
    std::int64_t& total_;
    std::vector<std::vector<Value>> rows_;
    std::int64_t count_ = 0;
};

std::vector<std::string> Cols(std::initializer_list<const char*> names) {
    return {names.begin(), names.end()};
}

double Cents(double v) {
    return std::round(v * 100.0) / 100.0;
}
// An amount as the text a user types into a free-text field.
std::string Money(double v) {
    return plain_number::Fixed(v, 2);
}
double Round(double v, int decimals) {
    double s = std::pow(10.0, decimals);
    return std::round(v * s) / s;
}

class Random {
public:
    explicit Random(std::uint64_t seed) : engine_(seed) {}
    // Integer in [a, b].
    int Int(int a, int b) { return std::uniform_int_distribution<int>(a, b)(engine_); }
    double Real(double a, double b) { return std::uniform_real_distribution<double>(a, b)(engine_); }
    bool Chance(double p) { return Real(0, 1) < p; }
    template <class T> const T& Pick(const std::vector<T>& v) {
        return v[static_cast<std::size_t>(Int(0, static_cast<int>(v.size()) - 1))];
    }

private:
    std::mt19937_64 engine_;
};

// Month weights of sales: strong December, weak February.
constexpr std::array<double, 12> kSeason = {0.85, 0.7, 0.9, 0.95, 1.0, 0.95, 0.9, 1.0, 1.0, 1.05, 1.2, 1.5};

struct Material {
    int code;
    char type;
    int family, group;
    bool registeredGroup;
    double weight;   // stock unit per unit moved
    double baseCost; // per stock unit
    bool hasBox;     // bought in boxes of `box` units
    int box;
};

// How many units of a given cost make about the value a line of an invoice is worth: lines of cheap and
// of dear goods then weigh alike, so a month's sales and purchases follow the season instead of a few
// lines of the dearest materials.
double UnitsWorth(double lineValue, double unitCost, int most) {
    return std::clamp(std::round(lineValue / unitCost), 1.0, static_cast<double>(most));
}

struct Movement {
    int warehouse, material, company;
    int day;
    bool entry;
    double quantity;
    double cost;
};

} // namespace

DemoScale DemoScaleNamed(const std::string& name) {
    if (name == "demo")
        return {"demo", 2023, 2, 400, 16000, 6000, 4000, 3000};
    // Each year of "large" is the demo's year about 167 times over, in every count that drives the
    // figures (sales, purchases and expenses, bank movements, materials and their stock), so the company
    // makes the same kind of margin and the benchmark measures realistic plans.
    if (name == "large")
        return {"large", 2023, 2, 66667, 2666667, 1000000, 666667, 500000};
    throw db::Error("Unknown demo scale '" + name + "' (demo or large)");
}

DemoSummary GenerateReportingData(db::Connection& c, const DemoScale& scale, std::uint64_t seed) {
    Random rnd(seed);
    DemoSummary summary;
    std::int64_t& total = summary.totalRows;
    const Value null;
    const double day0 = db::EncodeDateTime(scale.firstYear, 1, 1).days;
    const int days = static_cast<int>(db::EncodeDateTime(scale.firstYear + scale.years, 1, 1).days - day0);
    auto date = [&](int day) { return Value(db::DateTime{day0 + day}); };
    // A day of the period weighted by the season.
    std::vector<double> dayWeight(static_cast<std::size_t>(days));
    for (int d = 0; d < days; ++d)
        dayWeight[static_cast<std::size_t>(d)] =
            kSeason[static_cast<std::size_t>(db::DecodeDateTime({day0 + d}).month - 1)];
    std::discrete_distribution<int> seasonalDay(dayWeight.begin(), dayWeight.end());
    std::mt19937_64 dayEngine(seed ^ 0x5eed);
    auto salesDay = [&] { return seasonalDay(dayEngine); };

    // --- Registers --------------------------------------------------------------------------------------
    {
        Batch accounts(c, "orbis_fis.conta_contabil", Cols({"conta", "descricao"}), total);
        const std::pair<int, const char*> list[] = {{57, "MERCADORIAS PARA REVENDA"},
                                                    {49, "EMPRESTIMOS BANCARIOS"},
                                                    {362, "FINANCIAMENTOS"},
                                                    {1021, "CONSORCIOS"},
                                                    {1006, "LEASING"},
                                                    {1008, "EMPRESTIMOS SOCIOS"},
                                                    {1061, "CAPITAL DE GIRO"},
                                                    {128, "FINAME"},
                                                    {1067, "DESCONTO DE DUPLICATAS"},
                                                    {99, "MATERIAL DE ESCRITORIO"},
                                                    {300, "ENERGIA ELETRICA"},
                                                    {301, "ALUGUEL"},
                                                    {302, "SALARIOS"},
                                                    {303, "FRETES SOBRE VENDAS"},
                                                    {304, "MANUTENCAO DE VEICULOS"},
                                                    {305, "TELEFONE E INTERNET"},
                                                    {306, "SERVICOS CONTABEIS"},
                                                    {307, "PROPAGANDA"},
                                                    {400, "TARIFAS BANCARIAS"},
                                                    {401, "IOF"},
                                                    {500, "RECEITAS FINANCEIRAS"},
                                                    {501, "RECEITAS DE ALUGUEL"},
                                                    {600, "CLIENTES"},
                                                    {601, "OUTROS CREDITOS"}};
        for (auto [conta, descricao] : list)
            accounts.Add({conta, descricao});
        Batch objects(c, "orbis_ger.objeto_custo", Cols({"codigo_objeto_custo", "descricao"}), total);
        const char* names[] = {"ADMINISTRATIVO", "COMERCIAL",   "LOGISTICA",
                               "FROTA",          "LOJA CENTRO", "DIRETORIA"};
        for (int i = 0; i < 6; ++i)
            objects.Add({i + 1, names[i]});
        Batch tb(c, "orbis_fin.tipo_baixa", Cols({"codigo_tipo_baixa", "descricao", "tipo"}), total);
        tb.Add({1, "LIQUIDACAO", "V"});
        tb.Add({2, "CANCELAMENTO", "C"});
        tb.Add({3, "DEVOLUCAO", "D"});
        tb.Add({4, "RENEGOCIACAO", "R"});
        Batch ic(c, "orbis_fin.instrucao_cobranca",
                 Cols({"codigo_instrucao", "descricao", "campo_modificacao", "tipo_modificacao"}), total);
        ic.Add({12, "PRORROGACAO DE VENCIMENTO", "A", "A"});
        ic.Add({36, "ABATIMENTO ACORDO COMERCIAL", "A", "A"});
        ic.Add({40, "CONCESSAO DE ABATIMENTO", "A", "A"});
        ic.Add({41, "ALTERACAO DE VENCIMENTO", "V", "A"});
        Batch oc(c, "orbis_fin.ocorrencia_pagar",
                 Cols({"id_ocorrencia_pagar", "descricao", "atualiza_titulo", "campo_modificacao",
                       "tipo_modificacao"}),
                 total);
        oc.Add({5, "ABATIMENTO CONCEDIDO PELO FORNECEDOR", 1, "A", "S"});
        oc.Add({6, "ACRESCIMO", 1, "A", "A"});
        oc.Add({7, "OBSERVACAO", 0, "O", "S"});
        Batch ec(c, "orbis_fin.especie_cobranca", Cols({"id_especie_cobranca", "descricao"}), total);
        ec.Add({1, "BOLETO BANCARIO"});
        ec.Add({2, "CARTEIRA"});
        ec.Add({3, "CARTAO"});
        Batch et(c, "orbis_fin.especie_titulo", Cols({"sequencial_especie_titulo", "descricao"}), total);
        et.Add({1, "DUPLICATA"});
        et.Add({2, "NOTA PROMISSORIA"});
        Batch em(c, "orbis_fin.especie_movimento", Cols({"codigo_especie", "descricao", "tipo"}), total);
        em.Add({1, "CREDITO", "C"});
        em.Add({2, "DEBITO", "D"});
        em.Add({3, "TRANSFERENCIA", "T"});
        Batch hb(c, "orbis_fin.historico_bancario",
                 Cols({"codigo_historico_bancario", "descricao", "codigo_empenho", "transferencia"}), total);
        hb.Add({1, "TARIFA BANCARIA", 400, 0});
        hb.Add({2, "TRANSFERENCIA ENTRE CONTAS", 601, 1});
        hb.Add({3, "PAGAMENTO/RECEBIMENTO DE TITULOS", null, 0});
        hb.Add({4, "RENDIMENTO DE APLICACAO", 500, 0});
        hb.Add({5, "LANCAMENTO AVULSO", null, 0});
        hb.Add({6, "IOF", 401, 0});
        hb.Add({7, "CREDITO NAO IDENTIFICADO", null, 0});
        Batch cc(c, "orbis_fin.conta_corrente",
                 Cols({"sequencial_conta_corrente", "codigo_empresa", "descricao"}), total);
        cc.Add({10, 1, "BANCO DO BRASIL 1234-5"});
        cc.Add({11, 1, "ITAU 5678-9"});
        cc.Add({66, 1, "APURACAO DE RESULTADO"});
        cc.Add({76, 2, "APURACAO DE RESULTADO"});
        cc.Add({20, 2, "BRADESCO 4321-0"});
        cc.Add({21, 2, "CAIXA 1111-2"});
        cc.Add({30, 3, "SICREDI 7777-1"});
        Batch cat(c, "orbis_mat.categoria_nota_entrada", Cols({"sequencial_categoria_entrada", "descricao"}),
                  total);
        cat.Add({1, "COMPRA PARA REVENDA"});
        cat.Add({2, "COMPRA DE CONSUMO"});
        cat.Add({3, "DEVOLUCAO DE VENDA"});
    }

    // --- Materials, warehouses, stock -------------------------------------------------------------------
    const int families = 12;
    std::vector<std::vector<int>> groupsOf(families + 1);
    {
        const char* familyNames[] = {"BISCOITOS E BOLACHAS",
                                     "MASSAS",
                                     "GRAOS E CEREAIS",
                                     "OLEOS E GORDURAS",
                                     "BEBIDAS",
                                     "LATICINIOS",
                                     "CONSERVAS",
                                     "LIMPEZA DOMESTICA",
                                     "HIGIENE PESSOAL",
                                     "DESCARTAVEIS",
                                     "EMBALAGENS",
                                     "MATERIAL DE CONSUMO"};
        Batch fam(c, "orbis_mat.familia", Cols({"codigo_familia", "nome"}), total);
        Batch grp(c, "orbis_mat.grupo", Cols({"codigo_familia", "codigo_grupo", "nome"}), total);
        for (int f = 1; f <= families; ++f) {
            fam.Add({f, familyNames[f - 1]});
            int n = rnd.Int(3, 6);
            for (int g = 1; g <= n; ++g) {
                groupsOf[static_cast<std::size_t>(f)].push_back(f * 100 + g);
                grp.Add({f, f * 100 + g,
                         std::string(familyNames[f - 1]).substr(0, 12) + " LINHA " + std::to_string(g)});
            }
        }
    }
    std::vector<Material> materials;
    {
        Batch mat(c, "orbis_mat.material",
                  Cols({"codigo_material", "descricao", "tipo_material", "aplicacao_direta", "codigo_familia",
                        "codigo_grupo", "unidade_estoque"}),
                  total);
        Batch conv(c, "orbis_mat.conversao_unidade", Cols({"codigo_material", "unidade", "fator"}), total);
        Batch prod(c, "orbis_ven.produto", Cols({"codigo_produto", "codigo_material", "descricao"}), total);
        int product = 1;
        for (int m = 1; m <= scale.materials; ++m) {
            Material x{};
            x.code = m;
            double t = rnd.Real(0, 1);
            x.type = t < 0.7 ? 'P' : t < 0.9 ? 'M' : 'C';
            x.family = x.type == 'C' ? 12 : rnd.Int(1, 11);
            x.registeredGroup = !rnd.Chance(0.01);
            x.group = x.registeredGroup ? rnd.Pick(groupsOf[static_cast<std::size_t>(x.family)])
                                        : x.family * 100 + 99;
            const double weights[] = {0.2, 0.5, 1, 2.5, 5, 12};
            x.weight = weights[rnd.Int(0, 5)];
            x.baseCost = Round(rnd.Real(0.8, 40.0), 4);
            x.hasBox = rnd.Chance(0.4);
            x.box = x.hasBox ? std::array<int, 3>{6, 12, 24}[static_cast<std::size_t>(rnd.Int(0, 2))] : 1;
            bool direct = x.type == 'P' && rnd.Chance(0.05);
            mat.Add({m, "MATERIAL " + std::to_string(m), std::string(1, x.type), direct ? 1 : 0, x.family,
                     x.group, x.weight == 1 ? "UN" : "KG"});
            if (x.hasBox)
                conv.Add({m, "CX", x.box * x.weight});
            if (x.type == 'P') {
                int n = rnd.Chance(0.1) ? 2 : 1;
                for (int k = 0; k < n; ++k, ++product)
                    prod.Add({product, m, "PRODUTO " + std::to_string(product)});
            }
            materials.push_back(x);
        }
        summary.materials = mat.Count();
    }
    struct Warehouse {
        int code, company;
        const char* name;
    };
    const std::vector<Warehouse> warehouses = {{1, 1, "MATERIA-PRIMA"},    {2, 1, "CONSUMO"},
                                               {4, 1, "EXPEDICAO MATRIZ"}, {5, 2, "RECEBIMENTO FILIAL"},
                                               {8, 2, "EXPEDICAO FILIAL"}, {9, 3, "LOJA"}};
    std::vector<std::pair<int, int>> stockRecords; // (warehouse index, material index)
    {
        Batch al(c, "orbis_mat.almoxarifado", Cols({"codigo_almoxarifado", "codigo_empresa", "descricao"}),
                 total);
        for (const Warehouse& w : warehouses)
            al.Add({w.code, w.company, w.name});
        Batch es(c, "orbis_mat.estoque", Cols({"codigo_almoxarifado", "codigo_material", "localizacao"}),
                 total);
        for (std::size_t mi = 0; mi < materials.size(); ++mi) {
            const Material& m = materials[mi];
            for (std::size_t wi = 0; wi < warehouses.size(); ++wi) {
                int w = warehouses[wi].code;
                double p = m.type == 'P' ? (w == 4   ? 0.6
                                            : w == 8 ? 0.4
                                            : w == 9 ? 0.1
                                                     : 0.05)
                                         : (w == 1 || w == 2 ? 0.5 : 0.05);
                if (rnd.Chance(p)) {
                    stockRecords.emplace_back(static_cast<int>(wi), static_cast<int>(mi));
                    es.Add({w, m.code, "R" + std::to_string(rnd.Int(1, 40))});
                }
            }
        }
    }
    // Movements: the balance brought forward on the eve of the period for every stock record, then entries
    // and issues through the period.
    {
        std::vector<Movement> moves;
        moves.reserve(static_cast<std::size_t>(scale.stockMovements) + stockRecords.size());
        for (auto [wi, mi] : stockRecords) {
            const Material& m = materials[static_cast<std::size_t>(mi)];
            moves.push_back({warehouses[static_cast<std::size_t>(wi)].code, m.code,
                             warehouses[static_cast<std::size_t>(wi)].company, -1, true,
                             static_cast<double>(rnd.Int(10, 400)), m.baseCost});
        }
        for (int i = static_cast<int>(moves.size()); i < scale.stockMovements; ++i) {
            auto [wi, mi] =
                stockRecords[static_cast<std::size_t>(rnd.Int(0, static_cast<int>(stockRecords.size()) - 1))];
            const Material& m = materials[static_cast<std::size_t>(mi)];
            int day = salesDay();
            bool entry = rnd.Chance(0.35);
            double inflation = 1 + 0.06 * day / 365.0;
            moves.push_back({warehouses[static_cast<std::size_t>(wi)].code, m.code,
                             warehouses[static_cast<std::size_t>(wi)].company, day, entry,
                             static_cast<double>(entry ? rnd.Int(10, 110) : rnd.Int(5, 60)),
                             Round(m.baseCost * inflation * rnd.Real(0.95, 1.05), 4)});
        }
        std::sort(moves.begin(), moves.end(), [](const Movement& a, const Movement& b) {
            return std::tie(a.warehouse, a.material, a.day, b.entry) <
                   std::tie(b.warehouse, b.material, b.day, a.entry);
        });
        Batch mov(c, "orbis_mat.movimento_estoque",
                  Cols({"sequencial_movimento", "codigo_empresa", "codigo_almoxarifado", "codigo_material",
                        "data", "tipo_movimento", "quantidade", "peso", "valor_unitario"}),
                  total);
        Batch bal(
            c, "orbis_mat.saldo_estoque",
            Cols({"codigo_almoxarifado", "codigo_material", "data", "codigo_empresa", "quantidade", "peso"}),
            total);
        // Average cost per (company, material): weighted average of every entry up to the day.
        struct CostState {
            double quantity = 0, value = 0;
        };
        std::map<std::pair<int, int>, std::map<int, CostState>>
            costByDay; // (material, company) -> day -> totals
        std::int64_t seq = 1;
        for (std::size_t i = 0; i < moves.size();) {
            double quantity = 0;
            // The balance brought forward is the level the company keeps: no goods are ordered while the
            // shelf holds twice that, so the stock stays the size of the business rather than growing
            // with every entry.
            const double level = moves[i].quantity;
            bool dayMoved = false;
            std::size_t j = i;
            for (; j < moves.size() && moves[j].warehouse == moves[i].warehouse &&
                   moves[j].material == moves[i].material;
                 ++j) {
                Movement& mv = moves[j];
                const Material& m = materials[static_cast<std::size_t>(mv.material - 1)];
                if (!mv.entry && mv.quantity > quantity)
                    mv.quantity = quantity; // never issue more than there is
                if (mv.entry && mv.day >= 0 && quantity >= 2 * level)
                    mv.quantity = 0;
                if (mv.quantity > 0) {
                    quantity += mv.entry ? mv.quantity : -mv.quantity;
                    double peso = Round(mv.quantity * m.weight, 3);
                    mov.Add({seq++, mv.company, mv.warehouse, mv.material, date(mv.day), mv.entry ? "E" : "S",
                             mv.quantity, peso, mv.cost});
                    dayMoved = true;
                    if (mv.entry) {
                        CostState& s = costByDay[{mv.material, mv.company}][mv.day];
                        s.quantity += peso;
                        s.value += peso * mv.cost;
                    }
                }
                bool lastOfDay = j + 1 == moves.size() || moves[j + 1].warehouse != mv.warehouse ||
                                 moves[j + 1].material != mv.material || moves[j + 1].day != mv.day;
                if (lastOfDay && dayMoved)
                    bal.Add({mv.warehouse, mv.material, date(mv.day), mv.company, quantity,
                             Round(quantity * m.weight, 3)});
                if (lastOfDay)
                    dayMoved = false;
            }
            i = j;
        }
        summary.stockMovements = mov.Count();
        bal.Flush();
        summary.stockBalances = bal.Count();
        Batch cost(c, "orbis_mat.custo_medio_material",
                   Cols({"codigo_material", "codigo_empresa", "data", "custo_medio"}), total);
        for (const auto& [key, byDay] : costByDay) {
            double q = 0, v = 0;
            for (const auto& [day, s] : byDay) {
                q += s.quantity;
                v += s.value;
                cost.Add({key.first, key.second, date(day), Round(v / q, 4)});
            }
        }
    }

    // --- Parties ----------------------------------------------------------------------------------------
    const int suppliers = std::max(20, scale.payableTitles / 500);
    const int customers = std::max(50, scale.receivableTitles / 200);
    {
        Batch f(c, "orbis_mat.fornecedor", Cols({"codigo_fornecedor", "razao_social"}), total);
        for (int i = 1; i <= suppliers; ++i)
            f.Add({i, "FORNECEDOR " + std::to_string(i) + " LTDA"});
        Batch cl(c, "orbis_fin.cliente", Cols({"codigo_cliente", "razao_social"}), total);
        for (int i = 1; i <= customers; ++i)
            cl.Add({i, "CLIENTE " + std::to_string(i)});
    }

    // --- Banking helpers --------------------------------------------------------------------------------
    Batch bank(c, "orbis_fin.movimento_bancario",
               Cols({"sequencial_movimento_bancario", "sequencial_conta_corrente", "codigo_especie",
                     "codigo_historico", "data", "valor", "codigo_empenho", "codigo_objeto_custo", "origem",
                     "documento"}),
               total);
    std::int64_t bankSeq = 1;
    auto accountsOf = [](int company) {
        return company == 1   ? std::vector<int>{10, 11}
               : company == 2 ? std::vector<int>{20, 21}
                              : std::vector<int>{30};
    };
    // Receipts and payments of one day and account share a bank movement (a bank return file), a few
    // titles each; the movement's value is what they added up to.
    struct OpenMovement {
        std::int64_t seq = 0;
        int count = 0;
        double value = 0;
        int account = 0, day = 0;
        bool credit = true;
    };
    std::map<std::tuple<int, int, bool>, OpenMovement> openMovements;
    std::vector<OpenMovement> closedMovements;
    auto settlementMovement = [&](int company, int day, bool credit, double value) {
        int account = rnd.Pick(accountsOf(company));
        OpenMovement& m = openMovements[{account, day, credit}];
        if (m.count == 0 || m.count >= 5) {
            if (m.count)
                closedMovements.push_back(m);
            m = {bankSeq++, 0, 0, account, day, credit};
        }
        ++m.count;
        m.value += value;
        return m.seq;
    };

    // --- Purchases and payables -------------------------------------------------------------------------
    std::vector<int> productMaterials, otherMaterials;
    for (const Material& m : materials)
        (m.type == 'P' ? productMaterials : otherMaterials).push_back(m.code);
    if (otherMaterials.empty())
        otherMaterials = productMaterials;
    {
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
        Batch ns(c, "orbis_mat.nota_saida",
                 Cols({"sequencial_nota_saida", "codigo_empresa", "nota_saida", "codigo_cliente",
                       "codigo_fornecedor", "data_emissao", "situacao", "valor_total", "id_nota_fiscal"}),
                 total);
        std::int64_t neSeq = 1, ieSeq = 1, tpSeq = 1, ctpSeq = 1, pgSeq = 1, pfSeq = 1, hoSeq = 1, adfSeq = 1,
                     vnSeq = 1, ndSeq = 1;
        std::int64_t& nsSeq = summary.outgoingInvoices; // shared with sales below: purchase returns go first
        nsSeq = 0;
        struct Advance {
            std::int64_t title;
            int supplier, company, day;
            double value, left;
        };
        std::vector<Advance> advances;
        const int expenseAccounts[] = {99, 300, 301, 302, 303, 304, 305, 306, 307};
        const int loanAccounts[] = {49, 362, 1021, 1006, 1008, 1061, 128, 1067};

        // Pays a title (or part of its life: discounts, interest, write-offs, rebates).
        auto settle = [&](std::int64_t title, int company, int day, double value, bool goods) {
            int payDay = std::min(days - 1, day + rnd.Int(5, 60));
            if (rnd.Chance(0.8)) {
                Value d1 = null, d2 = null, a1 = null, a2 = null;
                double net = value;
                if (rnd.Chance(0.12)) {
                    double d = Cents(value * rnd.Real(0.005, 0.03));
                    d1 = d;
                    d2 = rnd.Chance(0.8) ? Value(0.0) : null;
                    net -= d;
                }
                if (rnd.Chance(0.1)) {
                    double a = Cents(value * rnd.Real(0.002, 0.02));
                    a1 = a;
                    a2 = rnd.Chance(0.85) ? Value(Cents(a * 0.1)) : null;
                    net += a;
                }
                net = Cents(net);
                std::int64_t movement = settlementMovement(company, payDay, false, net);
                pg.Add({pgSeq++, title, movement, 1, date(payDay), net, d1, d2, a1, a2});
            } else if (rnd.Chance(0.3)) {
                // Written off: mostly ordinary, some cancelled or renegotiated.
                int tipo = rnd.Chance(0.5) ? 1 : rnd.Chance(0.6) ? 2 : 4;
                pf.Add({pfSeq++, title, tipo, date(payDay), value});
            }
            if (goods && rnd.Chance(0.03))
                ho.Add({hoSeq++, title, 5, date(std::min(days - 1, day + rnd.Int(1, 20))),
                        Money(value * rnd.Real(0.01, 0.05))});
            else if (rnd.Chance(0.01))
                ho.Add({hoSeq++, title, rnd.Chance(0.5) ? 6 : 7, date(day), "ver e-mail do fornecedor"});
        };

        int invoiceTitles = scale.payableTitles * 7 / 10;
        for (int made = 0; made < invoiceTitles;) {
            bool consumption = rnd.Chance(0.1);
            // Goods are bought as they are sold, so the stock follows the season rather than piling up.
            int day = consumption ? rnd.Int(0, days - 1) : salesDay();
            int company = rnd.Chance(0.9) ? 1 : rnd.Chance(0.7) ? 2 : 3;
            int supplier = rnd.Int(1, suppliers);
            double r = rnd.Real(0, 1);
            const char* situacao = r < 0.9 ? "F" : r < 0.95 ? "A" : "C";
            std::int64_t note = neSeq++;
            int items = rnd.Int(1, 5);
            double noteTotal = 0;
            for (int k = 0; k < items; ++k) {
                const Material& m = materials[static_cast<std::size_t>(
                    rnd.Pick(consumption ? otherMaterials : productMaterials) - 1)];
                bool box = m.hasBox && rnd.Chance(0.7);
                double qty = UnitsWorth(rnd.Real(2400, 6000), (box ? m.box : 1) * m.weight * m.baseCost,
                                        box ? 40 : 300);
                double merch = Cents(qty * (box ? m.box : 1) * m.weight * m.baseCost * rnd.Real(0.95, 1.1));
                Value ipi = rnd.Chance(0.3) ? Value(Cents(merch * 0.05)) : null;
                Value st = rnd.Chance(0.15) ? Value(Cents(merch * 0.07)) : null;
                Value frete = rnd.Chance(0.4) ? Value(Cents(merch * 0.02)) : null;
                Value desp = rnd.Chance(0.05) ? Value(Cents(rnd.Real(5, 50))) : null;
                Value desc = rnd.Chance(0.2) ? Value(Cents(merch * 0.03)) : null;
                noteTotal +=
                    merch + ipi.AsFloat() + st.AsFloat() + frete.AsFloat() + desp.AsFloat() - desc.AsFloat();
                ie.Add({ieSeq++, note, m.code, qty, box ? "CX" : (m.weight == 1 ? "UN" : "KG"), merch, ipi,
                        st, frete, desp, desc});
            }
            noteTotal = Cents(noteTotal);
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
                double value = k + 1 == installments ? Cents(left) : Cents(noteTotal / installments);
                left -= value;
                std::int64_t title = tpSeq++;
                tp.Add({title, company, supplier, note, "N",
                        std::to_string(100000 + note) + "/" + std::to_string(k + 1), date(day),
                        date(std::min(days - 1, day + 30 * (k + 1))), value});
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
                ns.Add({out, company, 900000 + out, null, supplier, date(retDay), rnd.Chance(0.9) ? "I" : "C",
                        Cents(noteTotal * rnd.Real(0.05, 0.3)), null});
                std::int64_t ret = ndSeq++;
                nd.Add({ret, out, note, supplier});
                if (rnd.Chance(0.5)) {
                    std::int64_t pay = pfSeq++;
                    pf.Add({pay, tpSeq - 1, 3, date(retDay), Cents(noteTotal * 0.05)});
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
            if (kind >= 0.85 && kind < 0.93) {
                adf.Add({adfSeq++, title, supplier, date(day), value});
                advances.push_back({title, supplier, company, day, value, value});
                std::int64_t movement = settlementMovement(company, day, false, value);
                pg.Add({pgSeq++, title, movement, 1, date(day), value, null, null, null, null});
            } else {
                settle(title, company, day, value, false);
            }
        }
        summary.incomingInvoices = ne.Count();
        summary.payableTitles = tp.Count();
    }

    // --- Sales and receivables --------------------------------------------------------------------------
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
        std::int64_t nsSeq = summary.outgoingInvoices, nfSeq = 1, inSeq = 1, trSeq = 1, rtSeq = 1, rcSeq = 1,
                     rfSeq = 1, itSeq = 1, ciSeq = 1, cidSeq = 1, boSeq = 1,
                     neSeq = summary.incomingInvoices + 1;

        auto receive = [&](std::int64_t title, int company, int day, double value) {
            int payDay = std::min(days - 1, day + rnd.Int(10, 75));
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
                net = Cents(net);
                std::int64_t receipt = rcSeq++;
                if (rnd.Chance(0.03)) {
                    // Paid through a deposit nobody could match at first: the deposit becomes an
                    // unidentified credit (or a customer advance) and is identified later.
                    std::int64_t movement = bankSeq++;
                    double deposit = rnd.Chance(0.3) ? Cents(net + rnd.Real(-2, 2)) : net;
                    bank.Add({movement, rnd.Pick(accountsOf(company)), 1, 7, date(payDay), deposit, null,
                              null, "C", "DEP-" + std::to_string(movement)});
                    std::int64_t credit = ciSeq++;
                    ci.Add({credit, movement,
                            rnd.Chance(0.6)    ? "I"
                            : rnd.Chance(0.85) ? "A"
                                               : "O",
                            date(payDay), net});
                    cid.Add({cidSeq++, credit, receipt, net});
                    rc.Add({receipt, title, movement, 1, date(payDay), net, d1, d2, a1, a2});
                } else {
                    std::int64_t movement = settlementMovement(company, payDay, true, net);
                    rc.Add({receipt, title, movement, 1, date(payDay), net, d1, d2, a1, a2});
                }
            } else if (r < 0.86) {
                int tipo = rnd.Chance(0.4) ? 1 : rnd.Chance(0.6) ? 2 : 3;
                rf.Add({rfSeq++, title, tipo, date(payDay), value});
            }
            if (rnd.Chance(0.05)) {
                double k = rnd.Real(0, 1);
                int code = k < 0.35 ? 40 : k < 0.6 ? 36 : k < 0.85 ? 12 : 41;
                Value complemento = code == 12   ? Value("prorrogado 15 dias")
                                    : code == 41 ? Value("vencimento alterado")
                                                 : Value(Money(value * rnd.Real(0.01, 0.08)));
                it.Add({itSeq++, title, code, date(std::min(days - 1, day + rnd.Int(1, 30))), complemento});
            }
        };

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
                tr.Add({title, company, customer, rnd.Int(1, 3), 1, *origem == 'D' ? 501 : 600, origem,
                        "AV-" + std::to_string(title), date(day), date(std::min(days - 1, day + 30)), value});
                receive(title, company, day, value);
                ++made;
                continue;
            }
            std::int64_t note = ++nsSeq;
            std::int64_t nfe = nfSeq++;
            int items = rnd.Int(1, 4);
            double noteTotal = 0;
            for (int k = 0; k < items; ++k) {
                const Material& m = materials[static_cast<std::size_t>(rnd.Pick(productMaterials) - 1)];
                double volumes =
                    UnitsWorth(rnd.Real(6000, 14000), m.weight * (m.hasBox ? m.box : 1) * m.baseCost, 400);
                double qty = Round(volumes * m.weight * (m.hasBox ? m.box : 1), 3);
                double item = Cents(qty * m.baseCost * rnd.Real(1.25, 1.6));
                noteTotal += item;
                in.Add({inSeq++, nfe, m.code, qty, volumes, item});
            }
            noteTotal = Cents(noteTotal);
            double r = rnd.Real(0, 1);
            const char* situacao = r < 0.93 ? "I" : r < 0.97 ? "C" : "D";
            nf.Add({nfe, company, 500000 + note, date(day), std::to_string(35000000000LL + note)});
            ns.Add({note, company, 500000 + note, customer, null, date(day), situacao, noteTotal, nfe});
            int installments = noteTotal > 1500 ? rnd.Int(2, 4) : 1;
            double left = noteTotal;
            for (int k = 0; k < installments; ++k, ++made) {
                double value = k + 1 == installments ? Cents(left) : Cents(noteTotal / installments);
                left -= value;
                std::int64_t title = trSeq++;
                tr.Add({title, company, customer, rnd.Int(1, 3), rnd.Chance(0.95) ? 1 : 2, 600, "F",
                        std::to_string(500000 + note) + "/" + std::to_string(k + 1), date(day),
                        date(std::min(days - 1, day + 30 * (k + 1))), value});
                rt.Add({rtSeq++, title, note});
                if (*situacao == 'I')
                    receive(title, company, day, value);
            }
            // Some customers send goods back: a return invoice entered by the company.
            if (*situacao == 'I' && rnd.Chance(0.01)) {
                std::int64_t back = neSeq++;
                int retDay = std::min(days - 1, day + rnd.Int(3, 25));
                ne.Add({back, company, null, 3, 800000 + back, date(retDay), "F",
                        Cents(noteTotal * rnd.Real(0.1, 1.0))});
                bo.Add({boSeq++, customer, back, date(retDay), "AVARIA NO TRANSPORTE"});
            }
        }
        summary.receivableTitles = tr.Count();
        summary.outgoingInvoices = nsSeq;
    }

    // --- Other bank movements: fees, income, manual expenses, transfers, the result accounts ------------
    for (auto& [key, m] : openMovements)
        if (m.count)
            closedMovements.push_back(m);
    std::sort(closedMovements.begin(), closedMovements.end(),
              [](const OpenMovement& a, const OpenMovement& b) { return a.seq < b.seq; });
    for (const OpenMovement& m : closedMovements)
        bank.Add({m.seq, m.account, m.credit ? 1 : 2, 3, date(m.day), Cents(m.value), null, null,
                  m.credit ? "R" : "P", "LOTE-" + std::to_string(m.seq)});
    {
        const int accounts[] = {10, 11, 20, 21, 30};
        std::int64_t others = std::max<std::int64_t>(200, scale.bankMovements - bankSeq + 1);
        for (std::int64_t i = 0; i < others; ++i) {
            int account = accounts[rnd.Int(0, 4)];
            int day = rnd.Int(0, days - 1);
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
        bank.Flush();
        summary.bankMovements = bank.Count();
    }
    return summary;
}

} // namespace erp
