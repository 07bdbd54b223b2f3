/*
 * Carries one command-line call from its arguments to the process exit code. RunBatch parses,
 * opens the ERP session, prints the current and the visible companies, and goes on to RunModule
 * only when the module or a report was asked for. Results go to `out` and failures to `err`; usage
 * errors and exceptions caught here give 2, and otherwise the module's own code or 0 is returned.
 * The session is opened before the module is loaded and outlives it, because the module works on
 * that session's handle.
 */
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

#include "batch_arguments.h"
#include "connect_failure.h"
#include "erp/erp_database.h"
#include "erp_session.h"
#include "host_settings.h"
#include "module_loader.h"
#include "platform/db/value.h"
#include "platform/format/float_format.h"
#include "platform/text/plain_number.h"

namespace host {

namespace {

// Finds the module's dispatcher by its object name among the descendants of the application
// object, so nothing of the module's types is needed here. The result is 0 when there is no
// application object or no such dispatcher.
int ModuleLanguage() {
    QObject* dispatcher = QCoreApplication::instance()
                              ? QCoreApplication::instance()->findChild<QObject*>("siLangDispatcher_Main")
                              : nullptr;
    return dispatcher ? dispatcher->property("activeLanguage").toInt() : 0;
}

// Gives the date as the day count that the module's request carries. The parser has already
// checked the same format, so the exception is a backstop; RunBatch would turn it into exit code
// 2.
double ParseDate(const std::string& text) {
    QDate d = QDate::fromString(QString::fromStdString(text), "yyyy-MM-dd");
    if (!d.isValid())
        throw std::runtime_error("invalid date '" + text + "' (expected YYYY-MM-DD)");
    return db::EncodeDateTime(d.year(), d.month(), d.day()).days;
}

std::string Money(double v) {
    return format::FormatFloat(u"##,#0.00", v).toStdString();
}

// The order matters: load the library, write the hand-over, synchronize, write the report, then
// leave and unload. A report the module turns down still goes through the closing steps, and its
// code is returned after them.
int RunModule(ErpSession& session, const HostSettings& settings, const BatchOptions& options,
              std::ostream& out, std::ostream& err) {
    ModuleLoader loader;
    loader.Load(ModuleLoader::DefaultPath());
    WriteHandOver(session.connection(), {settings.connection.server, settings.connection.userName,
                                         options.language, options.company});
    // DBSync gets nothing but the handle, so the user, language and company must already have been
    // written through the same connection. The language printed next is the one the module
    // reports, not the one asked for.
    loader.DBSync(session.handle());
    out << "Módulo sincronizado; idioma " << ModuleLanguage() << "\n";
    int code = 0;
    if (!options.report.empty()) {
        // The folder is the user's to make: a mistyped one must not appear silently.
        std::string path = QFileInfo(QString::fromStdString(options.report)).absoluteFilePath().toStdString();
        // The request keeps only a pointer into `path`, so that string has to stay alive and
        // unchanged until the module call returns.
        CTB003_PedidoPDF request{options.company, ParseDate(options.from), ParseDate(options.to),
                                 options.costObjects ? 1 : 0, path.c_str()};
        CTB003_ResultadoPDF r{};
        std::string message, technical;
        // The order goes from the most specific call to the plainest. The period call also takes
        // the comparison and the chart, so it is tried before the compared one: --compare previous
        // with --columns monthly passes 1 and 1 to it, while --chart alone reaches the compared
        // call with a comparison of 0.
        if (!options.explain.empty())
            code = loader.WriteFigureDetail(request, options.explain, message, technical);
        else if (options.columns != 0 || options.vertical)
            code = loader.WritePeriodIncomeStatement(request, options.compare, options.chart, options.columns,
                                                     options.vertical, r, message, technical);
        else if (options.compare != 0 || options.chart)
            code = loader.WriteComparedIncomeStatement(request, options.compare, options.chart, r, message,
                                                       technical);
        else
            code = loader.WriteIncomeStatementPdf(request, r, message, technical);
        // The detail call fills no totals, so this case prints the path alone and leaves `r`
        // unread.
        if (code == CTB003_OK && !options.explain.empty()) {
            out << "Detalhes de " << options.explain << " gravados em " << path << "\n";
        } else if (code == CTB003_OK) {
            // A workbook has sheets, not pages: the page count is the PDF's alone.
            out << "Demonstrativo do Resultado do Exercício (CTB003) gravado em " << path;
            if (!IsWorkbookPath(path))
                out << " (" << r.paginas << (r.paginas == 1 ? " página" : " páginas") << ")";
            out << "\n";
            out << "  Receita líquida .............. " << Money(r.receitaLiquida) << "\n";
            out << "  CMV .......................... " << Money(r.cmv) << "\n";
            out << "  Lucro bruto .................. " << Money(r.lucroBruto) << "\n";
            out << "  Lucro bruto atualizado ....... " << Money(r.lucroBrutoAtualizado) << "\n";
            out << "  Total de despesas ............ " << Money(r.totalDespesas) << "\n";
            out << "  Lucro líquido ................ " << Money(r.lucroLiquido) << "\n";
            out << "  % sobre o faturamento ........ " << Money(r.percSobreFaturamento) << "\n";
        } else {
            err << "ctb-host: " << message << "\n";
            // The technical text is printed only when it adds something to the message.
            if (!technical.empty() && technical != message)
                err << "ctb-host: detalhe técnico: " << technical << "\n";
        }
    }
    // LibExit is a call into the library, so it has to come while the library is still loaded.
    loader.LibExit();
    loader.Unload();
    return code;
}

} // namespace

int RunBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const BatchArguments parsed = ParseBatchArguments(args);
    // A wrong call ends here, before any settings are read or a connection is opened.
    if (!parsed.usageError.empty()) {
        err << parsed.usageError << "\n";
        return 2;
    }
    const BatchOptions& options = parsed.options;
    // A session that cannot be opened is a failure (exit code 2), told as the ERP tells it; exit code 1
    // means only that a report had nothing to print.
    std::unique_ptr<ErpSession> session;
    // Declared outside the try because RunModule later hands over the same server and user that
    // opened the session.
    HostSettings settings;
    try {
        settings = LoadHostSettings();
        // The command line wins over the settings, and the change must be made before the session
        // is built from them.
        if (!options.server.empty())
            settings.connection.server = options.server;
        erp::RegisterSqliteRoutines();
        session = std::make_unique<ErpSession>(settings);
    } catch (const std::exception& e) {
        const ConnectFailure failure = DescribeConnectFailure(e);
        err << "ctb-host: " << failure.message << "\n";
        if (!failure.technical.empty() && failure.technical != failure.message)
            err << "ctb-host: detalhe técnico: " << failure.technical << "\n";
        return 2;
    }
    try {
        // The company is set first and then read back, so the line below shows what the session
        // reports rather than what was typed.
        session->SetCurrentCompany(options.company);
        // Who is logged in is the operator's business, not every log's.
        if (options.verbose)
            out << "Usuário do banco: " << session->UserName() << "\n";
        out << "Empresa atual: " << plain_number::Positional(session->CurrentCompany()) << "\n";
        out << "Empresas visíveis:\n";
        for (const Company& c : session->VisibleCompanies()) {
            // Codes are right-aligned to three characters: 7 gets two spaces, 12 gets one and 1234
            // none. The size is tested before subtracting because an unsigned difference below
            // zero would wrap to a huge count.
            std::string code = plain_number::Positional(c.code);
            out << "  " << std::string(code.size() < 3 ? 3 - code.size() : 0, ' ') << code << "  " << c.name
                << "\n";
        }
        // --report brings the module in without --module. With neither, the run ends after the
        // list of companies with 0.
        if (options.module || !options.report.empty())
            return RunModule(*session, settings, options, out, err);
    } catch (const std::exception& e) {
        const ConnectFailure failure = DescribeStatementFailure(e);
        err << "ctb-host: " << failure.message << "\n";
        if (!failure.technical.empty())
            err << "ctb-host: detalhe técnico: " << failure.technical << "\n";
        return 2;
    }
    return 0;
}

} // namespace host
