// One HTTP transfer over libcurl's multi interface, driven from the current loop. Its outcome
// arrives later as one of the signals, never inside load(). The server's status does not make
// a failure: any reply that arrives completes, with its status and body.
#pragma once

#include <memory>
#include <string>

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

    // Milliseconds of loop time after which the transfer stops with an I/O error; 0: none.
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
    std::string query_;  // what failure texts must not show
    std::string sent_;
    double deadline_ = 0;
    int status_ = 0;
    Bytes body_;
    char errorBuffer_[256] = {};

    void release();
    void finish(int code, double status);
    std::string failureText(int code) const;
};

}  // namespace rt
