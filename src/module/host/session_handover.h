#pragma once

#include <string>

namespace module {

// Reads the host's hand-over rows (names beginning with "*BDE*") through the alias Data_Base, deletes
// them, and returns them as "name=value" lines each ended by CR LF.
std::string LerParametrosSessao();

} // namespace module
