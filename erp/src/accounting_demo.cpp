/*
 * Supplies a batch of accounting lines built to be refused and the statement that posts it on
 * either engine. The loader only inserts the lines; nothing is checked until a caller runs the
 * statement with company 1 and batch 1 bound to it.
 */
#include "erp/erp_database.h"
#include "platform/db/value.h"

namespace erp {

// Both texts name the same two parameters, so a caller binds one list whichever engine is
// connected.
db::Dialects PostBatchStatement() {
    // A procedure on the server (it commits what it keeps before it fails); a function on SQLite.
    return {"call orbis_fis.pkg_contabilizacao_contabiliza_lote(:empresa, :lote)",
            "select pkg_contabilizacao_contabiliza_lote(:empresa, :lote) from dual"};
}

// Company, batch and sequence numbers are fixed and earlier rows are not deleted, so a second call
// inserts the same numbers again. No transaction is opened here; that is left to the caller.
void LoadAccountingDemo(db::Connection& admin) {
    struct Line {
        int sequencia;
        int hour;
        const char* especie;
        const char* documento;
        // Accounts are held as ready-made values and bound unchanged.
        db::Value debito;
        db::Value credito;
        double valor;
        const char* historico;
    };
    // Batch 1 of company 1 has a line of each common fault; posting it always fails.
    const Line lines[] = {
        {1, 9, "NOTA FISCAL DE ENTRADA", "NF 4521", db::Value(57.0), db::Value(1067.0), 1530.40,
         "Compra de mercadorias para revenda, fornecedor Atacado Central"},
        {2, 10, "DUPLICATA A PAGAR", "DP 4521/1", db::Value(9999.0), db::Value(57.0), 765.20,
         "Provisão da primeira parcela da nota fiscal 4521 do fornecedor Atacado Central Ltda., com "
         "vencimento em trinta dias, conforme condição de pagamento negociada pelo departamento de compras "
         "e registrada no pedido de compra 8812; o valor inclui frete rateado e seguro, e a conta de débito "
         "informada pelo usuário não existe no plano de contas da empresa, por isso o lançamento não pode "
         "ser contabilizado até que a conta seja corrigida no cadastro da operação fiscal."},
        {3, 11, "RECIBO", "RC 77", db::Value(300.0), db::Value(300.0), 0.0, ""},
    };
    // Key and time derive from the line: sequence 2 with hour 10 gives key 1002 and 6 May 2024,
    // 10:15:00.
    for (const Line& l : lines)
        admin.Execute(
            "insert into orbis_fis.lote_contabil (codigo_empresa, lote, sequencia, data, chave, especie, "
            "documento, conta_debito, conta_credito, valor, historico) "
            "values (1, 1, :seq, :data, :chave, :especie, :documento, :debito, :credito, :valor, "
            ":historico)",
            {db::Value(l.sequencia), db::Value(db::EncodeDateTime(2024, 5, 6, l.hour, 15, 0)),
             db::Value(1000 + l.sequencia), db::Value(l.especie), db::Value(l.documento), l.debito, l.credito,
             db::Value(l.valor), db::Value(l.historico)});
}

} // namespace erp
