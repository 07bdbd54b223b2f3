// ctb-soak: the host's whole life with the report module, many times over in one process, to show that
// nothing piles up. Each cycle loads the module, hands over the connection (DBSync), opens the income
// statement modal and then modeless, previews it, pages to the end, closes everything, calls LibExit and
// unloads the module. Resident memory and open descriptors are printed as the cycles go and compared at
// the end with what they were once the first cycles had warmed the process up.
//   ctb-soak [cycles]        the connection comes from the host's settings (CTB_SERVER, ...)
// Exit code 0 when every cycle ran without an error and memory and descriptors stayed flat.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmapCache>
#include <QPointer>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <QToolButton>

#include <malloc.h>
#include <unistd.h>
#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's count of the bytes its allocator has handed out and not yet taken back.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <string>

#include "erp/erp_database.h"
#include "erp_session.h"
#include "host_settings.h"
#include "module_loader.h"

namespace {

struct Usage {
    long residentKb = 0;
    // What the program holds on its heap. Resident memory also counts what the sanitizer keeps for its
    // own checks (the shadow of every address the module was loaded at, the quarantine), which grows
    // with each load without being the program's.
    long heapKb = 0;
    int descriptors = 0;
    // How many open descriptors point at each file, pipe or kernel object, to name what was added.
    std::map<std::string, int> targets;
    // Threads by name: each thread with an event loop holds a descriptor to be woken with.
    std::map<std::string, int> threads;
};

long HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<long>(__sanitizer_get_current_allocated_bytes());
#else
    return static_cast<long>(mallinfo2().uordblks);
#endif
}

QString Mb(long kb) {
    return QString::number(kb / 1024.0, 'f', 1);
}

Usage Measure() {
    // The toolkit's cache of drawn widget parts is bounded (a few megabytes) and fills with every palette
    // it meets; emptied here, the heap shows what the program itself holds.
    QPixmapCache::clear();
    // The toolkit shares large image conversions and scalings out to its pool of threads, which stay
    // for half a minute once idle, each with a descriptor of its own: how many are left at a given
    // moment says nothing about the program. They are let go first.
    QThreadPool::globalInstance()->waitForDone();
    Usage u;
    {
        std::ifstream statm("/proc/self/statm");
        long size = 0, resident = 0;
        statm >> size >> resident;
        u.residentKb = resident * (sysconf(_SC_PAGESIZE) / 1024);
    }
    u.heapKb = HeapInUse() / 1024;
    // Listing the folder opens one descriptor of its own, the same each time.
    const QStringList fds = QDir("/proc/self/fd").entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    u.descriptors = static_cast<int>(fds.size());
    for (const QString& fd : fds) {
        char target[512];
        const std::string path = "/proc/self/fd/" + fd.toStdString();
        const ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
        if (n > 0)
            ++u.targets[std::string(target, static_cast<std::size_t>(n))];
    }
    for (const QString& task : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        std::ifstream comm(("/proc/self/task/" + task + "/comm").toStdString());
        std::string name;
        std::getline(comm, name);
        ++u.threads[name];
    }
    return u;
}

void ReportAdded(const std::map<std::string, int>& warm, const std::map<std::string, int>& end,
                 const char* what) {
    for (const auto& [name, count] : end) {
        auto before = warm.find(name);
        const int had = before == warm.end() ? 0 : before->second;
        if (count > had)
            std::cout << "soak: " << count - had << " more " << what << name << std::endl;
    }
}

// Names what is open at the end more often than after the warm-up.
void ReportAddedDescriptors(const Usage& warm, const Usage& end) {
    ReportAdded(warm.targets, end.targets, "descriptor(s) on ");
    ReportAdded(warm.threads, end.threads, "thread(s) named ");
}

// What went wrong in the cycles: anything but the windows the cycle expects.
int errors = 0;
// Previews that showed their pages: two per cycle.
int previews = 0;

void Fail(const std::string& what) {
    ++errors;
    std::cerr << "soak: " << what << "\n";
}

// Runs `step` from the event loop until it says it is done (it returns true), or gives up after a minute.
void Drive(std::function<bool()> step) {
    auto* timer = new QTimer(qApp);
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    timer->setInterval(2);
    QObject::connect(timer, &QTimer::timeout, [timer, step, started] {
        if (step() || started->elapsed() > 60000) {
            if (started->elapsed() > 60000)
                Fail("a window did not come up or go away within a minute");
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

template <typename T> T* Child(QWidget* window, const char* name) {
    return window ? window->findChild<T*>(name) : nullptr;
}

QWidget* ReportWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "F_RDemonstrativoResultadoExercicio" && w->isVisible())
            return w;
    return nullptr;
}

void TypeDate(QWidget* window, const char* name, const char* digits) {
    auto* edit = Child<QLineEdit>(window, name);
    if (!edit)
        return Fail(std::string("no ") + name);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, digits);
}

// The user's part of a cycle in an open report window: type the period, preview, go to the last page,
// close the preview, close the window. An error dialog or any other window counts as an error.
void UseReportWindow() {
    enum class Stage { Window, Preview, Closing };
    auto stage = std::make_shared<Stage>(Stage::Window);
    Drive([stage] {
        QWidget* modal = QApplication::activeModalWidget();
        switch (*stage) {
        case Stage::Window: {
            QWidget* window = ReportWindow();
            if (!window || (modal && modal != window))
                return false;
            TypeDate(window, "Edt_DataInicial", "01012024");
            TypeDate(window, "Edt_DataFinal", "31032024");
            auto* preview = Child<QToolButton>(window, "B_Visualiza");
            if (!preview) {
                Fail("no B_Visualiza");
                return true;
            }
            *stage = Stage::Preview;
            // The click runs the report and opens the preview's own modal loop; the next steps run in it.
            QTimer::singleShot(0, preview, [preview] { preview->click(); });
            return false;
        }
        case Stage::Preview: {
            // The run's wait is modal from its first moment (its progress window, drawn or not yet).
            if (!modal || modal == ReportWindow() || modal->objectName() == "F_Progresso")
                return false;
            if (modal->objectName() != "F_Preview") {
                auto* box = qobject_cast<QMessageBox*>(modal);
                Fail("unexpected window: " + (box ? box->text() : modal->windowTitle()).toStdString());
                modal->close();
                *stage = Stage::Closing;
                return false;
            }
            auto* page = Child<QLineEdit>(modal, "NumEdit1");
            if (page) {
                ++previews;
                page->setFocus();
                QTest::keyClick(page, Qt::Key_End, Qt::ControlModifier);
                QTest::keyClick(page, Qt::Key_Home, Qt::ControlModifier);
                QTest::keyClick(page, Qt::Key_Escape);
            } else {
                Fail("no page field in the preview");
                modal->close();
            }
            *stage = Stage::Closing;
            return false;
        }
        case Stage::Closing: {
            if (modal && modal->objectName() == "F_Preview")
                return false;
            QWidget* window = ReportWindow();
            if (!window)
                return true;
            if (auto* exit = Child<QToolButton>(window, "B_Sair"))
                exit->click();
            else
                window->close();
            return true;
        }
        }
        return true;
    });
}

void WaitUntilNoReportWindow() {
    QElapsedTimer waited;
    waited.start();
    while (ReportWindow() && waited.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    // Windows closed with delete-on-close go on the next turn of the loop.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (ReportWindow())
        Fail("the modeless report window stayed open");
}

void Cycle(host::ErpSession& session, const host::HostSettings& settings) {
    host::ModuleLoader module;
    module.Load(host::ModuleLoader::DefaultPath());
    host::WriteHandOver(session.connection(),
                        {settings.connection.server, settings.connection.userName, 1, 1});
    module.DBSync(session.handle());
    UseReportWindow();
    module.OpenIncomeStatement(true);
    UseReportWindow();
    module.OpenIncomeStatement(false);
    WaitUntilNoReportWindow();
    module.LibExit();
    module.Unload();
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The off-screen platform says so of every window it shows; nothing of the soak's to report.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (!text.contains("propagateSizeHints"))
            std::cerr << (type == QtWarningMsg ? "warning: " : "") << text.toStdString() << "\n";
    });
    QApplication app(argc, argv);
    const int cycles = argc > 1 ? std::atoi(argv[1]) : 1000;
    if (cycles < 1) {
        std::cerr << "usage: ctb-soak [cycles]\n";
        return 2;
    }
    erp::RegisterSqliteRoutines();
    try {
        const host::HostSettings settings = host::LoadHostSettings();
        host::ErpSession session(settings);
        session.SetCurrentCompany(1);
        // The first cycles fill the caches every process has (fonts, the toolkit's styles, the
        // allocator's pools); from here on nothing may grow.
        const int warmUp = std::min(cycles, std::max(3, cycles / 10));
        Usage warm{};
        const Usage start = Measure();
        for (int i = 1; i <= cycles; ++i) {
            Cycle(session, settings);
            const Usage now = Measure();
            if (i == warmUp)
                warm = now;
            if (i == 1 || i == warmUp || i % 50 == 0 || i == cycles)
                std::cout << "cycle " << i << ": heap " << Mb(now.heapKb).toStdString() << " MB, resident "
                          << Mb(now.residentKb).toStdString() << " MB, descriptors " << now.descriptors
                          << std::endl;
        }
        const Usage end = Measure();
        if (previews != 2 * cycles)
            Fail(std::to_string(previews) + " previews shown instead of " + std::to_string(2 * cycles));
        const long growthKb = end.heapKb - warm.heapKb;
        std::cout << "soak: " << cycles << " cycles, " << errors << " errors; heap "
                  << Mb(start.heapKb).toStdString() << " MB at start, " << Mb(warm.heapKb).toStdString()
                  << " MB after " << warmUp << " cycles, " << Mb(end.heapKb).toStdString()
                  << " MB at the end (" << (growthKb >= 0 ? "+" : "") << growthKb << " kB); resident "
                  << Mb(warm.residentKb).toStdString() << " MB after " << warmUp << " cycles, "
                  << Mb(end.residentKb).toStdString() << " MB at the end; descriptors " << start.descriptors
                  << ", " << warm.descriptors << ", " << end.descriptors << std::endl;
        bool flat = end.descriptors <= warm.descriptors;
        if (!flat)
            ReportAddedDescriptors(warm, end);
        // The plain build holds the heap flat to the kilobyte over a thousand cycles. Under the sanitizer it
        // still gains under two kilobytes per cycle (freed at exit: no leak report), hence the slack; a
        // report window, a report or a page list kept per cycle is hundreds of kilobytes each time.
        const double perCycleKb = static_cast<double>(growthKb) / std::max(1, cycles - warmUp);
        std::cout << "soak: heap growth after the warm-up "
                  << QString::number(perCycleKb, 'f', 1).toStdString() << " kB per cycle" << std::endl;
        flat = flat && (growthKb <= 256 || perCycleKb <= 2.5);
        if (!flat)
            std::cout << "soak: memory or descriptors grew after the warm-up" << std::endl;
        return errors == 0 && flat ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "soak: " << e.what() << "\n";
        return 1;
    }
}
