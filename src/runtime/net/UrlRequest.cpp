/*
 * Checks a request before it is sent and turns its data into text. libcurl's URL parser judges the
 * URL, and the scheme it finds must then be http or https. encodedData builds the data for either
 * method, and address puts it in the query of a GET, while a POST gets its URL back unchanged
 * because its data belongs in the body.
 */
#include "runtime/net/UrlRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>

#include "runtime/net/UrlEvent.h"

namespace rt {
namespace {

// The lambda takes unsigned char because toupper is undefined for negative char values.
std::string upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
    return s;
}

// Returns false in every case, so a check can record its reason and fail in one statement; with a
// null `failure` the reason is dropped.
bool refuse(UrlEvent* failure, std::string message, int id = 0) {
    if (failure) *failure = UrlEvent("error", std::move(message), id);
    return false;
}

}  // namespace

bool UrlRequest::isPost() const { return upper(method) == "POST"; }

bool UrlRequest::validate(UrlEvent* failure) const {
    const std::string m = upper(method);
    if (m != "GET" && m != "POST") return refuse(failure, "unsupported method");
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> u(curl_url(), curl_url_cleanup);
    if (!u) return refuse(failure, "out of memory");
    if (CURLUcode rc = curl_url_set(u.get(), CURLUPART_URL, url.c_str(), 0); rc != CURLUE_OK)
        return refuse(failure, "invalid URL", static_cast<int>(rc));
    char* scheme = nullptr;
    curl_url_get(u.get(), CURLUPART_SCHEME, &scheme, 0);
    const std::string s = scheme ? scheme : "";
    // libcurl allocated this string, so it is copied first and then released with curl_free.
    curl_free(scheme);
    if (s != "http" && s != "https") return refuse(failure, "unsupported scheme");
    return true;
}

std::string UrlRequest::encodeComponent(std::string_view s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(s.size());
    // Goes byte by byte, so a UTF-8 character of two bytes becomes two escapes. A space (0x20)
    // becomes %20, not a plus sign.
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

std::string UrlRequest::encodedData() const {
    // A text that is set wins over the variables, even when it is empty.
    if (text) return *text;
    std::string out;
    if (!variables) return out;
    for (const auto& [name, value] : *variables) {
        if (!out.empty()) out.push_back('&');
        out += encodeComponent(name);
        out.push_back('=');
        out += encodeComponent(value);
    }
    return out;
}

std::string UrlRequest::address() const {
    const std::string data = encodedData();
    if (isPost() || data.empty()) return url;
    // A query must stand before the fragment, so the fragment is cut off: p?x=2#top with the data
    // a=1 gives p?x=2&a=1. Without a '#', npos keeps the whole URL.
    const std::size_t hash = url.find('#');
    std::string base = url.substr(0, hash);
    base += base.find('?') == std::string::npos ? '?' : '&';
    return base + data;
}

std::string UrlRequest::redact(std::string_view url) {
    return std::string(url.substr(0, url.find_first_of("?#")));
}

}  // namespace rt
