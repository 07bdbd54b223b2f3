#include "batch_mode.h"

#include <QCoreApplication>
#include <QVariant>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "erp/erp_database.h"
#include "erp_session.h"
#include "host_settings.h"
#include "module_loader.h"

namespace host {

namespace {

struct BatchOptions {
    double company = 1;
    int language = 1;
    bool module = false;
};

int ModuleLanguage() {
    QObject* dispatcher = QCoreApplication::instance()
                              ? QCoreApplication::instance()->findChild<QObject*>("siLangDispatcher_Main")
                              : nullptr;
    return dispatcher ? dispatcher->property("activeLanguage").toInt() : 0;
}

void RunModule(ErpSession& session, const HostSettings& settings, const BatchOptions& options,
               std::ostream& out) {
    ModuleLoader loader;
    loader.Load(ModuleLoader::DefaultPath());
    WriteHandOver(session.connection(), {settings.connection.server, settings.connection.userName,
                                         options.language, options.company});
    loader.DBSync(session.handle());
    out << "Módulo sincronizado; idioma " << ModuleLanguage() << "\n";
    loader.LibExit();
    loader.Unload();
}

} // namespace

int RunBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    HostSettings settings = LoadHostSettings();
    BatchOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        bool hasValue = i + 1 < args.size();
        if (args[i] == "--server" && hasValue)
            settings.connection.server = args[++i];
        else if (args[i] == "--company" && hasValue)
            options.company = std::strtod(args[++i].c_str(), nullptr);
        else if (args[i] == "--language" && hasValue)
            options.language = std::atoi(args[++i].c_str());
        else if (args[i] == "--module")
            options.module = true;
        else {
            err << "ctb-host: unknown option " << args[i] << "\n";
            return 2;
        }
    }
    if (settings.connection.server.empty()) {
        err << "ctb-host: no database server (set CTB_SERVER or pass --server)\n";
        return 2;
    }
    try {
        erp::RegisterSqliteRoutines();
        ErpSession session(settings);
        session.SetCurrentCompany(options.company);
        out << "Usuário do banco: " << session.UserName() << "\n";
        out << "Empresa atual: " << session.CurrentCompany() << "\n";
        out << "Empresas visíveis:\n";
        for (const Company& c : session.VisibleCompanies()) {
            char code[16];
            std::snprintf(code, sizeof code, "%3.0f", c.code);
            out << "  " << code << "  " << c.name << "\n";
        }
        if (options.module)
            RunModule(session, settings, options, out);
    } catch (const std::exception& e) {
        err << "ctb-host: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

} // namespace host
