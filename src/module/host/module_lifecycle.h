#pragma once

#include <cstdint>
#include <functional>

#include <string>

#include "ctb003/unattended_run.h"
#include "platform/db/session.h"

namespace report_windows {
struct RunClocks;
} // namespace report_windows

namespace module {

// Load-time start-up: component pack, module-wide objects in their order, date format.
void StartUp();
// Load-time start-up as the library's load runs it: a failure shows no window inside the host's load;
// it goes to the log and is kept, and DBSync reports it.
void StartUpAtLoad();
// Body of the DBSync export.
void SyncWithHost(db::Handle handle);
// Body of the report export; `modal` is the low byte of the flag argument. The window compares the
// system's clocks, or the ones given.
void OpenIncomeStatement(bool modal);
void OpenIncomeStatement(bool modal, const report_windows::RunClocks& clocks);
// Hears each step of an unattended run (UTF-8 text) and, while a step lasts, again now and then;
// returns true to stop the run.
using StepListener = std::function<bool(const char* step)>;
// Body of the figure detail export: the window's checks, then the rows of one figure into a workbook.
int WriteFigureDetail(const struct CTB003_PedidoPDF& pedido, const std::string& figure, std::string& message,
                      std::string& technical);
// Body of the unattended PDF export: the same window and run, never shown; errors come back as the
// user's message and, for the log, the raw text behind it. A run the listener stopped returns
// CTB003_INTERROMPIDO and writes nothing. `comparar` is the "Comparar com" choice, `chart` the
// "Incluir gráfico" box, `colunas` the "Colunas por período" choice (CTB003_COLUNAS_...) and `vertical`
// the "Análise vertical" box.
int WriteIncomeStatementPdf(const struct CTB003_PedidoPDF& pedido, struct CTB003_ResultadoPDF* resultado,
                            std::string& message, std::string& technical, const StepListener& listener = {},
                            int comparar = 0, bool chart = false, int colunas = 0, bool vertical = false);
// Body of the LibExit export.
void Finish();
// Unload without LibExit: reports the pack's error and frees what is left so the host survives.
void UnloadCheck();

// The language taken from a LANGUAGE value: 1 when absent or not an integer.
int LanguageFromParam(const char* text, bool present);

} // namespace module
