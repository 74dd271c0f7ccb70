// The one libcurl multi handle of the program. While transfers run, a repeating timer on the
// loop they started on drives them; when that loop goes away its transfers end silently.
#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "runtime/Loop.h"

namespace rt {

class UrlLoader;

class CurlMulti {
public:
    // Milliseconds of loop time between two polls.
    static constexpr double POLL_MS = 10;

    static CurlMulti& instance();
    ~CurlMulti();

    // Blocks for at most `ms` of real time until some transfer has socket activity. For tests
    // that pump a virtual loop while a real server answers.
    static void wait(int ms);
    // Transfers under way.
    std::size_t active() const { return loaders_.size(); }

    void* multi() const { return multi_; }
    bool add(const std::shared_ptr<UrlLoader>& loader);
    void remove(UrlLoader* loader);
    // Runs a loader's handle again, with the options it has now; false when it cannot.
    bool restart(UrlLoader* loader);

private:
    struct Guard;
    CurlMulti();
    void* multi_ = nullptr;  // CURLM*
    std::unordered_map<UrlLoader*, std::shared_ptr<UrlLoader>> loaders_;
    // Loaders of a loop that went away, released on the next add: not while that loop dies.
    std::vector<std::shared_ptr<UrlLoader>> graveyard_;
    Loop* loop_ = nullptr;
    Loop::TimerId timer_ = 0;
    Guard* guard_ = nullptr;

    void arm();
    void disarm();
    void poll();
    void abandon();
};

}  // namespace rt
