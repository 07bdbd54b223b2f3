#include "statements.h"

namespace ctb::income_statement::detail {

// The net-profit block, one row computed from three values carried over from the earlier statements.
// Both engines take the same text; the percentage is guarded by its own test, so a plain division serves.
namespace {

constexpr const char* kSql = R"SQL(
/*
   Lucro Liquido = Lucro Bruto Atualizado + Total das Despesas
     (o total das despesas ja vem negativo: creditos menos debitos)
   Transferencia para Lucros/Prejuizos = Lucro Liquido
   Saldo Apurado no Periodo = Lucro Liquido - Transferencia para Lucros/Prejuizos (sempre zero)
   Percentual sobre o Faturamento = Lucro Liquido / Valor da Venda * 100, zero quando nao ha venda
*/
select v.lucro_bruto as "LUCRO_BRUTO",
       v.lucro_liquido as "LUCRO_LIQUIDO",
       v.transf_lucros_prejuizos as "TRANSF_LUCROS_PREJUIZOS",
       v.lucro_liquido - v.transf_lucros_prejuizos as "SALDO_APURADO_PERIODO",
       case when v.valor_venda <> 0 then v.lucro_liquido / v.valor_venda * 100 else 0 end
         as "PERC_SOBRE_FATURAMENTO"
  from (select :lucro_bruto as lucro_bruto,
               coalesce(:lucro_bruto, 0) + coalesce(:total_despesas, 0) as lucro_liquido,
               coalesce(:lucro_bruto, 0) + coalesce(:total_despesas, 0) as transf_lucros_prejuizos,
               coalesce(:valor_Venda, 0) as valor_venda
          from orbis.dual) v
)SQL";

} // namespace

std::string QrLucroLiquidoSql() {
    return kSql;
}

} // namespace ctb::income_statement::detail
