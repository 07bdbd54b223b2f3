#include <string>
#include <utility>
#include <vector>

#include "statements.h"

namespace ctb::income_statement::detail {

// The gross-profit block: net revenue, cost of goods sold, gross profit and the financial adjustments
// that update it. Every branch fills one or two measures and leaves the others null; one outer select
// sums them into exactly one row. The four parameters carry the totals of the stock movement list.
//
// Both engines take the same text. Null measures are written as cast(null as numeric) so that
// PostgreSQL types the union's columns from the first branch on; SQLite reads it as a plain null.
// Shares of a title (split value / title value) go through dividir() so that a zero title value raises,
// and the amount is multiplied by the split before the division: PostgreSQL would otherwise round the
// ratio to twenty digits first, and a share landing on a half cent would round one cent low there.
//
// An invoice's situation is tested as "= 'I' or is null" (a title without invoice counts as issued)
// rather than through coalesce(), whose selectivity PostgreSQL cannot estimate.
//
// Where a branch must start from the rows of the period (or from a few credits) and not from the
// company's titles, the leading table comes first and is joined with "cross join", with its join
// condition in the where clause: SQLite keeps the left side of a cross join as the outer loop. Without
// planner statistics (a database just loaded, before anything analysed it) SQLite takes the index on the
// titles' company as the most selective and reads every title of the company, and for the write-offs,
// which have no index by title, scans the period's write-offs once per title. PostgreSQL plans a cross
// join with a where condition like any inner join, and without statistics it takes a company and an
// origin of the titles to leave a few dozen of a million and starts from them too: there the company
// is tested as "(t.codigo_empresa = :codigo_empresa) is true", which no index serves, so that the titles
// are reached by key from the rows that lead. The test is the equality's, so with statistics the
// server engine still counts the company's titles right (as "t.codigo_empresa + 0 = ..." it took them
// for one in two hundred, and for a long part of the period hashed every title of every company rather
// than the part's receipts); without, it is one in two hundred either way.
//
// Small code tables that a branch only requires to exist (collection and title species, write-off
// types, bank movement species and histories) are tested with exists() on their primary key rather
// than joined: being unique, they can neither drop nor repeat rows either way, and as joins SQLite's
// planner makes them the outer loops and then reads the whole period once per combination of codes.
namespace {

constexpr const char* kSqlHead = R"SQL(
select sum(x.receitas_vendas) as "RECEITAS_VENDAS",
       sum(x.devolucao_vendas) as "DEVOLUCAO_VENDAS",
       coalesce(sum(x.receitas_vendas), 0) - coalesce(sum(x.devolucao_vendas), 0) as "RECEITA_LIQUIDA",
       sum(x.estoque_inicial) as "ESTOQUE_INICIAL",
       sum(x.compras) as "COMPRAS",
       sum(x.devolucao_compras) as "DEVOLUCAO_COMPRAS",
       sum(x.estoque_final) as "ESTOQUE_FINAL",
       coalesce(sum(x.estoque_inicial), 0) + coalesce(sum(x.compras), 0)
         - coalesce(sum(x.devolucao_compras), 0) - coalesce(sum(x.estoque_final), 0) as "CMV",
       (coalesce(sum(x.receitas_vendas), 0) - coalesce(sum(x.devolucao_vendas), 0))
         - (coalesce(sum(x.estoque_inicial), 0) + coalesce(sum(x.compras), 0)
            - coalesce(sum(x.devolucao_compras), 0) - coalesce(sum(x.estoque_final), 0)) as "LUCRO_BRUTO",
       coalesce(sum(x.descontos_concedidos), 0) as "DESCONTOS_CONCEDIDOS",
       coalesce(sum(x.juros_cobrados), 0) as "JUROS_COBRADOS",
       coalesce(sum(x.abatimento_concedido), 0) as "ABATIMENTO_CONCEDIDO",
       coalesce(sum(x.abatimento_acordo), 0) as "ABATIMENTO_ACORDO",
       coalesce(sum(x.baixa_cancelamento), 0) as "BAIXA_CANCELAMENTO",
       coalesce(sum(x.baixa_cancelamento_pagar), 0) as "BAIXA_CANCELAMENTO_PAGAR",
       coalesce(sum(x.descontos_obtidos), 0) as "DESCONTOS_OBTIDOS",
       coalesce(sum(x.juros_pagos), 0) as "JUROS_PAGOS",
       coalesce(sum(x.receitas_diversas), 0) as "RECEITAS_DIVERSAS",
       coalesce(sum(x.ajustes_cc), 0) as "AJUSTES_CC",
       (coalesce(sum(x.receitas_vendas), 0) - coalesce(sum(x.devolucao_vendas), 0))
         - (coalesce(sum(x.estoque_inicial), 0) + coalesce(sum(x.compras), 0)
            - coalesce(sum(x.devolucao_compras), 0) - coalesce(sum(x.estoque_final), 0))
         - coalesce(sum(x.descontos_concedidos), 0)
         + coalesce(sum(x.juros_cobrados), 0)
         - coalesce(sum(x.abatimento_concedido), 0)
         - coalesce(sum(x.abatimento_acordo), 0)
         - coalesce(sum(x.baixa_cancelamento), 0)
         + coalesce(sum(x.baixa_cancelamento_pagar), 0)
         + coalesce(sum(x.descontos_obtidos), 0)
         - coalesce(sum(x.juros_pagos), 0)
         + coalesce(sum(x.receitas_diversas), 0)
         + coalesce(sum(x.ajustes_cc), 0) as "LUCRO_BRUTO_ATUALIZADO"
  from (
        /* VALORES PARAMETRIZADOS: the totals of the stock movement list */
        select :receitas_vendas as receitas_vendas,
               cast(null as numeric) as devolucao_vendas,
               :estoque_inicial as estoque_inicial,
               :compras as compras,
               cast(null as numeric) as devolucao_compras,
               :estoque_final as estoque_final,
               cast(null as numeric) as descontos_concedidos,
               cast(null as numeric) as juros_cobrados,
               cast(null as numeric) as abatimento_concedido,
               cast(null as numeric) as abatimento_acordo,
               cast(null as numeric) as baixa_cancelamento,
               cast(null as numeric) as baixa_cancelamento_pagar,
               cast(null as numeric) as descontos_obtidos,
               cast(null as numeric) as juros_pagos,
               cast(null as numeric) as receitas_diversas,
               cast(null as numeric) as ajustes_cc
          from dual
)SQL";

constexpr const char* kUnionAll = R"SQL(
        union all
)SQL";

constexpr const char* kDevolucaoVendasSelect = R"SQL(
        /* DEVOLUCAO VENDAS: customer returns entered in the period */
        select null, sum(ne.valor_total), null, null, null, null, null, null, null, null, null, null, null,
               null, null, null
)SQL";

// The from and where clauses of the customer returns: one text for the block and for the figure's
// detail, like the other branches kept apart below.
constexpr const char* kDevolucaoVendas = R"SQL(          from orbis_ven.boletim_ocorrencia_dev b
          join orbis_fin.cliente cl on cl.codigo_cliente = b.codigo_cliente
          join orbis_mat.nota_entrada ne on ne.sequencial_nota_entrada = b.sequencial_nota_entrada
         where ne.data_entrada between :data_inicial and :data_final
           and ne.codigo_empresa = :codigo_empresa
)SQL";

constexpr const char* kDevolucaoComprasSelect = R"SQL(
        /* DEVOLUCAO COMPRAS: goods sent back to suppliers, every company */
        select null, null, null, null, sum(ns.valor_total), null, null, null, null, null, null, null, null,
               null, null, null
)SQL";

constexpr const char* kDevolucaoCompras = R"SQL(          from orbis_mat.nota_devolucao d
          cross join orbis_mat.nota_saida ns
          left join orbis_mat.fornecedor f on f.codigo_fornecedor = d.codigo_fornecedor
         where ns.sequencial_nota_saida = d.sequencial_nota_saida
           and ns.situacao = 'I'
           and ns.data_emissao between :data_inicial and :data_final
)SQL";

constexpr const char* kBaixaCancelamentoSelect = R"SQL(
        /* BAIXA TIPO CANCELAMENTO: receivables written off other than by an ordinary settlement */
        select null, null, null, null, null, null, null, null, null, null, sum(r.valor_bruto), null, null,
               null, null, null
)SQL";

// The receivables written off: one text for the block and for the detail of the figure, as for every
// branch below.
constexpr const char* kBaixaCancelamento = R"SQL(          from orbis_fin.recebimento_fatura r
          cross join orbis_fin.titulo_receber t
          join orbis_fin.cliente c on c.codigo_cliente = t.codigo_cliente
          join orbis_fis.conta_contabil e on e.conta = t.codigo_empenho
          left join orbis_fin.relacionamento_titulo_receber rt
            on rt.sequencial_titulo_receber = t.sequencial_titulo_receber
          left join orbis_mat.nota_saida ns on ns.sequencial_nota_saida = rt.sequencial_nota_saida
         where t.sequencial_titulo_receber = r.sequencial_titulo_receber
           and (ns.situacao = 'I' or ns.situacao is null)
           and (t.codigo_empresa = :codigo_empresa) is true
           and t.origem in ('F', 'O', 'D')
           and exists (select 1 from orbis_fin.tipo_baixa tb
                        where tb.codigo_tipo_baixa = r.codigo_tipo_baixa and tb.tipo <> 'V')
           and r.data between :data_inicial and :data_final
           and exists (select 1 from orbis_fin.especie_cobranca es
                        where es.id_especie_cobranca = t.id_especie_cobranca)
           and exists (select 1 from orbis_fin.especie_titulo et
                        where et.sequencial_especie_titulo = t.sequencial_especie_titulo)
)SQL";

constexpr const char* kAbatimentoConcedidoSelect = R"SQL(
        /* ABATIMENTOS: rebates granted by collection instruction, every company; instruction 36 is the
           commercial agreement below and 12 is not a rebate */
        select null, null, null, null, null, null, null, null, sum(to_number(i.complemento)), null, null,
               null, null, null, null, null
)SQL";

// The rebates by collection instruction, granted or by commercial agreement: these two differ only in
// the instruction, which closes their where clause.
constexpr const char* kAbatimentos = R"SQL(          from orbis_fin.titulo_receber t
          join orbis_fin.cliente c on c.codigo_cliente = t.codigo_cliente
          join orbis_fis.conta_contabil e on e.conta = t.codigo_empenho
          left join orbis_fin.relacionamento_titulo_receber rt
            on rt.sequencial_titulo_receber = t.sequencial_titulo_receber
          left join orbis_mat.nota_saida ns on ns.sequencial_nota_saida = rt.sequencial_nota_saida
          join orbis_fin.instrucao_titulo i on i.sequencial_titulo_receber = t.sequencial_titulo_receber
         where (ns.situacao = 'I' or ns.situacao is null)
           and t.origem in ('F', 'O', 'D')
           and i.data between :data_inicial and :data_final
           and exists (select 1 from orbis_fin.especie_cobranca es
                        where es.id_especie_cobranca = t.id_especie_cobranca)
           and exists (select 1 from orbis_fin.instrucao_cobranca ic
                        where ic.codigo_instrucao = i.codigo_instrucao
                          and ic.campo_modificacao = 'A' and ic.tipo_modificacao = 'A')
)SQL";

constexpr const char* kAbatimentoConcedidoInstrucao = R"SQL(           and i.codigo_instrucao not in (12, 36)
)SQL";

constexpr const char* kAbatimentoAcordoSelect = R"SQL(
        /* ABATIMENTOS - ACORDO COMERCIAL: rebates of instruction 36, every company */
        select null, null, null, null, null, null, null, null, null, sum(to_number(i.complemento)), null,
               null, null, null, null, null
)SQL";

constexpr const char* kAbatimentoAcordoInstrucao = R"SQL(           and i.codigo_instrucao = 36
)SQL";

constexpr const char* kLiquidacoesReceberSelect = R"SQL(
        /* LIQUIDACOES - RECEBER: discounts granted and interest charged on receipts; receipts settled
           through an unidentified credit are counted below */
        select null, null, null, null, null, null, sum(r.desconto1 + r.desconto2), sum(r.acrescimo1 + r.acrescimo2),
               null, null, null, null, null, null, null, null
)SQL";

// The receipts behind the discounts granted: one text for the block and for the detail of the figure.
constexpr const char* kLiquidacoesReceber = R"SQL(          from orbis_fin.recebimento_titulo r
          cross join orbis_fin.titulo_receber t
          join orbis_fin.cliente c on c.codigo_cliente = t.codigo_cliente
          join orbis_fis.conta_contabil e on e.conta = t.codigo_empenho
          left join orbis_fin.relacionamento_titulo_receber rt
            on rt.sequencial_titulo_receber = t.sequencial_titulo_receber
          left join orbis_mat.nota_saida ns on ns.sequencial_nota_saida = rt.sequencial_nota_saida
          join orbis_fin.movimento_bancario m on m.sequencial_movimento_bancario = r.sequencial_movimento_bancario
          join orbis_fin.conta_corrente cc on cc.sequencial_conta_corrente = m.sequencial_conta_corrente
         where t.sequencial_titulo_receber = r.sequencial_titulo_receber
           and (ns.situacao = 'I' or ns.situacao is null)
           and (t.codigo_empresa = :codigo_empresa) is true
           and t.origem in ('F', 'O', 'D', 'T')
           and r.data between :data_inicial and :data_final
           and exists (select 1 from orbis_fin.especie_cobranca es
                        where es.id_especie_cobranca = t.id_especie_cobranca)
           and exists (select 1 from orbis_fin.especie_titulo et
                        where et.sequencial_especie_titulo = t.sequencial_especie_titulo)
           and exists (select 1 from orbis_fin.tipo_baixa tb where tb.codigo_tipo_baixa = r.codigo_tipo_baixa)
           and not exists (select 1
                             from orbis_fin.credito_identificado cid
                            where cid.id_recebimento_titulo = r.id_recebimento_titulo)
)SQL";

constexpr const char* kReceitasDiversasSelect = R"SQL(
        /* OUTRAS RECEITAS: sundry revenue titles issued in the period */
        select null, null, null, null, null, null, null, null, null, null, null, null, null, null,
               sum(t.valor), null
)SQL";

constexpr const char* kReceitasDiversas = R"SQL(          from orbis_fin.titulo_receber t
          join orbis_fin.cliente c on c.codigo_cliente = t.codigo_cliente
          join orbis_fis.conta_contabil e on e.conta = t.codigo_empenho
          left join orbis_fin.relacionamento_titulo_receber rt
            on rt.sequencial_titulo_receber = t.sequencial_titulo_receber
          left join orbis_mat.nota_saida ns on ns.sequencial_nota_saida = rt.sequencial_nota_saida
         where (ns.situacao = 'I' or ns.situacao is null)
           and t.origem = 'D'
           and exists (select 1 from orbis_fin.especie_cobranca es
                        where es.id_especie_cobranca = t.id_especie_cobranca)
           and t.data_emissao between :data_inicial and :data_final
           and t.codigo_empresa = :codigo_empresa
)SQL";

constexpr const char* kLiquidacoesFornecedoresSelect = R"SQL(
        /* LIQUIDACOES FORNECEDORES: discounts obtained on the part of each payment booked to goods for
           stock (account 57); interest paid is taken whole */
        select null, null, null, null, null, null, null, null, null, null, null, null,
               sum(round(dividir((pg.desconto1 + pg.desconto2) * ctp.valor, t.valor), 2)),
               sum(pg.acrescimo1 + pg.acrescimo2), null, null
)SQL";

constexpr const char* kLiquidacoesFornecedores = R"SQL(          from orbis_fin.titulo_pagar t
          join orbis_mat.fornecedor f on f.codigo_fornecedor = t.codigo_fornecedor
          join orbis_fin.custo_titulo_pagar ctp on ctp.sequencial_titulo_pagar = t.sequencial_titulo_pagar
          join orbis_fis.conta_contabil c on c.conta = ctp.codigo_empenho
          join orbis_fin.pagamento_titulo pg on pg.sequencial_titulo_pagar = t.sequencial_titulo_pagar
          join orbis_fin.movimento_bancario m on m.sequencial_movimento_bancario = pg.sequencial_movimento_bancario
          join orbis_fin.conta_corrente cc on cc.sequencial_conta_corrente = m.sequencial_conta_corrente
         where t.codigo_empresa = :codigo_empresa
           and t.origem <> 'A'
           and ctp.codigo_empenho = 57
           and pg.data between :data_inicial and :data_final
           and exists (select 1 from orbis_fin.tipo_baixa tb where tb.codigo_tipo_baixa = pg.codigo_tipo_baixa)
)SQL";

constexpr const char* kLiquidacoesAdiantamentosSelect = R"SQL(
        /* LIQUIDACOES - ADTO CLIENTES E CREDITOS INDEFINIDOS: receipts settled through an unidentified
           credit; interest net of discounts */
        select null, null, null, null, null, null, null,
               sum(r.acrescimo1 + r.acrescimo2) - sum(r.desconto1 + r.desconto2),
               null, null, null, null, null, null, null, null
)SQL";

constexpr const char* kLiquidacoesAdiantamentos = R"SQL(          from orbis_fin.credito_identificado cid
          cross join orbis_fin.recebimento_titulo r
          cross join orbis_fin.titulo_receber t
          join orbis_fin.cliente c on c.codigo_cliente = t.codigo_cliente
          join orbis_fis.conta_contabil e on e.conta = t.codigo_empenho
          left join orbis_fin.relacionamento_titulo_receber rt
            on rt.sequencial_titulo_receber = t.sequencial_titulo_receber
          left join orbis_mat.nota_saida ns on ns.sequencial_nota_saida = rt.sequencial_nota_saida
          join orbis_fin.credito_indefinido ci on ci.id_credito_indefinido = cid.id_credito_indefinido
          join orbis_fin.movimento_bancario m on m.sequencial_movimento_bancario = ci.sequencial_movimento_bancario
          join orbis_fin.conta_corrente cc on cc.sequencial_conta_corrente = m.sequencial_conta_corrente
         where r.id_recebimento_titulo = cid.id_recebimento_titulo
           and t.sequencial_titulo_receber = r.sequencial_titulo_receber
           and (ns.situacao = 'I' or ns.situacao is null)
           and (t.codigo_empresa = :codigo_empresa) is true
           and t.origem in ('F', 'O', 'D')
           /* "+ 0" keeps the period off the receipts' index: the few credits lead, not the
              period's receipts of every company */
           and r.data + 0 between :data_inicial and :data_final
           and exists (select 1 from orbis_fin.especie_cobranca es
                        where es.id_especie_cobranca = t.id_especie_cobranca)
           and exists (select 1 from orbis_fin.tipo_baixa tb where tb.codigo_tipo_baixa = r.codigo_tipo_baixa)
)SQL";

constexpr const char* kBaixaCancelamentoPagarSelect = R"SQL(
        /* BAIXA CANCELAMENTO - FORNECEDORES (exceto conversoes e devolucoes): payables of goods for stock
           written off other than by an ordinary settlement, leaving out purchase-return rebates */
        select null, null, null, null, null, null, null, null, null, null, null,
               sum(round(dividir(pg.valor_bruto * ctp.valor, t.valor), 2)), null, null, null, null
)SQL";

constexpr const char* kBaixaCancelamentoPagar = R"SQL(          from orbis_fin.titulo_pagar t
          join orbis_mat.fornecedor f on f.codigo_fornecedor = t.codigo_fornecedor
          join orbis_fin.custo_titulo_pagar ctp on ctp.sequencial_titulo_pagar = t.sequencial_titulo_pagar
          join orbis_fis.conta_contabil c on c.conta = ctp.codigo_empenho
          join orbis_fin.pagamento_fatura pg on pg.sequencial_titulo_pagar = t.sequencial_titulo_pagar
         where t.codigo_empresa = :codigo_empresa
           and t.origem <> 'A'
           and ctp.codigo_empenho = 57
           and exists (select 1 from orbis_fin.tipo_baixa tb
                        where tb.codigo_tipo_baixa = pg.codigo_tipo_baixa and tb.tipo <> 'V')
           and not exists (select 1
                             from orbis_mat.nota_devolucao_abatimento nda
                            where nda.id_pagamento_fatura = pg.id_pagamento_fatura)
           and pg.data between :data_inicial and :data_final
)SQL";

constexpr const char* kAbatimentosFornecedoresSelect = R"SQL(
        /* ABATIMENTOS - FORNECEDORES: rebates obtained by payable occurrence 5 */
        select null, null, null, null, null, null, null, null, null, null, null, null,
               sum(round(dividir(to_number(h.complemento) * ctp.valor, t.valor), 2)), null, null, null
)SQL";

constexpr const char* kAbatimentosFornecedores = R"SQL(          from orbis_fin.titulo_pagar t
          join orbis_mat.fornecedor f on f.codigo_fornecedor = t.codigo_fornecedor
          join orbis_fin.custo_titulo_pagar ctp on ctp.sequencial_titulo_pagar = t.sequencial_titulo_pagar
          join orbis_fis.conta_contabil c on c.conta = ctp.codigo_empenho
          join orbis_fin.historico_ocorrencia h on h.sequencial_titulo_pagar = t.sequencial_titulo_pagar
          join orbis_fin.ocorrencia_pagar o on o.id_ocorrencia_pagar = h.id_ocorrencia_pagar
         where t.codigo_empresa = :codigo_empresa
           and t.origem <> 'A'
           and ctp.codigo_empenho = 57
           and o.id_ocorrencia_pagar = 5
           and o.atualiza_titulo = 1
           and o.campo_modificacao = 'A'
           and o.tipo_modificacao = 'S'
           and h.data between :data_inicial and :data_final
)SQL";

constexpr const char* kAjustesCcSelect = R"SQL(
        /* CREDITOS INDEFINIDOS - DIFERENCA: what a bank movement carried beyond (or short of) the
           customer advance or unidentified credit it became */
        select null, null, null, null, null, null, null, null, null, null, null, null, null, null, null,
               m.valor - ci.valor
)SQL";

constexpr const char* kAjustesCc = R"SQL(          from orbis_fin.movimento_bancario m
          join orbis_fin.conta_corrente cc on cc.sequencial_conta_corrente = m.sequencial_conta_corrente
          join orbis_fin.credito_indefinido ci on ci.sequencial_movimento_bancario = m.sequencial_movimento_bancario
         where cc.codigo_empresa = :codigo_empresa
           and ci.tipo in ('A', 'I')
           /* "+ 0" keeps the period off the bank movements' index: the few credits lead */
           and m.data + 0 between :data_inicial and :data_final
           and exists (select 1 from orbis_fin.especie_movimento em where em.codigo_especie = m.codigo_especie)
           and exists (select 1 from orbis_fin.historico_bancario h
                        where h.codigo_historico_bancario = m.codigo_historico)
)SQL";

constexpr const char* kAjustesCcTotalSelect = R"SQL(
        /* CREDITOS INDEFINIDOS - DIFERENCA, summed */
        select null, null, null, null, null, null, null, null, null, null, null, null, null, null, null,
               sum(m.valor - ci.valor)
)SQL";

constexpr const char* kSqlClose = R"SQL(       ) x
)SQL";

// Each branch but the first, whose values the caller carries: its name, its select list and its from and
// where clauses, in the order of the block's union.
struct Branch {
    const char* name;
    const char* select;
    std::string source;
    // Whether the branch may be read in parts of the period, and whether it is a long one (see
    // GrossProfitBranch).
    bool inParts = false;
    bool isLong = false;
};
std::vector<Branch> Branches() {
    return {{"devolucao de vendas", kDevolucaoVendasSelect, kDevolucaoVendas},
            {"devolucao de compras", kDevolucaoComprasSelect, kDevolucaoCompras},
            {"baixa tipo cancelamento", kBaixaCancelamentoSelect, kBaixaCancelamento},
            {"abatimentos concedidos", kAbatimentoConcedidoSelect,
             std::string(kAbatimentos) + kAbatimentoConcedidoInstrucao},
            {"abatimentos por acordo", kAbatimentoAcordoSelect,
             std::string(kAbatimentos) + kAbatimentoAcordoInstrucao},
            {"liquidacoes a receber", kLiquidacoesReceberSelect, kLiquidacoesReceber, true},
            {"receitas diversas", kReceitasDiversasSelect, kReceitasDiversas},
            {"liquidacoes de fornecedores", kLiquidacoesFornecedoresSelect, kLiquidacoesFornecedores, false,
             true},
            {"liquidacoes por creditos", kLiquidacoesAdiantamentosSelect, kLiquidacoesAdiantamentos},
            {"baixa cancelamento a pagar", kBaixaCancelamentoPagarSelect, kBaixaCancelamentoPagar},
            {"abatimentos de fornecedores", kAbatimentosFornecedoresSelect, kAbatimentosFornecedores},
            {"ajustes de conta corrente", kAjustesCcSelect, kAjustesCc}};
}

} // namespace

std::string QrLucroBrutoAtualizadoSql() {
    std::string sql = kSqlHead;
    for (const Branch& branch : Branches())
        sql += kUnionAll + (branch.select + branch.source);
    return sql + kSqlClose;
}

std::vector<GrossProfitBranch> QrLucroBrutoAtualizadoBranches() {
    std::vector<GrossProfitBranch> branches;
    for (const Branch& branch : Branches())
        // The current-account differences are one row a movement in the block, which its outer sum adds
        // up; alone the branch sums them itself, so that the server's exact sum stays the figure.
        branches.push_back(
            {branch.name,
             (branch.select == kAjustesCcSelect ? kAjustesCcTotalSelect : branch.select) + branch.source,
             branch.inParts, branch.isLong});
    return branches;
}

std::string DevolucaoVendasSource() {
    return kDevolucaoVendas;
}

std::string DevolucaoComprasSource() {
    return kDevolucaoCompras;
}

std::string LiquidacoesReceberSource() {
    return kLiquidacoesReceber;
}

std::string BaixaCancelamentoSource() {
    return kBaixaCancelamento;
}

std::string AbatimentoSource(bool acordoComercial) {
    return std::string(kAbatimentos) +
           (acordoComercial ? kAbatimentoAcordoInstrucao : kAbatimentoConcedidoInstrucao);
}

std::string ReceitasDiversasSource() {
    return kReceitasDiversas;
}

std::string LiquidacoesFornecedoresSource() {
    return kLiquidacoesFornecedores;
}

std::string LiquidacoesAdiantamentosSource() {
    return kLiquidacoesAdiantamentos;
}

std::string BaixaCancelamentoPagarSource() {
    return kBaixaCancelamentoPagar;
}

std::string AbatimentosFornecedoresSource() {
    return kAbatimentosFornecedores;
}

std::string AjustesCcSource() {
    return kAjustesCc;
}

} // namespace ctb::income_statement::detail
