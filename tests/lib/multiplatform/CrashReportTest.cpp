/*
 * Checks how a crash of one run becomes a text the next run can report. The first tests put a
 * scripted recorder under ErrorAPIMobile and look at the order of fetching, purging and arming,
 * and at what is returned when a step fails. The others use the real Linux recorder: a forked
 * child arms it and crashes, its signal handler leaves a report in the storage folder, and the
 * test process reads and removes that report as the next start would. Both processes find the same
 * file because the child inherits the storage root.
 */
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ServicesFixture.h"
#include "lib/multiplatform/errors/ErrorAPI.h"
#include "lib/multiplatform/errors/ErrorAPIMobile.h"
#include "runtime/extensions/LinuxCrashRecorder.h"
#include "runtime/fs/Files.h"
#include "support/TestFolder.h"

namespace {

using namespace lib;
using servicestest::ServicesFixture;
namespace fs = std::filesystem;

// An exceptions extension whose pending report and failures the test sets.
struct FakeRecorder : rt::CrashRecorder {
    bool supported = true;
    std::optional<rt::CrashReport> pending;
    bool failFetch = false, failPurge = false;
    int installs = 0;
    bool isSupported() const override { return supported; }
    bool hasPendingReport() override { return pending.has_value(); }
    std::optional<rt::CrashReport> fetchPendingReport() override {
        if (failFetch) throw std::runtime_error("store locked");
        // Fetching leaves the report in place; only a purge removes it. A report is therefore
        // returned once only if the service purges after fetching.
        return pending;
    }
    void purgePendingReport() override {
        // Throws before the reset, so a failed purge leaves the report pending.
        if (failPurge) throw std::runtime_error("read-only");
        pending.reset();
    }
    void installHandler() override { ++installs; }
};

class ErrorAPITest : public ServicesFixture {
public:
    std::shared_ptr<FakeRecorder> recorder = std::make_shared<FakeRecorder>();
};

TEST_F(ErrorAPITest, TheReportIsReturnedOnceThenTheHandlerIsArmed) {
    recorder->pending = rt::CrashReport{"SIGSEGV", "SEGV_MAPERR at 0x0", "#0 main"};
    ErrorAPIMobile errors(recorder);
    // Name, reason and frames are joined with line breaks, in that order.
    EXPECT_EQ(errors.getPendingException(), "SIGSEGV\nSEGV_MAPERR at 0x0\n#0 main");
    EXPECT_TRUE(logged("pending exception SIGSEGV"));
    EXPECT_FALSE(recorder->pending);
    EXPECT_EQ(recorder->installs, 1);

    EXPECT_EQ(errors.getPendingException(), std::nullopt);
    EXPECT_TRUE(logged("no pending exception"));
}

TEST_F(ErrorAPITest, FailuresAreLoggedAndGiveWhatWasBuilt) {
    recorder->pending = rt::CrashReport{"SIGABRT", "sent by process 7", ""};
    recorder->failPurge = true;
    ErrorAPIMobile errors(recorder);
    // The text is built before the purge, so the failing purge is logged and the report still
    // returned. The empty frames leave the closing line break.
    EXPECT_EQ(errors.getPendingException(), "SIGABRT\nsent by process 7\n");
    EXPECT_TRUE(logged("error: read-only"));

    // The report is still pending after the failed purge, but now fetching itself throws. Nothing
    // has been built by then, so the answer is empty.
    recorder->failFetch = true;
    EXPECT_EQ(errors.getPendingException(), std::nullopt);
    EXPECT_TRUE(logged("error: store locked"));
}

// An unsupported recorder, a null one and the base class all give no report. The pending report
// must stay untouched, and no handler may be installed.
TEST_F(ErrorAPITest, WithoutTheExtensionThereIsNoReportAndNoHandler) {
    recorder->supported = false;
    recorder->pending = rt::CrashReport{"SIGSEGV", "", ""};
    EXPECT_EQ(ErrorAPIMobile(recorder).getPendingException(), std::nullopt);
    EXPECT_EQ(ErrorAPIMobile(nullptr).getPendingException(), std::nullopt);
    EXPECT_EQ(ErrorAPI().getPendingException(), std::nullopt);
    EXPECT_EQ(recorder->installs, 0);
    EXPECT_TRUE(recorder->pending);
}

// A storage folder of its own, and children of the test process that crash in it.
class CrashRecorderTest : public ErrorAPITest {
public:
    void SetUp() override {
        ErrorAPITest::SetUp();
        // The storage root is shared by the whole process, so the old one is kept and put back in
        // TearDown, before the base fixture cleans up.
        previousRoot = rt::Files::storageRoot();
        storage = testsupport::testFolder("cw-crash") / "storage";
        // Removes the parent as well, so neither the folder nor an old report exists when a test
        // begins.
        fs::remove_all(storage.parent_path());
        rt::Files::setStorageRoot(storage.string());  // made by the recorder
    }
    void TearDown() override {
        rt::Files::setStorageRoot(previousRoot);
        fs::remove_all(storage.parent_path());
        ErrorAPITest::TearDown();
    }

    // Runs crash in a child that has the recorder armed; the signal that ended the child.
    static int crashInChild(void (*crash)()) {
        pid_t pid = ::fork();
        if (pid == 0) {
            // The crashes are intended, so the child turns off core files for itself; the limit
            // does not touch the test process.
            rlimit none{0, 0};
            ::setrlimit(RLIMIT_CORE, &none);
            rt::LinuxCrashRecorder recorder;
            // Armed after the fork, so the test process keeps its own signal handling.
            recorder.installHandler();
            crash();
            ::_exit(0);
        }
        // A child ended by a signal gives that signal's number. One that exits gives its negated
        // exit status, so a crash that did not happen gives 0 or less and can't match a signal.
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFSIGNALED(status) ? WTERMSIG(status) : -WEXITSTATUS(status);
    }
    static void segfault() {
        // The page is mapped but allows no access, so the write gives SEGV_ACCERR; an unmapped
        // address would give SEGV_MAPERR. The volatile write keeps the compiler from dropping a
        // store whose result is never read.
        void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        *static_cast<volatile int*>(page) = 1;
    }

    fs::path reportFile() const { return storage / rt::LinuxCrashRecorder::FILE_NAME; }

    std::string previousRoot;
    fs::path storage;
};

TEST_F(CrashRecorderTest, ASegfaultLeavesAReportTheNextStartReturnsOnce) {
    ASSERT_EQ(crashInChild(&CrashRecorderTest::segfault), SIGSEGV);
    ASSERT_TRUE(fs::exists(reportFile()));
    EXPECT_EQ(fs::status(reportFile()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

    std::optional<std::string> text;
    {
        ErrorAPIMobile errors(std::make_shared<rt::LinuxCrashRecorder>());
        text = errors.getPendingException();
    }
    ASSERT_TRUE(text);
    // Searching backwards from position 0 tests for a prefix. The address differs from run to run,
    // so the comparison ends at "0x".
    EXPECT_EQ(text->rfind("SIGSEGV\nSEGV_ACCERR at 0x", 0), 0u) << *text;
    EXPECT_NE(text->find("test_lib_multiplatform("), std::string::npos) << "frames of the crashed program:\n" << *text;
    EXPECT_TRUE(logged("pending exception SIGSEGV"));
    EXPECT_FALSE(fs::exists(reportFile()));

    // A second start finds nothing, because the first one removed the file when it returned the
    // report.
    ErrorAPIMobile next(std::make_shared<rt::LinuxCrashRecorder>());
    EXPECT_EQ(next.getPendingException(), std::nullopt);
}

// The child's ending signal is compared as well as the report: a handler that recorded and then
// exited normally would hide the crash from the parent process. These signals are raised by the
// process itself, so the reason names a sender instead of a fault address.
TEST_F(CrashRecorderTest, EveryFatalSignalIsRecordedAndStillEndsTheProcess) {
    struct Case {
        int signal;
        const char* name;
        void (*crash)();
    };
    const Case cases[] = {
        {SIGABRT, "SIGABRT", [] { std::abort(); }},
        {SIGBUS, "SIGBUS", [] { std::raise(SIGBUS); }},
        {SIGFPE, "SIGFPE", [] { std::raise(SIGFPE); }},
        {SIGILL, "SIGILL", [] { std::raise(SIGILL); }},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(crashInChild(c.crash), c.signal) << c.name;
        rt::LinuxCrashRecorder recorder;
        ASSERT_TRUE(recorder.hasPendingReport()) << c.name;
        auto report = recorder.fetchPendingReport();
        ASSERT_TRUE(report) << c.name;
        EXPECT_EQ(report->name, c.name);
        EXPECT_EQ(report->reason.rfind("sent by process ", 0), 0u) << report->reason;
        EXPECT_FALSE(report->report.empty()) << c.name;
        // Purged in each round, so the next signal's report can't be mistaken for this one.
        recorder.purgePendingReport();
        EXPECT_FALSE(recorder.hasPendingReport()) << c.name;
    }
}

// A file with fewer than three parts is not rejected: its first line becomes the name and the
// absent parts stay empty.
TEST_F(CrashRecorderTest, AReportOfAnotherShapeIsReturnedAsItStands) {
    ASSERT_TRUE(rt::Files::writeSync(rt::LinuxCrashRecorder::FILE_NAME, std::string_view("only one line")).ok);
    rt::LinuxCrashRecorder recorder;
    auto report = recorder.fetchPendingReport();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->name, "only one line");
    EXPECT_EQ(report->reason, "");
    EXPECT_EQ(report->report, "");
}

TEST_F(CrashRecorderTest, AStorageFolderThatCannotBeMadeIsAFailure) {
    // With an ordinary file in its place the storage folder can't be created. The service has to
    // log that and return no report instead of throwing.
    fs::create_directories(storage.parent_path());
    { std::ofstream(storage) << "a file where the folder should be"; }
    ErrorAPIMobile errors(std::make_shared<rt::LinuxCrashRecorder>());
    EXPECT_EQ(errors.getPendingException(), std::nullopt);
    EXPECT_TRUE(logged("error:"));
}

}  // namespace
