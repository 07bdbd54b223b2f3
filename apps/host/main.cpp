// ctb-host: stand-in for the ERP host program.
//   ctb-host --batch [--server <server>] [--company <code>]   no window; prints the session facts
//   ctb-host                                                  window mode
#include <QApplication>

#include <iostream>
#include <string>
#include <vector>

#include "batch_mode.h"
#include "erp/erp_database.h"
#include "host_window.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "--batch") {
        args.erase(args.begin());
        return host::RunBatch(args, std::cout, std::cerr);
    }
    QApplication app(argc, argv);
    erp::RegisterSqliteRoutines();
    host::HostWindow window;
    window.show();
    return app.exec();
}
