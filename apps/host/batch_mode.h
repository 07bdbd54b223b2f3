#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace host {

// Runs the host without a window: connects, makes a company current, lists the companies the user
// may see. Returns the process exit code.
int RunBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace host
