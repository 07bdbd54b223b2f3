#include "figure_details.h"

#include "figure_catalogue.h"
#include "statements.h"

// The details of the summary block's figures: each branch's rows, and the parts of a computed figure.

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

// Customer returns: the incoming invoice of each return bulletin, whole.
std::string DevolucaoVendas() {
    return R"SQL(
        select ne.data_entrada as "DATA",
               cast(ne.numero_nota as varchar(20)) as "DOCUMENTO",
               cl.razao_social as "PARCEIRO",
               'Devolução de cliente' as "DESCRICAO",
               ne.valor_total as "VALOR_ORIGINAL",
               1 as "PARTICIPACAO",
               ne.valor_total as "VALOR",
               cast(null as varchar(80)) as "OBSERVACAO"
)SQL" + detail::DevolucaoVendasSource();
}

// Returns to suppliers: the outgoing invoice of each return, whole, of every company.
std::string DevolucaoCompras() {
    return R"SQL(
        select ns.data_emissao as "DATA",
               cast(ns.nota_saida as varchar(20)) as "DOCUMENTO",
               f.razao_social as "PARCEIRO",
               'Devolução a fornecedor' as "DESCRICAO",
               ns.valor_total as "VALOR_ORIGINAL",
               1 as "PARTICIPACAO",
               ns.valor_total as "VALOR",
               cast(null as varchar(80)) as "OBSERVACAO"
)SQL" + detail::DevolucaoComprasSource();
}

// Receipts with interest: the report sums acrescimo1 + acrescimo2, blank when either part is blank.
std::string JurosRecebimentos() {
    return R"SQL(
        select r.data as "DATA",
               t.numero_titulo as "DOCUMENTO",
               c.razao_social as "PARCEIRO",
               'Juros no recebimento' as "DESCRICAO",
               coalesce(r.acrescimo1, 0) + coalesce(r.acrescimo2, 0) as "VALOR_ORIGINAL",
               1 as "PARTICIPACAO",
               r.acrescimo1 + r.acrescimo2 as "VALOR",
               case when r.acrescimo1 is null or r.acrescimo2 is null
                    then 'Fora do total: um dos acréscimos está em branco' end as "OBSERVACAO"
)SQL" + detail::LiquidacoesReceberSource() +
           R"SQL(
           and (coalesce(r.acrescimo1, 0) <> 0 or coalesce(r.acrescimo2, 0) <> 0)
)SQL";
}

// Receipts settled through an unidentified credit: the report takes their interest less their discounts
// as sum(interest) - sum(discounts), so each receipt gives two rows here (its interest, its discounts
// subtracted), and the whole branch is blank when no receipt of it has interest, or none has discounts.
std::string JurosAdiantamentos() {
    const std::string receipts = R"SQL((select r.data as data,
                t.numero_titulo as documento,
                c.razao_social as parceiro,
                r.acrescimo1 + r.acrescimo2 as juros,
                coalesce(r.acrescimo1, 0) + coalesce(r.acrescimo2, 0) as juros_original,
                r.desconto1 + r.desconto2 as descontos,
                coalesce(r.desconto1, 0) + coalesce(r.desconto2, 0) as descontos_original,
                count(r.acrescimo1 + r.acrescimo2) over () as com_juros,
                count(r.desconto1 + r.desconto2) over () as com_descontos
)SQL" + detail::LiquidacoesAdiantamentosSource() +
                                 "       ) s\n";
    const std::string note = R"SQL(
               case when s.com_juros = 0 or s.com_descontos = 0
                    then 'Fora do total: sem juros ou sem descontos em todos os recebimentos por crédito não identificado'
                    when s.{m} is null
                    then 'Fora do total: um dos {parte} está em branco' end)SQL";
    auto noteOf = [&](const std::string& measure, const std::string& part) {
        std::string text = note;
        text.replace(text.find("{m}"), 3, measure);
        text.replace(text.find("{parte}"), 7, part);
        return text;
    };
    return R"SQL(
        select s.data as "DATA",
               s.documento as "DOCUMENTO",
               s.parceiro as "PARCEIRO",
               'Juros no recebimento por crédito não identificado' as "DESCRICAO",
               s.juros_original as "VALOR_ORIGINAL",
               1 as "PARTICIPACAO",
               case when s.com_juros > 0 and s.com_descontos > 0 then s.juros end as "VALOR",)SQL" +
           noteOf("juros", "acréscimos") + R"SQL( as "OBSERVACAO"
          from )SQL" +
           receipts +
           R"SQL(         where s.juros_original <> 0
        union all
        select s.data,
               s.documento,
               s.parceiro,
               'Desconto no recebimento por crédito não identificado',
               s.descontos_original,
               -1,
               case when s.com_juros > 0 and s.com_descontos > 0 then -s.descontos end,)SQL" +
           noteOf("descontos", "descontos") + R"SQL(
          from )SQL" +
           receipts +
           R"SQL(         where s.descontos_original <> 0
)SQL";
}

// Receivables written off other than by an ordinary settlement, by the write-off's gross amount.
std::string BaixaCancelamento() {
    return R"SQL(
        select r.data as "DATA",
               t.numero_titulo as "DOCUMENTO",
               c.razao_social as "PARCEIRO",
               (select tb.descricao from orbis_fin.tipo_baixa tb where tb.codigo_tipo_baixa = r.codigo_tipo_baixa)
                 as "DESCRICAO",
               r.valor_bruto as "VALOR_ORIGINAL",
               1 as "PARTICIPACAO",
               r.valor_bruto as "VALOR",
               cast(null as varchar(80)) as "OBSERVACAO"
)SQL" + detail::BaixaCancelamentoSource();
}

// Rebates by collection instruction: the amount is the instruction's complement.
std::string Abatimentos(bool acordoComercial) {
    return R"SQL(
        select i.data as "DATA",
               t.numero_titulo as "DOCUMENTO",
               c.razao_social as "PARCEIRO",
               (select ic.descricao from orbis_fin.instrucao_cobranca ic where ic.codigo_instrucao = i.codigo_instrucao)
                 as "DESCRICAO",
               to_number(i.complemento) as "VALOR_ORIGINAL",
               1 as "PARTICIPACAO",
               to_number(i.complemento) as "VALOR",
               case when i.complemento is null then 'Fora do total: o complemento está em branco' end as "OBSERVACAO"
)SQL" + detail::AbatimentoSource(acordoComercial);
}

// Sundry revenue titles, whole.
std::string ReceitasDiversas() {
    return R"SQL(
        select t.data_emissao as "DATA",
               t.numero_titulo as "DOCUMENTO",
               c.razao_social as "PARCEIRO",
               e.descricao as "DESCRICAO",
               t.valor as "VALOR_ORIGINAL",
               1 as "PARTICIPACAO",
               t.valor as "VALOR",
               cast(null as varchar(80)) as "OBSERVACAO"
)SQL" + detail::ReceitasDiversasSource();
}

// Discounts obtained: the discount of each payment, on the share of the title booked to goods for stock
// and rounded to the cent per split, as the report does; then the supplier rebates, apportioned alike.
std::string DescontosObtidos() {
    return R"SQL(
        select pg.data as "DATA",
               t.numero_titulo as "DOCUMENTO",
               f.razao_social as "PARCEIRO",
               'Desconto no pagamento' as "DESCRICAO",
               coalesce(pg.desconto1, 0) + coalesce(pg.desconto2, 0) as "VALOR_ORIGINAL",
               dividir(ctp.valor, t.valor) as "PARTICIPACAO",
               round(dividir((pg.desconto1 + pg.desconto2) * ctp.valor, t.valor), 2) as "VALOR",
               case when pg.desconto1 is null or pg.desconto2 is null
                    then 'Fora do total: um dos descontos está em branco' end as "OBSERVACAO"
)SQL" + detail::LiquidacoesFornecedoresSource() +
           R"SQL(
           and (coalesce(pg.desconto1, 0) <> 0 or coalesce(pg.desconto2, 0) <> 0)
        union all
        select h.data,
               t.numero_titulo,
               f.razao_social,
               o.descricao,
               to_number(h.complemento),
               dividir(ctp.valor, t.valor),
               round(dividir(to_number(h.complemento) * ctp.valor, t.valor), 2),
               case when h.complemento is null then 'Fora do total: o complemento está em branco' end
)SQL" + detail::AbatimentosFornecedoresSource();
}

// Interest paid: whole, once per split of the payment's title booked to goods for stock, as the report
// counts it.
std::string JurosPagos() {
    return R"SQL(
        select pg.data as "DATA",
               t.numero_titulo as "DOCUMENTO",
               f.razao_social as "PARCEIRO",
               'Juros no pagamento' as "DESCRICAO",
               coalesce(pg.acrescimo1, 0) + coalesce(pg.acrescimo2, 0) as "VALOR_ORIGINAL",
               1 as "PARTICIPACAO",
               pg.acrescimo1 + pg.acrescimo2 as "VALOR",
               case when pg.acrescimo1 is null or pg.acrescimo2 is null
                    then 'Fora do total: um dos acréscimos está em branco' end as "OBSERVACAO"
)SQL" + detail::LiquidacoesFornecedoresSource() +
           R"SQL(
           and (coalesce(pg.acrescimo1, 0) <> 0 or coalesce(pg.acrescimo2, 0) <> 0)
)SQL";
}

// Payables of goods for stock written off, on the share of the title booked to them.
std::string BaixaCancelamentoPagar() {
    return R"SQL(
        select pg.data as "DATA",
               t.numero_titulo as "DOCUMENTO",
               f.razao_social as "PARCEIRO",
               (select tb.descricao from orbis_fin.tipo_baixa tb where tb.codigo_tipo_baixa = pg.codigo_tipo_baixa)
                 as "DESCRICAO",
               pg.valor_bruto as "VALOR_ORIGINAL",
               dividir(ctp.valor, t.valor) as "PARTICIPACAO",
               round(dividir(pg.valor_bruto * ctp.valor, t.valor), 2) as "VALOR",
               cast(null as varchar(80)) as "OBSERVACAO"
)SQL" + detail::BaixaCancelamentoPagarSource();
}

// What each bank movement carried beyond (or short of) the advance or unidentified credit it became.
std::string AjustesCc() {
    return R"SQL(
        select m.data as "DATA",
               m.documento as "DOCUMENTO",
               cast(null as varchar(120)) as "PARCEIRO",
               case ci.tipo when 'A' then 'Diferença do movimento para o adiantamento de cliente'
                            else 'Diferença do movimento para o crédito não identificado' end as "DESCRICAO",
               m.valor - ci.valor as "VALOR_ORIGINAL",
               1 as "PARTICIPACAO",
               m.valor - ci.valor as "VALOR",
               cast(null as varchar(80)) as "OBSERVACAO"
)SQL" + detail::AjustesCcSource() +
           R"SQL(
           and m.valor <> ci.valor
)SQL";
}

} // namespace

namespace {

// The name of a figure the gross-profit block prints, without its sign. The expense total is named as
// the detail of the expense list names it, also as the net profit's part (TOTAL_DESPESAS).
const char* FigureName(const std::string& field) {
    if (field == "VALOR_TOTAL" || field == "TOTAL_DESPESAS")
        return "Total das despesas";
    const Figure* figure = FigureOf(field);
    return figure ? figure->name : "";
}

// A figure listed by its own rows.
std::optional<FigureDetail> SimpleFigure(const std::string& field) {
    // The stock list's totals, carried into the gross-profit block: the same details over every group.
    const std::pair<const char*, const char*> fromStockList[] = {{"RECEITAS_VENDAS", "VENDA_VALOR"},
                                                                 {"COMPRAS", "COMPRA_VALOR"},
                                                                 {"ESTOQUE_INICIAL", "VALOR_ESTOQUE_INICIAL"},
                                                                 {"ESTOQUE_FINAL", "VALOR_ESTOQUE_FINAL"}};
    for (const auto& [figure, column] : fromStockList)
        if (field == figure) {
            auto rows = StockLineDetail(column, {}, true);
            rows->caption = FigureName(field);
            return rows;
        }
    using Text = std::string (*)();
    const std::pair<const char*, Text> figures[] = {
        {"DEVOLUCAO_VENDAS", DevolucaoVendas},
        {"DEVOLUCAO_COMPRAS", DevolucaoCompras},
        {"DESCONTOS_CONCEDIDOS", DescontosConcedidos},
        {"JUROS_COBRADOS", [] { return JurosRecebimentos() + "        union all\n" + JurosAdiantamentos(); }},
        {"ABATIMENTO_CONCEDIDO", [] { return Abatimentos(false); }},
        {"ABATIMENTO_ACORDO", [] { return Abatimentos(true); }},
        {"DESCONTOS_OBTIDOS", DescontosObtidos},
        {"JUROS_PAGOS", JurosPagos},
        {"BAIXA_CANCELAMENTO", BaixaCancelamento},
        {"BAIXA_CANCELAMENTO_PAGAR", BaixaCancelamentoPagar},
        {"RECEITAS_DIVERSAS", ReceitasDiversas},
        {"AJUSTES_CC", AjustesCc},
    };
    for (const auto& [name, rows] : figures)
        if (field == name)
            return FigureDetail{FigureName(field), rows()};
    if (field == "VALOR_TOTAL" || field == "TOTAL_DESPESAS")
        return ExpenseTotalDetail(FigureName(field), true);
    return std::nullopt;
}

struct Part {
    const char* field;
    int sign;
};

// The figures the report computes from others, each as the figures it adds (+1) or subtracts (-1).
const std::vector<Part>* PartsOf(const std::string& field) {
    static const std::vector<Part> receitaLiquida = {{"RECEITAS_VENDAS", 1}, {"DEVOLUCAO_VENDAS", -1}};
    static const std::vector<Part> cmv = {
        {"ESTOQUE_INICIAL", 1}, {"COMPRAS", 1}, {"DEVOLUCAO_COMPRAS", -1}, {"ESTOQUE_FINAL", -1}};
    static const std::vector<Part> lucroBruto = [] {
        std::vector<Part> parts = receitaLiquida;
        for (Part p : cmv)
            parts.push_back({p.field, -p.sign});
        return parts;
    }();
    static const std::vector<Part> lucroBrutoAtualizado = [] {
        std::vector<Part> parts = lucroBruto;
        const Part adjustments[] = {{"DESCONTOS_CONCEDIDOS", -1}, {"JUROS_COBRADOS", 1},
                                    {"ABATIMENTO_CONCEDIDO", -1}, {"ABATIMENTO_ACORDO", -1},
                                    {"BAIXA_CANCELAMENTO", -1},   {"BAIXA_CANCELAMENTO_PAGAR", 1},
                                    {"DESCONTOS_OBTIDOS", 1},     {"JUROS_PAGOS", -1},
                                    {"RECEITAS_DIVERSAS", 1},     {"AJUSTES_CC", 1}};
        parts.insert(parts.end(), std::begin(adjustments), std::end(adjustments));
        return parts;
    }();
    // The expense total is already signed: credits less debits.
    static const std::vector<Part> lucroLiquido = [] {
        std::vector<Part> parts = lucroBrutoAtualizado;
        parts.push_back({"VALOR_TOTAL", 1});
        return parts;
    }();
    if (field == "RECEITA_LIQUIDA")
        return &receitaLiquida;
    if (field == "CMV")
        return &cmv;
    if (field == "LUCRO_BRUTO")
        return &lucroBruto;
    if (field == "LUCRO_BRUTO_ATUALIZADO")
        return &lucroBrutoAtualizado;
    if (field == "LUCRO_LIQUIDO")
        return &lucroLiquido;
    return nullptr;
}

// A computed figure lists the figures it is made of, one row each: its name with the sign it enters with,
// how many rows its own detail has, its total and its signed contribution. Their rows would run to
// millions on a large database (more than a workbook holds); each opens on its own from this list.
FigureDetail ComputedFigure(const std::string& field, const std::vector<Part>& parts) {
    FigureDetail computed{FigureName(field),
                          {},
                          {{"VALOR_ORIGINAL", "Valor da figura"}, {"PARTICIPACAO", "Sinal"}},
                          {"FIGURA"}};
    for (const Part& part : parts) {
        const FigureDetail rows = *SimpleFigure(part.field);
        const std::string figure = (part.sign > 0 ? "(+) " : "(-) ") + rows.caption;
        const std::string sign = part.sign > 0 ? "" : "-";
        if (!computed.sql.empty())
            computed.sql += "union all\n";
        computed.sql += "select '" + figure + R"SQL(' as "FIGURA",
       cast(count(*) as varchar(20)) || ' linha(s)' as "DESCRICAO",
       coalesce(sum(d."VALOR"), 0) as "VALOR_ORIGINAL",
       )SQL" + sign + R"SQL(1 as "PARTICIPACAO",
       )SQL" + sign + R"SQL(coalesce(sum(d."VALOR"), 0) as "VALOR",
       case when count(*) > count(d."VALOR")
            then 'Inclui linhas fora do total: abra a figura para vê-las' end as "OBSERVACAO"
  from ()SQL" + rows.sql +
                        ") d\n";
        computed.parts.emplace_back(figure, part.field);
    }
    return computed;
}

} // namespace

std::optional<FigureDetail> FigureDetailOf(const std::string& field) {
    if (const std::vector<Part>* parts = PartsOf(field))
        return ComputedFigure(field, *parts);
    return SimpleFigure(field);
}

} // namespace ctb::income_statement
