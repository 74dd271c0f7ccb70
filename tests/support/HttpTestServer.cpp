/*
 * Runs an HTTP server on a loopback port in its own thread and gives test paths awkward responses:
 * very large, compressed, slow, silent or redirecting. The constructor returns once the server
 * runs, so url() is usable at once. Handlers run on the server's threads and do their waiting in
 * pause(), which shares stopped_ with stop() under the mutex, so that stopping cuts the waits
 * short.
 */
#include "HttpTestServer.h"

#include <chrono>
#include <memory>
#include <stdexcept>

namespace testsupport {

HttpTestServer::HttpTestServer() {
    // One request per connection: no idle connection keeps stop() waiting.
    server_.set_keep_alive_max_count(1);
    // Counts requests before routing, so those for unknown paths count too; Unhandled lets normal
    // routing go on.
    server_.set_pre_routing_handler([this](const httplib::Request&, httplib::Response&) {
        ++requests_;
        return httplib::Server::HandlerResponse::Unhandled;
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("no free loopback port");
    // The socket listens from here on: requests wait in its backlog until the thread accepts.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() only reaches a server that runs.
    while (!server_.is_running()) std::this_thread::yield();
}

HttpTestServer::~HttpTestServer() { stop(); }

void HttpTestServer::stop() {
    {
        // Set under the lock, so a handler about to wait in pause() can't miss the wake-up. The
        // handlers must be released before the join below, which waits for them to finish.
        std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    stopping_.notify_all();
    server_.stop();
    if (thread_.joinable()) thread_.join();
}

std::string HttpTestServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void HttpTestServer::serve(const std::string& path, const httplib::Server::Handler& handler) {
    server_.Get(path, handler);
    server_.Post(path, handler);
}

// True when the full time passed, false as soon as the server is stopping, including when it
// already was.
bool HttpTestServer::pause(int ms) {
    std::unique_lock lock(mutex_);
    return !stopping_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopped_; });
}

void HttpTestServer::serveLarge(const std::string& path, std::size_t size, bool declared) {
    serve(path, [size, declared](const httplib::Request&, httplib::Response& res) {
        // The body is produced after this handler returns, so the provider shares ownership of the
        // chunk.
        auto chunk = std::make_shared<std::string>(64 * 1024, 'x');
        auto provide = [size, chunk](std::size_t offset, httplib::DataSink& sink) {
            if (offset >= size) {
                sink.done();
                return true;
            }
            return sink.write(chunk->data(), std::min(chunk->size(), size - offset));
        };
        if (declared)
            res.set_content_provider(size, "application/octet-stream",
                                     [provide](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                         return provide(offset, sink);
                                     });
        else
            res.set_chunked_content_provider("application/octet-stream", [provide, sent = std::size_t(0)](
                                                                               std::size_t, httplib::DataSink& sink) mutable {
                const std::size_t before = sent;
                // Counts a full chunk even for a shorter last piece. For a size of 100000 the
                // offsets are 0, 65536 and 131072: the calls write 65536 and 34464 bytes, and the
                // third ends the body.
                sent += 64 * 1024;
                return provide(before, sink);
            });
    });
}

void HttpTestServer::serveGzip(const std::string& path, std::size_t size) {
    auto packed = std::make_shared<std::string>();
    httplib::detail::gzip_compressor gzip;
    const std::string zeros(1 << 20, '\0');
    for (std::size_t done = 0; done < size;) {
        const std::size_t n = std::min(zeros.size(), size - done);
        done += n;
        // The last-piece flag closes the gzip stream, so done is advanced first. A size of 2500000
        // goes in as 1048576, 1048576 and 402848 bytes, with the flag set on the third.
        gzip.compress(zeros.data(), n, done == size, [&](const char* data, std::size_t len) {
            packed->append(data, len);
            return true;
        });
    }
    serve(path, [packed](const httplib::Request&, httplib::Response& res) {
        // Not a compressible type: the server sends the bytes as they are.
        res.set_header("Content-Encoding", "gzip");
        res.set_content(*packed, "application/octet-stream");
    });
}

void HttpTestServer::serveDrip(const std::string& path, int everyMs) {
    serve(path, [this, everyMs](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("text/plain", [this, everyMs](std::size_t, httplib::DataSink& sink) {
            // Never marks the body as done: it ends when the server stops or a write fails.
            return pause(everyMs) && sink.write("x", 1);
        });
    });
}

void HttpTestServer::serveSilence(const std::string& path) {
    serve(path, [this](const httplib::Request&, httplib::Response& res) {
        // The second is only the loop's step, since stop() wakes the pause early; the client gets
        // no byte until then.
        while (pause(1000)) {
        }
        res.status = 503;
    });
}

void HttpTestServer::serveRedirect(const std::string& path, int status, const std::string& target) {
    serve(path, [status, target](const httplib::Request&, httplib::Response& res) {
        res.set_redirect(target, status);
    });
}

}  // namespace testsupport
