#include "statements.h"

namespace ctb::income_statement::detail {

// Expenses of the period by cost object and account: bank movements booked straight to an account,
// payments of expense titles and supplier advances settled against invoices. Credits are positive and
// debits are subtracted, so net expenses give a negative VALOR_TOTAL.
//
// The cost object is joined only when the caller asks for the breakdown (listar_objeto_custo = 1); with
// any other value no cost object matches and the list is one "SEM OBJETO DE CUSTO" group. Company 0
// selects every company.
//
// Both engines take the same text: divisions that may meet a zero divisor go through dividir(), which
// raises instead of giving null, always after the multiplication, so that both engines round the exact
// share of an amount the same way; "nulls last" puts the rows without cost object after the coded ones on
// SQLite as well.
namespace {

constexpr const char* kSqlHead = R"SQL(
select despesas.codigo_empenho as "CODIGO_EMPENHO",
       despesas.conta_contabil as "CONTA_CONTABIL",
       despesas.codigo_objeto_custo as "CODIGO_OBJETO_CUSTO",
       despesas.descricao_objeto_custo as "DESCRICAO_OBJETO_CUSTO",
       sum(despesas.credito) as "CREDITO",
       sum(despesas.debito) as "DEBITO",
       coalesce(sum(despesas.credito), 0) - coalesce(sum(despesas.debito), 0) as "SALDO",
       sum(coalesce(sum(despesas.credito), 0) - coalesce(sum(despesas.debito), 0)) over () as "VALOR_TOTAL",
       round(dividir((coalesce(sum(despesas.credito), 0) - coalesce(sum(despesas.debito), 0)) * 100,
                     sum(coalesce(sum(despesas.credito), 0) - coalesce(sum(despesas.debito), 0)) over ()),
             5) as "PERCENTUAL",
       row_number() over (partition by despesas.codigo_objeto_custo
                          order by despesas.codigo_objeto_custo) as "LINHA_OBJETO_CUSTO",
       round(dividir(sum(coalesce(sum(despesas.credito), 0) - coalesce(sum(despesas.debito), 0))
                       over (partition by despesas.codigo_objeto_custo order by despesas.codigo_objeto_custo) * 100,
                     sum(coalesce(sum(despesas.credito), 0) - coalesce(sum(despesas.debito), 0)) over ()),
             3) as "PERCENTUAL_OBJETO_CUSTO"
  from (
        /* CONTRA PARTIDA DRE - MOVIMENTO BANCARIO: movements booked to an account, outside the
           profit-and-loss current accounts 66 and 76; transfers are handled elsewhere and payments and
           receipts come through their own branches */
        select c.conta as codigo_empenho,
               c.descricao as conta_contabil,
               o.codigo_objeto_custo,
               coalesce(o.descricao, 'SEM OBJETO DE CUSTO') as descricao_objeto_custo,
               case when e.tipo = 'C' then m.valor end as credito,
               case when e.tipo = 'D' then m.valor end as debito
)SQL";

// Each branch's from and where clauses stand apart, one text for the list and for the detail of a
// line; the select lists are the list's own.
constexpr const char* kMovimentoBancario = R"SQL(          from orbis_fin.movimento_bancario m
          join orbis_fin.conta_corrente cc on cc.sequencial_conta_corrente = m.sequencial_conta_corrente
          join orbis_fin.especie_movimento e on e.codigo_especie = m.codigo_especie
          join orbis_fin.historico_bancario h on h.codigo_historico_bancario = m.codigo_historico
          join orbis_fis.conta_contabil c on c.conta = coalesce(m.codigo_empenho, h.codigo_empenho)
          left join orbis_ger.objeto_custo o
            on o.codigo_objeto_custo = case :listar_objeto_custo when 1 then m.codigo_objeto_custo end
         where m.data between :data_inicial and :data_final
           and cc.codigo_empresa = case :codigo_empresa when 0 then cc.codigo_empresa else :codigo_empresa end
           and cc.sequencial_conta_corrente not in (66, 76)
           and e.tipo in ('C', 'D')
           and h.transferencia = 0
           and m.origem not in ('P', 'R')
)SQL";

constexpr const char* kPagamentosSelect = R"SQL(
        union all

        /* PAGAMENTOS DESPESAS - CONTRA PARTIDA EM DRE: payments of expense titles, apportioned over the
           title's cost splits; goods for stock (account 57) and loan accounts are not expenses */
        select c.conta,
               c.descricao,
               o.codigo_objeto_custo,
               coalesce(o.descricao, 'SEM OBJETO DE CUSTO'),
               null,
               dividir(pg.valor_liquido * ctp.valor, t.valor)
)SQL";

constexpr const char* kPagamentosDespesas = R"SQL(          from orbis_fin.pagamento_titulo pg
          join orbis_fin.movimento_bancario m on m.sequencial_movimento_bancario = pg.sequencial_movimento_bancario
          join orbis_fin.conta_corrente cc on cc.sequencial_conta_corrente = m.sequencial_conta_corrente
          join orbis_fin.especie_movimento e on e.codigo_especie = m.codigo_especie
          join orbis_fin.historico_bancario h on h.codigo_historico_bancario = m.codigo_historico
          join orbis_fin.titulo_pagar t on t.sequencial_titulo_pagar = pg.sequencial_titulo_pagar
          join orbis_fin.custo_titulo_pagar ctp on ctp.sequencial_titulo_pagar = t.sequencial_titulo_pagar
          join orbis_fis.conta_contabil c on c.conta = ctp.codigo_empenho
          left join orbis_ger.objeto_custo o
            on o.codigo_objeto_custo = case :listar_objeto_custo when 1 then ctp.codigo_objeto_custo end
         where m.data between :data_inicial and :data_final
           and cc.codigo_empresa = case :codigo_empresa when 0 then cc.codigo_empresa else :codigo_empresa end
           and t.origem <> 'A'
           and ctp.codigo_empenho not in (57, 49, 362, 1021, 1006, 1008, 1061, 128, 1067)
)SQL";

constexpr const char* kAdiantamentosSelect = R"SQL(
        union all

        /* CONTRA PARTIDA DRE - COMPENSACAO DE ADTO FORNECEDORES: supplier advances become expenses when
           they settle the due dates of an invoice entered in the period */
        select c.conta,
               c.descricao,
               o.codigo_objeto_custo,
               coalesce(o.descricao, 'SEM OBJETO DE CUSTO'),
               null,
               dividir(vn.valor_pago * ctp.valor, t.valor)
)SQL";

// The advances lead: a few thousand in all, where the period's invoices of every company are hundreds of
// thousands and hardly any of them is settled by an advance. "cross join" keeps them first on SQLite and
// "+ 0" keeps the period off the invoices' date index (see the gross-profit block's notes).
constexpr const char* kCompensacaoAdiantamentos = R"SQL(          from orbis_fin.adiantamento_fornecedor adf
          cross join orbis_fin.titulo_pagar t
          join orbis_mat.fornecedor f on f.codigo_fornecedor = adf.codigo_fornecedor
          join orbis_mat.vencimentos_nota vn on vn.sequencial_titulo_pagar = adf.sequencial_titulo_pagar
          join orbis_mat.nota_entrada n on n.sequencial_nota_entrada = vn.sequencial_nota_entrada
          join orbis_fin.custo_titulo_pagar ctp on ctp.sequencial_titulo_pagar = t.sequencial_titulo_pagar
          join orbis_fis.conta_contabil c on c.conta = ctp.codigo_empenho
          left join orbis_ger.objeto_custo o
            on o.codigo_objeto_custo = case :listar_objeto_custo when 1 then ctp.codigo_objeto_custo end
         where t.sequencial_titulo_pagar = adf.sequencial_titulo_pagar
           and n.data_entrada + 0 between :data_inicial and :data_final
           and t.codigo_empresa = case :codigo_empresa when 0 then t.codigo_empresa else :codigo_empresa end
           and ctp.codigo_empenho <> 57
)SQL";

constexpr const char* kSqlTail = R"SQL(       ) despesas
 group by despesas.codigo_objeto_custo, despesas.descricao_objeto_custo,
          despesas.codigo_empenho, despesas.conta_contabil
 order by despesas.codigo_objeto_custo nulls last, despesas.descricao_objeto_custo nulls last,
          despesas.codigo_empenho nulls last, despesas.conta_contabil nulls last
)SQL";

} // namespace

std::string QrDespesaContabilSql() {
    return std::string(kSqlHead) + kMovimentoBancario + kPagamentosSelect + kPagamentosDespesas +
           kAdiantamentosSelect + kCompensacaoAdiantamentos + kSqlTail;
}

std::string MovimentoBancarioSource() {
    return kMovimentoBancario;
}

std::string PagamentosDespesasSource() {
    return kPagamentosDespesas;
}

std::string CompensacaoAdiantamentosSource() {
    return kCompensacaoAdiantamentos;
}

} // namespace ctb::income_statement::detail
