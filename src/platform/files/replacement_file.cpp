#include "replacement_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "platform/text/shortened.h"

namespace files {

namespace {

// A write that fails leaves at most a buffer's worth unwritten (the zip writer's is 64 KiB): with less
// room than this left after a failure, the disk is taken to be full.
constexpr unsigned long long kNearlyFull = 256 * 1024;

// Whether the kernel's rule for links in shared folders lets this process follow `link`: in a folder that
// is sticky and writable by everyone (/tmp, a drop folder) only a link of the process's own user or of
// the folder's owner is followed. The writer resolves links itself, so it keeps the rule itself; a link
// another user planted there would otherwise have a privileged run replace whatever file it names.
bool MayFollow(const std::filesystem::path& link, const struct stat& linkStatus) {
    const std::filesystem::path folder = link.parent_path().empty() ? "." : link.parent_path();
    struct stat f {};
    if (stat(folder.c_str(), &f) != 0)
        return false;
    const bool shared = (f.st_mode & S_ISVTX) && (f.st_mode & S_IWOTH);
    return !shared || linkStatus.st_uid == geteuid() || linkStatus.st_uid == f.st_uid;
}

// The target a chain of symbolic links ends at, named even when it does not exist yet.
std::filesystem::path FollowLinks(const std::filesystem::path& path) {
    std::filesystem::path p = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat s {};
        if (lstat(p.c_str(), &s) != 0 || !S_ISLNK(s.st_mode))
            break;
        if (!MayFollow(p, s))
            throw WriteError("O arquivo " + text::Shortened(p.string()) +
                             " é um atalho de outro usuário numa pasta compartilhada e não foi usado. "
                             "Grave o relatório com outro nome ou em outra pasta.");
        std::error_code error;
        const std::filesystem::path next = std::filesystem::read_symlink(p, error);
        if (error)
            break;
        p = next.is_absolute() ? next : p.parent_path() / next;
    }
    return p;
}

// Names of files being written for `target` start with this; the process id after it tells whether the
// writer still runs.
std::string PrivatePrefix(const std::filesystem::path& target) {
    return "." + target.filename().string() + ".ctb-";
}

// A private name is given only when the file system cannot write a file without one, or for the moment
// between linking the finished file into the folder and renaming it over the target. A run killed then
// leaves it behind; the next write of the same target removes it once its writer is gone.
void RemoveStaleFiles(const std::filesystem::path& folder, const std::filesystem::path& target) {
    const std::string prefix = PrivatePrefix(target);
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const char* first = name.data() + prefix.size();
        const char* last = name.data() + name.size();
        pid_t pid = 0;
        const auto [end, error] = std::from_chars(first, last, pid);
        if (error != std::errc() || end == last || *end != '-' || pid <= 0)
            continue;
        if (kill(pid, 0) != 0 && errno == ESRCH)
            unlink((folder / name).c_str());
    }
    closedir(dir);
}

mode_t CurrentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) {
            const char* first = line.data() + 6;
            while (*first == '\t' || *first == ' ')
                ++first;
            unsigned value = 0;
            if (std::from_chars(first, line.data() + line.size(), value, 8).ec == std::errc())
                return static_cast<mode_t>(value);
        }
    }
    // Without the process's status the mask can only be read by setting it.
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

} // namespace

const char* const kNotAFile = "o nome pertence a uma pasta ou a outro objeto que não é um arquivo";

std::string WriteFailureMessage(const std::string& target, const std::string& reason) {
    return "Não foi possível gravar " + text::Shortened(target) + ": " + reason + ".";
}

std::string ReasonOf(int error, const std::string& fallback) {
    switch (error) {
    case EACCES:
    case EPERM:
        return "sem permissão para gravar nesta pasta";
    case EROFS:
        return "a pasta está num disco que só pode ser lido";
    case ENAMETOOLONG:
        return "o nome do arquivo é longo demais";
    case EISDIR:
        return kNotAFile;
    case ELOOP:
        return "o caminho passa por atalhos demais";
    case EIO:
        return "erro de leitura ou gravação no disco";
    default:
        return fallback;
    }
}

std::string DiskFullMessage(const std::string& target) {
    return "Espaço insuficiente em disco ao gravar " + text::Shortened(target) + ".";
}

std::string MissingFolderMessage(const std::string& folder, const std::string& target) {
    return "A pasta " + text::Shortened(folder) + " não existe. Não foi possível gravar " +
           text::Shortened(target) + ".";
}

bool DiskIsFull(const std::string& folder, int error) {
    if (error == ENOSPC || error == EDQUOT)
        return true;
    struct statvfs s {};
    if (statvfs(folder.c_str(), &s) != 0)
        return false;
    // The administrator may also use the blocks kept back for it.
    const unsigned long long blocks = geteuid() == 0 ? s.f_bfree : s.f_bavail;
    return blocks * s.f_frsize < kNearlyFull;
}

ReplacementFile::ReplacementFile(std::string target, std::function<std::string(const std::string&)> describe)
    : target_(std::move(target)), describe_(std::move(describe)) {
    const std::filesystem::path real = FollowLinks(target_);
    realTarget_ = real.string();
    folder_ = real.parent_path().empty() ? std::string(".") : real.parent_path().string();
    struct stat s {};
    if (stat(folder_.c_str(), &s) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            throw WriteError(MissingFolderMessage(folder_, target_));
        Fail(std::strerror(errno), errno);
    }
    if (!S_ISDIR(s.st_mode))
        throw WriteError(MissingFolderMessage(folder_, target_));
    RemoveStaleFiles(folder_, real);
    // Without a name nothing is left behind when the process dies; it also needs the process's own
    // descriptor links to be given a name in the end.
    if (access("/proc/self/fd", X_OK) == 0) {
        fd_ = open(folder_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            unnamed_ = true;
            openName_ = "/proc/self/fd/" + std::to_string(fd_);
            return;
        }
        // Only a file system or kernel without unnamed files falls back to a private name.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOENT)
            Fail(std::strerror(errno), errno);
    }
    std::string pattern =
        (real.parent_path() / (PrivatePrefix(real) + std::to_string(getpid()) + "-XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    fd_ = mkostemp(name.data(), O_CLOEXEC); // private (0600) until it is complete
    if (fd_ < 0)
        Fail(std::strerror(errno), errno);
    name_ = name.data();
    openName_ = name_;
}

ReplacementFile::~ReplacementFile() {
    if (fd_ >= 0)
        close(fd_);
    if (!name_.empty())
        unlink(name_.c_str());
}

void ReplacementFile::Fail(const std::string& reason, int error) const {
    if (error == ENOSPC || error == EDQUOT)
        throw WriteError(DiskFullMessage(target_));
    throw std::runtime_error(describe_(ReasonOf(error, reason)));
}

void ReplacementFile::Write(const void* data, std::size_t size) {
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = write(fd_, at, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            Fail(std::strerror(errno), errno);
        }
        at += written;
        size -= static_cast<std::size_t>(written);
    }
}

void ReplacementFile::Commit() {
    if (fsync(fd_) != 0)
        Fail(std::strerror(errno), errno);
    struct stat old {};
    if (stat(realTarget_.c_str(), &old) == 0) {
        // The file rewritten keeps its owner and its permissions. Only the administrator may give a file
        // away: anyone else's rewrite becomes their own, as a copy would.
        if (old.st_uid != geteuid() || old.st_gid != getegid()) {
            [[maybe_unused]] const int given = fchown(fd_, old.st_uid, old.st_gid);
        }
        if (fchmod(fd_, old.st_mode & 07777) != 0)
            Fail(std::strerror(errno), errno);
    } else if (!unnamed_ && fchmod(fd_, 0666 & ~CurrentUmask()) != 0) {
        // An unnamed file was made with the usual permissions already.
        Fail(std::strerror(errno), errno);
    }
    bool inPlace = false;
    if (unnamed_) {
        // A new target takes the finished file directly; an existing one is replaced by a rename, which
        // needs a name in the folder first.
        if (linkat(AT_FDCWD, openName_.c_str(), AT_FDCWD, realTarget_.c_str(), AT_SYMLINK_FOLLOW) == 0)
            inPlace = true;
        else if (errno != EEXIST)
            Fail(std::strerror(errno), errno);
        const std::filesystem::path real(realTarget_);
        std::random_device random;
        for (int attempt = 0; !inPlace && name_.empty(); ++attempt) {
            // linkat refuses a name that exists: another one is tried.
            const std::string name = (real.parent_path() / (PrivatePrefix(real) + std::to_string(getpid()) +
                                                            "-" + std::to_string(random())))
                                         .string();
            if (linkat(AT_FDCWD, openName_.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
                name_ = name;
            else if (errno != EEXIST || attempt > 100)
                Fail(std::strerror(errno), errno);
        }
    }
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0) {
        const int error = errno;
        if (inPlace)
            unlink(realTarget_.c_str()); // there was no earlier file to keep
        Fail(std::strerror(error), error);
    }
    if (!inPlace) {
        if (rename(name_.c_str(), realTarget_.c_str()) != 0)
            Fail(std::strerror(errno), errno);
        name_.clear();
    }
    // The new name is made durable too; the content already is, so a failure here is not the write's.
    const int folder = open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
}

} // namespace files
