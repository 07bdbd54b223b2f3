#pragma once

#include <string>

#include "ctb003/unattended_run.h"
#include "platform/db/session.h"

namespace host {

// Loads the report module and calls its exports in the order the module requires: load, hand-over +
// DBSync, reports, LibExit, unload.
class ModuleLoader {
public:
    ModuleLoader() = default;
    ~ModuleLoader();
    ModuleLoader(const ModuleLoader&) = delete;
    ModuleLoader& operator=(const ModuleLoader&) = delete;

    // Throws std::runtime_error when the library or one of its exports cannot be found.
    void Load(const std::string& path);
    bool Loaded() const { return library_ != nullptr; }
    void DBSync(db::Handle handle);
    void OpenIncomeStatement(bool modal);
    // The unattended PDF run; returns the module's code, with `message` (for the user) and `technical`
    // (the raw text, for the log) set on failure.
    // The rows behind one figure into the workbook named by the request.
    int WriteFigureDetail(const CTB003_PedidoPDF& request, const std::string& figure, std::string& message,
                          std::string& technical);
    int WriteIncomeStatementPdf(const CTB003_PedidoPDF& request, CTB003_ResultadoPDF& result,
                                std::string& message, std::string& technical);
    // The same run held against an earlier period (`comparar`: CTB003_COMPARAR_..., or none), with the
    // chart of its main results when `chart` asks for it.
    int WriteComparedIncomeStatement(const CTB003_PedidoPDF& request, int comparar, bool chart,
                                     CTB003_ResultadoPDF& result, std::string& message,
                                     std::string& technical);
    // The same run laid out month by month or quarter by quarter (`columns`: CTB003_COLUNAS_...), each
    // figure beside its share of net revenue when `vertical` asks for it.
    int WritePeriodIncomeStatement(const CTB003_PedidoPDF& request, int comparar, bool chart, int columns,
                                   bool vertical, CTB003_ResultadoPDF& result, std::string& message,
                                   std::string& technical);
    void LibExit();
    // Unloads; without LibExit first the module reports its error while unloading.
    void Unload();

    // Where the host looks for the module: CTB_MODULE, else the installation's library folder seen from
    // the program's (../lib/libctb003.so.1 in the build tree).
    static std::string DefaultPath();

private:
    using Export = CTB003_EntradaHost;
    void* library_ = nullptr;
    Export dbSync_ = nullptr;
    Export report_ = nullptr;
    Export libExit_ = nullptr;
    CTB003_GerarPDF gerarPdf_ = nullptr;
    CTB003_DetalharFigura detalharFigura_ = nullptr;
    CTB003_GerarComparativo gerarComparativo_ = nullptr;
    CTB003_GerarPorPeriodo gerarPorPeriodo_ = nullptr;
    bool exited_ = false;
};

struct HandOver {
    std::string serverName;
    std::string userName;
    int language = 1;
    double defaultCompany = 1;
};

// Writes the hand-over rows in the host's own connection (the password is not handed over: the
// module works on the host's connection and takes its own from its settings if ever needed).
void WriteHandOver(db::Connection& connection, const HandOver& handOver);

} // namespace host
