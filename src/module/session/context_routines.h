#pragma once

#include <QImage>
#include <QString>
#include <QVariant>

#include <optional>

#include "platform/db/value.h"

namespace session {

// Facts about the database session the module runs in; each call asks the database again.
QVariant EmpresaAtual();
QString NomeEmpresa(double empresa);
// The current company's logo, or none; every failure counts as no logo.
std::optional<QImage> LogotipoEmpresa();
QString UsuarioBanco();
db::DateTime DataHoraServidor();
// The user message the ERP's database gives for a raw error text; a null answer gives an empty text.
// A lost connection's text and a lock wait that ran out are answered here without the database
// (MensagemSemServidor); any other failure to ask throws, and the caller shows the raw text instead.
QString MensagemErro(const std::string& rawText);

// What every lost connection reads as, on either engine and whichever connection was lost.
inline constexpr const char* kConexaoPerdida =
    "A conexão com o banco de dados foi perdida. Verifique a rede e o servidor e tente novamente.";
// What every lock wait that ran out reads as: another session or program held what a statement needed.
inline constexpr const char* kBancoOcupado =
    "O banco de dados está ocupado por outra operação. Tente novamente em instantes.";
// The message for a raw text that says the connection is gone or a lock wait ran out; none for any other
// text.
std::optional<QString> MensagemSemServidor(const std::string& rawText);

// Upper case by the plain ASCII rule: only a to z change.
QString UpperAscii(const QString& text);

} // namespace session
