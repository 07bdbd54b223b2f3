// The three entry points of the module and its load/unload hooks. Nothing else is exported.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "module_lifecycle.h"

#if defined(__i386__)
// On 32-bit x86 the first three arguments travel in EAX, EDX and ECX instead of on the stack, so
// the host must declare these entry points the same way. On other targets the macro is empty and
// the platform's usual convention applies.
#define CTB_REGISTER_CALL __attribute__((regparm(3)))
#else
#define CTB_REGISTER_CALL
#endif
// Only the entry points marked with this macro take the register convention; the PDF functions
// below spell out their export without it and are plain C calls.
#define CTB_EXPORT extern "C" __attribute__((visibility("default"))) CTB_REGISTER_CALL

// Errors propagate to the host unchanged: the host is the caller that decides what to do with them.
CTB_EXPORT void DBSync(void* /*ignored*/, void* handle, void* /*ignored*/) {
    module::SyncWithHost(reinterpret_cast<std::uintptr_t>(handle));
}

CTB_EXPORT void Ex_F_RDemonstrativoResultadoExercicio(void* /*ignored*/, void* flag, void* /*unused*/) {
    // Only the low byte decides whether the window is modal: 0x101 reads as true, 0x100 as false.
    module::OpenIncomeStatement((reinterpret_cast<std::uintptr_t>(flag) & 0xFF) != 0);
}

// Unattended runs for the host's scheduled reports (a C interface of its own, see unattended_run.h).
namespace {

// `size` counts the whole buffer, terminator included. A null or zero-sized buffer means the host
// doesn't want that text.
void CopyOut(const std::string& text, char* buffer, unsigned size) {
    if (!buffer || size == 0)
        return;
    // The zero size has to be ruled out above, or `size - 1` would wrap around. For example,
    // "ação" is 6 bytes in UTF-8; with a size of 5, n starts at 4, inside the "ã", steps back to
    // 3, and "aç" is copied.
    std::size_t n = std::min<std::size_t>(text.size(), size - 1);
    // A text cut short ends on a whole character, never inside a UTF-8 sequence.
    if (n < text.size())
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
            --n;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

// The defaults stand for the plain report, so an entry point with fewer options passes nothing for
// the rest.
int WritePdf(const CTB003_PedidoPDF* pedido, CTB003_ResultadoPDF* resultado, char* mensagem, unsigned tamanho,
             char* mensagemTecnica, unsigned tamanhoTecnica, CTB003_Progresso progresso, void* contexto,
             int comparar = CTB003_COMPARAR_NENHUM, int incluirGrafico = 0,
             int colunas = CTB003_COLUNAS_NENHUMA, int analiseVertical = 0) {
    std::string message, technical;
    // Stays the result of every refusal and exception below; only a call that returns replaces it.
    int code = CTB003_ERRO;
    try {
        // Left empty when the host gives no callback, which the export tests before it reports
        // steps. A callback's zero becomes false.
        module::StepListener listener;
        if (progresso)
            listener = [progresso, contexto](const char* step) { return progresso(step, contexto) != 0; };
        // The null test comes first because the last branch dereferences the request. Unknown
        // option values are refused here, since further down they would silently count as "none".
        if (!pedido)
            message = "Pedido vazio";
        else if (comparar < CTB003_COMPARAR_NENHUM || comparar > CTB003_COMPARAR_ANO_ANTERIOR)
            message = "Comparação desconhecida: use 0 (nenhuma), 1 (período anterior) ou 2 (mesmo período do "
                      "ano anterior).";
        else if (incluirGrafico != 0 && incluirGrafico != 1)
            message = "Inclusão do gráfico desconhecida: use 0 (sem gráfico) ou 1 (com o gráfico).";
        else if (colunas < CTB003_COLUNAS_NENHUMA || colunas > CTB003_COLUNAS_TRIMESTRAL)
            message = "Colunas por período desconhecidas: use 0 (nenhuma), 1 (mensal) ou 2 (trimestral).";
        else if (analiseVertical != 0 && analiseVertical != 1)
            message = "Análise vertical desconhecida: use 0 (sem a análise) ou 1 (com a análise).";
        else
            code = module::WriteIncomeStatementPdf(*pedido, resultado, message, technical, listener, comparar,
                                                   incluirGrafico == 1, colunas, analiseVertical == 1);
    } catch (...) {
        // The export turns its own run's errors into codes; this catches what is thrown outside
        // that, as no exception may reach a C caller.
        message = "Erro desconhecido";
    }
    // Copied on every outcome, so a successful run overwrites old texts in the host's buffers with
    // empty ones.
    CopyOut(message, mensagem, tamanho);
    CopyOut(technical, mensagemTecnica, tamanhoTecnica);
    return code;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int
Ex_RDemonstrativoResultadoExercicioPDF(const CTB003_PedidoPDF* pedido, CTB003_ResultadoPDF* resultado,
                                       char* mensagem, unsigned tamanho, char* mensagemTecnica,
                                       unsigned tamanhoTecnica) {
    return WritePdf(pedido, resultado, mensagem, tamanho, mensagemTecnica, tamanhoTecnica, nullptr, nullptr);
}

// A function of its own rather than a field added to the request: hosts built against the first
// interface pass the old struct and keep working unchanged.
extern "C" __attribute__((visibility("default"))) int Ex_RDemonstrativoResultadoExercicioPDFProgresso(
    const CTB003_PedidoPDF* pedido, CTB003_ResultadoPDF* resultado, char* mensagem, unsigned tamanho,
    char* mensagemTecnica, unsigned tamanhoTecnica, CTB003_Progresso progresso, void* contexto) {
    return WritePdf(pedido, resultado, mensagem, tamanho, mensagemTecnica, tamanhoTecnica, progresso,
                    contexto);
}

// Beside the others, which stay as they are: a host built against them passes their structs unchanged.
extern "C" __attribute__((visibility("default"))) int Ex_RDemonstrativoResultadoExercicioComparativo(
    const CTB003_PedidoComparativo* pedido, CTB003_ResultadoPDF* resultado, char* mensagem, unsigned tamanho,
    char* mensagemTecnica, unsigned tamanhoTecnica, CTB003_Progresso progresso, void* contexto) {
    // A null request must stay null, not become the address of a member, so that it is answered
    // with "Pedido vazio"; the options then fall back to 0, which passes as "none".
    return WritePdf(pedido ? &pedido->pedido : nullptr, resultado, mensagem, tamanho, mensagemTecnica,
                    tamanhoTecnica, progresso, contexto, pedido ? pedido->comparar : 0,
                    pedido ? pedido->incluirGrafico : 0);
}

extern "C" __attribute__((visibility("default"))) int Ex_RDemonstrativoResultadoExercicioPorPeriodo(
    const CTB003_PedidoPorPeriodo* pedido, CTB003_ResultadoPDF* resultado, char* mensagem, unsigned tamanho,
    char* mensagemTecnica, unsigned tamanhoTecnica, CTB003_Progresso progresso, void* contexto) {
    return WritePdf(pedido ? &pedido->comparativo.pedido : nullptr, resultado, mensagem, tamanho,
                    mensagemTecnica, tamanhoTecnica, progresso, contexto,
                    pedido ? pedido->comparativo.comparar : 0,
                    pedido ? pedido->comparativo.incluirGrafico : 0, pedido ? pedido->colunas : 0,
                    pedido ? pedido->analiseVertical : 0);
}

extern "C" __attribute__((visibility("default"))) int
Ex_RDemonstrativoResultadoExercicioDetalhe(const CTB003_PedidoPDF* pedido, const char* figura, char* mensagem,
                                           unsigned tamanho, char* mensagemTecnica, unsigned tamanhoTecnica) {
    std::string message, technical;
    int code = CTB003_ERRO;
    try {
        // `figura` becomes a std::string in the call, which a null pointer may not do.
        if (!pedido || !figura)
            message = "Pedido vazio";
        else
            code = module::WriteFigureDetail(*pedido, figura, message, technical);
    } catch (...) {
        message = "Erro desconhecido";
    }
    CopyOut(message, mensagem, tamanho);
    CopyOut(technical, mensagemTecnica, tamanhoTecnica);
    return code;
}

// To be called before the library is unloaded; otherwise the unload hook prints the pack's message
// and does this work itself. A later DBSync starts the module again if it is still in memory.
CTB_EXPORT void LibExit(void* /*unused*/, void* /*unused*/, void* /*unused*/) {
    module::Finish();
}

namespace {

__attribute__((constructor)) void ModuleLoaded() {
    // Runs while the library is being loaded, before the host can call anything. A start-up
    // failure is kept as text and raised by DBSync, not thrown through the loader.
    module::StartUpAtLoad();
}
__attribute__((destructor)) void ModuleUnloaded() {
    module::UnloadCheck();
}

} // namespace
