// Opens web addresses in the desktop's browser through an opener program started with an
// argument list (never through a shell). Only http and https addresses are opened.
#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace rt {

class SystemBrowser {
public:
    explicit SystemBrowser(std::string program = "xdg-open");
    // Reaps the openers that have ended; those still running are left to end on their own.
    ~SystemBrowser();
    SystemBrowser(const SystemBrowser&) = delete;
    SystemBrowser& operator=(const SystemBrowser&) = delete;

    // "http://" or "https://" (in any case) followed by something.
    static bool isWebAddress(std::string_view url);

    // Starts `program url`; the process id, or -1 when the address is refused or the program
    // cannot be started (the reason in `why`).
    pid_t open(const std::string& url, std::string* why = nullptr);

private:
    // Collects the openers that have ended, so none is left as a zombie.
    void reap();

    std::string program_;
    std::vector<pid_t> children_;
};

}  // namespace rt
