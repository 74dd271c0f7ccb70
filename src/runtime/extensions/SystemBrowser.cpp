/*
 * Opens web addresses by starting a separate program, without waiting for it. open keeps the id of
 * every child it starts, and reap collects the finished ones at the next open and at destruction,
 * so that they do not stay behind as zombies.
 */
#include "runtime/extensions/SystemBrowser.h"

#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <utility>

extern char** environ;

namespace rt {

namespace {
// The prefix must be given in lower case, as the text's letters alone are folded.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}
}  // namespace

SystemBrowser::SystemBrowser(std::string program) : program_(std::move(program)) {}

SystemBrowser::~SystemBrowser() { reap(); }

bool SystemBrowser::isWebAddress(std::string_view url) {
    for (std::string_view prefix : {std::string_view("http://"), std::string_view("https://")})
        if (startsWithNoCase(url, prefix) && url.size() > prefix.size()) return true;
    return false;
}

pid_t SystemBrowser::open(const std::string& url, std::string* why) {
    reap();
    if (!isWebAddress(url)) {
        if (why) *why = "not an http or https address";
        return -1;
    }
    std::string program = program_;
    std::string address = url;
    // No shell is involved: the address goes over as one argument, so characters such as & keep no
    // special meaning.
    char* argv[] = {program.data(), address.data(), nullptr};
    pid_t pid = -1;
    const int err = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (err != 0) {
        if (why) *why = program_ + ": " + std::strerror(err);
        return -1;
    }
    children_.push_back(pid);
    return pid;
}

void SystemBrowser::reap() {
    std::erase_if(children_, [](pid_t pid) {
        int status = 0;
        // WNOHANG gives 0 for a child still running, which stays listed. ECHILD means there is
        // nothing left to collect, so the id is dropped.
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        return r == pid || (r < 0 && errno == ECHILD);
    });
}

}  // namespace rt
