// A loopback HTTP server answering scripted files, counting the requests of each path.
#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "support/HttpTestServer.h"

namespace lib::test {

// Replies are set by the test's thread and read by the HTTP server's thread, so both maps are used
// under the mutex.
class ServedFiles {
public:
    struct Reply {
        std::string body;
        int status = 200;
        int delayMs = 0;  // real time before the answer
    };

    ServedFiles() {
        // One pattern takes every GET path, and the table decides what to answer.
        http.server().Get(R"(/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
            Reply reply;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                // Counted on arrival, before the lookup and the delay: requests that end in 404
                // count too, and a test can see a request while its answer is still held back.
                ++hits_[req.path];
                auto it = replies_.find(req.path);
                if (it == replies_.end()) {
                    res.status = 404;
                    return;
                }
                // Copied so that the lock can go before the sleep; otherwise a slow reply would
                // block serve() and hits().
                reply = it->second;
            }
            if (reply.delayMs) std::this_thread::sleep_for(std::chrono::milliseconds(reply.delayMs));
            res.status = reply.status;
            res.set_content(reply.body, "application/octet-stream");
        });
    }

    // A second call for the same path replaces the reply and leaves its count as it was.
    void serve(const std::string& path, std::string body, int status = 200, int delayMs = 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        replies_[path] = Reply{std::move(body), status, delayMs};
    }
    int hits(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        // A path not asked for yet gives 0, because the map adds a zero entry on access.
        return hits_[path];
    }
    std::string url(const std::string& path = "") const { return http.url(path); }

    testsupport::HttpTestServer http;

private:
    std::mutex mutex_;
    std::map<std::string, Reply> replies_;
    std::map<std::string, int> hits_;
};

}  // namespace lib::test
