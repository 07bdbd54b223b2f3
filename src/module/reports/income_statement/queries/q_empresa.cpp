#include "statements.h"

namespace ctb::income_statement::detail {

// The selector's text puts the code in a two-digit number format with a blank where a sign would go:
// "( 01) Name". PostgreSQL's to_char does exactly that; SQLite has no to_char, so its variant builds the
// same text (a minus sign for negative codes, '##' when the code does not fit in two digits).
namespace {

constexpr const char* kPostgreSql = R"SQL(
select codigo_empresa as "CODIGO_EMPRESA",
       '(' || to_char(codigo_empresa, '00') || ') ' || razao_social as "RAZAO_SOCIAL",
       razao_social as "DESCRICAO"
  from orbis_fis.empresa
 where permissao_empresa(codigo_empresa) = 1
 order by codigo_empresa
)SQL";

constexpr const char* kSqlite = R"SQL(
select codigo_empresa as "CODIGO_EMPRESA",
       '(' || case when abs(codigo_empresa) < 100
                   then case when codigo_empresa < 0 then '-' else ' ' end
                        || printf('%02d', abs(codigo_empresa))
                   else ' ##'
              end || ') ' || razao_social as "RAZAO_SOCIAL",
       razao_social as "DESCRICAO"
  from orbis_fis.empresa
 where permissao_empresa(codigo_empresa) = 1
 order by codigo_empresa
)SQL";

} // namespace

db::Dialects QEmpresaSql() {
    return {kPostgreSql, kSqlite};
}

} // namespace ctb::income_statement::detail
