/*
 * Turns a fatal signal into a small text file that a later run can read back. installHandler
 * stores the two file paths and the alternate stack in globals while allocation is still allowed;
 * onFatalSignal works from those globals, fills the temporary file, renames it to the final name
 * and raises the signal again. fetchPendingReport reads the lines in the order the handler wrote
 * them, so a change of layout must touch both.
 */
#include "runtime/extensions/LinuxCrashRecorder.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "runtime/fs/Files.h"

namespace rt {

namespace {

constexpr int FATAL_SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int NUM_SIGNALS = sizeof(FATAL_SIGNALS) / sizeof(FATAL_SIGNALS[0]);
constexpr int MAX_FRAMES = 64;
constexpr std::string_view TEMP_SUFFIX = ".part";

// Everything the handler touches is set up before it can run.
char g_path[4096];
char g_temp[4096];
// Separate from the thread's own stack, so that the handler still has room to run when that one
// has overflowed.
alignas(16) char g_stack[64 * 1024];
struct sigaction g_previous[NUM_SIGNALS];
stack_t g_previousStack;
// The recorder whose handler is in place, or null. It keeps a second installation from overwriting
// g_previous with this handler's own action.
LinuxCrashRecorder* g_owner = nullptr;

// --- async-signal-safe writing: no allocation, no stdio ---

void put(int fd, const char* text) {
    std::size_t left = std::strlen(text);
    // write may take fewer bytes than asked, so the rest goes in further rounds; an error drops
    // what is left of the text.
    while (left > 0) {
        ssize_t n = ::write(fd, text, left);
        if (n <= 0) return;
        text += n;
        left -= static_cast<std::size_t>(n);
    }
}

// Fills the digits from the end of the buffer, lowest first: 255 in base 16 puts 'f' at index 30
// and again at 29, then writes from 29. The body runs once even for 0, which gives "0". The base
// must be from 2 to 16.
void putNumber(int fd, unsigned long value, unsigned base) {
    char digits[32];
    int i = sizeof(digits) - 1;
    digits[i] = '\0';
    do {
        digits[--i] = "0123456789abcdef"[value % base];
        value /= base;
    } while (value > 0 && i > 0);
    put(fd, digits + i);
}

const char* signalName(int sig) {
    switch (sig) {
        case SIGSEGV: return "SIGSEGV";
        case SIGBUS: return "SIGBUS";
        case SIGFPE: return "SIGFPE";
        case SIGILL: return "SIGILL";
        case SIGABRT: return "SIGABRT";
        default: return "signal";
    }
}

// The name of a fault's si_code, or null.
const char* codeName(int sig, int code) {
    static const char* const segv[] = {"SEGV_MAPERR", "SEGV_ACCERR", "SEGV_BNDERR", "SEGV_PKUERR"};
    static const char* const bus[] = {"BUS_ADRALN", "BUS_ADRERR", "BUS_OBJERR"};
    static const char* const fpe[] = {"FPE_INTDIV", "FPE_INTOVF", "FPE_FLTDIV", "FPE_FLTOVF",
                                      "FPE_FLTUND", "FPE_FLTRES", "FPE_FLTINV", "FPE_FLTSUB"};
    static const char* const ill[] = {"ILL_ILLOPC", "ILL_ILLOPN", "ILL_ILLADR", "ILL_ILLTRP",
                                      "ILL_PRVOPC", "ILL_PRVREG", "ILL_COPROC", "ILL_BADSTK"};
    // These codes count from 1 in table order, so SEGV_ACCERR, code 2, is names[1]. A code past
    // the table's end gives null, and putReason then writes its number.
    auto pick = [code](const char* const* names, int count) -> const char* {
        return code >= 1 && code <= count ? names[code - 1] : nullptr;
    };
    switch (sig) {
        case SIGSEGV: return pick(segv, 4);
        case SIGBUS: return pick(bus, 3);
        case SIGFPE: return pick(fpe, 8);
        case SIGILL: return pick(ill, 8);
        default: return nullptr;
    }
}

void putReason(int fd, int sig, const siginfo_t* info) {
    if (info->si_code <= 0) {  // sent by kill, raise or abort
        put(fd, "sent by process ");
        putNumber(fd, static_cast<unsigned long>(info->si_pid), 10);
        return;
    }
    const char* name = codeName(sig, info->si_code);
    if (name) {
        put(fd, name);
    } else {
        put(fd, "code ");
        putNumber(fd, static_cast<unsigned long>(info->si_code), 10);
    }
    put(fd, " at 0x");
    putNumber(fd, reinterpret_cast<unsigned long>(info->si_addr), 16);
}

void onFatalSignal(int sig, siginfo_t* info, void*) {
    const int savedErrno = errno;
    // O_TRUNC clears what an earlier unfinished write may have left. When the open fails there is
    // no report, but the signal is still raised.
    int fd = ::open(g_temp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
        put(fd, signalName(sig));
        put(fd, "\n");
        putReason(fd, sig, info);
        put(fd, "\n");
        // Loaded at installation, so neither allocates here.
        void* frames[MAX_FRAMES];
        int n = ::backtrace(frames, MAX_FRAMES);
        ::backtrace_symbols_fd(frames, n, fd);
        ::fsync(fd);
        ::close(fd);
        ::rename(g_temp, g_path);
    }
    errno = savedErrno;
    // The action went back to the default on entry: the signal ends the process once this returns.
    ::raise(sig);
}

bool copyPath(char* out, std::size_t size, const std::string& path) {
    if (path.size() + 1 > size) return false;
    std::memcpy(out, path.c_str(), path.size() + 1);
    return true;
}

}  // namespace

// A recorder that did not install must leave the owner's handler alone. The signal actions go back
// before the alternate stack, so the handler is out of use before its stack is.
LinuxCrashRecorder::~LinuxCrashRecorder() {
    if (!installed_) return;
    for (int i = 0; i < NUM_SIGNALS; ++i) ::sigaction(FATAL_SIGNALS[i], &g_previous[i], nullptr);
    ::sigaltstack(&g_previousStack, nullptr);
    g_owner = nullptr;
}

bool LinuxCrashRecorder::hasPendingReport() { return Files::exists(Root::Storage, FILE_NAME); }

std::optional<CrashReport> LinuxCrashRecorder::fetchPendingReport() {
    Bytes bytes;
    FileResult r = Files::readSync(Root::Storage, FILE_NAME, bytes);
    if (r.missing) return std::nullopt;
    if (!r.ok) throw std::runtime_error(r.error);
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Cuts the first line off the text and returns it without its newline. With no newline left it
    // returns the whole rest and leaves the text empty, so a file cut short gives empty fields
    // rather than an error.
    auto line = [&text]() {
        std::size_t end = text.find('\n');
        std::string_view head = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        return std::string(head);
    };
    CrashReport report;
    report.name = line();
    report.reason = line();
    report.report = std::string(text);
    while (!report.report.empty() && report.report.back() == '\n') report.report.pop_back();
    return report;
}

void LinuxCrashRecorder::purgePendingReport() {
    FileResult r = Files::removeSync(FILE_NAME);
    if (!r.ok) throw std::runtime_error(r.error);
}

void LinuxCrashRecorder::installHandler() {
    // Proves the storage folder writable now, making it as the file layer does.
    const std::string temp = std::string(FILE_NAME) + std::string(TEMP_SUFFIX);
    FileResult probe = Files::writeSync(temp, std::string_view());
    if (!probe.ok) throw std::runtime_error(probe.error);
    Files::removeSync(temp);
    // The paths are refreshed before the owner check, so a later call moves the report to the
    // current folder although the handler stays as it is.
    auto path = Files::resolve(Root::Storage, FILE_NAME);
    auto tempPath = Files::resolve(Root::Storage, temp);
    if (!path || !tempPath || !copyPath(g_path, sizeof(g_path), *path) ||
        !copyPath(g_temp, sizeof(g_temp), *tempPath))
        throw std::runtime_error("crash report path too long or refused");
    if (g_owner) return;

    void* warm[1];
    ::backtrace(warm, 1);  // loads the unwinder now rather than inside the handler

    stack_t stack{};
    stack.ss_sp = g_stack;
    stack.ss_size = sizeof(g_stack);
    if (::sigaltstack(&stack, &g_previousStack) != 0) throw std::runtime_error("sigaltstack failed");
    struct sigaction action {};
    action.sa_sigaction = onFatalSignal;
    // SA_SIGINFO passes the cause, SA_ONSTACK selects g_stack, and SA_RESETHAND restores the
    // default action on entry; without the last, the raise at the handler's end would enter it
    // again.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < NUM_SIGNALS; ++i) ::sigaction(FATAL_SIGNALS[i], &action, &g_previous[i]);
    g_owner = this;
    installed_ = true;
}

}  // namespace rt
