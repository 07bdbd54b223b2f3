/*
 * Opens the report module as a shared library at run time and reaches it through function pointers
 * looked up by name, so the host needs no link-time dependency on it. Load fills those pointers,
 * the calls in between go through them, and LibExit followed by Unload ends the module's life; the
 * destructor makes up whichever of these two is still outstanding. The unattended runs share one
 * helper that turns C text buffers into strings. WriteHandOver works apart from the loader, on the
 * host's own database connection, and its rows belong before DBSync.
 */
#include "module_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>

namespace host {

namespace {

// Calls an export that writes the user's message and the technical text into buffers of the caller.
int WithMessages(std::string& message, std::string& technical,
                 const std::function<int(char* text, unsigned size, char* raw, unsigned rawSize)>& call) {
    // Zeroed buffers mean that an export which writes nothing leaves both strings empty rather
    // than filled with stack contents.
    char text[2048] = {};
    char raw[2048] = {};
    const int code = call(text, sizeof text, raw, sizeof raw);
    // Both strings are replaced whatever the code says, so text from an earlier run does not
    // survive a success.
    message = text;
    technical = raw;
    return code;
}

} // namespace

ModuleLoader::~ModuleLoader() {
    if (library_) {
        // The flag keeps LibExit from running twice when the caller has already called it; after a
        // failed Load library_ is null and nothing happens here.
        if (!exited_)
            LibExit();
        Unload();
    }
}

void ModuleLoader::Load(const std::string& path) {
    // RTLD_NOW resolves the module's undefined functions here, so a missing dependency fails the
    // load instead of a later report. RTLD_LOCAL keeps its symbols out of the lookup for libraries
    // loaded afterwards.
    library_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library_)
        throw std::runtime_error(std::string("Cannot load the report module: ") + dlerror());
    dbSync_ = reinterpret_cast<Export>(dlsym(library_, "DBSync"));
    report_ = reinterpret_cast<Export>(dlsym(library_, "Ex_F_RDemonstrativoResultadoExercicio"));
    libExit_ = reinterpret_cast<Export>(dlsym(library_, "LibExit"));
    gerarPdf_ = reinterpret_cast<CTB003_GerarPDF>(dlsym(library_, "Ex_RDemonstrativoResultadoExercicioPDF"));
    detalharFigura_ = reinterpret_cast<CTB003_DetalharFigura>(
        dlsym(library_, "Ex_RDemonstrativoResultadoExercicioDetalhe"));
    gerarComparativo_ = reinterpret_cast<CTB003_GerarComparativo>(
        dlsym(library_, "Ex_RDemonstrativoResultadoExercicioComparativo"));
    gerarPorPeriodo_ = reinterpret_cast<CTB003_GerarPorPeriodo>(
        dlsym(library_, "Ex_RDemonstrativoResultadoExercicioPorPeriodo"));
    // Reset so that an object loaded again after LibExit owes the new load its own LibExit.
    exited_ = false;
    // Only these three exports are mandatory. The others may stay null, and the methods that use
    // them then answer with a message and CTB003_ERRO.
    if (!dbSync_ || !report_ || !libExit_) {
        dlclose(library_);
        library_ = nullptr;
        throw std::runtime_error("The report module lacks one of its entry points");
    }
}

void ModuleLoader::DBSync(db::Handle handle) {
    dbSync_(nullptr, reinterpret_cast<void*>(handle), nullptr);
}

void ModuleLoader::OpenIncomeStatement(bool modal) {
    // The flag itself travels in the pointer argument, as the value 1 or 0, not as the address of
    // a flag.
    report_(nullptr, reinterpret_cast<void*>(static_cast<std::uintptr_t>(modal ? 1 : 0)), nullptr);
}

int ModuleLoader::WriteIncomeStatementPdf(const CTB003_PedidoPDF& request, CTB003_ResultadoPDF& result,
                                          std::string& message, std::string& technical) {
    if (!gerarPdf_) {
        message = "This report module has no unattended runs";
        return CTB003_ERRO;
    }
    // The lambda can capture by reference because WithMessages runs it before returning.
    return WithMessages(message, technical, [&](char* text, unsigned size, char* raw, unsigned rawSize) {
        return gerarPdf_(&request, &result, text, size, raw, rawSize);
    });
}

int ModuleLoader::WriteComparedIncomeStatement(const CTB003_PedidoPDF& request, int comparar, bool chart,
                                               CTB003_ResultadoPDF& result, std::string& message,
                                               std::string& technical) {
    if (!gerarComparativo_) {
        message = "This report module cannot compare periods";
        return CTB003_ERRO;
    }
    const CTB003_PedidoComparativo compared{request, comparar, chart ? 1 : 0};
    return WithMessages(message, technical, [&](char* text, unsigned size, char* raw, unsigned rawSize) {
        return gerarComparativo_(&compared, &result, text, size, raw, rawSize, nullptr, nullptr);
    });
}

int ModuleLoader::WritePeriodIncomeStatement(const CTB003_PedidoPDF& request, int comparar, bool chart,
                                             int columns, bool vertical, CTB003_ResultadoPDF& result,
                                             std::string& message, std::string& technical) {
    if (!gerarPorPeriodo_) {
        message = "This report module cannot lay a period out by month or quarter";
        return CTB003_ERRO;
    }
    // The inner braces fill the nested comparison request, the outer ones add the layout: comparar
    // 0 with chart and vertical set gives {{request, 0, 1}, columns, 1}.
    const CTB003_PedidoPorPeriodo byPeriod{{request, comparar, chart ? 1 : 0}, columns, vertical ? 1 : 0};
    return WithMessages(message, technical, [&](char* text, unsigned size, char* raw, unsigned rawSize) {
        return gerarPorPeriodo_(&byPeriod, &result, text, size, raw, rawSize, nullptr, nullptr);
    });
}

int ModuleLoader::WriteFigureDetail(const CTB003_PedidoPDF& request, const std::string& figure,
                                    std::string& message, std::string& technical) {
    if (!detalharFigura_) {
        message = "This report module cannot explain a figure";
        return CTB003_ERRO;
    }
    return WithMessages(message, technical, [&](char* text, unsigned size, char* raw, unsigned rawSize) {
        return detalharFigura_(&request, figure.c_str(), text, size, raw, rawSize);
    });
}

void ModuleLoader::LibExit() {
    libExit_(nullptr, nullptr, nullptr);
    exited_ = true;
}

void ModuleLoader::Unload() {
    if (library_)
        dlclose(library_);
    library_ = nullptr;
    dbSync_ = report_ = libExit_ = nullptr;
    gerarPdf_ = nullptr;
    detalharFigura_ = nullptr;
}

std::string ModuleLoader::DefaultPath() {
    // A variable that is set but empty counts as unset.
    if (const char* p = std::getenv("CTB_MODULE"); p && *p)
        return p;
    // The link names the running executable, so the result does not depend on the working
    // directory. From /opt/app/bin/host, ../lib/libctb003.so.1 becomes
    // /opt/app/lib/libctb003.so.1; the dots are folded as text, without checking that the file
    // exists.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
    return (exe.parent_path() / CTB_MODULE_FROM_BINDIR).lexically_normal().string();
}

void WriteHandOver(db::Connection& connection, const HandOver& h) {
    // The company goes through an integer because to_string on a double would write 1 as 1.000000.
    const std::pair<std::string, std::string> rows[] = {
        {"SERVER NAME", h.serverName},
        {"USER NAME", h.userName},
        {"LANGUAGE", std::to_string(h.language)},
        {"DEFAULT COMPANY", std::to_string(static_cast<long long>(h.defaultCompany))},
    };
    int position = 0;
    // Names get the *BDE* prefix and positions count from 1, so the first row is *BDE*SERVER NAME
    // with n_value 1 and the last *BDE*DEFAULT COMPANY with 4.
    for (const auto& [name, value] : rows)
        connection.Execute("insert into orbis.orbis_session (name, c_value, n_value) values (:n, :v, :p)",
                           {db::Value("*BDE*" + name), db::Value(value), db::Value(++position)});
}

} // namespace host
