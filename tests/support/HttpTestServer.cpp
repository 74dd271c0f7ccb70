#include "HttpTestServer.h"

#include <stdexcept>

namespace testsupport {

HttpTestServer::HttpTestServer() {
    // One request per connection: no idle connection keeps stop() waiting.
    server_.set_keep_alive_max_count(1);
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("no free loopback port");
    // The socket listens from here on: requests wait in its backlog until the thread accepts.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() only reaches a server that runs.
    while (!server_.is_running()) std::this_thread::yield();
}

HttpTestServer::~HttpTestServer() { stop(); }

void HttpTestServer::stop() {
    server_.stop();
    if (thread_.joinable()) thread_.join();
}

std::string HttpTestServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

}  // namespace testsupport
