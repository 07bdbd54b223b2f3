/*
 * Fills the test database with fixed rows in two layers, each loaded between its own begin and
 * commit. The first layer holds the master data and documents centred on March 2024, where rows of
 * company 1 sit beside near twins that differ in company, status, date or kind. The second layer
 * adds May 2024 documents whose proportional shares fall on exact half cents. It reuses the
 * accounts, materials, supplier, customer and codes of the first, so it has to run after it. Rows
 * are tied together by literal ids, so a changed id or amount must be followed into the tables
 * that repeat it.
 */
#include "fixture.h"

namespace ctbtest {

// Document ids such as invoices, titles, cost rows and bank movements stay below 40 here, which
// leaves 40 and up to LoadHalfCentShares. The values in a V list are positional: they must follow
// the column string beside them in order and number, so a new column means touching both.
void LoadIncomeStatementFixture(db::Connection& c) {
    using V = std::vector<db::Value>;
    // One default-constructed value is passed wherever a column is to be left null. It is distinct
    // from 0.0, and several rows below use both so that sums meet a null term next to a real zero.
    const db::Value null;
    c.ExecuteScript("begin");
    // Chart of accounts and cost objects
    for (auto [conta, descricao] :
         std::initializer_list<std::pair<int, const char*>>{{57, "MERCADORIAS PARA REVENDA"},
                                                            {99, "MATERIAL DE ESCRITORIO"},
                                                            {300, "ENERGIA ELETRICA"},
                                                            {301, "ALUGUEL"},
                                                            {49, "EMPRESTIMOS"},
                                                            {400, "TARIFAS BANCARIAS"},
                                                            {500, "RECEITAS FINANCEIRAS"}})
        Put(c, "orbis_fis.conta_contabil", "conta, descricao", V{conta, descricao});
    Put(c, "orbis_ger.objeto_custo", "codigo_objeto_custo, descricao", V{1, "ADMINISTRATIVO"});
    Put(c, "orbis_ger.objeto_custo", "codigo_objeto_custo, descricao", V{2, "COMERCIAL"});

    // Materials: families, groups, units
    Put(c, "orbis_mat.familia", "codigo_familia, nome", V{1, "ALIMENTOS"});
    Put(c, "orbis_mat.familia", "codigo_familia, nome", V{2, "LIMPEZA"});
    Put(c, "orbis_mat.grupo", "codigo_familia, codigo_grupo, nome", V{1, 10, "BISCOITOS"});
    Put(c, "orbis_mat.grupo", "codigo_familia, codigo_grupo, nome", V{1, 11, "MASSAS"});
    Put(c, "orbis_mat.grupo", "codigo_familia, codigo_grupo, nome", V{2, 20, "DETERGENTES"});
    const char* mcols = "codigo_material, descricao, tipo_material, aplicacao_direta, codigo_familia, "
                        "codigo_grupo, unidade_estoque";
    // Material 100 is the ordinary case. Its neighbours each move away from it: 102 sets
    // aplicacao_direta to 1, 103 has type M instead of P, and 104 belongs to another family and is
    // counted in UN. Changing one of these flags removes the contrast the row is there for.
    Put(c, "orbis_mat.material", mcols, V{100, "BISCOITO MAISENA", "P", 0, 1, 10, "KG"});
    Put(c, "orbis_mat.material", mcols, V{101, "ESPAGUETE", "P", 0, 1, 11, "KG"});
    Put(c, "orbis_mat.material", mcols, V{102, "BISCOITO USO INTERNO", "P", 1, 1, 10, "KG"});
    Put(c, "orbis_mat.material", mcols, V{103, "FARINHA", "M", 0, 1, 10, "KG"});
    Put(c, "orbis_mat.material", mcols, V{104, "DETERGENTE", "P", 0, 2, 20, "UN"});
    Put(c, "orbis_mat.material", mcols, V{105, "BRINDE", "P", 0, 3, 30, "UN"}); // group not registered
    // Item 1 of purchase invoice 1 is the row entered in CX, while material 100 is stocked in KG,
    // so this factor is needed to bring its quantity to the stock unit.
    Put(c, "orbis_mat.conversao_unidade", "codigo_material, unidade, fator", V{100, "CX", 12.0});
    Put(c, "orbis_ven.produto", "codigo_produto, codigo_material, descricao", V{1000, 100, "MAISENA 400G"});
    // Material 100 now has two products and 101 has one. A query that joins materials to products
    // without grouping would therefore count the rows of material 100 twice.
    Put(c, "orbis_ven.produto", "codigo_produto, codigo_material, descricao", V{1001, 100, "MAISENA 800G"});
    Put(c, "orbis_ven.produto", "codigo_produto, codigo_material, descricao", V{1010, 101, "ESPAGUETE 500G"});

    // Warehouses 4 and 5 of company 1, 8 of company 2; stock records, balances and average costs
    Put(c, "orbis_mat.almoxarifado", "codigo_almoxarifado, codigo_empresa, descricao", V{4, 1, "EXPEDICAO"});
    Put(c, "orbis_mat.almoxarifado", "codigo_almoxarifado, codigo_empresa, descricao", V{5, 1, "PRODUCAO"});
    Put(c, "orbis_mat.almoxarifado", "codigo_almoxarifado, codigo_empresa, descricao", V{8, 2, "EXPEDICAO"});
    // The braces in V{a, m} build a two-element row. Parentheses would select the vector
    // constructor that takes a count and a value, giving a copies of m. Material 105 gets no stock
    // record at all.
    for (auto [a, m] : std::initializer_list<std::pair<int, int>>{
             {4, 100}, {4, 101}, {4, 102}, {4, 103}, {5, 100}, {8, 104}})
        Put(c, "orbis_mat.estoque", "codigo_almoxarifado, codigo_material", V{a, m});
    const char* scols = "codigo_almoxarifado, codigo_material, data, codigo_empresa, quantidade, peso";
    // Three dated balances for one warehouse and material bracket March. Taking the latest row on
    // or before a date gives quantity 10 at the start of March, 6 at its end, and must not reach
    // the 99 dated 2 April.
    Put(c, "orbis_mat.saldo_estoque", scols, V{4, 100, D(2024, 2, 10), 1, 10.0, 25.0});
    Put(c, "orbis_mat.saldo_estoque", scols, V{4, 100, D(2024, 3, 15), 1, 6.0, 15.0});
    Put(c, "orbis_mat.saldo_estoque", scols, V{4, 100, D(2024, 4, 2), 1, 99.0, 99.0});
    // Material 101 has its first balance inside March, so there is nothing to find for it at the
    // start of the month.
    Put(c, "orbis_mat.saldo_estoque", scols, V{4, 101, D(2024, 3, 5), 1, 4.0, 8.0});
    Put(c, "orbis_mat.saldo_estoque", scols, V{4, 102, D(2024, 2, 1), 1, 7.0, 7.0});
    Put(c, "orbis_mat.saldo_estoque", scols, V{4, 103, D(2024, 2, 1), 1, 9.0, 9.0});
    // Warehouse 5 holds the same material for the same company with a large quantity, so a total
    // that forgets to tell the warehouses apart is off by 50.
    Put(c, "orbis_mat.saldo_estoque", scols, V{5, 100, D(2024, 2, 1), 1, 50.0, 50.0});
    Put(c, "orbis_mat.saldo_estoque", scols, V{8, 104, D(2024, 2, 1), 2, 3.0, 6.0});
    const char* ccols = "codigo_material, codigo_empresa, data, custo_medio";
    Put(c, "orbis_mat.custo_medio_material", ccols, V{100, 1, D(2024, 1, 1), 2.0});
    // The average cost of material 100 changes within the month: 2.0 applies at the start of March
    // and 2.5 at its end. Opening and closing stock thus need separate cost lookups.
    Put(c, "orbis_mat.custo_medio_material", ccols, V{100, 1, D(2024, 3, 10), 2.5});
    Put(c, "orbis_mat.custo_medio_material", ccols, V{101, 1, D(2024, 3, 5), 1.25});
    // Material 104 has a cost for company 2 alone, although company 1 buys it on invoice 1 and
    // sells it on NS1. A cost lookup that ignores the company would pick up 10.0 for company 1.
    Put(c, "orbis_mat.custo_medio_material", ccols, V{104, 2, D(2024, 1, 1), 10.0});

    // Suppliers, customers and registers
    Put(c, "orbis_mat.fornecedor", "codigo_fornecedor, razao_social", V{1, "MOINHO SUL"});
    Put(c, "orbis_mat.categoria_nota_entrada", "sequencial_categoria_entrada, descricao", V{1, "COMPRA"});
    Put(c, "orbis_fin.cliente", "codigo_cliente, razao_social", V{1, "MERCADO CENTRAL"});
    Put(c, "orbis_fin.especie_cobranca", "id_especie_cobranca, descricao", V{1, "BOLETO"});
    Put(c, "orbis_fin.especie_titulo", "sequencial_especie_titulo, descricao", V{1, "DUPLICATA"});
    Put(c, "orbis_fin.tipo_baixa", "codigo_tipo_baixa, descricao, tipo", V{1, "LIQUIDACAO", "V"});
    // The last column is what separates a settlement (V) from a cancellation (C). The write-off
    // tables below hold rows of both kinds for the same title, so code 1 or 2 decides how an
    // amount is read.
    Put(c, "orbis_fin.tipo_baixa", "codigo_tipo_baixa, descricao, tipo", V{2, "CANCELAMENTO", "C"});
    const char* iccols = "codigo_instrucao, descricao, campo_modificacao, tipo_modificacao";
    Put(c, "orbis_fin.instrucao_cobranca", iccols, V{12, "PRORROGACAO", "A", "A"});
    Put(c, "orbis_fin.instrucao_cobranca", iccols, V{36, "ACORDO COMERCIAL", "A", "A"});
    Put(c, "orbis_fin.instrucao_cobranca", iccols, V{40, "ABATIMENTO", "A", "A"});
    // Instruction 41 differs from the other three in campo_modificacao, V instead of A. The
    // complement of 41 below is the number 100, so the text alone does not show that it belongs to
    // another field.
    Put(c, "orbis_fin.instrucao_cobranca", iccols, V{41, "ALTERA VENCIMENTO", "V", "A"});
    const char* occols =
        "id_ocorrencia_pagar, descricao, atualiza_titulo, campo_modificacao, tipo_modificacao";
    Put(c, "orbis_fin.ocorrencia_pagar", occols, V{5, "ABATIMENTO", 1, "A", "S"});
    Put(c, "orbis_fin.ocorrencia_pagar", occols, V{6, "ACRESCIMO", 1, "A", "S"});

    // Purchases: NE1 counts; NE2 is company 2, NE3 is still open, NE4 is after the period; NE5/NE6 are
    // customer returns (no payable titles)
    const char* necols = "sequencial_nota_entrada, codigo_empresa, codigo_fornecedor, "
                         "sequencial_categoria_entrada, numero_nota, data_entrada, situacao, valor_total";
    Put(c, "orbis_mat.nota_entrada", necols, V{1, 1, 1, 1, 5001, D(2024, 3, 5), "F", 1000.0});
    Put(c, "orbis_mat.nota_entrada", necols, V{2, 2, 1, 1, 5002, D(2024, 3, 6), "F", 100.0});
    Put(c, "orbis_mat.nota_entrada", necols, V{3, 1, 1, 1, 5003, D(2024, 3, 7), "A", 100.0});
    Put(c, "orbis_mat.nota_entrada", necols, V{4, 1, 1, 1, 5004, D(2024, 4, 1), "F", 100.0});
    // Customer returns carry no supplier, so an inner join to the supplier table would drop both
    // of them. They are reached through boletim_ocorrencia_dev further down.
    Put(c, "orbis_mat.nota_entrada", necols, V{5, 1, null, 1, 9001, D(2024, 3, 20), "F", 45.0});
    Put(c, "orbis_mat.nota_entrada", necols, V{6, 2, null, 1, 9002, D(2024, 3, 21), "F", 11.0});
    const char* iecols =
        "sequencial_item_entrada, sequencial_nota_entrada, codigo_material, quantidade, unidade_entrada, "
        "valor_mercadoria, valor_ipi, valor_icms_st, valor_frete, despesas_acessorias, desconto_nota";
    // The item value is built from its parts: 600 goods + 60 IPI + 0 ST + 40 freight - 100
    // discount = 600. With the 400 of the next item this meets the invoice total of 1000. The null
    // accessory expense must count as zero, or the whole sum turns null.
    Put(c, "orbis_mat.item_entrada", iecols, V{1, 1, 100, 10.0, "CX", 600.0, 60.0, 0.0, 40.0, null, 100.0});
    Put(c, "orbis_mat.item_entrada", iecols, V{2, 1, 104, 5.0, "UN", 400.0, null, null, null, null, null});
    // One item each for invoices 2, 3 and 4, with ids 12, 13 and 14 so that they stay clear of
    // items 1 and 2.
    for (int n : {2, 3, 4})
        Put(c, "orbis_mat.item_entrada", iecols,
            V{10 + n, n, 100, 1.0, "KG", 100.0, null, null, null, null, null});
    const char* tpcols =
        "sequencial_titulo_pagar, codigo_empresa, codigo_fornecedor, sequencial_nota_entrada, origem, "
        "numero_titulo, data_emissao, data_vencimento, valor";
    Put(c, "orbis_fin.titulo_pagar", tpcols,
        V{1, 1, 1, 1, "N", "5001/1", D(2024, 3, 5), D(2024, 4, 5), 600.0});
    Put(c, "orbis_fin.titulo_pagar", tpcols,
        V{2, 1, 1, 1, "N", "5001/2", D(2024, 3, 5), D(2024, 5, 5), 400.0});
    // Title ids run one ahead of the invoice ids, giving titles 3, 4 and 5. The condition keeps
    // the title of invoice 2 in company 2, in line with its invoice. All three are issued in
    // March, even that of invoice 4, which is entered in April.
    for (int n : {2, 3, 4})
        Put(c, "orbis_fin.titulo_pagar", tpcols,
            V{n + 1, n == 2 ? 2 : 1, 1, n, "N", "X", D(2024, 3, 5), D(2024, 4, 5), 100.0});
    // A title of origin M has no invoice behind it, so its accounts come from the cost rows alone.
    Put(c, "orbis_fin.titulo_pagar", tpcols,
        V{10, 1, 1, null, "M", "ALUGUEL", D(2024, 3, 1), D(2024, 3, 10), 1000.0});
    Put(c, "orbis_fin.titulo_pagar", tpcols,
        V{11, 1, 1, null, "A", "ADTO-1", D(2024, 3, 1), D(2024, 3, 2), 300.0});
    Put(c, "orbis_fin.titulo_pagar", tpcols,
        V{12, 1, 1, null, "A", "ADTO-2", D(2024, 2, 1), D(2024, 2, 2), 200.0});
    const char* ctpcols =
        "id_custo_titulo_pagar, sequencial_titulo_pagar, codigo_empenho, codigo_objeto_custo, valor";
    // The cost rows of a title add up to its value, which makes them usable as shares. Title 1 is
    // 450 + 150 = 600, so 3/4 of whatever happens to it belongs to account 57 and 1/4 to account
    // 99. Title 2 lies wholly on 57.
    Put(c, "orbis_fin.custo_titulo_pagar", ctpcols, V{1, 1, 57, null, 450.0});
    Put(c, "orbis_fin.custo_titulo_pagar", ctpcols, V{2, 1, 99, null, 150.0});
    Put(c, "orbis_fin.custo_titulo_pagar", ctpcols, V{3, 2, 57, null, 400.0});
    // Here n is the title id, and n + 1 continues the cost row ids at 4, 5 and 6.
    for (int n : {3, 4, 5})
        Put(c, "orbis_fin.custo_titulo_pagar", ctpcols, V{n + 1, n, 57, null, 100.0});
    // Title 10 mixes several cases in one value: account 301 over two cost objects and once
    // without any (300 + 200 + 100), then 300 on account 57 and 100 on 49, together 1000. The
    // payment of 500 below is half the title, so each row contributes half, for example 150 for
    // the first.
    Put(c, "orbis_fin.custo_titulo_pagar", ctpcols, V{10, 10, 301, 1, 300.0});
    Put(c, "orbis_fin.custo_titulo_pagar", ctpcols, V{11, 10, 301, 2, 200.0});
    Put(c, "orbis_fin.custo_titulo_pagar", ctpcols, V{12, 10, 301, null, 100.0});
    Put(c, "orbis_fin.custo_titulo_pagar", ctpcols, V{13, 10, 57, null, 300.0});
    Put(c, "orbis_fin.custo_titulo_pagar", ctpcols, V{14, 10, 49, null, 100.0});
    Put(c, "orbis_fin.custo_titulo_pagar", ctpcols, V{15, 11, 300, 1, 300.0});
    Put(c, "orbis_fin.custo_titulo_pagar", ctpcols, V{16, 12, 99, null, 150.0});
    Put(c, "orbis_fin.custo_titulo_pagar", ctpcols, V{17, 12, 57, null, 50.0});
    Put(c, "orbis_fin.adiantamento_fornecedor",
        "id_adiantamento_fornecedor, sequencial_titulo_pagar, codigo_fornecedor, data, valor",
        V{1, 12, 1, D(2024, 2, 1), 200.0});
    // Advance title 12 settles a due date of invoice 1 with 80 of its 200. Split by its cost rows,
    // that is 80 x 150/200 = 60 on account 99 and 80 x 50/200 = 20 on account 57. The advance
    // dates from February, while this due date falls in March.
    Put(c, "orbis_mat.vencimentos_nota",
        "sequencial_vencimento, sequencial_nota_entrada, sequencial_titulo_pagar, data_vencimento, "
        "valor_pago",
        V{1, 1, 12, D(2024, 3, 5), 80.0});

    // Sales: invoices NS1 (issued), NS2 (cancelled), NS3 (issued, item of an unregistered group)
    const char* nscols = "sequencial_nota_saida, codigo_empresa, nota_saida, codigo_cliente, "
                         "codigo_fornecedor, data_emissao, situacao, valor_total, id_nota_fiscal";
    Put(c, "orbis_mat.nota_saida", nscols, V{1, 1, 7001, 1, null, D(2024, 3, 8), "I", 500.0, 1});
    // The cancelled invoice keeps its fiscal note, item, title 4 and write-off. Its status has to
    // be checked wherever those rows are read, since they look like live ones.
    Put(c, "orbis_mat.nota_saida", nscols, V{2, 1, 7002, 1, null, D(2024, 3, 9), "C", 70.0, 2});
    Put(c, "orbis_mat.nota_saida", nscols, V{3, 1, 7003, 1, null, D(2024, 3, 9), "I", 25.0, 3});
    // Purchase returns: NS4 (issued, company 2) counts for every company, NS5 is cancelled
    Put(c, "orbis_mat.nota_saida", nscols, V{4, 2, 7004, null, 1, D(2024, 3, 12), "I", 33.0, null});
    Put(c, "orbis_mat.nota_saida", nscols, V{5, 1, 7005, null, 1, D(2024, 3, 12), "C", 17.0, null});
    // This return points at invoice 2, and the one after it points the cancelled NS5 at invoice 1.
    Put(c, "orbis_mat.nota_devolucao",
        "id_nota_devolucao, sequencial_nota_saida, sequencial_nota_entrada, codigo_fornecedor",
        V{1, 4, 2, 1});
    Put(c, "orbis_mat.nota_devolucao",
        "id_nota_devolucao, sequencial_nota_saida, sequencial_nota_entrada, codigo_fornecedor",
        V{2, 5, 1, 1});
    // Ids and numbers are aligned, so fiscal note n bears number 7000 + n, the same as the sales
    // invoice that refers to it.
    for (int n : {1, 2, 3})
        Put(c, "orbis_nfe.nota_fiscal", "id_nota_fiscal, codigo_empresa, numero, data_emissao",
            V{n, 1, 7000 + n, D(2024, 3, 8)});
    const char* incols =
        "id_item_nota, id_nota_fiscal, codigo_material, quantidade, quantidade_volumes, total_item";
    // The two items of NS1 are 300 and 200 of 500, so amounts on its titles spread 60 to 40. Title
    // 1 of 300 gives 180 to material 100 and 120 to material 104.
    Put(c, "orbis_nfe.item_nota", incols, V{1, 1, 100, 20.0, 2.0, 300.0});
    Put(c, "orbis_nfe.item_nota", incols, V{2, 1, 104, 10.0, 1.0, 200.0});
    Put(c, "orbis_nfe.item_nota", incols, V{3, 2, 100, 5.0, 1.0, 70.0});
    Put(c, "orbis_nfe.item_nota", incols, V{4, 3, 105, 5.0, 1.0, 25.0});
    const char* trcols = "sequencial_titulo_receber, codigo_empresa, codigo_cliente, id_especie_cobranca, "
                         "sequencial_especie_titulo, codigo_empenho, origem, numero_titulo, data_emissao, "
                         "data_vencimento, valor";
    Put(c, "orbis_fin.titulo_receber", trcols,
        V{1, 1, 1, 1, 1, 500, "F", "7001/1", D(2024, 3, 8), D(2024, 4, 8), 300.0});
    Put(c, "orbis_fin.titulo_receber", trcols,
        V{2, 1, 1, 1, 1, 500, "F", "7001/2", D(2024, 3, 8), D(2024, 5, 8), 200.0});
    // Title 3 has origin F like the invoiced ones but gets no row in
    // relacionamento_titulo_receber, so it can't be traced to items. An inner join through that
    // table would lose its 50.
    Put(c, "orbis_fin.titulo_receber", trcols,
        V{3, 1, 1, 1, 1, 500, "F", "AVULSO", D(2024, 3, 10), D(2024, 4, 10), 50.0});
    Put(c, "orbis_fin.titulo_receber", trcols,
        V{4, 1, 1, 1, 1, 500, "F", "7002/1", D(2024, 3, 9), D(2024, 4, 9), 70.0});
    // Origin D sets this title apart from the F titles; it too has no invoice relation.
    Put(c, "orbis_fin.titulo_receber", trcols,
        V{5, 1, 1, 1, 1, 500, "D", "DIVERSAS", D(2024, 3, 11), D(2024, 4, 11), 40.0});
    Put(c, "orbis_fin.titulo_receber", trcols,
        V{6, 2, 1, 1, 1, 500, "F", "AVULSO-2", D(2024, 3, 11), D(2024, 4, 11), 90.0});
    Put(c, "orbis_fin.titulo_receber", trcols,
        V{7, 1, 1, 1, 1, 500, "F", "7003/1", D(2024, 3, 9), D(2024, 4, 9), 25.0});
    Put(c, "orbis_fin.titulo_receber", trcols,
        V{8, 1, 1, 1, 1, 500, "F", "FORA", D(2024, 4, 1), D(2024, 5, 1), 1.0});
    const char* rtcols = "id_relacionamento, sequencial_titulo_receber, sequencial_nota_saida";
    // NS1 is linked to two titles, so joining invoice, titles and items yields four rows for it.
    // Invoice amounts must not be summed over such a join.
    Put(c, "orbis_fin.relacionamento_titulo_receber", rtcols, V{1, 1, 1});
    Put(c, "orbis_fin.relacionamento_titulo_receber", rtcols, V{2, 2, 1});
    Put(c, "orbis_fin.relacionamento_titulo_receber", rtcols, V{3, 4, 2});
    Put(c, "orbis_fin.relacionamento_titulo_receber", rtcols, V{4, 7, 3});
    // Customer returns
    Put(c, "orbis_ven.boletim_ocorrencia_dev",
        "id_boletim_ocorrencia, codigo_cliente, sequencial_nota_entrada, data", V{1, 1, 5, D(2024, 3, 20)});
    // Return 2 leads to purchase invoice 6 of company 2. The company is known from that invoice,
    // as this table has no such column.
    Put(c, "orbis_ven.boletim_ocorrencia_dev",
        "id_boletim_ocorrencia, codigo_cliente, sequencial_nota_entrada, data", V{2, 1, 6, D(2024, 3, 21)});

    // Banking: current accounts 10 and 66 (company 1), 20 (company 2), 30 (company 3)
    const char* cccols = "sequencial_conta_corrente, codigo_empresa, descricao";
    Put(c, "orbis_fin.conta_corrente", cccols, V{10, 1, "BANCO A"});
    Put(c, "orbis_fin.conta_corrente", cccols, V{66, 1, "RESULTADO"});
    Put(c, "orbis_fin.conta_corrente", cccols, V{20, 2, "BANCO B"});
    Put(c, "orbis_fin.conta_corrente", cccols, V{30, 3, "BANCO C"});
    Put(c, "orbis_fin.especie_movimento", "codigo_especie, descricao, tipo", V{1, "CREDITO", "C"});
    Put(c, "orbis_fin.especie_movimento", "codigo_especie, descricao, tipo", V{2, "DEBITO", "D"});
    Put(c, "orbis_fin.especie_movimento", "codigo_especie, descricao, tipo", V{3, "TRANSFERENCIA", "T"});
    const char* hcols = "codigo_historico_bancario, descricao, codigo_empenho, transferencia";
    // A history entry carries a default account. Entry 3, used for payments and receipts, leaves
    // it null, because those amounts get their accounts from the titles. Entry 2 has an account
    // but is flagged as a transfer.
    Put(c, "orbis_fin.historico_bancario", hcols, V{1, "TARIFA", 400, 0});
    Put(c, "orbis_fin.historico_bancario", hcols, V{2, "TRANSFERENCIA", 400, 1});
    Put(c, "orbis_fin.historico_bancario", hcols, V{3, "PAGAMENTO/RECEBIMENTO", null, 0});
    Put(c, "orbis_fin.historico_bancario", hcols, V{4, "RENDIMENTO", 500, 0});
    const char* mbcols = "sequencial_movimento_bancario, sequencial_conta_corrente, codigo_especie, "
                         "codigo_historico, data, valor, codigo_empenho, codigo_objeto_custo, origem";
    // This movement has no account of its own, so the 400 of history 1 is the one available.
    // Movement 3 uses the same history but names account 300 itself, which makes the two rows a
    // test of which source comes first.
    Put(c, "orbis_fin.movimento_bancario", mbcols, V{1, 10, 2, 1, D(2024, 3, 4), 30.0, null, 1, "M"});
    Put(c, "orbis_fin.movimento_bancario", mbcols, V{2, 10, 1, 4, D(2024, 3, 4), 12.0, null, null, "M"});
    Put(c, "orbis_fin.movimento_bancario", mbcols, V{3, 10, 2, 1, D(2024, 3, 4), 20.0, 300, 2, "M"});
    Put(c, "orbis_fin.movimento_bancario", mbcols, V{4, 66, 2, 1, D(2024, 3, 4), 1000.0, null, null, "M"});
    // Transfers appear in two forms: here by the flag on history 2 with an ordinary debit kind,
    // and in movement 8 by kind 3 with an ordinary history. Testing just one of the two marks
    // would miss the other.
    Put(c, "orbis_fin.movimento_bancario", mbcols, V{5, 10, 2, 2, D(2024, 3, 4), 500.0, null, null, "M"});
    Put(c, "orbis_fin.movimento_bancario", mbcols, V{6, 10, 2, 3, D(2024, 3, 10), 500.0, null, null, "P"});
    Put(c, "orbis_fin.movimento_bancario", mbcols, V{7, 20, 2, 1, D(2024, 3, 4), 15.0, null, 1, "M"});
    Put(c, "orbis_fin.movimento_bancario", mbcols, V{8, 10, 3, 1, D(2024, 3, 4), 5.0, null, null, "M"});
    Put(c, "orbis_fin.movimento_bancario", mbcols, V{9, 10, 2, 1, D(2024, 4, 5), 8.0, null, null, "M"});
    // Company 3 exists through account 30 and this single credit, so it has bank income and no
    // documents.
    Put(c, "orbis_fin.movimento_bancario", mbcols, V{10, 30, 1, 4, D(2024, 3, 4), 40.0, null, null, "M"});
    Put(c, "orbis_fin.movimento_bancario", mbcols, V{11, 10, 1, 3, D(2024, 3, 15), 280.0, null, null, "R"});
    Put(c, "orbis_fin.movimento_bancario", mbcols, V{12, 10, 1, 3, D(2024, 3, 16), 52.0, null, null, "C"});
    Put(c, "orbis_fin.movimento_bancario", mbcols, V{13, 10, 2, 3, D(2024, 3, 17), 400.0, null, null, "P"});
    Put(c, "orbis_fin.movimento_bancario", mbcols, V{14, 10, 1, 3, D(2024, 3, 18), 100.0, null, null, "C"});
    Put(c, "orbis_fin.movimento_bancario", mbcols, V{15, 10, 1, 3, D(2024, 3, 18), 9.0, null, null, "C"});
    Put(c, "orbis_fin.movimento_bancario", mbcols, V{16, 10, 2, 3, D(2024, 3, 19), 300.0, null, null, "P"});

    // Payments of payables: PG1 (rent, split over cost objects), PG2 (goods, with discount and interest),
    // PG3 pays an advance
    const char* pgcols =
        "id_pagamento_titulo, sequencial_titulo_pagar, sequencial_movimento_bancario, codigo_tipo_baixa, "
        "data, valor_liquido, desconto1, desconto2, acrescimo1, acrescimo2";
    Put(c, "orbis_fin.pagamento_titulo", pgcols,
        V{1, 10, 6, 1, D(2024, 3, 10), 500.0, null, null, null, null});
    // The discount columns sum to 10.10 and the additions to 2.0. With the 3/4 and 1/4 shares of
    // title 1 the discount becomes 7.575 and 2.525, so rounding to cents matters, while the
    // additions give an even 1.5 and 0.5.
    Put(c, "orbis_fin.pagamento_titulo", pgcols, V{2, 1, 13, 1, D(2024, 3, 17), 400.0, 10.10, 0.0, 1.0, 1.0});
    Put(c, "orbis_fin.pagamento_titulo", pgcols,
        V{3, 11, 16, 1, D(2024, 3, 19), 300.0, null, null, null, null});
    const char* pfcols = "id_pagamento_fatura, sequencial_titulo_pagar, codigo_tipo_baixa, data, valor_bruto";
    // Titles 1 and 2 each have a cancellation, and title 1 also has a settlement of 70 with code
    // 1. Split by cost rows, the 60 here gives 45 to account 57 and 15 to account 99.
    Put(c, "orbis_fin.pagamento_fatura", pfcols, V{1, 1, 2, D(2024, 3, 20), 60.0});
    Put(c, "orbis_fin.pagamento_fatura", pfcols, V{2, 2, 2, D(2024, 3, 20), 30.0});
    Put(c, "orbis_fin.pagamento_fatura", pfcols, V{3, 1, 1, D(2024, 3, 20), 70.0});
    // Links write-off 2 in full to the purchase return NS4. The same 30 is thereby reachable as a
    // write-off and as part of a return, and counting both ways would double it.
    Put(c, "orbis_mat.nota_devolucao_abatimento",
        "id_nota_devolucao_abatimento, id_nota_devolucao, id_pagamento_fatura, valor", V{1, 1, 2, 30.0});
    const char* hocols =
        "id_historico_ocorrencia, sequencial_titulo_pagar, id_ocorrencia_pagar, data, complemento";
    Put(c, "orbis_fin.historico_ocorrencia", hocols, V{1, 1, 5, D(2024, 3, 21), "20"});
    // The complement is free text. This one can't be converted to a number, although its
    // occurrence has the same field and type codes as the "20" above, so a blind cast would fail
    // or invent an amount.
    Put(c, "orbis_fin.historico_ocorrencia", hocols, V{2, 1, 6, D(2024, 3, 21), "JUROS"});

    // Receivable settlements
    const char* rfcols =
        "id_recebimento_fatura, sequencial_titulo_receber, codigo_tipo_baixa, data, valor_bruto";
    Put(c, "orbis_fin.recebimento_fatura", rfcols, V{1, 1, 2, D(2024, 3, 22), 15.0});
    Put(c, "orbis_fin.recebimento_fatura", rfcols, V{2, 1, 1, D(2024, 3, 22), 99.0});
    // Writes off the whole of title 4, which belongs to the cancelled NS2.
    Put(c, "orbis_fin.recebimento_fatura", rfcols, V{3, 4, 2, D(2024, 3, 22), 70.0});
    // Company 2's title written off, received and received through a credit in the period: none of it is
    // company 1's.
    Put(c, "orbis_fin.recebimento_fatura", rfcols, V{4, 6, 2, D(2024, 3, 22), 33.0});
    const char* itcols =
        "id_instrucao_titulo, sequencial_titulo_receber, codigo_instrucao, data, complemento";
    Put(c, "orbis_fin.instrucao_titulo", itcols, V{1, 1, 40, D(2024, 3, 23), "7.5"});
    // The leading blank makes the parser meet untrimmed text, on a title of company 2.
    Put(c, "orbis_fin.instrucao_titulo", itcols, V{2, 6, 40, D(2024, 3, 23), " 2.5"});
    Put(c, "orbis_fin.instrucao_titulo", itcols, V{3, 1, 36, D(2024, 3, 23), "4"});
    // Instruction 12 shares its field and type codes with 36 and 40 but holds a date. Those codes
    // alone therefore don't prove that the complement is an amount.
    Put(c, "orbis_fin.instrucao_titulo", itcols, V{4, 1, 12, D(2024, 3, 23), "30/04/2024"});
    Put(c, "orbis_fin.instrucao_titulo", itcols, V{5, 1, 41, D(2024, 3, 23), "100"});
    const char* rcols =
        "id_recebimento_titulo, sequencial_titulo_receber, sequencial_movimento_bancario, codigo_tipo_baixa, "
        "data, valor_liquido, desconto1, desconto2, acrescimo1, acrescimo2";
    // Receipts share bank movements: 1, 2 and 4 hang on movement 11, and 3 and 5 on movement 12.
    // Summing movement values over this join would repeat them.
    Put(c, "orbis_fin.recebimento_titulo", rcols, V{1, 1, 11, 1, D(2024, 3, 15), 280.0, 2.0, 1.0, 0.5, 0.0});
    Put(c, "orbis_fin.recebimento_titulo", rcols, V{2, 2, 11, 1, D(2024, 3, 15), 200.0, 1.0, null, 1.0, 1.0});
    Put(c, "orbis_fin.recebimento_titulo", rcols, V{3, 3, 12, 1, D(2024, 3, 16), 50.0, 1.0, 0.0, 3.0, 0.0});
    // The movement lies on account 10 of company 1, but title 6 belongs to company 2. The company
    // of a receipt has to be taken from its title, not from its bank account.
    Put(c, "orbis_fin.recebimento_titulo", rcols, V{4, 6, 11, 1, D(2024, 3, 15), 60.0, 4.0, 0.0, 2.0, 0.0});
    Put(c, "orbis_fin.recebimento_titulo", rcols, V{5, 6, 12, 1, D(2024, 3, 16), 30.0, 0.0, 0.0, 7.0, 0.0});
    const char* cicols = "id_credito_indefinido, sequencial_movimento_bancario, tipo, data, valor";
    Put(c, "orbis_fin.credito_indefinido", cicols, V{1, 12, "I", D(2024, 3, 16), 50.0});
    Put(c, "orbis_fin.credito_indefinido", cicols, V{2, 14, "A", D(2024, 3, 18), 100.0});
    // The credit is 1.0 while its movement is 9.0, so a total shows which of the two values was
    // read.
    Put(c, "orbis_fin.credito_indefinido", cicols, V{3, 15, "O", D(2024, 3, 18), 1.0});
    Put(c, "orbis_fin.credito_identificado",
        "id_credito_identificado, id_credito_indefinido, id_recebimento_titulo, valor", V{1, 1, 3, 50.0});
    // Credit 1 is identified with receipts 3 and 5, whose titles belong to companies 1 and 2. The
    // company again has to be followed through to the title.
    Put(c, "orbis_fin.credito_identificado",
        "id_credito_identificado, id_credito_indefinido, id_recebimento_titulo, valor", V{2, 1, 5, 30.0});
    c.ExecuteScript("commit");
}

void LoadHalfCentShares(db::Connection& c) {
    using V = std::vector<db::Value>;
    const db::Value null;
    c.ExecuteScript("begin");
    // Two purchase invoices with one title each: 3/14 and 5/6 of each title is goods for stock (account 57),
    // the rest office material (99) on a cost object.
    const char* necols = "sequencial_nota_entrada, codigo_empresa, codigo_fornecedor, "
                         "sequencial_categoria_entrada, numero_nota, data_entrada, situacao, valor_total";
    Put(c, "orbis_mat.nota_entrada", necols, V{40, 1, 1, 1, 5040, D(2024, 5, 6), "F", 14.0});
    Put(c, "orbis_mat.nota_entrada", necols, V{41, 1, 1, 1, 5041, D(2024, 5, 6), "F", 6.0});
    const char* iecols = "sequencial_item_entrada, sequencial_nota_entrada, codigo_material, quantidade, "
                         "unidade_entrada, valor_mercadoria";
    // The invoice and title totals of 14 and 6 serve as denominators, and the tiny item values are
    // what gets divided. Raising these values to match the totals would remove the half cents.
    Put(c, "orbis_mat.item_entrada", iecols, V{40, 40, 100, 1.0, "KG", 0.07});
    Put(c, "orbis_mat.item_entrada", iecols, V{41, 41, 101, 1.0, "KG", 0.03});
    const char* tpcols =
        "sequencial_titulo_pagar, codigo_empresa, codigo_fornecedor, sequencial_nota_entrada, origem, "
        "numero_titulo, data_emissao, data_vencimento, valor";
    Put(c, "orbis_fin.titulo_pagar", tpcols,
        V{40, 1, 1, 40, "N", "5040/1", D(2024, 5, 6), D(2024, 6, 6), 14.0});
    Put(c, "orbis_fin.titulo_pagar", tpcols,
        V{41, 1, 1, 41, "N", "5041/1", D(2024, 5, 6), D(2024, 6, 6), 6.0});
    // A supplier advance split 3/14 and 11/14 over two expense accounts, settling a due date of invoice 40.
    Put(c, "orbis_fin.titulo_pagar", tpcols,
        V{42, 1, 1, null, "A", "ADTO-40", D(2024, 4, 1), D(2024, 4, 2), 14.0});
    const char* ctpcols =
        "id_custo_titulo_pagar, sequencial_titulo_pagar, codigo_empenho, codigo_objeto_custo, valor";
    // Weights of title 40 are 3 + 11 = 14 and of title 41 are 5 + 1 = 6. The row on account 57 has
    // no cost object; the one on 99 does.
    Put(c, "orbis_fin.custo_titulo_pagar", ctpcols, V{40, 40, 57, null, 3.0});
    Put(c, "orbis_fin.custo_titulo_pagar", ctpcols, V{41, 40, 99, 1, 11.0});
    Put(c, "orbis_fin.custo_titulo_pagar", ctpcols, V{42, 41, 57, null, 5.0});
    Put(c, "orbis_fin.custo_titulo_pagar", ctpcols, V{43, 41, 99, 2, 1.0});
    Put(c, "orbis_fin.custo_titulo_pagar", ctpcols, V{44, 42, 99, 1, 3.0});
    Put(c, "orbis_fin.custo_titulo_pagar", ctpcols, V{45, 42, 300, 2, 11.0});
    Put(c, "orbis_fin.adiantamento_fornecedor",
        "id_adiantamento_fornecedor, sequencial_titulo_pagar, codigo_fornecedor, data, valor",
        V{40, 42, 1, D(2024, 4, 1), 14.0});
    // The 0.07 settled here is spread by the cost rows of advance 42, giving 0.015 to account 99
    // and 0.055 to account 300.
    Put(c, "orbis_mat.vencimentos_nota",
        "sequencial_vencimento, sequencial_nota_entrada, sequencial_titulo_pagar, data_vencimento, "
        "valor_pago",
        V{40, 40, 42, D(2024, 5, 6), 0.07});

    // Payments of both titles with a discount of the whole amount, their write-offs and their rebates.
    const char* mbcols = "sequencial_movimento_bancario, sequencial_conta_corrente, codigo_especie, "
                         "codigo_historico, data, valor, codigo_empenho, codigo_objeto_custo, origem";
    Put(c, "orbis_fin.movimento_bancario", mbcols, V{40, 10, 2, 3, D(2024, 5, 10), 0.07, null, null, "P"});
    Put(c, "orbis_fin.movimento_bancario", mbcols, V{41, 10, 2, 3, D(2024, 5, 10), 0.03, null, null, "P"});
    const char* pgcols =
        "id_pagamento_titulo, sequencial_titulo_pagar, sequencial_movimento_bancario, codigo_tipo_baixa, "
        "data, valor_liquido, desconto1, desconto2, acrescimo1, acrescimo2";
    // The discount sits in desconto1 for the first payment and in desconto2 for the second, so
    // both columns have to be read to obtain the two half-cent cases.
    Put(c, "orbis_fin.pagamento_titulo", pgcols, V{40, 40, 40, 1, D(2024, 5, 10), 0.07, 0.07, 0.0, 0.0, 0.0});
    Put(c, "orbis_fin.pagamento_titulo", pgcols, V{41, 41, 41, 1, D(2024, 5, 10), 0.03, 0.0, 0.03, 0.0, 0.0});
    const char* pfcols = "id_pagamento_fatura, sequencial_titulo_pagar, codigo_tipo_baixa, data, valor_bruto";
    Put(c, "orbis_fin.pagamento_fatura", pfcols, V{40, 40, 2, D(2024, 5, 20), 0.07});
    Put(c, "orbis_fin.pagamento_fatura", pfcols, V{41, 41, 2, D(2024, 5, 20), 0.03});
    const char* hocols =
        "id_historico_ocorrencia, sequencial_titulo_pagar, id_ocorrencia_pagar, data, complemento";
    // The same two amounts come back as text, so they pass through a conversion before they are
    // split.
    Put(c, "orbis_fin.historico_ocorrencia", hocols, V{40, 40, 5, D(2024, 5, 21), "0.07"});
    Put(c, "orbis_fin.historico_ocorrencia", hocols, V{41, 41, 5, D(2024, 5, 21), "0.03"});

    // Two sales invoices whose titles are spread over items of 3/14 and 11/14, and 5/6 and 1/6.
    const char* nscols = "sequencial_nota_saida, codigo_empresa, nota_saida, codigo_cliente, "
                         "codigo_fornecedor, data_emissao, situacao, valor_total, id_nota_fiscal";
    Put(c, "orbis_mat.nota_saida", nscols, V{40, 1, 7040, 1, null, D(2024, 5, 8), "I", 14.0, 40});
    Put(c, "orbis_mat.nota_saida", nscols, V{41, 1, 7041, 1, null, D(2024, 5, 8), "I", 6.0, 41});
    for (int n : {40, 41})
        Put(c, "orbis_nfe.nota_fiscal", "id_nota_fiscal, codigo_empresa, numero, data_emissao",
            V{n, 1, 7000 + n, D(2024, 5, 8)});
    const char* incols =
        "id_item_nota, id_nota_fiscal, codigo_material, quantidade, quantidade_volumes, total_item";
    // On the sales side the weights are item totals, 3 and 11 for note 40 and 5 and 1 for note 41.
    // Material 100 occurs in both notes, so its 0.015 and 0.005 make an even 0.02 if added before
    // rounding, but 0.03 if each is first rounded half up.
    Put(c, "orbis_nfe.item_nota", incols, V{40, 40, 100, 1.0, 1.0, 3.0});
    Put(c, "orbis_nfe.item_nota", incols, V{41, 40, 101, 1.0, 1.0, 11.0});
    Put(c, "orbis_nfe.item_nota", incols, V{42, 41, 104, 1.0, 1.0, 5.0});
    Put(c, "orbis_nfe.item_nota", incols, V{43, 41, 100, 1.0, 1.0, 1.0});
    const char* trcols = "sequencial_titulo_receber, codigo_empresa, codigo_cliente, id_especie_cobranca, "
                         "sequencial_especie_titulo, codigo_empenho, origem, numero_titulo, data_emissao, "
                         "data_vencimento, valor";
    Put(c, "orbis_fin.titulo_receber", trcols,
        V{40, 1, 1, 1, 1, 500, "F", "7040/1", D(2024, 5, 8), D(2024, 6, 8), 0.07});
    Put(c, "orbis_fin.titulo_receber", trcols,
        V{41, 1, 1, 1, 1, 500, "F", "7041/1", D(2024, 5, 8), D(2024, 6, 8), 0.03});
    const char* rtcols = "id_relacionamento, sequencial_titulo_receber, sequencial_nota_saida";
    // Without these links the titles could not reach the items that supply their weights.
    Put(c, "orbis_fin.relacionamento_titulo_receber", rtcols, V{40, 40, 40});
    Put(c, "orbis_fin.relacionamento_titulo_receber", rtcols, V{41, 41, 41});
    c.ExecuteScript("commit");
}

} // namespace ctbtest
