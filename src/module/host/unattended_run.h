#pragma once

// Unattended runs of the income statement, for the host's scheduled reports: the report of one company
// and period written straight into a PDF file, with no window shown and no dialog. Plain C so that any
// host can call it.
#ifdef __cplusplus
extern "C" {
#endif

struct CTB003_PedidoPDF {
    double codigoEmpresa;
    double dataInicial; // days since 1899-12-30
    double dataFinal;
    int listarObjetoCusto;  // 1: expenses broken down by cost object
    const char* arquivoPdf; // UTF-8 path of the file to write
};

struct CTB003_ResultadoPDF {
    double receitaLiquida;
    double cmv;
    double lucroBruto;
    double lucroBrutoAtualizado;
    double totalDespesas;
    double lucroLiquido;
    double percSobreFaturamento;
    int paginas;
};

// Return codes; on anything but OK `mensagem` (if given) receives the reason as the user should read it,
// truncated to `tamanho`, and `mensagemTecnica` (if given) the raw text behind it, for the host's log.
enum { CTB003_OK = 0, CTB003_SEM_DADOS = 1, CTB003_ERRO = 2 };

typedef int (*CTB003_GerarPDF)(const struct CTB003_PedidoPDF* pedido, struct CTB003_ResultadoPDF* resultado,
                               char* mensagem, unsigned tamanho, char* mensagemTecnica,
                               unsigned tamanhoTecnica);

#ifdef __cplusplus
}
#endif
