/*
 * Runs UrlLoader against small local HTTP servers and checks which single outcome each load
 * reports: complete, an I/O error or a security error. The fixture's start() hooks up all three
 * signals and begins the load, and run() then pumps the loop until one has fired. Loop time is
 * virtual while the sockets run on real time, so the pump must drive both, and the timeout tests
 * depend on the gap between them. Several tests also ask CurlMulti for its active count, to show
 * that no transfer is left behind.
 */
#include <gtest/gtest.h>

#include <optional>

#include "support/HttpTestServer.h"
#include "support/NetPump.h"
#include "support/NeverAcceptingListener.h"
#include "runtime/net/CurlMulti.h"
#include "runtime/net/UrlLoader.h"

using rt::UrlEvent;
using rt::UrlLoader;
using rt::UrlRequest;
using testsupport::pumpUntil;

namespace {

// Put into queries and forms so that a leak into an error text can be found by a plain search.
const std::string kSecret = "s3cr3t-token-value";

// What a loader reported.
struct Outcome {
    std::string kind;  // "complete", or the event type
    // Null after "complete", which carries no event.
    std::shared_ptr<UrlEvent> event;
};

class UrlLoaderTest : public ::testing::Test {
protected:
    rt::VirtualLoop loop;
    testsupport::HttpTestServer http;
    // Both settings are static and outlive a test, so their values are taken before the test body
    // can change them and are put back in TearDown.
    const double savedTimeout = UrlLoader::defaultTimeout;
    const std::size_t savedCap = UrlLoader::maxReplyBytes;

    void TearDown() override {
        UrlLoader::defaultTimeout = savedTimeout;
        UrlLoader::maxReplyBytes = savedCap;
    }

    void SetUp() override {
        // Answers with the method and the decoded parameters. They come from a container sorted by
        // key, so the order in the reply does not depend on the order sent.
        auto echo = [](const httplib::Request& req, httplib::Response& res) {
            std::string out = req.method;
            for (const auto& [k, v] : req.params) out += " " + k + "=" + v;
            res.set_content(out, "text/plain");
        };
        http.server().Get("/echo", echo);
        http.server().Post("/echo", echo);
        http.server().Get("/binary", [](const httplib::Request&, httplib::Response& res) {
            // The length is explicit because the data starts with a zero byte, where a plain
            // literal would end.
            res.set_content(std::string("\x00\xFF\x80z", 4), "application/octet-stream");
        });
        http.server().Get("/fail", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("<html>oops</html>", "text/html");
        });
        http.server().Get("/close", [](const httplib::Request&, httplib::Response& res) {
            // Promises ten bytes and then gives up, so the client sees the connection end in the
            // middle of the body.
            res.set_content_provider(10, "text/plain", [](std::size_t, std::size_t, httplib::DataSink&) {
                return false;
            });
        });
    }

    // Starts a load and records its one outcome.
    std::shared_ptr<std::optional<Outcome>> start(const std::shared_ptr<UrlLoader>& loader, const UrlRequest& req) {
        // The handlers share ownership of the result, so one that outlives its caller still writes
        // to valid memory. This matters as some tests load several times with one loader.
        auto out = std::make_shared<std::optional<Outcome>>();
        loader->complete.add([out] { *out = Outcome{"complete", nullptr}; });
        loader->ioError.add([out](const std::shared_ptr<UrlEvent>& e) { *out = Outcome{e->type, e}; });
        loader->securityError.add([out](const std::shared_ptr<UrlEvent>& e) { *out = Outcome{e->type, e}; });
        // Filled in when load() refuses a request; here it only explains an unexpected refusal.
        UrlEvent failure("");
        EXPECT_TRUE(loader->load(req, &failure)) << failure.message;
        EXPECT_FALSE(out->has_value());  // never inside load()
        return out;
    }

    Outcome run(const std::shared_ptr<UrlLoader>& loader, const UrlRequest& req) {
        auto out = start(loader, req);
        EXPECT_TRUE(pumpUntil(loop, [&] { return out->has_value(); }));
        // If the pump gave up, "none" matches no expected kind and the caller's check fails
        // without reading an empty optional.
        return out->value_or(Outcome{"none", nullptr});
    }

    UrlRequest request(std::string method, std::string path, UrlRequest::Variables vars = {}) {
        UrlRequest r;
        r.method = std::move(method);
        r.url = http.url(path);
        // Variables are left unset when there are none, which keeps the field free for a request
        // that sends raw text.
        if (!vars.empty()) r.variables = std::move(vars);
        return r;
    }
};

TEST_F(UrlLoaderTest, GetAndPostCarryTheirVariables) {
    auto loader = UrlLoader::create();
    // Space, ampersand and equals sign must be encoded on the way out, or the server would split
    // the values differently.
    const UrlRequest::Variables vars = {{"a b", "x&y=z"}, {"n", "2"}};
    // A method in lower case is accepted and reaches the server as GET.
    ASSERT_EQ(run(loader, request("get", "/echo", vars)).kind, "complete");
    EXPECT_EQ(loader->text(), "GET a b=x&y=z n=2");
    EXPECT_EQ(loader->status(), 200);

    ASSERT_EQ(run(loader, request("POST", "/echo", vars)).kind, "complete");
    EXPECT_EQ(loader->text(), "POST a b=x&y=z n=2");

    UrlRequest raw = request("POST", "/echo");
    raw.text = "k=v";
    ASSERT_EQ(run(loader, raw).kind, "complete");
    EXPECT_EQ(loader->text(), "POST k=v");
}

TEST_F(UrlLoaderTest, RepliesArriveAsBytesAndErrorStatusesStillComplete) {
    auto loader = UrlLoader::create();
    ASSERT_EQ(run(loader, request("GET", "/binary")).kind, "complete");
    // Zero and non-ASCII bytes must pass through without any text conversion.
    EXPECT_EQ(loader->bytes(), (rt::Bytes{0x00, 0xFF, 0x80, 'z'}));

    // A status of 500 is still a finished exchange, so callers have to look at status()
    // themselves.
    ASSERT_EQ(run(loader, request("GET", "/fail")).kind, "complete");
    EXPECT_EQ(loader->status(), 500);
    EXPECT_EQ(loader->text(), "<html>oops</html>");
    EXPECT_EQ(rt::CurlMulti::instance().active(), 0u);
    EXPECT_TRUE(loop.runAll(1000));  // no poll timer is left behind
}

// These requests fail inside load() itself: an unsupported method, a local file, text that is no
// URL and an empty one. The caller learns of it from the return value and the filled event, and no
// transfer is started.
TEST_F(UrlLoaderTest, RefusedRequestsSendNothing) {
    struct Case {
        const char* method;
        std::string url;
    };
    const Case cases[] = {
        {"PUT", http.url("/echo")},
        {"GET", "file:///etc/passwd"},
        {"GET", "not a url"},
        {"GET", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto loader = UrlLoader::create();
        UrlRequest r;
        r.method = c.method;
        r.url = c.url;
        UrlEvent failure("");
        EXPECT_FALSE(loader->load(r, &failure));
        EXPECT_EQ(failure.type, "error");
        EXPECT_FALSE(loader->loading());
    }
    EXPECT_EQ(rt::CurlMulti::instance().active(), 0u);
}

// Provokes three failures at different stages, a broken body, a refused connection and a failed
// handshake, each with the secret in its query, form or both. The reports must be useful yet never
// repeat it.
TEST_F(UrlLoaderTest, FailuresAreTypedAndHoldNoQueryOrFormValue) {
    auto loader = UrlLoader::create();

    Outcome closed = run(loader, request("GET", "/close", {{"token", kSecret}}));
    EXPECT_EQ(closed.kind, UrlEvent::IO_ERROR);

    // Starting and stopping a server yields a port that was free a moment ago, so connecting to it
    // is refused.
    testsupport::HttpTestServer gone;
    const std::string deadUrl = gone.url("/x");
    gone.stop();
    UrlRequest refused;
    refused.method = "POST";
    refused.url = deadUrl + "?q=" + kSecret;
    refused.variables = UrlRequest::Variables{{"sid", kSecret}};
    Outcome io = run(loader, refused);
    EXPECT_EQ(io.kind, UrlEvent::IO_ERROR);

    // Plain HTTP spoken to as TLS fails the handshake.
    UrlRequest tls;
    tls.url = "https://127.0.0.1:" + std::to_string(http.port()) + "/echo?token=" + kSecret;
    Outcome sec = run(loader, tls);
    EXPECT_EQ(sec.kind, UrlEvent::SECURITY_ERROR);

    for (const Outcome* o : {&closed, &io, &sec}) {
        ASSERT_TRUE(o->event);
        EXPECT_NE(o->event->id, 0);
        EXPECT_FALSE(o->event->message.empty());
        EXPECT_EQ(o->event->message.find(kSecret), std::string::npos) << o->event->message;
        // The printed form is checked too, since it may hold more than the message.
        EXPECT_EQ(o->event->toString().find(kSecret), std::string::npos);
    }
}

// The reply takes one second of real time, while the loop is moved past five seconds at once. Only
// loop time can therefore end this load.
TEST_F(UrlLoaderTest, TimeOutRunsOnLoopTime) {
    http.server().Get("/slow", [](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        res.set_content("late", "text/plain");
    });
    auto loader = UrlLoader::create();
    // Long enough that the transport's own limit, which runs on real time, never fires first.
    loader->timeout = 5000;
    auto out = start(loader, request("GET", "/slow"));
    // Ten ms short of the limit nothing may have happened; the next step goes to 5010 and crosses
    // it.
    loop.advance(4990);
    EXPECT_FALSE(out->has_value());
    loop.advance(20);
    ASSERT_TRUE(out->has_value());
    EXPECT_EQ((*out)->kind, UrlEvent::IO_ERROR);
    EXPECT_EQ((*out)->event->id, 28);
    EXPECT_FALSE(loader->loading());
}

TEST_F(UrlLoaderTest, RepliesOverTheCapFailAndFreeTheirBytes) {
    // 1 << 20 is 1048576, the figure expected in the message below.
    const std::size_t cap = 1 << 20;
    UrlLoader::maxReplyBytes = cap;
    http.serveLarge("/declared", 8 * cap, true);
    http.serveLarge("/chunked", 8 * cap, false);
    // Far below the cap as sent but sixteen times over it once unpacked, so the unpacked bytes are
    // what must be counted.
    http.serveGzip("/gzip", 16 * cap);  // about 16 KB on the wire
    // Exactly the cap, which still fits.
    http.serveLarge("/full", cap, true);
    struct Case {
        const char* path;
        bool fits;
    };
    for (const Case& c : {Case{"/declared", false}, Case{"/chunked", false}, Case{"/gzip", false}, Case{"/full", true}}) {
        SCOPED_TRACE(c.path);
        auto loader = UrlLoader::create();
        Outcome out = run(loader, request("GET", c.path));
        if (c.fits) {
            EXPECT_EQ(out.kind, "complete");
            EXPECT_EQ(loader->bytes().size(), cap);
            continue;
        }
        ASSERT_EQ(out.kind, UrlEvent::IO_ERROR);
        EXPECT_EQ(out.event->id, UrlEvent::TOO_LARGE);
        EXPECT_EQ(out.event->message, "reply over the limit of 1048576 bytes");
        EXPECT_TRUE(loader->bytes().empty());
        // Emptying a vector normally keeps its memory; zero capacity shows that the buffer was
        // really given back.
        EXPECT_EQ(loader->bytes().capacity(), 0u);
    }
    EXPECT_EQ(rt::CurlMulti::instance().active(), 0u);
}

// Covers three ways to hang: a server that never answers, one that keeps sending a little, and one
// that never accepts. The second shows that the limit covers the whole transfer, since arriving
// data does not extend it.
TEST_F(UrlLoaderTest, TransfersWithoutATimeoutGetTheDefaultLimit) {
    UrlLoader::defaultTimeout = 300;
    http.serveSilence("/silent");
    http.serveDrip("/drip", 20);
    testsupport::NeverAcceptingListener closedDoor;
    for (const std::string& url : {http.url("/silent"), http.url("/drip"), closedDoor.url("/x")}) {
        SCOPED_TRACE(url);
        auto loader = UrlLoader::create();
        UrlRequest r;
        r.url = url;
        const double start = loop.now();
        Outcome out = run(loader, r);
        ASSERT_EQ(out.kind, UrlEvent::IO_ERROR);
        EXPECT_EQ(out.event->id, UrlEvent::TIMED_OUT);
        // The end may be noticed up to one poll interval late, so that much is allowed on top of
        // the 300 ms.
        EXPECT_LE(loop.now() - start, 300 + rt::CurlMulti::POLL_MS);
        EXPECT_EQ(rt::CurlMulti::instance().active(), 0u);
    }
}

// The limit also holds when the loop's clock falls behind the transfer's real time.
TEST_F(UrlLoaderTest, TheTransportKeepsTheLimitOfItsOwn) {
    http.serveSilence("/silent");
    auto loader = UrlLoader::create();
    loader->timeout = 200;
    auto out = start(loader, request("GET", "/silent"));
    // Ten ms of loop time for every 50 ms of real time.
    ASSERT_TRUE(pumpUntil(loop, [&] { return out->has_value(); }, 1500, 50));
    EXPECT_LT(loop.now(), 200);
    EXPECT_EQ((*out)->event->id, UrlEvent::TIMED_OUT);
}

// A redirect is followed for a GET whose scheme, host and port stay the same. Otherwise the
// redirect reply itself completes the load, and the caller sees its 3xx status. Request counts on
// both servers prove what was actually sent.
TEST_F(UrlLoaderTest, RedirectsStayWithinTheirOrigin) {
    testsupport::HttpTestServer other;
    other.server().Get(".*", [](const httplib::Request&, httplib::Response& res) { res.set_content("other", "text/plain"); });
    other.server().Post(".*", [](const httplib::Request&, httplib::Response& res) { res.set_content("other", "text/plain"); });
    const std::string port = std::to_string(http.port());
    http.serveRedirect("/here", 302, "/echo?n=1");
    http.serveRedirect("/away", 302, other.url("/x"));
    // Leads back to this same server under another host name, which already counts as a different
    // origin.
    http.serveRedirect("/renamed", 301, "http://localhost:" + port + "/echo");
    http.serveRedirect("/secure", 302, "https://127.0.0.1:" + port + "/echo");
    // A POST is not repeated even within its origin, so its form is sent once.
    http.serveRedirect("/repost", 307, "/echo");
    http.serveRedirect("/repost-away", 308, other.url("/x"));
    http.serveRedirect("/loop", 302, "/loop");
    struct Case {
        const char* method;
        const char* path;
        int status;       // of the reply that completes
        std::size_t hits;  // requests this server got
    };
    const Case cases[] = {
        {"GET", "/here", 200, 2},
        {"GET", "/away", 302, 1},
        {"GET", "/renamed", 301, 1},
        {"GET", "/secure", 302, 1},
        {"POST", "/repost", 307, 1},
        {"POST", "/repost-away", 308, 1},
        {"GET", "/loop", 302, 1 + UrlLoader::MAX_REDIRECTS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::size_t before = http.requests();
        auto loader = UrlLoader::create();
        ASSERT_EQ(run(loader, request(c.method, c.path, {{"sid", kSecret}})).kind, "complete");
        EXPECT_EQ(loader->status(), c.status);
        EXPECT_EQ(http.requests() - before, c.hits);
        if (c.status == 200) {
            // The missing "sid" shows that the variables of the first request are not added to the
            // new address.
            EXPECT_EQ(loader->text(), "GET n=1");
        }
    }
    // The other server was never contacted, so neither its address nor a query reached it.
    EXPECT_EQ(other.requests(), 0u);
}

TEST_F(UrlLoaderTest, CloseStopsWithoutASignal) {
    auto loader = UrlLoader::create();
    auto out = start(loader, request("GET", "/echo"));
    loader->close();
    EXPECT_FALSE(loader->loading());
    // The loop is run dry and then moved on, to catch a signal that was merely delayed.
    EXPECT_TRUE(testsupport::pumpUntilIdle(loop));
    loop.advance(100);
    EXPECT_FALSE(out->has_value());
}

// A load belongs to the loop that is current when it starts. Destroying that loop must drop the
// transfer and reset the loader without firing a signal.
TEST_F(UrlLoaderTest, TransfersOfADestroyedLoopEndSilently) {
    auto orphan = UrlLoader::create();
    std::shared_ptr<std::optional<Outcome>> lost;
    {
        rt::VirtualLoop inner;
        lost = start(orphan, request("GET", "/echo"));
    }
    EXPECT_EQ(rt::CurlMulti::instance().active(), 0u);
    EXPECT_FALSE(orphan->loading());

    // The fixture's loop must be usable again after the inner one is gone, and its traffic must
    // not wake the dropped load.
    auto loader = UrlLoader::create();
    EXPECT_EQ(run(loader, request("GET", "/echo")).kind, "complete");
    EXPECT_FALSE(lost->has_value());
}

}  // namespace
