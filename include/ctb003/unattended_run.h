#ifndef CTB003_UNATTENDED_RUN_H
#define CTB003_UNATTENDED_RUN_H

/*
 * The report module's interface for ERP host programs, in plain C so that any host can use it.
 *
 * Loading: the host opens the module with dlopen("libctb003.so.1", RTLD_NOW) (the pkg-config file
 * "ctb003" names its installed path in its "module" variable) and looks each entry point up with dlsym
 * by the name given below. Loading starts the module's toolkit application unless the host already has
 * one, so a host without a display sets QT_QPA_PLATFORM=offscreen first. Every call is made on the
 * thread that loaded the module.
 *
 * The session: the module works on the host's own ERP database connection, which the host opened
 * through the database layer the two share (libctbdb.so, installed beside the module). The host writes
 * its hand-over rows ("*BDE*SERVER NAME", "*BDE*USER NAME", "*BDE*LANGUAGE", "*BDE*DEFAULT COMPANY")
 * into orbis.orbis_session, then calls DBSync with its session's handle; again whenever its session
 * changes. Before dlclose the host calls LibExit, which closes the module's windows and datasets.
 *
 * The host's entry points, each of the type CTB003_EntradaHost (on 32-bit x86, arguments in registers:
 * regparm(3)); the first and last arguments are not read:
 *   DBSync                                 the second argument is the session's handle, as a pointer
 *   Ex_F_RDemonstrativoResultadoExercicio  opens the report window: modal when the second argument's
 *                                          lowest byte is nonzero (the value itself, not what it points
 *                                          to), else modeless
 *   LibExit                                ends the module's work before it is unloaded
 * and the unattended runs below, which show no window and no dialog.
 */
#if defined(__i386__)
typedef void(__attribute__((regparm(3))) * CTB003_EntradaHost)(void* naoLido, void* argumento,
                                                               void* naoLido2);
#else
typedef void (*CTB003_EntradaHost)(void* naoLido, void* argumento, void* naoLido2);
#endif

// Unattended runs of the income statement, for the host's scheduled reports: the report of one company
// and period written straight into a PDF file, with no window shown and no dialog.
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
// INTERROMPIDO: the progress callback asked to stop; no file was written (an existing one is left as it
// was) and `resultado` is not filled.
enum { CTB003_OK = 0, CTB003_SEM_DADOS = 1, CTB003_ERRO = 2, CTB003_INTERROMPIDO = 3 };

// Ex_RDemonstrativoResultadoExercicioPDF
typedef int (*CTB003_GerarPDF)(const struct CTB003_PedidoPDF* pedido, struct CTB003_ResultadoPDF* resultado,
                               char* mensagem, unsigned tamanho, char* mensagemTecnica,
                               unsigned tamanhoTecnica);

// Progress of an unattended run, called on the thread that called the export: once as each step begins
// (`etapa`, UTF-8: "Estoque, compras e vendas", "Despesas", "Lucro bruto", "Lucro líquido", "Montando o
// relatório") and again every few tenths of a second while a step that waits for the database lasts.
// Returns nonzero to stop the run: the statement running is cancelled in the database and the export
// returns CTB003_INTERROMPIDO. The producing of the report itself, once begun, is not stopped.
typedef int (*CTB003_Progresso)(const char* etapa, void* contexto);

// Ex_RDemonstrativoResultadoExercicioPDFProgresso: the same export with an optional progress callback
// (null: none) and a context handed back to it unchanged.
typedef int (*CTB003_GerarPDFComProgresso)(const struct CTB003_PedidoPDF* pedido,
                                           struct CTB003_ResultadoPDF* resultado, char* mensagem,
                                           unsigned tamanho, char* mensagemTecnica, unsigned tamanhoTecnica,
                                           CTB003_Progresso progresso, void* contexto);

// The rows behind one figure of the summary block ("DESCONTOS_CONCEDIDOS", ...) for the request's
// company and period, written to the workbook named by arquivoPdf (an .xlsx path), for an accountant's
// audit file: Ex_RDemonstrativoResultadoExercicioDetalhe. The same return codes and messages; a figure
// without a detail is an error.
typedef int (*CTB003_DetalharFigura)(const struct CTB003_PedidoPDF* pedido, const char* figura,
                                     char* mensagem, unsigned tamanho, char* mensagemTecnica,
                                     unsigned tamanhoTecnica);

// The same run held against an earlier period (Ex_RDemonstrativoResultadoExercicioComparativo): the
// report and its workbook gain the comparison ("Comparativo"), with the optional progress callback.
// `comparar`: one of the values below; any other is an error. `incluirGrafico` 1 adds the chart of the
// main results (the report's last page, or the workbook's sheet "Gráfico"); 0 leaves it out; any other
// value is an error.
enum { CTB003_COMPARAR_NENHUM = 0, CTB003_COMPARAR_PERIODO_ANTERIOR = 1, CTB003_COMPARAR_ANO_ANTERIOR = 2 };
struct CTB003_PedidoComparativo {
    struct CTB003_PedidoPDF pedido;
    int comparar;
    int incluirGrafico;
};
typedef int (*CTB003_GerarComparativo)(const struct CTB003_PedidoComparativo* pedido,
                                       struct CTB003_ResultadoPDF* resultado, char* mensagem,
                                       unsigned tamanho, char* mensagemTecnica, unsigned tamanhoTecnica,
                                       CTB003_Progresso progresso, void* contexto);

// The same run also laid out month by month or quarter by quarter beside its total
// (Ex_RDemonstrativoResultadoExercicioPorPeriodo): the report gains the block "Demonstrativo por período"
// and the workbook the sheet "Por período". `colunas`: one of the values below (a period of more than 24
// columns is refused with the message); `analiseVertical` 1 prints each figure of the comparison and
// period blocks beside its share of net revenue ("AV %"), 0 does not; any other value is an error.
enum { CTB003_COLUNAS_NENHUMA = 0, CTB003_COLUNAS_MENSAL = 1, CTB003_COLUNAS_TRIMESTRAL = 2 };
struct CTB003_PedidoPorPeriodo {
    struct CTB003_PedidoComparativo comparativo;
    int colunas;
    int analiseVertical;
};
typedef int (*CTB003_GerarPorPeriodo)(const struct CTB003_PedidoPorPeriodo* pedido,
                                      struct CTB003_ResultadoPDF* resultado, char* mensagem, unsigned tamanho,
                                      char* mensagemTecnica, unsigned tamanhoTecnica,
                                      CTB003_Progresso progresso, void* contexto);

#ifdef __cplusplus
}
#endif

#endif /* CTB003_UNATTENDED_RUN_H */
