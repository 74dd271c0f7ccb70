#include "runtime/net/UrlLoader.h"

#include <curl/curl.h>

#include "runtime/Loop.h"
#include "runtime/net/CurlMulti.h"

namespace rt {
namespace {

std::size_t onData(char* data, std::size_t size, std::size_t count, void* user) {
    auto* body = static_cast<Bytes*>(user);
    body->insert(body->end(), data, data + size * count);
    return size * count;
}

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
    if (secret.empty()) return;
    for (auto pos = text.find(secret); pos != std::string::npos; pos = text.find(secret, pos + 1))
        text.replace(pos, secret.size(), "...");
}

}  // namespace

UrlLoader::~UrlLoader() { release(); }

bool UrlLoader::load(const UrlRequest& request, UrlEvent* failure) {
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
    errorBuffer_[0] = 0;
    const std::string address = request.address();
    const std::size_t q = address.find_first_of("?#");
    query_ = q == std::string::npos ? std::string() : address.substr(q + 1);
    sent_ = request.isPost() ? request.encodedData() : std::string();

    curl_easy_setopt(easy, CURLOPT_URL, address.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer_);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onData);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body_);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
    curl_slist* headers = curl_slist_append(nullptr, "Expect:");
    headers_ = headers;
    if (request.isPost()) {
        headers = curl_slist_append(headers, "Content-Type: application/x-www-form-urlencoded");
        headers_ = headers;
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(sent_.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, sent_.c_str());
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    deadline_ = timeout > 0 ? Loop::current().now() + timeout : 0;

    if (!headers || !CurlMulti::instance().add(shared_from_this())) {
        release();
        if (failure) *failure = UrlEvent("error", "cannot start the transfer");
        return false;
    }
    return true;
}

void UrlLoader::close() {
    if (handle_) CurlMulti::instance().remove(this);
}

void UrlLoader::release() {
    if (handle_) curl_easy_cleanup(static_cast<CURL*>(handle_));
    if (headers_) curl_slist_free_all(static_cast<curl_slist*>(headers_));
    handle_ = nullptr;
    headers_ = nullptr;
}

std::string UrlLoader::failureText(int code) const {
    std::string text = curl_easy_strerror(static_cast<CURLcode>(code));
    if (errorBuffer_[0] && code != CURLE_OPERATION_TIMEDOUT) text += std::string(": ") + errorBuffer_;
    scrub(text, query_);
    scrub(text, sent_);
    return text;
}

void UrlLoader::finish(int code, double status) {
    auto self = shared_from_this();
    const std::string text = code == CURLE_OK ? std::string() : failureText(code);
    CurlMulti::instance().remove(this);
    query_.clear();
    sent_.clear();
    status_ = static_cast<int>(status);
    if (code == CURLE_OK)
        complete.dispatch();
    else if (isSecurityFailure(code))
        securityError.dispatch(UrlEvent::make(UrlEvent::SECURITY_ERROR, text, code));
    else
        ioError.dispatch(UrlEvent::make(UrlEvent::IO_ERROR, text, code));
}

}  // namespace rt
