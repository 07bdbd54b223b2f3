/*
 * Makes and checks password verifiers in the SCRAM-SHA-256 text form, so that a password can be
 * tested without being kept. Making one draws a new salt, derives two keys from password, salt and
 * iteration count, and joins them all in one string. Checking parses that string, repeats the
 * derivation with the salt and count found in it, and compares both keys, so the two directions
 * must share the same derivation.
 */
#include "erp/scram_verifier.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRegularExpression>

#include <random>

namespace erp {

namespace {

QByteArray Hmac(const QByteArray& key, const QByteArray& message) {
    return QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha256);
}

// PBKDF2 with HMAC-SHA-256, one block of 32 bytes: all SCRAM-SHA-256 needs.
QByteArray SaltedPassword(const QByteArray& password, const QByteArray& salt, int iterations) {
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    // The length is given because the block number, 1 in four bytes, starts with zero bytes that
    // would end a plain C string.
    mac.addData(salt + QByteArray("\0\0\0\1", 4));
    QByteArray u = mac.result();
    QByteArray result = u;
    // Starts at 1 because the first round is already in result.
    for (int i = 1; i < iterations; ++i) {
        mac.reset();
        mac.addData(u);
        u = mac.result();
        for (qsizetype b = 0; b < result.size(); ++b)
            result[b] = static_cast<char>(result[b] ^ u[b]);
    }
    return result;
}

struct Keys {
    QByteArray stored, server;
};

Keys KeysOf(const std::string& password, const QByteArray& salt, int iterations) {
    const QByteArray salted = SaltedPassword(QByteArray::fromStdString(password), salt, iterations);
    return {QCryptographicHash::hash(Hmac(salted, "Client Key"), QCryptographicHash::Sha256),
            Hmac(salted, "Server Key")};
}

QByteArray RandomSalt() {
    std::random_device device;
    QByteArray salt(16, '\0');
    for (char& c : salt)
        c = static_cast<char>(device() & 0xff);
    return salt;
}

// Compares without stopping at the first difference, so that the time taken says nothing of where.
bool SameBytes(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

} // namespace

std::string MakeScramVerifier(const std::string& password, int iterations) {
    const QByteArray salt = RandomSalt();
    const Keys keys = KeysOf(password, salt, iterations);
    return "SCRAM-SHA-256$" + std::to_string(iterations) + ":" + salt.toBase64().toStdString() + "$" +
           keys.stored.toBase64().toStdString() + ":" + keys.server.toBase64().toStdString();
}

bool ScramVerifierMatches(const std::string& verifier, const std::string& password) {
    static const QRegularExpression form(
        "^SCRAM-SHA-256\\$([0-9]{1,7}):([A-Za-z0-9+/=]+)\\$([A-Za-z0-9+/=]+):"
        "([A-Za-z0-9+/=]+)$");
    const QRegularExpressionMatch m = form.match(QString::fromStdString(verifier));
    if (!m.hasMatch())
        return false;
    // The pattern allows at most seven digits, so the number fits an int; a count of 0 gets
    // through it and is refused below.
    const int iterations = m.captured(1).toInt();
    if (iterations < 1)
        return false;
    const Keys keys = KeysOf(password, QByteArray::fromBase64(m.captured(2).toLatin1()), iterations);
    return SameBytes(keys.stored, QByteArray::fromBase64(m.captured(3).toLatin1())) &&
           SameBytes(keys.server, QByteArray::fromBase64(m.captured(4).toLatin1()));
}

} // namespace erp
