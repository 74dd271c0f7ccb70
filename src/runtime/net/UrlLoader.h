// One HTTP transfer over libcurl's multi interface, driven from the current loop. Its outcome
// arrives later as one of the signals, never inside load(). The server's status does not make
// a failure: any reply that arrives completes, with its status and body.
// Every transfer has a time limit and a cap on its (unpacked) reply. A GET follows redirects
// within its own scheme, host and port; a POST follows none. A redirect not followed completes
// with its 3xx status.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Signal.h"
#include "runtime/Value.h"
#include "runtime/net/UrlEvent.h"
#include "runtime/net/UrlRequest.h"

namespace rt {

class UrlLoader : public std::enable_shared_from_this<UrlLoader> {
public:
    static std::shared_ptr<UrlLoader> create() { return std::shared_ptr<UrlLoader>(new UrlLoader()); }
    ~UrlLoader();
    UrlLoader(const UrlLoader&) = delete;
    UrlLoader& operator=(const UrlLoader&) = delete;

    // Settings for every transfer: the limit of one without a timeout of its own, and the most
    // bytes a reply may hold once unpacked.
    static inline double defaultTimeout = 120000;
    static inline std::size_t maxReplyBytes = 32u << 20;
    // A transfer that moves fewer bytes a second than this for that many seconds is stalled.
    static constexpr long LOW_SPEED_BYTES = 100;
    static constexpr long LOW_SPEED_SECONDS = 30;
    static constexpr int MAX_REDIRECTS = 5;

    // Milliseconds after which the transfer stops with an I/O error (id UrlEvent::TIMED_OUT),
    // on the loop's clock and in the transport; 0: defaultTimeout.
    double timeout = 0;

    Signal<> complete;
    Signal<const std::shared_ptr<UrlEvent>&> ioError;
    Signal<const std::shared_ptr<UrlEvent>&> securityError;

    // Starts the transfer; false, with the reason in `failure`, when the request is refused or
    // the transfer cannot start. A loader runs one transfer at a time: a new load closes the last.
    bool load(const UrlRequest& request, UrlEvent* failure = nullptr);
    // Stops the transfer; no signal follows.
    void close();
    bool loading() const { return handle_ != nullptr; }

    // The reply of a completed transfer.
    int status() const { return status_; }
    const Bytes& bytes() const { return body_; }
    std::string text() const { return std::string(body_.begin(), body_.end()); }

private:
    friend class CurlMulti;
    UrlLoader() = default;

    void* handle_ = nullptr;  // CURL*
    void* headers_ = nullptr;  // curl_slist*
    std::vector<std::string> secrets_;  // what failure texts must not show
    std::string sent_;
    bool post_ = false;
    int redirects_ = 0;
    bool tooLarge_ = false;
    double deadline_ = 0;
    int status_ = 0;
    Bytes body_;
    char errorBuffer_[256] = {};

    static std::size_t onData(char* data, std::size_t size, std::size_t count, void* user);
    void release();
    void finish(int code, double status);
    // Restarts a GET on the target of its redirect when that stays within its origin.
    bool follow();
    std::string failureText(int code) const;
};

}  // namespace rt
