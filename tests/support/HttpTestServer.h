// A cpp-httplib server on 127.0.0.1 and a free port, serving from its own thread for the
// length of a test. Handlers run on the server's threads: they must not touch the test's values.
// The serve* calls register canned misbehaviour on GET and POST of a path.
#pragma once

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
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
    // Requests that reached the server so far, counted before any handler runs.
    std::size_t requests() const { return requests_; }
    void stop();

    // A body of `size` bytes in chunks, with its Content-Length or (not declared) chunked.
    void serveLarge(const std::string& path, std::size_t size, bool declared);
    // A gzip-encoded body that unpacks to `size` zero bytes.
    void serveGzip(const std::string& path, std::size_t size);
    // Headers, then one byte every `everyMs` of real time for as long as the client reads.
    void serveDrip(const std::string& path, int everyMs);
    // Reads the request and says nothing until the server stops.
    void serveSilence(const std::string& path);
    // A redirect with `status` to `target`.
    void serveRedirect(const std::string& path, int status, const std::string& target);

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::atomic<std::size_t> requests_{0};
    std::mutex mutex_;
    std::condition_variable stopping_;
    bool stopped_ = false;

    void serve(const std::string& path, const httplib::Server::Handler& handler);
    // Waits up to ms of real time; false once the server stops.
    bool pause(int ms);
};

}  // namespace testsupport
