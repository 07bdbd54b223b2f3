#include "context_routines.h"

#include "platform/db/query.h"

namespace session {

QString UpperAscii(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (c >= QChar('a') && c <= QChar('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return out;
}

QVariant EmpresaAtual() {
    db::Query q("Data_Base");
    q.SetSQL("select pkg_orbis_get_empresa() EMPRESA from dual");
    q.Open();
    return QVariant(static_cast<int>(q.FieldByName("EMPRESA").AsInteger()));
}

QString NomeEmpresa(double empresa) {
    if (empresa <= 0)
        return "<Todas>";
    db::Query q("Data_Base");
    q.SetSQL("select RAZAO_SOCIAL NOME from ORBIS_FIS.EMPRESA WHERE Codigo_Empresa=:empresa");
    q.ParamByName("empresa").SetAsFloat(empresa);
    q.Open();
    return UpperAscii(QString::fromStdString(q.FieldByName("NOME").AsString()));
}

std::optional<QImage> LogotipoEmpresa() {
    try {
        db::Query q("Data_Base");
        q.SetSQL(std::vector<std::string>{"SELECT LOGOTIPO FROM ORBIS_FIS.EMPRESA",
                                          " WHERE CODIGO_EMPRESA = PKG_ORBIS_GET_EMPRESA()"});
        q.Open();
        if (q.IsEmpty() || q.FieldByName("LOGOTIPO").IsNull())
            return std::nullopt;
        db::Bytes bytes = q.FieldByName("LOGOTIPO").AsBytes();
        QImage image;
        if (!image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()),
                                "BMP"))
            return std::nullopt;
        return image;
    } catch (...) {
        return std::nullopt;
    }
}

QString UsuarioBanco() {
    db::Query q("Data_Base");
    // The session's login user (a column of dual on both engines; an enabled role does not change it).
    q.SetSQL("select \"user\" \"USER\" from dual");
    q.Open();
    return QString::fromStdString(q.FieldByName("USER").AsString());
}

db::DateTime DataHoraServidor() {
    db::Query q("Data_Base");
    q.SetSQL("SELECT SYSDATE \"Data\" FROM DUAL");
    q.Open();
    db::DateTime value = q.FieldByName("Data").AsDateTime();
    q.Close();
    return value;
}

namespace {

// The texts of a connection that is gone, as the server (when it could still say why) or the client
// library words them. The ERP's own table holds the same patterns; these answer without it.
constexpr const char* kConnectionLostTexts[] = {
    "server closed the connection unexpectedly",
    "terminating connection",
    "no connection to the server",
    "connection to server",
    "could not receive data from server",
    "could not send data to server",
    "SSL connection has been closed unexpectedly",
};

// The texts of a wait for another session's (or program's) lock that ran out. The lock may be on the
// ERP's own message table or file, so asking it would wait again and then fail with the raw text.
constexpr const char* kLockWaitTexts[] = {
    "database is locked",    // SQLite: the busy wait for another writer ran out
    "lock timeout",          // PostgreSQL: canceling statement due to lock timeout
    "locking protocol",      // SQLite: the write-ahead log's read marks stayed held
    "could not obtain lock", // PostgreSQL: a lock asked for without waiting
};

} // namespace

std::optional<QString> MensagemSemServidor(const std::string& rawText) {
    // A login the server refused is worded as a failed connection too, but nothing was lost.
    if (rawText.find("authentication failed") != std::string::npos)
        return std::nullopt;
    for (const char* text : kConnectionLostTexts)
        if (rawText.find(text) != std::string::npos)
            return QString(kConexaoPerdida);
    for (const char* text : kLockWaitTexts)
        if (rawText.find(text) != std::string::npos)
            return QString(kBancoOcupado);
    return std::nullopt;
}

QString MensagemErro(const std::string& rawText) {
    // A lost connection cannot be asked for its own message, and asking another one that may go the
    // same way only delays the answer; a busy database may hold the message table itself: these faults
    // are told the same way without the server.
    if (std::optional<QString> local = MensagemSemServidor(rawText))
        return *local;
    db::Query q("Data_Base");
    q.SetSQL("select pkg_erro_mensagem_erro(:1) mensagem from dual");
    q.ParamByName("1").SetAsString(rawText);
    q.Open();
    return QString::fromStdString(q.FieldByName("mensagem").AsString());
}

} // namespace session
