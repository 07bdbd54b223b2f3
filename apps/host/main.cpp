// ctb-host: stand-in for the ERP host program.
//   ctb-host --batch [--server <server>] [--company <code>] [--language <n>] [--module]
//       no window: prints the session facts; --module loads the report module, hands over the
//       connection and language, and unloads it again
//   ctb-host                                                  window mode
#include <QApplication>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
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
        // Batch runs need no display; the module's windows stay off screen.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        if (!std::getenv("XDG_RUNTIME_DIR")) {
            // Qt wants a private runtime folder; scripts and services often run without one.
            std::string dir = "/tmp/ctb-runtime-" + std::to_string(getuid());
            mkdir(dir.c_str(), 0700);
            setenv("XDG_RUNTIME_DIR", dir.c_str(), 0);
        }
        QApplication app(argc, argv);
        return host::RunBatch(args, std::cout, std::cerr);
    }
    QApplication app(argc, argv);
    erp::RegisterSqliteRoutines();
    host::HostWindow window;
    window.show();
    return app.exec();
}
