/*
 * Sets up the module's database component, keeps the toolkit's texts in step with the active
 * language and loads the grid translations. The constructor configures Database1 and attaches its
 * hook before it turns to the translation file. When a connection opens, the hook prepares the
 * session in order: role, NLS parameters, company. SetEmpresa can change the company afterwards
 * through the same alias.
 */
#include "data_module_library.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>

#include "platform/config/settings.h"
#include "platform/db/query.h"
#include "platform/text/plain_number.h"
#include "platform/ui/standard_texts.h"

namespace session {

QPointer<TDataModule_Library> DataModule_Library;

namespace {

// DEFAULT COMPANY is written with the module's number conventions (decimal comma).
double CompanyFromParam(const std::optional<std::string>& text) {
    if (!text)
        return 1;
    std::string s = *text;
    while (!s.empty() && s.front() == ' ')
        s.erase(s.begin());
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    // A comma becomes the decimal point for the parser, and a point in the original text is
    // rejected: "2,5" gives 2.5, while "2.5" gives 1. Absent or unparsable text also falls back to
    // company 1, and " 12 " gives 12 because outer spaces were stripped.
    for (char& c : s)
        if (c == ',')
            c = '.';
        else if (c == '.')
            return 1;
    return plain_number::Parse(s).value_or(1);
}

void ExecuteOn(db::Query& q, const std::string& sql) {
    q.SetSQL(sql);
    q.ExecSQL();
}

// The toolkit's locale for a language of the dispatcher (1 Portuguese, 2 Spanish, 3 English).
QString StandardTextsLocale(int language) {
    // Language 1 and any unknown number share the default branch, so an unexpected value still
    // yields a usable locale.
    switch (language) {
    case 2:
        return "es";
    case 3:
        return "en";
    default:
        return "pt_BR";
    }
}

} // namespace

QString TranslationFilePath() {
    // applicationDirPath needs a living QCoreApplication, so the host must have created one first.
    // The path is only composed here; DataModuleCreate tests whether the file exists.
    return QDir(QCoreApplication::applicationDirPath()).filePath("traducaodevexpress.ini");
}

// Each entry has the form NAME=value. The settings are read anew on every call, and DEFAULT
// COMPANY is read back by Database1AfterConnect, so its name must match there.
std::vector<std::string> TDataModule_Library::StoredParams() {
    return {
        "SERVER NAME=" + config::Setting("CTB_SERVER"),
        "NET PROTOCOL=TNS",
        "OPEN MODE=READ/WRITE",
        "SCHEMA CACHE SIZE=8",
        "LANGDRIVER=BLLT1PT0",
        "SQLQRYMODE=SERVER",
        "SQLPASSTHRU MODE=SHARED AUTOCOMMIT",
        "SCHEMA CACHE TIME=-1",
        "MAX ROWS=-1",
        "BATCH COUNT=200",
        "ENABLE SCHEMA CACHE=FALSE",
        "SCHEMA CACHE DIR=",
        "ENABLE BCD=FALSE",
        "ENABLE INTEGERS=FALSE",
        "LIST SYNONYMS=NONE",
        "ROWSET SIZE=20",
        "BLOBS TO CACHE=6144",
        "BLOB SIZE=8192",
        "USER NAME=" + config::Setting("CTB_DB_USER"),
        "PASSWORD=" + config::Setting("CTB_DB_PASSWORD"),
        "DEFAULT COMPANY=1",
    };
}

TDataModule_Library::TDataModule_Library(QObject* owner) : QObject(owner) {
    setObjectName("DataModule_Library");
    siLangDispatcher_Main = new i18n::LanguageDispatcher({"Portuguese", "Spanish", "English"}, this);
    siLangDispatcher_Main->setObjectName("siLangDispatcher_Main");
    // Message boxes and dialogs of the toolkit speak the module's language too.
    ui::SetStandardTextsLanguage(StandardTextsLocale(siLangDispatcher_Main->ActiveLanguage()));
    // The signal reports later changes only, which is why the language already active was applied
    // by hand just before.
    connect(siLangDispatcher_Main, &i18n::LanguageDispatcher::ActiveLanguageChanged, this,
            [](int language) { ui::SetStandardTextsLanguage(StandardTextsLocale(language)); });
    Database1 = std::make_unique<db::Database>("Data_Base");
    Database1->SetDriverName("ORACLE");
    Database1->SetParams(StoredParams());
    // The hook captures this without owning it; that holds because Database1 is a member and is
    // destroyed along with this object.
    Database1->AfterConnect = [this](db::Database& sender) { Database1AfterConnect(sender); };
    DataModuleCreate();
}

TDataModule_Library::~TDataModule_Library() = default;

void TDataModule_Library::DataModuleCreate() {
    QString path = TranslationFilePath();
    // A missing file is an ordinary case and ends the setup without a log line.
    if (!QFileInfo::exists(path))
        return;
    try {
        // Activation comes last, so the localizer is switched on only after the file has loaded
        // and a language is chosen.
        cxLocalizer.LoadFromFile(path);
        cxLocalizer.SetLanguageIndex(1);
        cxLocalizer.SetActive(true);
    } catch (const std::exception& e) {
        // A broken file is reported in the log, never in a window: this runs inside the host's loading
        // of the library. The module still loads, with the grids' built-in texts.
        cxLocalizer.SetActive(false);
        std::fprintf(stderr, "ctb003: %s; as grades ficam com seus textos originais\n", e.what());
    }
}

void TDataModule_Library::Database1AfterConnect(db::Database& sender) {
    db::Query q;
    // The query is tied to the connection that raised the event, so these statements act on the
    // session just opened. If one of them throws, the steps after it do not run.
    q.SetDatabase(&sender);
    // Enabling the role: the password is a setting, bound as a value.
    q.SetSQL("select set_role_orbis_user(:senha) from dual");
    q.ParamByName("senha").SetAsString(config::Setting("CTB_ROLE_PASSWORD"));
    q.ExecSQL();
    ExecuteOn(q, "select set_nls_parameters() from dual");
    q.SetSQL("select pkg_orbis_set_empresa(:empresa) from dual");
    q.ParamByName("empresa").SetAsFloat(CompanyFromParam(sender.Param("DEFAULT COMPANY")));
    q.ExecSQL();
}

// Lasts only as long as the session: Database1AfterConnect sets the company from DEFAULT COMPANY,
// not from the value given here.
void TDataModule_Library::SetEmpresa(double codigo_empresa) {
    db::Query q("Data_Base");
    q.SetSQL("select pkg_orbis_set_empresa(:empresa) from dual");
    q.ParamByName("empresa").SetAsFloat(codigo_empresa);
    q.ExecSQL();
}

} // namespace session
