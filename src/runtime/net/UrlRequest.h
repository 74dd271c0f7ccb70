// What one URL load sends: the method, the URL and the data (form variables or a text).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rt {

class UrlEvent;

class UrlRequest {
public:
    using Variables = std::vector<std::pair<std::string, std::string>>;

    // "GET" or "POST", in any case.
    std::string method = "GET";
    std::string url;
    // Form variables, sent URL-encoded: the query of a GET, the body of a POST.
    std::optional<Variables> variables;
    // Data sent as it stands instead of variables.
    std::optional<std::string> text;

    // Whether the layer accepts the method and the URL (http or https with a host); when not,
    // `failure` gets the reason.
    bool validate(UrlEvent* failure = nullptr) const;
    bool isPost() const;
    // The encoded data: the variables form-encoded, or the text.
    std::string encodedData() const;
    // The address of a GET with its data appended as the query.
    std::string address() const;

    // The URL without its query and fragment: the part logs and failure texts may show.
    static std::string redact(std::string_view url);
    // Form encoding of one component.
    static std::string encodeComponent(std::string_view s);
};

}  // namespace rt
