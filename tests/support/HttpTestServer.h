// A cpp-httplib server on 127.0.0.1 and a free port, serving from its own thread for the
// length of a test. Handlers run on the server's threads: they must not touch the test's values.
#pragma once

#include <httplib.h>

#include <string>
#include <thread>

namespace testsupport {

class HttpTestServer {
public:
    HttpTestServer();
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    // Register handlers before the first request.
    httplib::Server& server() { return server_; }
    int port() const { return port_; }
    // "http://127.0.0.1:<port>" followed by path.
    std::string url(const std::string& path = "") const;
    void stop();

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

}  // namespace testsupport
