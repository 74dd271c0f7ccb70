/*
 * Writes each event as one line of JSON to a file in the storage root. trackEvent builds the line,
 * resolves both paths, makes the folder, moves a full file aside and then appends. A failing step
 * is logged and the event is dropped without an exception for it.
 */
#include "lib/multiplatform/analytics/services/AnalyticsServiceLocal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "lib/log/Log.h"
#include "lib/utils/TimeUtils.h"
#include "runtime/fs/Files.h"

namespace lib {

namespace {
const std::shared_ptr<Log>& logger() {
    static const auto log = Log::usingClass("lib.multiplatform.analytics.services::AnalyticsServiceLocal");
    return log;
}

// Reads errno, so call it straight after the failing system call.
std::string failure(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

// Appends text to path, created 0600; the reason on failure, empty on success.
std::string append(const std::string& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return failure("open");
    std::string error;
    std::size_t done = 0;
    // A write may take only part of the text, so the loop continues from the first byte not yet
    // written.
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            // A signal interrupted the call before it wrote anything, so the same bytes are tried
            // again.
            if (errno == EINTR) continue;
            error = failure("write");
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    // A close error is reported only if no write error came first.
    if (::close(fd) != 0 && error.empty()) error = failure("close");
    return error;
}
}  // namespace

void AnalyticsServiceLocal::trackEvent(const std::string& category, const std::string& name,
                                       const rt::Value& data) {
    const rt::Value record = rt::Value::object({{"time", TimeUtils::now()},
                                                {"category", category},
                                                {"name", name.empty() ? rt::Value(nullptr) : rt::Value(name)},
                                                {"data", data.isUndefined() ? rt::Value(nullptr) : data}});
    const std::string line = record.toJSON() + "\n";
    std::string why;
    const auto path = rt::Files::resolve(rt::Root::Storage, FILE, &why);
    const auto older = rt::Files::resolve(rt::Root::Storage, OLDER_FILE, &why);
    if (!path || !older) {
        logger()->error("trackEvent failed", why);
        return;
    }
    const std::filesystem::path folder = std::filesystem::path(*path).parent_path();
    // An existing folder is the normal case. Only the last level is created, so its parent must
    // exist.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        logger()->error("trackEvent failed", failure("mkdir"));
        return;
    }
    struct stat st {};
    // With a limit of 1000, a file of 950 bytes and a line of 60 is moved aside, while 940 and 60
    // still fit. A missing or empty file is not moved, so an oversized line is still written.
    if (::stat(path->c_str(), &st) == 0 && st.st_size > 0 &&
        static_cast<std::uint64_t>(st.st_size) + line.size() > sizeLimit_) {
        // The rename replaces the previous older file, so only one earlier file is kept.
        if (std::rename(path->c_str(), older->c_str()) != 0) {
            logger()->error("trackEvent failed", failure("rename"));
            return;
        }
    }
    if (auto error = append(*path, line); !error.empty()) logger()->error("trackEvent failed", error);
}

}  // namespace lib
