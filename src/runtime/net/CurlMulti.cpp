/*
 * Drives the program's transfers from a loop timer and hands each outcome to its loader. add puts
 * a loader's handle into the multi handle and starts the timer; each poll lets libcurl work,
 * collects finished and overdue transfers, and then calls finish on them. The loader map owns the
 * loaders while they run, and the timer stops when it empties. The guard inside the timer's
 * function links the two lifetimes, so either the loop or this object may go first.
 */
#include "runtime/net/CurlMulti.h"

#include <curl/curl.h>

#include <tuple>
#include <vector>

#include "runtime/net/UrlLoader.h"

namespace rt {

// Lives in the poll timer's function: its end tells that the timer is gone. Gone without
// disarm() means the loop itself was destroyed.
struct CurlMulti::Guard {
    explicit Guard(CurlMulti* owner) : owner(owner) {}
    ~Guard() {
        // False after disarm, which clears guard_ first, and when the owner has already gone.
        if (owner && owner->guard_ == this) {
            owner->guard_ = nullptr;
            // Cleared before abandon, so that nothing later reaches for the loop that is going
            // away.
            owner->loop_ = nullptr;
            owner->timer_ = 0;
            owner->abandon();
        }
    }
    CurlMulti* owner;
};

CurlMulti& CurlMulti::instance() {
    static CurlMulti multi;
    return multi;
}

CurlMulti::CurlMulti() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
}

CurlMulti::~CurlMulti() {
    // The timer's function can outlive this object; without its owner, the guard neither polls nor
    // reports back.
    if (guard_) guard_->owner = nullptr;
    abandon();
    graveyard_.clear();
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void CurlMulti::wait(int ms) { curl_multi_poll(static_cast<CURLM*>(instance().multi_), nullptr, 0, ms, nullptr); }

bool CurlMulti::add(const std::shared_ptr<UrlLoader>& loader) {
    graveyard_.clear();
    // On false the loader is not in the map and still owns its handle; load then releases it.
    if (!multi_ || curl_multi_add_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(loader->handle_)) != CURLM_OK)
        return false;
    // This reference keeps the loader alive during the transfer, even when its caller drops it.
    loaders_[loader.get()] = loader;
    arm();
    return true;
}

void CurlMulti::remove(UrlLoader* loader) {
    auto it = loaders_.find(loader);
    // libcurl requires a handle to leave the multi handle before it is cleaned up, which release
    // does next.
    if (loader->handle_) curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(loader->handle_));
    loader->release();
    if (it != loaders_.end()) {
        auto keep = std::move(it->second);  // the loader may end here: after the map is consistent
        loaders_.erase(it);
        if (loaders_.empty()) disarm();
    }
}

bool CurlMulti::restart(UrlLoader* loader) {
    if (!loader->handle_ || !loaders_.count(loader)) return false;
    auto* multi = static_cast<CURLM*>(multi_);
    auto* easy = static_cast<CURL*>(loader->handle_);
    // Taking the handle out and adding it again is how libcurl starts a finished handle once more.
    // The loader stays in the map throughout, so the timer keeps running.
    return curl_multi_remove_handle(multi, easy) == CURLM_OK && curl_multi_add_handle(multi, easy) == CURLM_OK;
}

void CurlMulti::arm() {
    if (guard_) return;
    Loop& loop = Loop::current();
    auto guard = std::make_shared<Guard>(this);
    // A plain pointer that owns nothing: the timer's function holds the guard, so the guard ends
    // with the timer. Transfers added while it runs share this timer and its loop.
    guard_ = guard.get();
    loop_ = &loop;
    timer_ = loop.setInterval(POLL_MS, [guard] {
        if (guard->owner) guard->owner->poll();
    });
}

void CurlMulti::disarm() {
    if (!guard_) return;
    Loop* loop = loop_;
    const Loop::TimerId timer = timer_;
    // The fields are cleared before clearTimer, because dropping the timer's function can run the
    // guard's destructor. With guard_ still set, that would look like the loop's end and abandon
    // the transfers.
    guard_ = nullptr;
    loop_ = nullptr;
    timer_ = 0;
    loop->clearTimer(timer);
}

void CurlMulti::poll() {
    auto* multi = static_cast<CURLM*>(multi_);
    int running = 0;
    curl_multi_perform(multi, &running);
    // (loader, its handle at the time, result, status)
    std::vector<std::tuple<std::shared_ptr<UrlLoader>, void*, int, double>> done;
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        UrlLoader* loader = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &loader);
        auto it = loaders_.find(loader);
        if (it == loaders_.end()) continue;
        long status = 0;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_RESPONSE_CODE, &status);
        done.emplace_back(it->second, msg->easy_handle, msg->data.result, static_cast<double>(status));
    }
    const double now = loop_ ? loop_->now() : 0;
    for (const auto& [key, loader] : loaders_) {
        // The deadline is in loop time, so it also holds on a virtual loop, where libcurl's
        // real-time limits do not follow. A deadline of 7000 ends the transfer at the first poll
        // where now is 7000 or more.
        if (loader->deadline_ <= 0 || now < loader->deadline_) continue;
        bool finished = false;
        // A transfer that finished in this same poll keeps its real outcome, though its deadline
        // has passed.
        for (const auto& d : done) finished = finished || std::get<0>(d) == loader;
        if (!finished) done.emplace_back(loader, loader->handle_, CURLE_OPERATION_TIMEDOUT, 0.0);
    }
    // Copied because finish can remove the last loader, and disarm then clears loop_.
    Loop* loop = loop_;
    for (auto& [loader, handle, code, status] : done) {
        // A listener may have closed or restarted a loader of this batch.
        if (loader->handle_ != handle) continue;
        auto finish = [&, l = loader, c = code, s = status] { l->finish(c, s); };
        if (loop)
            loop->guarded(finish);
        else
            finish();
    }
}

void CurlMulti::abandon() {
    for (auto& [key, loader] : loaders_) {
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(loader->handle_));
        loader->release();
        // The curl handles are freed at once, but the loader objects wait, so their destructors
        // and listeners do not run in the middle of this.
        graveyard_.push_back(std::move(loader));
    }
    loaders_.clear();
}

}  // namespace rt
