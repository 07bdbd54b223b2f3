// The registers: accounts, cost objects, kinds of write-off, instruction and occurrence, banks.
#include "demo_parts.h"

namespace erp::demo {

// Fills the small lookup tables with fixed rows and draws nothing at random. The other writers
// repeat these codes as plain numbers, so changing or dropping one here means finding its uses
// there.
void WriteRegisters(DemoData& d) {
    db::Connection& c = d.c;
    DemoSummary& summary = d.summary;
    std::int64_t& total = summary.totalRows;
    const Value null;
    {
        Batch accounts(c, "orbis_fis.conta_contabil", Cols({"conta", "descricao"}), total);
        // Purchases post to 57, expenses to 99 and 300 to 307, and loans to the codes from 49 to
        // 1067 listed after 57. Sales use 501 and 600, while 400, 401, 500 and 601 serve the bank
        // histories below. An account used elsewhere without a row here would have no description.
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
        // Codes follow the position in the list, from 1 to 6. Payables draws a cost object from
        // that same range, so a seventh name needs both this bound and those draws changed.
        for (int i = 0; i < 6; ++i)
            objects.Add({i + 1, names[i]});
        // Payments and receipts use kind 1. Write-offs of payables draw 1, 2 or 4 and those of
        // receivables 1, 2 or 3, while 3 on the payable side marks a rebate for returned goods.
        Batch tb(c, "orbis_fin.tipo_baixa", Cols({"codigo_tipo_baixa", "descricao", "tipo"}), total);
        tb.Add({1, "LIQUIDACAO", "V"});
        tb.Add({2, "CANCELAMENTO", "C"});
        tb.Add({3, "DEVOLUCAO", "D"});
        tb.Add({4, "RENEGOCIACAO", "R"});
        // These four are the codes receive chooses from. 12 and 41 go out with a text about the
        // due date, 36 and 40 with an amount.
        Batch ic(c, "orbis_fin.instrucao_cobranca",
                 Cols({"codigo_instrucao", "descricao", "campo_modificacao", "tipo_modificacao"}), total);
        ic.Add({12, "PRORROGACAO DE VENCIMENTO", "A", "A"});
        ic.Add({36, "ABATIMENTO ACORDO COMERCIAL", "A", "A"});
        ic.Add({40, "CONCESSAO DE ABATIMENTO", "A", "A"});
        ic.Add({41, "ALTERACAO DE VENCIMENTO", "V", "A"});
        // Code 5 is given only to titles that come from a purchase note and carries an amount in
        // its text. Codes 6 and 7 can fall on any payable title that goes through settle, with a
        // fixed text.
        Batch oc(c, "orbis_fin.ocorrencia_pagar",
                 Cols({"id_ocorrencia_pagar", "descricao", "atualiza_titulo", "campo_modificacao",
                       "tipo_modificacao"}),
                 total);
        oc.Add({5, "ABATIMENTO CONCEDIDO PELO FORNECEDOR", 1, "A", "S"});
        oc.Add({6, "ACRESCIMO", 1, "A", "A"});
        oc.Add({7, "OBSERVACAO", 0, "O", "S"});
        // Titles draw one of these with equal chance from 1 to 3, so the codes have to stay
        // without gaps.
        Batch ec(c, "orbis_fin.especie_cobranca", Cols({"id_especie_cobranca", "descricao"}), total);
        ec.Add({1, "BOLETO BANCARIO"});
        ec.Add({2, "CARTEIRA"});
        ec.Add({3, "CARTAO"});
        // Kind 2 appears on about 5% of invoiced titles; titles without an invoice use 1
        // throughout.
        Batch et(c, "orbis_fin.especie_titulo", Cols({"sequencial_especie_titulo", "descricao"}), total);
        et.Add({1, "DUPLICATA"});
        et.Add({2, "NOTA PROMISSORIA"});
        Batch em(c, "orbis_fin.especie_movimento", Cols({"codigo_especie", "descricao", "tipo"}), total);
        em.Add({1, "CREDITO", "C"});
        em.Add({2, "DEBITO", "D"});
        em.Add({3, "TRANSFERENCIA", "T"});
        // The third value is an account from the list above, so 400, 401, 500 and 601 must stay
        // there. It is null where the history alone does not settle the account, and only history
        // 2 is flagged as a transfer.
        Batch hb(c, "orbis_fin.historico_bancario",
                 Cols({"codigo_historico_bancario", "descricao", "codigo_empenho", "transferencia"}), total);
        hb.Add({1, "TARIFA BANCARIA", 400, 0});
        hb.Add({2, "TRANSFERENCIA ENTRE CONTAS", 601, 1});
        hb.Add({3, "PAGAMENTO/RECEBIMENTO DE TITULOS", null, 0});
        hb.Add({4, "RENDIMENTO DE APLICACAO", 500, 0});
        hb.Add({5, "LANCAMENTO AVULSO", null, 0});
        hb.Add({6, "IOF", 401, 0});
        hb.Add({7, "CREDITO NAO IDENTIFICADO", null, 0});
        // The second value is the company, and companies 1 to 3 are the ones the other writers
        // draw. Company 3 has a single account, and only 1 and 2 have one for closing the result.
        // The numbers follow no order, so look accounts up by key and not by position.
        Batch cc(c, "orbis_fin.conta_corrente",
                 Cols({"sequencial_conta_corrente", "codigo_empresa", "descricao"}), total);
        cc.Add({10, 1, "BANCO DO BRASIL 1234-5"});
        cc.Add({11, 1, "ITAU 5678-9"});
        cc.Add({66, 1, "APURACAO DE RESULTADO"});
        cc.Add({76, 2, "APURACAO DE RESULTADO"});
        cc.Add({20, 2, "BRADESCO 4321-0"});
        cc.Add({21, 2, "CAIXA 1111-2"});
        cc.Add({30, 3, "SICREDI 7777-1"});
        // Payables writes category 1 for goods and 2 for consumption. Category 3 comes from the
        // sales writer, for goods sent back by customers.
        Batch cat(c, "orbis_mat.categoria_nota_entrada", Cols({"sequencial_categoria_entrada", "descricao"}),
                  total);
        cat.Add({1, "COMPRA PARA REVENDA"});
        cat.Add({2, "COMPRA DE CONSUMO"});
        cat.Add({3, "DEVOLUCAO DE VENDA"});
    }
}

} // namespace erp::demo
