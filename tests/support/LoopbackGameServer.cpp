/*
 * Answers GET and POST requests with the reply a test scripted for their path, and records each
 * one. handle() notes the request and looks up its script under the mutex, runs the script, waits
 * if the reply asks for it, then fills the response. The test's calls share the scripts, the
 * record and the release counter with the server's threads through that mutex.
 */
#include "LoopbackGameServer.h"

#include <chrono>

#include "runtime/amf/Amf3Writer.h"

namespace testsupport {

namespace {

// A value that cannot be encoded gives an empty body, still sent with the reply's status.
std::string amfText(const rt::Value& v) {
    auto bytes = rt::Amf3Writer::encode(v);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

}  // namespace

LoopbackGameServer::Reply LoopbackGameServer::Reply::data(const rt::Value& value) {
    return amf(rt::Value::object({{"data", value}}));
}

LoopbackGameServer::Reply LoopbackGameServer::Reply::error(const rt::Value& value) {
    return amf(rt::Value::object({{"error", value}}));
}

LoopbackGameServer::Reply LoopbackGameServer::Reply::amf(const rt::Value& value) {
    Reply r;
    r.body = amfText(value);
    return r;
}

LoopbackGameServer::Reply LoopbackGameServer::Reply::raw(std::string body, std::string contentType, int status) {
    Reply r;
    r.body = std::move(body);
    r.contentType = std::move(contentType);
    r.status = status;
    return r;
}

LoopbackGameServer::Reply LoopbackGameServer::Reply::close() {
    Reply r;
    r.kind = Kind::Close;
    return r;
}

std::string LoopbackGameServer::Received::param(const std::string& name) const {
    auto it = params.find(name);
    return it == params.end() ? std::string() : it->second;
}

LoopbackGameServer::LoopbackGameServer() {
    auto handler = [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); };
    // The pattern matches every path, so scripts can be added or replaced while the server runs;
    // handle() does the lookup.
    http_.server().Get(".*", handler);
    http_.server().Post(".*", handler);
}

LoopbackGameServer::~LoopbackGameServer() {
    {
        // Set under the mutex so that a handler between testing its condition and sleeping cannot
        // miss the wake-up.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    released_.notify_all();
    // http_ is declared first and so destroyed last, after the members its handlers use; hence the
    // stop here.
    http_.stop();
}

void LoopbackGameServer::on(const std::string& path, Reply reply) {
    on(path, [reply](const Received&) { return reply; });
}

void LoopbackGameServer::on(const std::string& path, Script script) {
    std::lock_guard lock(mutex_);
    scripts_[path] = std::move(script);
}

void LoopbackGameServer::release() {
    {
        std::lock_guard lock(mutex_);
        // A counter, not a flag: a request recorded after this call waits for the next release.
        ++releases_;
    }
    released_.notify_all();
}

std::vector<LoopbackGameServer::Received> LoopbackGameServer::received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

std::size_t LoopbackGameServer::count() const {
    std::lock_guard lock(mutex_);
    return received_.size();
}

LoopbackGameServer::Received LoopbackGameServer::last() const {
    std::lock_guard lock(mutex_);
    return received_.empty() ? Received{} : received_.back();
}

void LoopbackGameServer::handle(const httplib::Request& req, httplib::Response& res) {
    Received in;
    in.verb = req.method;
    in.path = req.path;
    for (const auto& [k, v] : req.params) in.params[k] = v;
    Script script;
    std::uint64_t seen = 0;  // releases before this request was recorded
    {
        std::lock_guard lock(mutex_);
        // Read in the same lock that records the request: once count() shows it, a release() moves
        // the counter past seen and frees it, even if its wait has not begun.
        seen = releases_;
        received_.push_back(in);
        auto it = scripts_.find(req.path);
        // A copy, so the script can run unlocked and on() may replace it meanwhile.
        if (it != scripts_.end()) script = it->second;
    }
    if (!script) {
        res.status = 404;
        res.set_content("no script for this path", "text/plain");
        return;
    }
    Reply reply = script(in);
    if (reply.held || reply.delayMs > 0) {
        // Waits on the server thread only; a held reply gives up after 30 s so no test hangs here.
        std::unique_lock lock(mutex_);
        // Holding outranks a delay: a held reply with delayMs 50 still waits up to 30000 ms.
        const auto limit = std::chrono::milliseconds(reply.held ? 30000 : reply.delayMs);
        released_.wait_for(lock, limit, [&] { return stopping_ || releases_ != seen; });
    }
    res.status = reply.status;
    if (reply.kind == Reply::Kind::Close) {
        // Promises 16 bytes, then the provider fails at once, which makes httplib drop the
        // connection.
        res.set_content_provider(
            16, "application/x-amf", [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
        return;
    }
    res.set_content(reply.body, reply.contentType);
}

}  // namespace testsupport
