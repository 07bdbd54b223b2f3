// Report files are written whole or not at all: a failure leaves no partial file, an earlier file as it
// was, and is reported as an error.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QTemporaryDir>

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "modal_helpers.h"
#include "platform/report/label.h"
#include "platform/report/pdf_device.h"
#include "platform/report/printer_device.h"
#include "platform/report/report.h"
#include "platform/xlsx/sheet_stream.h"
#include "platform/xlsx/workbook.h"
#include "workbook_reader.h"

namespace {

// Files larger than `bytes` cannot be written while the object lives: a full disk, as the writer sees it.
class DiskFullAfter {
public:
    explicit DiskFullAfter(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved_;
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~DiskFullAfter() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

struct Writer {
    const char* name;
    std::function<void(const QString&)> write;
};

// The rows of the fixture's workbook streamed, with a column of numbers that makes the file larger than
// the small disk below: the writer works on a thread of its own.
void StreamRows(const QString& path) {
    xlsx::SheetStream sheet(path.toStdString(), "Sheet1");
    for (int r = 0; r < 20000; ++r) {
        if (r < 3000)
            sheet.WriteText(r, 0, "linha " + std::to_string(r) + " com texto bastante longo");
        sheet.WriteNumber(r, 1, r * 1.2345678901, "#,##0.00");
    }
    sheet.Save();
}

std::vector<Writer> Writers(report::Report& report, xlsx::Workbook& book) {
    return {{"PDF", [&report](const QString& path) { report::WritePdfFile(report, path); }},
            {"workbook", [&book](const QString& path) { book.Save(path.toStdString()); }},
            {"streamed workbook", StreamRows},
            {"printed to a file", [&report](const QString& path) {
                 // As a user who picks printing to a file in the print dialog and types the name.
                 report.Settings().allowPrintToFile = true;
                 ctbtest::WhenModal([path](QWidget* modal) {
                     auto* dialog = qobject_cast<QPrintDialog*>(modal);
                     ASSERT_NE(dialog, nullptr);
                     auto* name = dialog->findChild<QLineEdit*>("filename");
                     ASSERT_NE(name, nullptr);
                     name->setText(path);
                     dialog->accept();
                 });
                 report::PrintWithDialog(report, nullptr);
             }}};
}

// The writers that take any path: the print dialog checks the folder itself before the file is written.
std::vector<Writer> FileWriters(report::Report& report, xlsx::Workbook& book) {
    std::vector<Writer> writers = Writers(report, book);
    writers.pop_back();
    return writers;
}

mode_t ModeOf(const QString& path) {
    struct stat s {};
    return stat(path.toLocal8Bit().constData(), &s) == 0 ? s.st_mode & 07777 : 0;
}

QByteArray Contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteFile(const QString& path, const QByteArray& contents) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(contents), contents.size());
}

bool IsWorkbook(const Writer& w) {
    return std::string(w.name).ends_with("workbook");
}

// The reader knows a workbook by its name.
QString Named(const Writer& w, const QString& name) {
    return name + (IsWorkbook(w) ? ".xlsx" : ".pdf");
}

// What a user opens: a workbook through a real reader, a PDF by its header.
void ExpectTheNewFile(const Writer& w, const QString& path) {
    if (IsWorkbook(w)) {
        const QVector<ctbtest::ReadSheet> sheets = ctbtest::ReadWorkbook(path);
        ASSERT_EQ(sheets.size(), 1) << w.name;
        EXPECT_EQ(sheets[0].cells.value("A1").value.toString(), "linha 0 com texto bastante longo");
        EXPECT_EQ(sheets[0].cells.value("A3000").value.toString(), "linha 2999 com texto bastante longo");
    } else {
        EXPECT_TRUE(Contents(path).startsWith("%PDF-")) << w.name;
    }
}

class ReportFiles : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 400; ++i) {
            auto& label =
                report.Detail().Add<report::Label>(QString("l%1").arg(i), QString("Linha %1").arg(i));
            label.SetGeometry(10, 5 + (i % 40) * 6, 150, 5);
        }
        report.Detail().SetHeight(260);
        for (int r = 0; r < 3000; ++r)
            book.Sheet(0).WriteText(r, 0, "linha " + std::to_string(r) + " com texto bastante longo");
    }
    // Names in the folder other than the ones given: leftovers of a failed write.
    QStringList Others(const QStringList& expected) const {
        QStringList names = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        for (const QString& e : expected)
            names.removeAll(e);
        return names;
    }

    QTemporaryDir dir;
    report::Report report;
    xlsx::Workbook book;
};

TEST_F(ReportFiles, AFullDiskLeavesTheEarlierFileAndNoPartOfTheNewOne) {
    for (const Writer& w : Writers(report, book)) {
        const QString path = dir.filePath("saida");
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("conteudo anterior");
        old.close();
        bool failed = false;
        {
            DiskFullAfter full(2048);
            try {
                w.write(path);
            } catch (const std::runtime_error&) {
                failed = true;
            }
        }
        EXPECT_TRUE(failed) << w.name;
        QFile kept(path);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), "conteudo anterior") << w.name;
        EXPECT_EQ(Others({"saida"}), QStringList()) << w.name;
        // With room again the same write succeeds and replaces the file.
        w.write(path);
        EXPECT_GT(QFileInfo(path).size(), 2048) << w.name;
        QFile::remove(path);
    }
}

// A folder, a pipe and a device are refused and left as they were. The device is reached through a link
// in the test's folder, so that a writer that did replace it would replace only the link.
TEST_F(ReportFiles, AFolderAPipeOrADeviceIsNeverReplaced) {
    const QString folder = dir.filePath("pasta"), pipe = dir.filePath("cano"), device = dir.filePath("cheio");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("/dev/full", device));
    for (const Writer& w : Writers(report, book)) {
        EXPECT_THROW(w.write(folder), std::runtime_error) << w.name;
        EXPECT_TRUE(QFileInfo(folder).isDir()) << w.name;
        EXPECT_THROW(w.write(pipe), std::runtime_error) << w.name;
        struct stat s {};
        ASSERT_EQ(lstat(pipe.toLocal8Bit().constData(), &s), 0);
        EXPECT_TRUE(S_ISFIFO(s.st_mode)) << w.name;
        EXPECT_THROW(w.write(device), std::runtime_error) << w.name;
        ASSERT_EQ(lstat(device.toLocal8Bit().constData(), &s), 0);
        EXPECT_TRUE(S_ISLNK(s.st_mode)) << w.name;
        EXPECT_EQ(Others({"cano", "cheio"}), QStringList()) << w.name;
    }
}

TEST_F(ReportFiles, AFolderWithoutWriteRightsIsReported) {
    if (geteuid() == 0)
        GTEST_SKIP() << "the administrator writes into any folder";
    const QString folder = dir.filePath("somente-leitura");
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    for (const Writer& w : Writers(report, book)) {
        EXPECT_THROW(w.write(folder + "/saida"), std::runtime_error) << w.name;
        EXPECT_FALSE(QFileInfo::exists(folder + "/saida")) << w.name;
    }
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A file rewritten keeps its permissions, and a symbolic link is written through: it stays a link to the
// same file, which holds the new content.
TEST_F(ReportFiles, ARewriteKeepsTheModeAndWritesThroughALink) {
    for (const Writer& w : Writers(report, book)) {
        const QString real = dir.filePath(Named(w, "privado")), link = dir.filePath(Named(w, "atalho"));
        WriteFile(real, "conteudo anterior");
        ASSERT_TRUE(QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner));
        ASSERT_EQ(symlink(Named(w, "privado").toLocal8Bit().constData(), link.toLocal8Bit().constData()), 0);
        w.write(link);
        struct stat s {};
        ASSERT_EQ(lstat(link.toLocal8Bit().constData(), &s), 0);
        EXPECT_TRUE(S_ISLNK(s.st_mode)) << w.name;
        EXPECT_EQ(QFile::symLinkTarget(link), QFileInfo(real).canonicalFilePath()) << w.name;
        EXPECT_EQ(ModeOf(real), 0600u) << w.name;
        ExpectTheNewFile(w, real);
        EXPECT_EQ(Others({Named(w, "privado"), Named(w, "atalho")}), QStringList()) << w.name;
        QFile::remove(link);
        QFile::remove(real);
    }
}

// In a shared folder (sticky, writable by everyone) a link another user planted is not followed, as the
// kernel would not follow it either: the file it names stays as it was, and the message names the link. A
// link of one's own there is written through.
TEST_F(ReportFiles, ALinkAnotherUserPlantedInASharedFolderIsNotFollowed) {
    if (geteuid() != 0)
        GTEST_SKIP() << "only the administrator gives a link to another user";
    const uid_t nobody = 65534;
    const QString shared = dir.filePath("compartilhada");
    ASSERT_TRUE(QDir().mkpath(shared));
    ASSERT_EQ(chmod(shared.toLocal8Bit().constData(), 01777), 0);
    for (const Writer& w : FileWriters(report, book)) {
        SCOPED_TRACE(w.name);
        const QString secret = dir.filePath(Named(w, "segredo"));
        WriteFile(secret, "conteudo do administrador");
        ASSERT_TRUE(QFile::setPermissions(secret, QFile::ReadOwner | QFile::WriteOwner));
        const QString link = shared + "/" + Named(w, "relatorio");
        ASSERT_EQ(symlink(secret.toLocal8Bit().constData(), link.toLocal8Bit().constData()), 0);
        ASSERT_EQ(lchown(link.toLocal8Bit().constData(), nobody, nobody), 0);
        try {
            w.write(link);
            ADD_FAILURE() << "the planted link was followed";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()),
                      "O arquivo " + link.toStdString() +
                          " é um atalho de outro usuário numa pasta compartilhada e não "
                          "foi usado. Grave o relatório com outro nome ou em outra pasta.");
        }
        EXPECT_EQ(Contents(secret), "conteudo do administrador");
        EXPECT_EQ(ModeOf(secret), 0600u);
        EXPECT_EQ(QFile::symLinkTarget(link), secret);
        // The administrator's own link in the same folder is written through.
        ASSERT_EQ(lchown(link.toLocal8Bit().constData(), 0, 0), 0);
        w.write(link);
        ExpectTheNewFile(w, secret);
        QFile::remove(link);
        QFile::remove(secret);
    }
}

// A new file gets the permissions every new file of the user gets.
TEST_F(ReportFiles, ANewFileGetsTheUsualMode) {
    for (const mode_t mask : {mode_t(022), mode_t(027)}) {
        const mode_t previous = umask(mask);
        for (const Writer& w : Writers(report, book)) {
            const QString path = dir.filePath(Named(w, "novo"));
            w.write(path);
            EXPECT_EQ(ModeOf(path), 0666u & ~mask) << w.name << " umask " << mask;
            ExpectTheNewFile(w, path);
            QFile::remove(path);
        }
        umask(previous);
    }
}

// A missing folder is not made: the user reads which one is missing.
TEST_F(ReportFiles, AMissingFolderIsNamedAndNotCreated) {
    for (const Writer& w : FileWriters(report, book)) {
        for (const QString& folder : {dir.filePath("nao-existe"), dir.filePath("nao-existe/nem-esta")}) {
            const QString path = folder + "/saida";
            try {
                w.write(path);
                ADD_FAILURE() << w.name << ": no error for " << path.toStdString();
            } catch (const std::runtime_error& e) {
                EXPECT_EQ(e.what(),
                          ("A pasta " + folder + " não existe. Não foi possível gravar " + path + ".")
                              .toStdString())
                    << w.name;
            }
            EXPECT_FALSE(QFileInfo::exists(dir.filePath("nao-existe"))) << w.name;
        }
    }
}

// A run killed while it writes leaves nothing of the new file: the folder holds the old file only. The
// writer is a child process, killed once it holds a file of that folder open (or one is named there).
TEST_F(ReportFiles, AKilledRunLeavesOnlyTheOldFile) {
    for (int r = 0; r < 200000; ++r)
        book.Sheet(0).WriteNumber(r, 1, r * 1.25);
    const QString path = dir.filePath("saida.xlsx");
    WriteFile(path, "conteudo anterior");
    const std::string folder = QFileInfo(dir.path()).canonicalFilePath().toStdString() + "/";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        try {
            book.Save(path.toStdString());
        } catch (...) {
        }
        _exit(0);
    }
    auto writing = [&] {
        std::error_code error;
        for (const auto& fd :
             std::filesystem::directory_iterator("/proc/" + std::to_string(child) + "/fd", error)) {
            const std::string target = std::filesystem::read_symlink(fd.path(), error).string();
            if (!error && target.rfind(folder, 0) == 0 && target != folder + "saida.xlsx")
                return true;
        }
        return !Others({"saida.xlsx"}).isEmpty();
    };
    bool seen = false;
    int status = 0;
    while (!(seen = writing()) && waitpid(child, &status, WNOHANG) == 0) {
    }
    if (seen)
        kill(child, SIGKILL);
    ASSERT_TRUE(seen) << "the child ended before it was seen writing";
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_EQ(Others({"saida.xlsx"}), QStringList());
    EXPECT_EQ(Contents(path), "conteudo anterior");
}

// Where a file has to be named while it is written, a run killed then leaves it behind. The next write
// of the same target removes it once its writer is gone, and leaves a running writer's and others' files.
TEST_F(ReportFiles, TheNextWriteRemovesAKilledRunsFile) {
    const pid_t gone = fork();
    ASSERT_GE(gone, 0);
    if (gone == 0)
        _exit(0);
    ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
    for (const Writer& w : Writers(report, book)) {
        const QString stale = ".saida.ctb-" + QString::number(gone) + "-4F2kQa";
        const QString running = ".saida.ctb-" + QString::number(getpid()) + "-9xYz01";
        const QString another = ".saida.outro-" + QString::number(gone) + "-4F2kQa";
        for (const QString& name : {stale, running, another})
            WriteFile(dir.filePath(name), "parte");
        w.write(dir.filePath("saida"));
        EXPECT_EQ(Others({"saida"}), QStringList({running, another})) << w.name;
        for (const QString& name : {running, another, QString("saida")})
            QFile::remove(dir.filePath(name));
    }
}

// A full disk: the user reads that there is no room for the file, in Portuguese, and the old file stays.
// Only the administrator mounts a disk that small.
TEST_F(ReportFiles, AFullDiskIsReportedAsSuch) {
    if (geteuid() != 0)
        GTEST_SKIP() << "only the administrator mounts a small disk";
    for (int r = 0; r < 20000; ++r)
        book.Sheet(0).WriteNumber(r, 1, r * 1.2345678901);
    for (int i = 0; i < 4000; ++i)
        report.Detail()
            .Add<report::Label>(QString("m%1").arg(i), QString("Mais uma linha %1").arg(i * 7919))
            .SetGeometry(10, 5 + (i % 40) * 6, 150, 5);
    const QString small = dir.filePath("pequeno");
    ASSERT_TRUE(QDir().mkpath(small));
    ASSERT_EQ(mount("tmpfs", small.toLocal8Bit().constData(), "tmpfs", 0, "size=32k"), 0) << strerror(errno);
    struct Unmount {
        QString folder;
        ~Unmount() { umount2(folder.toLocal8Bit().constData(), MNT_DETACH); }
    } unmount{small};
    for (const Writer& w : Writers(report, book)) {
        // The file is bigger than the disk.
        w.write(dir.filePath("grande"));
        ASSERT_GT(QFileInfo(dir.filePath("grande")).size(), 32 * 1024) << w.name;
        for (const bool earlier : {true, false}) {
            const QString path = small + "/saida";
            if (earlier)
                WriteFile(path, "conteudo anterior");
            try {
                w.write(path);
                ADD_FAILURE() << w.name << ": no error";
            } catch (const std::runtime_error& e) {
                EXPECT_EQ(e.what(), ("Espaço insuficiente em disco ao gravar " + path + ".").toStdString())
                    << w.name;
            }
            EXPECT_EQ(Contents(path), earlier ? "conteudo anterior" : "") << w.name;
            EXPECT_EQ(QDir(small).entryList(QDir::Files | QDir::Hidden | QDir::System),
                      earlier ? QStringList({"saida"}) : QStringList())
                << w.name;
            QFile::remove(path);
        }
    }
}

} // namespace
