/*
 * Runs one HTTP transfer at a time per loader and reports its end through one of three signals.
 * load sets up a curl handle and gives it to CurlMulti, whose poll later calls finish; onData
 * gathers the body in between. finish either follows a redirect on the same handle or detaches the
 * handle and dispatches the outcome. Query strings and form data are remembered during the
 * transfer so that they can be cut out of error messages. A loader must be owned by a shared_ptr
 * before load is called.
 */
#include "runtime/net/UrlLoader.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <optional>
#include <tuple>

#include "runtime/Loop.h"
#include "runtime/net/CurlMulti.h"

namespace rt {

// finish passes libcurl's code on as the event id, so these constants must equal libcurl's.
static_assert(UrlEvent::TIMED_OUT == CURLE_OPERATION_TIMEDOUT);
static_assert(UrlEvent::TOO_LARGE == CURLE_FILESIZE_EXCEEDED);

namespace {

// The codes reported as securityError; any other failure becomes an ioError.
bool isSecurityFailure(int code) {
    switch (code) {
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
        case CURLE_SSL_ENGINE_INITFAILED:
        case CURLE_SSL_SHUTDOWN_FAILED:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_CLIENTCERT:
            return true;
        default:
            return false;
    }
}

void scrub(std::string& text, const std::string& secret) {
    // An empty search text matches at every position, so it has to be skipped.
    if (secret.empty()) return;
    for (auto pos = text.find(secret); pos != std::string::npos; pos = text.find(secret, pos + 1))
        text.replace(pos, secret.size(), "...");
}

std::string queryOf(const std::string& url) {
    const std::size_t q = url.find_first_of("?#");
    return q == std::string::npos ? std::string() : url.substr(q + 1);
}

bool isRedirect(int status) {
    // Other 3xx replies, such as 304, are not followed and end as completed replies.
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// (scheme, host, port) of an absolute URL, host in lower case.
std::optional<std::tuple<std::string, std::string, std::string>> originOf(const char* url) {
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> u(curl_url(), curl_url_cleanup);
    if (!u || curl_url_set(u.get(), CURLUPART_URL, url, 0) != CURLUE_OK) return std::nullopt;
    std::string parts[3];
    const CURLUPart which[3] = {CURLUPART_SCHEME, CURLUPART_HOST, CURLUPART_PORT};
    for (int i = 0; i < 3; ++i) {
        char* part = nullptr;
        if (curl_url_get(u.get(), which[i], &part, CURLU_DEFAULT_PORT) != CURLUE_OK) return std::nullopt;
        parts[i] = part;
        curl_free(part);
        std::transform(parts[i].begin(), parts[i].end(), parts[i].begin(),
                       [](unsigned char c) { return std::tolower(c); });
    }
    return std::make_tuple(parts[0], parts[1], parts[2]);
}

// Rounds up and gives at least 1, because libcurl takes 0 as no limit: 0.2 and -5 give 1, and
// 1500.5 gives 1501.
long milliseconds(double ms) { return static_cast<long>(std::ceil(std::max(ms, 1.0))); }

}  // namespace

UrlLoader::~UrlLoader() { release(); }

std::size_t UrlLoader::onData(char* data, std::size_t size, std::size_t count, void* user) {
    auto* self = static_cast<UrlLoader*>(user);
    const std::size_t n = size * count;
    // Compares with the room left instead of adding, so the sum cannot overflow. With a limit of
    // 100 and 90 bytes held, 20 more are refused because 20 > 10.
    if (n > maxReplyBytes - std::min(self->body_.size(), maxReplyBytes)) {
        self->tooLarge_ = true;
        return 0;  // aborts the transfer, unpacking included
    }
    self->body_.insert(self->body_.end(), data, data + n);
    return n;
}

bool UrlLoader::load(const UrlRequest& request, UrlEvent* failure) {
    // Drops a transfer still under way without an event, even when the new request then proves
    // invalid.
    close();
    if (!request.validate(failure)) return false;
    CURL* easy = curl_easy_init();
    if (!easy) {
        if (failure) *failure = UrlEvent("error", "cannot start the transfer");
        return false;
    }
    handle_ = easy;
    body_.clear();
    status_ = 0;
    redirects_ = 0;
    tooLarge_ = false;
    errorBuffer_[0] = 0;
    const std::string address = request.address();
    post_ = request.isPost();
    secrets_ = {queryOf(address)};
    // libcurl does not copy the POST data, so it lives in a member that must stay unchanged until
    // the transfer ends.
    sent_ = post_ ? request.encodedData() : std::string();
    const double limit = timeout > 0 ? timeout : defaultTimeout;

    curl_easy_setopt(easy, CURLOPT_URL, address.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);  // follow() checks the target first
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    // Lets libcurl stop early when the announced length is too large; onData counts what really
    // arrives.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxReplyBytes));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, milliseconds(limit));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, milliseconds(limit));
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, LOW_SPEED_BYTES);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, LOW_SPEED_SECONDS);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer_);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onData);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    // poll finds the loader of a finished handle through this pointer.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
    // A header name without a value removes the header. libcurl would otherwise send Expect for
    // larger bodies and wait for the server's consent.
    curl_slist* headers = curl_slist_append(nullptr, "Expect:");
    headers_ = headers;
    if (post_) {
        headers = curl_slist_append(headers, "Content-Type: application/x-www-form-urlencoded");
        headers_ = headers;
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // With the size given, a zero byte in the data does not end it.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(sent_.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, sent_.c_str());
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    // One deadline for the whole load: redirects do not extend it.
    deadline_ = Loop::current().now() + limit;

    if (!headers || !CurlMulti::instance().add(shared_from_this())) {
        release();
        if (failure) *failure = UrlEvent("error", "cannot start the transfer");
        return false;
    }
    return true;
}

void UrlLoader::close() {
    // The map may hold the last reference, so the loader can end inside this call and nothing may
    // follow it.
    if (handle_) CurlMulti::instance().remove(this);
}

void UrlLoader::release() {
    // The handle goes before the header list it refers to. Both pointers are then cleared, so a
    // second release does nothing.
    if (handle_) curl_easy_cleanup(static_cast<CURL*>(handle_));
    if (headers_) curl_slist_free_all(static_cast<curl_slist*>(headers_));
    handle_ = nullptr;
    headers_ = nullptr;
}

std::string UrlLoader::failureText(int code) const {
    if (code == CURLE_FILESIZE_EXCEEDED) return "reply over the limit of " + std::to_string(maxReplyBytes) + " bytes";
    std::string text = curl_easy_strerror(static_cast<CURLcode>(code));
    if (errorBuffer_[0] && code != CURLE_OPERATION_TIMEDOUT) text += std::string(": ") + errorBuffer_;
    // libcurl's text can quote the address, so the queries of the first address and of each
    // followed redirect are cut out, then the form data.
    for (const auto& secret : secrets_) scrub(text, secret);
    scrub(text, sent_);
    return text;
}

bool UrlLoader::follow() {
    // A POST is not followed, so its data is not sent again. When this method refuses a redirect,
    // finish reports the 3xx reply as completed.
    if (post_ || redirects_ >= MAX_REDIRECTS) return false;
    auto* easy = static_cast<CURL*>(handle_);
    char* target = nullptr;
    char* current = nullptr;
    curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &target);
    curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &current);
    if (!target || !current) return false;
    const auto to = originOf(target);
    if (!to || to != originOf(current)) return false;
    const std::string next = target;  // owned by the handle until its next transfer
    curl_easy_setopt(easy, CURLOPT_URL, next.c_str());
    // Gives the next step only the time that is left: a deadline of 7000 at time 5500 leaves 1500
    // ms.
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, milliseconds(deadline_ - Loop::current().now()));
    if (!CurlMulti::instance().restart(this)) return false;
    ++redirects_;
    secrets_.push_back(queryOf(next));
    // Drops the body of the redirect reply, so that only the final reply's body remains.
    body_.clear();
    return true;
}

void UrlLoader::finish(int code, double status) {
    // remove gives up the map's reference, which may be the last; this one keeps the loader alive
    // through the dispatch.
    auto self = shared_from_this();
    if (code == CURLE_OK && isRedirect(static_cast<int>(status)) && follow()) return;
    if (tooLarge_) code = CURLE_FILESIZE_EXCEEDED;  // the write callback's abort reads as a write error
    // Built while secrets_ and sent_ are still filled, since scrubbing needs them.
    const std::string text = code == CURLE_OK ? std::string() : failureText(code);
    // The handle is gone before any listener runs, so a listener may call load again on this
    // loader.
    CurlMulti::instance().remove(this);
    secrets_.clear();
    sent_.clear();
    // Swapping with an empty buffer gives the memory back, where clear would keep it reserved.
    if (code != CURLE_OK) Bytes().swap(body_);
    status_ = static_cast<int>(status);
    // A finished transfer counts as complete whatever its HTTP status, 404 included; listeners
    // have to look at the status.
    if (code == CURLE_OK)
        complete.dispatch();
    else if (isSecurityFailure(code))
        securityError.dispatch(UrlEvent::make(UrlEvent::SECURITY_ERROR, text, code));
    else
        ioError.dispatch(UrlEvent::make(UrlEvent::IO_ERROR, text, code));
}

}  // namespace rt
