// Report files are written whole or not at all: a failure leaves no partial file, an earlier file as it
// was, and is reported as an error.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <stdexcept>

#include "modal_helpers.h"
#include "platform/report/label.h"
#include "platform/report/pdf_device.h"
#include "platform/report/printer_device.h"
#include "platform/report/report.h"
#include "platform/xlsx/workbook.h"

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

std::vector<Writer> Writers(report::Report& report, xlsx::Workbook& book) {
    return {{"PDF", [&report](const QString& path) { report::WritePdfFile(report, path); }},
            {"workbook", [&book](const QString& path) { book.Save(path.toStdString()); }},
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

} // namespace
