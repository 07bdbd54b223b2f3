#pragma once

#include <cstdint>
#include <functional>

#include <string>

#include "platform/db/session.h"
#include "unattended_run.h"

namespace module {

// Load-time start-up: component pack, module-wide objects in their order, date format.
void StartUp();
// Body of the DBSync export.
void SyncWithHost(db::Handle handle);
// Body of the report export; `modal` is the low byte of the flag argument.
void OpenIncomeStatement(bool modal);
// Body of the unattended PDF export: the same window and run, never shown; errors come back as the
// user's message and, for the log, the raw text behind it.
int WriteIncomeStatementPdf(const struct CTB003_PedidoPDF& pedido, struct CTB003_ResultadoPDF* resultado,
                            std::string& message, std::string& technical);
// Body of the LibExit export.
void Finish();
// Unload without LibExit: reports the pack's error and frees what is left so the host survives.
void UnloadCheck();

// The language taken from a LANGUAGE value: 1 when absent or not an integer.
int LanguageFromParam(const char* text, bool present);

} // namespace module
