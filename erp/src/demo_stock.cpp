// Materials, their families and groups, warehouses, stock records, movements, balances and average costs.
#include "demo_parts.h"

namespace erp::demo {

namespace {

// One planned stock movement, drawn first and adjusted later. Day -1 marks the opening balance,
// and the quantity may still be cut when the movements are replayed in order. The cost is per
// stock unit.
struct Movement {
    int warehouse, material, company;
    int day;
    bool entry;
    double quantity;
    double cost;
};

} // namespace

// Creates the materials, gives each a place in some warehouses, then draws movements and replays
// them in date order to get balances and average costs. It fills d.materials, which purchases and
// sales read, so it has to run before them.
void WriteMaterialsAndStock(DemoData& d) {
    db::Connection& c = d.c;
    const DemoScale& scale = d.scale;
    Random& rnd = d.rnd;
    DemoSummary& summary = d.summary;
    std::int64_t& total = summary.totalRows;
    auto date = [&d](int day) { return d.Date(day); };
    auto salesDay = [&d] { return d.SalesDay(); };
    const int families = 12;
    // Families are numbered from 1, so there is one extra slot and position 0 stays empty.
    std::vector<std::vector<int>> groupsOf(families + 1);
    {
        // Needs one name per family, in code order. The last is the only family used by materials
        // of type C.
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
                // Group codes contain the family: group 2 of family 3 is 302. With at most six
                // groups, the ending 99 stays free for unregistered ones.
                groupsOf[static_cast<std::size_t>(f)].push_back(f * 100 + g);
                // The name is cut to 12 characters; shorter names pass whole.
                grp.Add({f, f * 100 + g,
                         std::string(familyNames[f - 1]).substr(0, 12) + " LINHA " + std::to_string(g)});
            }
        }
    }
    std::vector<Material>& materials = d.materials;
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
            // Codes follow the position from 1, and the lookups by code minus one here and in the
            // other writers depend on it.
            x.code = m;
            double t = rnd.Real(0, 1);
            // About 70% are P, 20% M and 10% C. Only P gets products and is sold.
            x.type = t < 0.7 ? 'P' : t < 0.9 ? 'M' : 'C';
            x.family = x.type == 'C' ? 12 : rnd.Int(1, 11);
            x.registeredGroup = !rnd.Chance(0.01);
            // One material in a hundred points to a group that has no row, such as 399 in family
            // 3, so an inner join with the groups loses it.
            x.group = x.registeredGroup ? rnd.Pick(groupsOf[static_cast<std::size_t>(x.family)])
                                        : x.family * 100 + 99;
            const double weights[] = {0.2, 0.5, 1, 2.5, 5, 12};
            x.weight = weights[rnd.Int(0, 5)];
            x.baseCost = Round(rnd.Real(0.8, 40.0), 4);
            x.hasBox = rnd.Chance(0.4);
            // Without a box the factor is 1, so it can be multiplied in without a test.
            x.box = x.hasBox ? std::array<int, 3>{6, 12, 24}[static_cast<std::size_t>(rnd.Int(0, 2))] : 1;
            bool direct = x.type == 'P' && rnd.Chance(0.05);
            // The exact comparison works because the weight is copied from the list, not
            // calculated. A weight of 1 is stocked by unit, any other by kilogram.
            mat.Add({m, "MATERIAL " + std::to_string(m), std::string(1, x.type), direct ? 1 : 0, x.family,
                     x.group, x.weight == 1 ? "UN" : "KG"});
            // The factor turns boxes into stock units: 12 pieces at weight 0.5 give 6.
            if (x.hasBox)
                conv.Add({m, "CX", x.box * x.weight});
            if (x.type == 'P') {
                int n = rnd.Chance(0.1) ? 2 : 1;
                // One material in ten has two products. The product number runs on across
                // materials, so it soon differs from the material code.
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
    // These are positions in the two vectors, not codes, so they go through warehouses and
    // materials before use.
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
                // Products sit mostly in the dispatch warehouses 4 and 8, other types in 1 and 2.
                // The small chance elsewhere leaves a few stray records.
                double p = m.type == 'P' ? (w == 4   ? 0.6
                                            : w == 8 ? 0.4
                                            : w == 9 ? 0.1
                                                     : 0.05)
                                         : (w == 1 || w == 2 ? 0.5 : 0.05);
                // Each pair is tried once, so a material has at most one record per warehouse.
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
            // Every stock record gets exactly one opening entry, dated the day before the period
            // and priced at base cost.
            moves.push_back({warehouses[static_cast<std::size_t>(wi)].code, m.code,
                             warehouses[static_cast<std::size_t>(wi)].company, -1, true,
                             static_cast<double>(rnd.Int(10, 400)), m.baseCost});
        }
        // Starts from the opening entries, which count towards the target. If there are already as
        // many, no further movement is drawn.
        for (int i = static_cast<int>(moves.size()); i < scale.stockMovements; ++i) {
            auto [wi, mi] =
                stockRecords[static_cast<std::size_t>(rnd.Int(0, static_cast<int>(stockRecords.size()) - 1))];
            const Material& m = materials[static_cast<std::size_t>(mi)];
            int day = salesDay();
            bool entry = rnd.Chance(0.35);
            // Costs rise evenly by 6% a year, so day 182 has a factor of about 1.03.
            double inflation = 1 + 0.06 * day / 365.0;
            moves.push_back({warehouses[static_cast<std::size_t>(wi)].code, m.code,
                             warehouses[static_cast<std::size_t>(wi)].company, day, entry,
                             static_cast<double>(entry ? rnd.Int(10, 110) : rnd.Int(5, 60)),
                             Round(m.baseCost * inflation * rnd.Real(0.95, 1.05), 4)});
        }
        // Groups each warehouse and material and puts days in order with the opening first. The
        // entry flags are swapped between the sides so that entries precede issues on the same
        // day, letting goods received that day be issued.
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
        // Warehouses of one company share a cost. The sort is by warehouse, so their days arrive
        // out of order and the totals have to be gathered by day before any average is taken.
        std::map<std::pair<int, int>, std::map<int, CostState>>
            costByDay; // (material, company) -> day -> totals
        std::int64_t seq = 1;
        // Each turn handles one warehouse and material, with i on its opening entry and j running
        // to the end of the group.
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
                // With 30 on the shelf an issue of 45 becomes 30, and on an empty shelf it becomes
                // 0. The balance therefore never goes negative.
                if (!mv.entry && mv.quantity > quantity)
                    mv.quantity = quantity; // never issue more than there is
                // The opening entry is exempt through its day of -1. With a level of 100, an entry
                // is dropped at 200 on hand but taken whole at 199.
                if (mv.entry && mv.day >= 0 && quantity >= 2 * level)
                    mv.quantity = 0;
                // Movements cut to zero leave no row and use no number, so fewer may be written
                // than planned. They still reach the day check below, as one of them may be the
                // last of its day.
                if (mv.quantity > 0) {
                    quantity += mv.entry ? mv.quantity : -mv.quantity;
                    double peso = Round(mv.quantity * m.weight, 3);
                    mov.Add({seq++, mv.company, mv.warehouse, mv.material, date(mv.day), mv.entry ? "E" : "S",
                             mv.quantity, peso, mv.cost});
                    dayMoved = true;
                    if (mv.entry) {
                        // Only entries count, weighted by peso; issues leave the average alone.
                        CostState& s = costByDay[{mv.material, mv.company}][mv.day];
                        s.quantity += peso;
                        s.value += peso * mv.cost;
                    }
                }
                // The end of the list is tested first, which keeps the look at the next movement
                // inside the vector.
                bool lastOfDay = j + 1 == moves.size() || moves[j + 1].warehouse != mv.warehouse ||
                                 moves[j + 1].material != mv.material || moves[j + 1].day != mv.day;
                // One balance per day with a real movement, taken after the last one. The flag
                // remembers earlier movements when the last was cut to zero.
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
        // Days come in ascending order from the map, so the totals run on from the opening. 100 at
        // 10.00 and then 50 at 11.50 give 10.00 and then 10.50. The divisor is above zero because
        // only entries with a quantity are gathered.
        for (const auto& [key, byDay] : costByDay) {
            double q = 0, v = 0;
            for (const auto& [day, s] : byDay) {
                q += s.quantity;
                v += s.value;
                cost.Add({key.first, key.second, date(day), Round(v / q, 4)});
            }
        }
    }
}

} // namespace erp::demo
