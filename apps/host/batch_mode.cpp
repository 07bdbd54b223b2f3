#include "batch_mode.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QVariant>

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>

#include "erp/erp_database.h"
#include "erp_session.h"
#include "host_settings.h"
#include "module_loader.h"
#include "platform/db/value.h"
#include "platform/format/float_format.h"
#include "platform/text/plain_number.h"

namespace host {

namespace {

struct BatchOptions {
    double company = 1;
    int language = 1;
    bool module = false;
    std::string pdf;
    std::string from;
    std::string to;
    bool costObjects = false;
    std::string explain; // a figure whose rows go to the --report workbook instead of the report
};

int ModuleLanguage() {
    QObject* dispatcher = QCoreApplication::instance()
                              ? QCoreApplication::instance()->findChild<QObject*>("siLangDispatcher_Main")
                              : nullptr;
    return dispatcher ? dispatcher->property("activeLanguage").toInt() : 0;
}

bool IsDate(const std::string& text) {
    return QDate::fromString(QString::fromStdString(text), "yyyy-MM-dd").isValid();
}

double ParseDate(const std::string& text) {
    QDate d = QDate::fromString(QString::fromStdString(text), "yyyy-MM-dd");
    if (!d.isValid())
        throw std::runtime_error("invalid date '" + text + "' (expected YYYY-MM-DD)");
    return db::EncodeDateTime(d.year(), d.month(), d.day()).days;
}

std::string Money(double v) {
    return format::FormatFloat(u"##,#0.00", v).toStdString();
}

int RunModule(ErpSession& session, const HostSettings& settings, const BatchOptions& options,
              std::ostream& out, std::ostream& err) {
    ModuleLoader loader;
    loader.Load(ModuleLoader::DefaultPath());
    WriteHandOver(session.connection(), {settings.connection.server, settings.connection.userName,
                                         options.language, options.company});
    loader.DBSync(session.handle());
    out << "Módulo sincronizado; idioma " << ModuleLanguage() << "\n";
    int code = 0;
    if (!options.pdf.empty()) {
        std::string path = QFileInfo(QString::fromStdString(options.pdf)).absoluteFilePath().toStdString();
        QDir().mkpath(QFileInfo(QString::fromStdString(path)).absolutePath());
        CTB003_PedidoPDF request{options.company, ParseDate(options.from), ParseDate(options.to),
                                 options.costObjects ? 1 : 0, path.c_str()};
        CTB003_ResultadoPDF r{};
        std::string message, technical;
        code = options.explain.empty()
                   ? loader.WriteIncomeStatementPdf(request, r, message, technical)
                   : loader.WriteFigureDetail(request, options.explain, message, technical);
        if (code == CTB003_OK && !options.explain.empty()) {
            out << "Detalhes de " << options.explain << " gravados em " << path << "\n";
        } else if (code == CTB003_OK) {
            out << "Demonstrativo do Resultado do Exercício (CTB003) gravado em " << path << " (" << r.paginas
                << (r.paginas == 1 ? " página" : " páginas") << ")\n";
            out << "  Receita líquida .............. " << Money(r.receitaLiquida) << "\n";
            out << "  CMV .......................... " << Money(r.cmv) << "\n";
            out << "  Lucro bruto .................. " << Money(r.lucroBruto) << "\n";
            out << "  Lucro bruto atualizado ....... " << Money(r.lucroBrutoAtualizado) << "\n";
            out << "  Total de despesas ............ " << Money(r.totalDespesas) << "\n";
            out << "  Lucro líquido ................ " << Money(r.lucroLiquido) << "\n";
            out << "  % sobre o faturamento ........ " << Money(r.percSobreFaturamento) << "\n";
        } else {
            err << "ctb-host: " << message << "\n";
            if (!technical.empty() && technical != message)
                err << "ctb-host: detalhe técnico: " << technical << "\n";
        }
    }
    loader.LibExit();
    loader.Unload();
    return code;
}

} // namespace

int RunBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    HostSettings settings = LoadHostSettings();
    BatchOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        bool hasValue = i + 1 < args.size();
        if (args[i] == "--server" && hasValue)
            settings.connection.server = args[++i];
        else if (args[i] == "--company" && hasValue) {
            std::optional<double> company = plain_number::Parse(args[++i]);
            if (!company || !std::isfinite(*company)) {
                err << "ctb-host: --company needs a company code (a number), not '" << args[i] << "'\n";
                return 2;
            }
            options.company = *company;
        } else if (args[i] == "--language" && hasValue) {
            std::optional<std::int64_t> language = plain_number::ParseInteger(args[++i]);
            if (!language || *language < 1 || *language > 3) {
                err << "ctb-host: --language needs 1, 2 or 3, not '" << args[i] << "'\n";
                return 2;
            }
            options.language = static_cast<int>(*language);
        } else if (args[i] == "--module")
            options.module = true;
        else if (args[i] == "--report" && hasValue)
            options.pdf = args[++i];
        else if (args[i] == "--from" && hasValue)
            options.from = args[++i];
        else if (args[i] == "--to" && hasValue)
            options.to = args[++i];
        else if (args[i] == "--explain" && hasValue)
            options.explain = args[++i];
        else if (args[i] == "--cost-objects")
            options.costObjects = true;
        else {
            err << "ctb-host: unknown option " << args[i] << "\n";
            return 2;
        }
    }
    if (settings.connection.server.empty()) {
        err << "ctb-host: no database server (set CTB_SERVER or pass --server)\n";
        return 2;
    }
    if (!options.explain.empty() &&
        !QString::fromStdString(options.pdf).endsWith(".xlsx", Qt::CaseInsensitive)) {
        err << "ctb-host: --explain needs --report with a workbook path (.xlsx)\n";
        return 2;
    }
    if (!options.pdf.empty() && (options.from.empty() || options.to.empty())) {
        err << "ctb-host: --report needs --from and --to (YYYY-MM-DD)\n";
        return 2;
    }
    for (const std::string* date : {&options.from, &options.to}) {
        if (!date->empty() && !IsDate(*date)) {
            err << "ctb-host: invalid date '" << *date << "' (expected YYYY-MM-DD)\n";
            return 2;
        }
    }
    try {
        erp::RegisterSqliteRoutines();
        ErpSession session(settings);
        session.SetCurrentCompany(options.company);
        out << "Usuário do banco: " << session.UserName() << "\n";
        out << "Empresa atual: " << session.CurrentCompany() << "\n";
        out << "Empresas visíveis:\n";
        for (const Company& c : session.VisibleCompanies()) {
            std::string code = plain_number::Fixed(c.code, 0);
            out << "  " << std::string(code.size() < 3 ? 3 - code.size() : 0, ' ') << code << "  " << c.name
                << "\n";
        }
        if (options.module || !options.pdf.empty())
            return RunModule(session, settings, options, out, err);
    } catch (const std::exception& e) {
        err << "ctb-host: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

} // namespace host
