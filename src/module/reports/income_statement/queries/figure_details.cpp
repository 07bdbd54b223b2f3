#include "figure_details.h"

#include "statements.h"

namespace ctb::income_statement {

namespace {

// Receipts with a discount: the report sums desconto1 + desconto2, which is null when either part is
// blank, so such a receipt adds nothing there and is listed here with its contribution blank.
std::string DescontosConcedidos() {
    return R"SQL(
        select r.data as "DATA",
               t.numero_titulo as "DOCUMENTO",
               c.razao_social as "PARCEIRO",
               'Desconto no recebimento' as "DESCRICAO",
               coalesce(r.desconto1, 0) + coalesce(r.desconto2, 0) as "VALOR_ORIGINAL",
               1 as "PARTICIPACAO",
               r.desconto1 + r.desconto2 as "VALOR",
               case when r.desconto1 is null or r.desconto2 is null
                    then 'Fora do total: um dos descontos está em branco' end as "OBSERVACAO"
)SQL" + detail::LiquidacoesReceberSource() +
           R"SQL(
           and (coalesce(r.desconto1, 0) <> 0 or coalesce(r.desconto2, 0) <> 0)
)SQL";
}

} // namespace

std::optional<FigureDetail> FigureDetailOf(const std::string& field, db::Engine) {
    if (field == "DESCONTOS_CONCEDIDOS")
        return FigureDetail{"Descontos Concedidos a Clientes", DescontosConcedidos()};
    return std::nullopt;
}

} // namespace ctb::income_statement
