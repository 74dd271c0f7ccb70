/*
 * Exercises Http::request against a loopback server: form encoding, kinds of reply, time-outs,
 * statuses, refused requests and transport errors. Requests carry kSecret in parameters or URLs,
 * the log is opened to its lowest level, and TearDown searches the traces for it, so the tests
 * double as a check that logging leaks no request value. settle() pumps the loop until a promise
 * is done, and failureType() reduces a rejection to the type of its event.
 */
#include <gtest/gtest.h>

#include "lib/communication/Http.h"
#include "lib/log/Log.h"
#include "runtime/net/CurlMulti.h"
#include "runtime/net/UrlEvent.h"
#include "support/LoopbackGameServer.h"
#include "support/NetPump.h"

using lib::Http;
using lib::Log;
using lib::Promise;
using rt::Value;
using testsupport::LoopbackGameServer;
using Reply = testsupport::LoopbackGameServer::Reply;

namespace {

const std::string kSecret = "zq-secret-81723";

class HttpTest : public ::testing::Test {
protected:
    rt::VirtualLoop loop;
    LoopbackGameServer server;

    void SetUp() override {
        Log::resetForTests();
        Log::globalLogLevel = Log::LOG_LEVEL_ALL;  // debug lines too: none may show a value
    }
    // The search has to come before the reset, which would clear the traces it reads.
    void TearDown() override {
        EXPECT_EQ(Log::traces().find(kSecret), std::string::npos) << Log::traces();
        Log::resetForTests();
    }

    Promise settle(const Promise& p) {
        EXPECT_TRUE(testsupport::pumpUntilSettled(loop, p));
        return p;
    }
    static Reply withStatus(Reply r, int status) {
        r.status = status;
        return r;
    }
    // Yields a placeholder text when the promise fulfilled or its value is no UrlEvent, so a wrong
    // outcome shows up as a readable mismatch and not as a null dereference.
    static std::string failureType(const Promise& p) {
        auto e = p.completionValue().as<rt::UrlEvent>();
        return p.rejected() && e ? e->type : "(not a failure event)";
    }
};

TEST_F(HttpTest, FormVariablesAndTheAmfFlag) {
    server.on("/f", Reply::data(1));
    // The caller's own `amf` value has to give way to the flag: "x" goes in and "1" is sent. The
    // nested object travels as JSON text.
    Value data = Value::object({{"a", Value::object({{"b", 1}})}, {"n", 2}, {"amf", "x"}, {"t", kSecret}});
    settle(Http::request("POST", server.url() + "/f", data, true));
    auto got = server.last();
    EXPECT_EQ(got.verb, "POST");
    EXPECT_EQ(got.param("a"), R"({"b":1})");
    EXPECT_EQ(got.param("n"), "2");
    EXPECT_EQ(got.param("amf"), "1");
    EXPECT_EQ(got.param("t"), kSecret);

    settle(Http::request("get", server.url() + "/f", Value::object({{"q", kSecret}}), true));
    EXPECT_EQ(server.last().verb, "GET");
    EXPECT_EQ(server.last().param("q"), kSecret);

    // Null or text data: no amf variable, and the reply is still read as AMF3.
    Promise p = settle(Http::request("POST", server.url() + "/f", nullptr, true));
    EXPECT_FALSE(server.last().has("amf"));
    EXPECT_TRUE(p.completionValue().deepEquals(Value::object({{"data", 1}})));
    // Text data is sent as the form body as it stands, so the server reads it back as the variable
    // k.
    settle(Http::request("POST", server.url() + "/f", "k=" + kSecret, true));
    EXPECT_FALSE(server.last().has("amf"));
    EXPECT_EQ(server.last().param("k"), kSecret);
}

TEST_F(HttpTest, RepliesByKind) {
    struct Case {
        const char* name;
        Reply reply;
        bool amf;
        const char* failure;  // nullptr: fulfilled with `value`
        Value value;
    };
    // In amf mode a reply that decodes to 0, empty text or false rejects as data_null, while an
    // empty object fulfils as it is. Without the flag, empty text is a valid result. Bytes that do
    // not decode give bad_amf, a type kept apart from the transport's IO_ERROR.
    const Case cases[] = {
        {"text", Reply::raw("plain text", "text/plain"), false, nullptr, "plain text"},
        {"empty text", Reply::raw("", "text/plain"), false, nullptr, ""},
        {"empty object", Reply::amf(Value::object()), true, nullptr, Value::object()},
        {"amf 0", Reply::amf(0), true, "data_null", {}},
        {"amf empty text", Reply::amf(""), true, "data_null", {}},
        {"amf false", Reply::amf(false), true, "data_null", {}},
        {"garbage", Reply::raw("\x0A\x0B\x01\x09zz"), true, "bad_amf", {}},
        {"closed", Reply::close(), true, rt::UrlEvent::IO_ERROR, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.on("/r", c.reply);
        Promise p = settle(Http::request("POST", server.url() + "/r", Value::object({{"sid", kSecret}}), c.amf));
        if (c.failure) {
            EXPECT_EQ(failureType(p), c.failure);
        } else {
            ASSERT_TRUE(p.resolved());
            EXPECT_TRUE(p.completionValue().deepEquals(c.value)) << p.completionValue().toJSON();
        }
    }
    // The log is not cleared between the cases, so one search at the end covers them together.
    EXPECT_NE(Log::traces().find("request: amf data null"), std::string::npos);
    EXPECT_NE(Log::traces().find("request: bad amf"), std::string::npos);
    EXPECT_NE(Log::traces().find("request: ioError"), std::string::npos);
}

TEST_F(HttpTest, TheTimeOutRejectsOnceAndEndsTheTransfer) {
    server.on("/slow", Reply::data(1).hold());
    // The loop's timer fires first, or (the loop lagging behind real time) the transport's limit.
    for (int waitMs : {5, 50}) {
        SCOPED_TRACE(waitMs);
        Log::resetForTests();
        // The server counts over both passes, so the arrival of this request is judged against the
        // count before it.
        const std::size_t before = server.count();
        const double start = loop.now();
        Promise p = Http::request("POST", server.url() + "/slow?token=" + kSecret,
                                  Value::object({{"sid", kSecret}}), true, 200);
        int rejections = 0;
        p.otherwise([&] { ++rejections; });
        ASSERT_TRUE(testsupport::pumpUntil(loop, [&] { return server.count() > before; }));
        ASSERT_TRUE(testsupport::pumpUntil(loop, [&] { return p.rejected(); }, 1500, waitMs));
        // With the longer wait the loop's clock lags behind real time. Fewer than 200 ms having
        // passed on it shows that the loop's own timer was not yet due, so the transport's limit
        // ended the request.
        if (waitMs == 50) {
            EXPECT_LT(loop.now() - start, 200);
        }
        EXPECT_EQ(failureType(p), "timeout");
        EXPECT_NE(Log::traces().find("request: timeout"), std::string::npos);
        EXPECT_EQ(rt::CurlMulti::instance().active(), 0u);  // the connection is closed

        // The late reply and another second on the clock must neither change the outcome nor call
        // the handler again.
        server.release();
        loop.advance(1000);
        EXPECT_EQ(failureType(p), "timeout");
        EXPECT_EQ(rejections, 1);
    }
}

TEST_F(HttpTest, StatusesOutsideTwoHundredsReject) {
    struct Case {
        const char* name;
        Reply reply;
        bool amf;
        int status;  // of the rejection; 0: fulfilled
    };
    const Case cases[] = {
        {"html page", Reply::raw("<html>oops</html>", "text/html", 500), false, 500},
        {"amf data", withStatus(Reply::data(1), 500), true, 500},
        {"not found", Reply::raw("missing", "text/plain", 404), false, 404},
        {"created", Reply::raw("made", "text/plain", 201), false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.on("/s", c.reply);
        Promise p = settle(Http::request("POST", server.url() + "/s", Value::object({{"sid", kSecret}}), c.amf));
        if (!c.status) {
            EXPECT_EQ(p.completionValue().toString(), c.reply.body);
            continue;
        }
        // Fatal because the event is dereferenced next. It carries the status twice, as status and
        // as id (500 in both for the html page), and the body as the bytes received, so an AMF
        // reply is not decoded here.
        ASSERT_EQ(failureType(p), rt::UrlEvent::IO_ERROR);
        auto e = p.completionValue().as<rt::UrlEvent>();
        EXPECT_EQ(e->status, c.status);
        EXPECT_EQ(e->id, c.status);
        EXPECT_EQ(std::string(e->body.begin(), e->body.end()), c.reply.body);
    }
    EXPECT_NE(Log::traces().find("request: HTTP status"), std::string::npos);
}

TEST_F(HttpTest, TheTimerEndsWithTheRequest) {
    server.on("/ok", Reply::data(1));
    // The limit of 60 seconds is far longer than the request lives, so a timer that was not
    // cancelled on completion would still be pending below.
    settle(Http::request("POST", server.url() + "/ok", nullptr, true, 60000));
    ASSERT_TRUE(testsupport::pumpUntilIdle(loop));
    EXPECT_TRUE(loop.runAll(1));  // neither the time-out nor the poll timer is left
}

TEST_F(HttpTest, RefusedRequestsRejectWithErrorAndLogNothing) {
    // Request logging is switched off so that the comparison below sees just what a refusal itself
    // might log. The flag is static and outlives the test, so it is switched on again before the
    // final checks.
    Http::DEBUG_LOG_REQUESTS = false;
    const std::string trace = Log::traces();
    // The rows are an unsupported method, a scheme other than HTTP, and text that is no URL.
    for (const auto& [method, url] : std::vector<std::pair<std::string, std::string>>{
             {"PUT", server.url() + "/x"}, {"GET", "ftp://127.0.0.1/x"}, {"POST", "::"}}) {
        SCOPED_TRACE(method + " " + url);
        Promise p = Http::request(method, url, Value::object({{"sid", kSecret}}), true, 100);
        int calls = 0;
        p.otherwise([&] { ++calls; });
        EXPECT_EQ(calls, 0);  // never inside the call
        settle(p);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(failureType(p), "error");
        EXPECT_TRUE(loop.runAll(1));  // no timer was started
    }
    Http::DEBUG_LOG_REQUESTS = true;
    EXPECT_EQ(server.count(), 0u);
    EXPECT_EQ(Log::traces(), trace);
}

TEST_F(HttpTest, SecurityAndIoErrorsPassTheLayersEvent) {
    // Speaks TLS to the port of a server that answers plain HTTP, so the handshake fails. The port
    // is cut after the last colon, because the first one belongs to the scheme.
    const std::string tls = "https://127.0.0.1:" + server.url().substr(server.url().rfind(':') + 1) + "/x";
    Promise sec = settle(Http::request("POST", tls + "?k=" + kSecret, Value::object({{"sid", kSecret}}), true));
    EXPECT_EQ(failureType(sec), rt::UrlEvent::SECURITY_ERROR);
    EXPECT_NE(Log::traces().find("request: securityError"), std::string::npos);

    // The inner server is destroyed at the end of the block, which leaves a port that was valid a
    // moment ago with nobody listening.
    std::string dead;
    {
        LoopbackGameServer gone;
        dead = gone.url();
    }
    Promise io = settle(Http::request("GET", dead + "/x?k=" + kSecret, Value::object({{"sid", kSecret}})));
    EXPECT_EQ(failureType(io), rt::UrlEvent::IO_ERROR);
}

}  // namespace
