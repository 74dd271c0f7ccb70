// A loopback game server: decodes the form variables of each request and answers what the test
// scripted for its path, as an AMF3 envelope by default. Paths without a script answer 404.
#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "HttpTestServer.h"
#include "runtime/Value.h"

namespace testsupport {

class LoopbackGameServer {
public:
    // One scripted answer. Values are encoded when the reply is made, on the test's thread.
    struct Reply {
        enum class Kind { Body, Close };
        Kind kind = Kind::Body;
        int status = 200;
        std::string contentType = "application/x-amf";
        std::string body;
        int delayMs = 0;    // real time the answer waits (cut short by release())
        bool held = false;  // waits until release()

        // {data: value}
        static Reply data(const rt::Value& value);
        // {error: value}
        static Reply error(const rt::Value& value);
        // The value itself as the whole reply ({}, false, 0, ...).
        static Reply amf(const rt::Value& value);
        // Bytes as they stand (garbage, a JSON text, an HTML page).
        static Reply raw(std::string body, std::string contentType = "application/octet-stream",
                         int status = 200);
        // The connection closes after the headers, before any byte of the body.
        static Reply close();

        Reply& delayed(int ms) {
            delayMs = ms;
            return *this;
        }
        Reply& hold() {
            held = true;
            return *this;
        }
    };

    struct Received {
        std::string verb;  // the HTTP method
        std::string path;
        std::map<std::string, std::string> params;  // query and form variables, decoded
        std::string param(const std::string& name) const;
        bool has(const std::string& name) const { return params.count(name) > 0; }
    };
    // Made on a server thread: build the Reply from plain data, not from the test's values.
    using Script = std::function<Reply(const Received&)>;

    LoopbackGameServer();
    ~LoopbackGameServer();

    // "http://127.0.0.1:<port>"
    std::string url() const { return http_.url(); }
    // Every request to path gets this reply (replacing an earlier script).
    void on(const std::string& path, Reply reply);
    void on(const std::string& path, Script script);
    // Lets held and delayed replies go.
    void release();

    std::vector<Received> received() const;
    std::size_t count() const;
    Received last() const;

private:
    HttpTestServer http_;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    std::uint64_t releases_ = 0;
    bool stopping_ = false;
    std::map<std::string, Script> scripts_;
    std::vector<Received> received_;

    void handle(const httplib::Request& req, httplib::Response& res);
};

}  // namespace testsupport
