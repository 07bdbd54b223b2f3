#include "settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

namespace config {

namespace {

// Keys whose values are secrets: a file holding one must be readable by its owner only.
bool IsSecretKey(const std::string& key) {
    return key.size() >= 8 && key.compare(key.size() - 8, 8, "PASSWORD") == 0;
}

bool HoldsSecret(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos && eq + 1 < line.size() && IsSecretKey(line.substr(0, eq)))
            return true;
    }
    return false;
}

} // namespace

std::string SettingFromFile(const std::string& path, const std::string& key) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::size_t eq = line.find('=');
        if (eq != std::string::npos && line.compare(0, eq, key) == 0)
            return line.substr(eq + 1);
    }
    return {};
}

void CheckSettingsFile() {
    const char* named = std::getenv("CTB_SETTINGS");
    if (!named || !*named)
        return;
    const std::string path = named;
    struct stat status {};
    if (stat(path.c_str(), &status) != 0)
        throw SettingsError(
            "O arquivo de configuração \"" + path + "\" (CTB_SETTINGS) " +
            (errno == EACCES ? "não pode ser lido: sem permissão de acesso." : "não existe."));
    if (!S_ISREG(status.st_mode))
        throw SettingsError("O arquivo de configuração \"" + path +
                            "\" (CTB_SETTINGS) não é um arquivo comum.");
    std::ifstream in(path);
    if (!in)
        throw SettingsError("O arquivo de configuração \"" + path +
                            "\" (CTB_SETTINGS) não pode ser lido: sem permissão de leitura.");
    // As for a private key: a password that others may read is no longer a secret, and using it anyway
    // would hide that.
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0 && HoldsSecret(path))
        throw SettingsError("O arquivo de configuração \"" + path +
                            "\" guarda senhas e pode ser lido por outros usuários; restrinja o acesso "
                            "ao dono com: chmod 600 \"" +
                            path + "\"");
    // Nor is a file that another user owns (and may rewrite at will) one's own settings: as for ssh's,
    // only the user's own or the administrator's are taken.
    if (status.st_uid != geteuid() && status.st_uid != 0)
        throw SettingsError("O arquivo de configuração \"" + path +
                            "\" pertence a outro usuário e não é usado; use um arquivo seu, com: chmod 600");
}

std::string Setting(const std::string& key, const std::string& fallback) {
    if (const char* v = std::getenv(key.c_str()); v && *v)
        return v;
    if (const char* file = std::getenv("CTB_SETTINGS"); file && *file) {
        CheckSettingsFile();
        if (std::string v = SettingFromFile(file, key); !v.empty())
            return v;
    }
    return fallback;
}

} // namespace config
