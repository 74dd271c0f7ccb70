/*
 * Drives HttpServer against a loopback server and checks how a reply's envelope becomes a
 * fulfilled or rejected promise, and how parameters, URLs, time-outs and redirects are handled. A
 * test registers a reply for a path, sends a request, then pumps the virtual loop until the
 * promise settles or the loopback server has counted the request. The fixture turns the amf flag
 * on, so a test that wants JSON replies has to turn it off.
 */
#include <gtest/gtest.h>

#include "lib/communication/servers/HttpServer.h"
#include "lib/log/Log.h"
#include "support/LoopbackGameServer.h"
#include "runtime/net/UrlLoader.h"
#include "support/HttpTestServer.h"
#include "support/NetPump.h"

using lib::HttpServer;
using lib::Promise;
using rt::Value;
using testsupport::LoopbackGameServer;
using Reply = testsupport::LoopbackGameServer::Reply;

namespace {

class HttpServerTest : public ::testing::Test {
protected:
    rt::VirtualLoop loop;
    LoopbackGameServer game;
    std::shared_ptr<HttpServer> server = std::make_shared<HttpServer>(game.url());

    void SetUp() override {
        lib::Log::resetForTests();
        server->amf = true;
    }
    void TearDown() override { lib::Log::resetForTests(); }

    // Pumps until the promise settles, so callers can read its outcome at once. The expectation is
    // not fatal: a promise that stays pending is still returned. Tests that act while a request is
    // in flight use server->request directly.
    Promise call(const std::string& path, const Value& params = nullptr, std::uint32_t timeout = 0,
                 bool root = false) {
        Promise p = server->request("post", path, params, timeout, root);
        EXPECT_TRUE(testsupport::pumpUntilSettled(loop, p));
        return p;
    }
};

Reply withStatus(Reply r, int status) {
    r.status = status;
    return r;
}

struct Row {
    const char* name;
    bool amf;
    Reply reply;
    bool fulfils;
    Value outcome;  // the value, or the error object
};

// A `data` member that is present fulfils, even when it is null, 0 or false or stands beside an
// `error`; an undefined one counts as absent. An error given as text is wrapped as {message:
// text}. A failing status rejects even with data and is added to the error object: data 1 with
// status 500 gives request.failed and 500, while a server error with status 401 keeps its own
// message.
TEST_F(HttpServerTest, EveryRowOfTheEnvelope) {
    const auto message = [](const char* code) { return Value::object({{"message", code}}); };
    // An array or other truthy reply without data or error gives request.nodata.noerror. An amf
    // reply of false or 0 gives request.failed instead, like undecodable bytes and a closed
    // connection. In JSON mode, text that does not parse gives request.invalidData.
    const Row rows[] = {
        {"data null", true, Reply::data(nullptr), true, nullptr},
        {"data 0", true, Reply::data(0), true, 0},
        {"data false", true, Reply::data(false), true, false},
        {"data wins over error", true,
         Reply::amf(Value::object({{"data", 1}, {"error", Value::object({{"message", "x"}})}})), true, 1},
        {"server error with params", true,
         Reply::error(Value::object({{"message", "code.alreadyUsed"}, {"params", Value::object({{"n", 3}})}})),
         false, Value::object({{"message", "code.alreadyUsed"}, {"params", Value::object({{"n", 3}})}})},
        {"error as a text", true, Reply::error("session_expired"), false, message("session_expired")},
        {"error null", true, Reply::error(nullptr), false, message("request.nodata.noerror")},
        {"empty object", true, Reply::amf(Value::object()), false, message("request.nodata.noerror")},
        {"data undefined", true, Reply::amf(Value::object({{"data", Value()}})), false,
         message("request.nodata.noerror")},
        {"amf array", true, Reply::amf(Value::array({1})), false, message("request.nodata.noerror")},
        {"amf false", true, Reply::amf(false), false, message("request.failed")},
        {"amf 0", true, Reply::amf(0), false, message("request.failed")},
        {"garbage", true, Reply::raw("\xFF\xFE garbage"), false, message("request.failed")},
        {"closed connection", true, Reply::close(), false, message("request.failed")},
        {"json data", false, Reply::raw(R"({"data":{"a":[1]}})", "application/json"), true,
         Value::object({{"a", Value::array({1})}})},
        {"html page", false, Reply::raw("<html>oops</html>", "text/html"), false, message("request.invalidData")},
        {"html page with status 502", false, Reply::raw("<html>502</html>", "text/html", 502), false,
         Value::object({{"message", "request.failed"}, {"status", 502}})},
        {"data with status 500", true, withStatus(Reply::data(1), 500), false,
         Value::object({{"message", "request.failed"}, {"status", 500}})},
        {"server error with status 401", true, withStatus(Reply::error(message("session_expired")), 401), false,
         Value::object({{"message", "session_expired"}, {"status", 401}})},
        {"json error text with status 403", false, Reply::raw(R"({"error":"banned"})", "application/json", 403), false,
         Value::object({{"message", "banned"}, {"status", 403}})},
        {"json array", false, Reply::raw("[1,2]", "application/json"), false, message("request.nodata.noerror")},
        {"json text", false, Reply::raw("\"x\"", "application/json"), false, message("request.nodata.noerror")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        server->amf = row.amf;
        game.on("/call", row.reply);
        Promise p = call("/call");
        EXPECT_EQ(p.resolved(), row.fulfils);
        EXPECT_TRUE(p.completionValue().deepEquals(row.outcome)) << p.completionValue().toJSON();
    }
}

TEST_F(HttpServerTest, TheRequestEnvelope) {
    game.on("/update", Reply::data(1));
    server->defaultParams.set("sid", "session-1");
    server->defaultParams.set("opt", Value::object({{"a", 1}, {"b", 2}}));
    Value params = Value::object({{"gone", nullptr},
                                  {"undef", Value()},
                                  {"kept", 2},
                                  {"sid", "session-2"},
                                  {"opt", Value::object({{"b", 3}})},
                                  {"method", "override"}});
    server->request("get", "/update", params);
    ASSERT_TRUE(testsupport::pumpUntil(loop, [&] { return game.count() == 1; }));
    auto got = game.last();
    // The caller's verb does not become the HTTP verb: it travels as the `method` parameter of a
    // POST, unless the caller's parameters name their own.
    EXPECT_EQ(got.verb, "POST");
    EXPECT_EQ(got.param("method"), "override");  // parameters win over the verb
    EXPECT_EQ(got.param("sid"), "session-2");
    EXPECT_EQ(got.param("kept"), "2");
    // Objects merge key by key: the default {a:1, b:2} under the call's {b:3} gives {a:1, b:3},
    // sent as JSON text.
    EXPECT_EQ(got.param("opt"), R"({"a":1,"b":3})");
    EXPECT_EQ(got.param("amf"), "1");
    EXPECT_FALSE(got.has("gone"));
    EXPECT_FALSE(got.has("undef"));
    // The caller's object is changed in place: it loses its null and undefined members, but gains
    // neither the defaults nor the amf flag.
    EXPECT_EQ(params.asObject().keys(), (std::vector<std::string>{"kept", "sid", "opt", "method"}));
    // The merge must not write into the defaults, or b = 3 would leak into later requests.
    EXPECT_EQ(server->defaultParams.get("opt").toJSON(), R"({"a":1,"b":2})");

    server->request("DELETE", "/update", nullptr);
    ASSERT_TRUE(testsupport::pumpUntil(loop, [&] { return game.count() == 2; }));
    EXPECT_EQ(game.last().param("method"), "DELETE");
    EXPECT_EQ(game.last().param("sid"), "session-1");
    testsupport::pumpUntilIdle(loop);
}

TEST_F(HttpServerTest, SlashesJoin) {
    game.on("/a/b//c", Reply::data("joined"));
    // Base and path together put two slashes before a, two before b and three before c. Pairs
    // collapse once from left to right, so the three become two and the server sees /a/b//c.
    server->url = game.url() + "/";
    EXPECT_EQ(call("/a//b///c").completionValue().toString(), "joined");
    EXPECT_EQ(game.last().path, "/a/b//c");
}

TEST_F(HttpServerTest, TimeOutAndTransportFailuresAreRequestFailed) {
    game.on("/slow", Reply::data(1).hold());
    Promise p = server->request("get", "/slow", nullptr, 100);
    // The clock is moved after the request has arrived; otherwise the limit could end a connection
    // attempt instead of a wait for a held reply.
    ASSERT_TRUE(testsupport::pumpUntil(loop, [&] { return game.count() == 1; }));
    loop.advance(150);
    loop.runUntilIdle();
    ASSERT_TRUE(p.rejected());
    EXPECT_EQ(p.completionValue().get("message").toString(), "request.failed");
    game.release();
    testsupport::pumpUntilIdle(loop);

    // With root, a failure fulfils with the client's own envelope.
    game.on("/closed", Reply::close());
    Promise rooted = call("/closed", nullptr, 0, true);
    ASSERT_TRUE(rooted.resolved());
    EXPECT_EQ(rooted.completionValue().toJSON(), R"({"error":{"message":"request.failed"}})");

    game.on("/both", Reply::amf(Value::object({{"data", 5}, {"extra", true}})));
    EXPECT_EQ(call("/both", nullptr, 0, true).completionValue().toJSON(), R"({"data":5,"extra":true})");
}

TEST_F(HttpServerTest, ACallWithoutATimeoutStillEnds) {
    // The default is shared by the whole process, so it is put back before the first ASSERT, which
    // could leave the test early.
    const double saved = rt::UrlLoader::defaultTimeout;
    rt::UrlLoader::defaultTimeout = 300;
    game.on("/silent", Reply::data(1).hold());
    Promise p = call("/silent");
    rt::UrlLoader::defaultTimeout = saved;
    ASSERT_TRUE(p.rejected());
    EXPECT_EQ(p.completionValue().toJSON(), R"({"message":"request.failed"})");
    game.release();
}

TEST_F(HttpServerTest, ARedirectToAnotherHostGetsNoForm) {
    testsupport::HttpTestServer front;
    server->url = front.url();
    server->defaultParams.set("sid", "session-1");
    // Following a 307 or 308 repeats the POST with its body, which would hand sid and token to the
    // other host. The redirect is not followed: its own status lands in the error and game's count
    // stays 0.
    for (int status : {302, 307, 308}) {
        SCOPED_TRACE(status);
        const std::string path = "/r" + std::to_string(status);
        front.serveRedirect(path, status, game.url() + path);
        Promise p = call(path, Value::object({{"token", "t-1"}}));
        ASSERT_TRUE(p.rejected());
        EXPECT_TRUE(p.completionValue().deepEquals(Value::object({{"message", "request.failed"}, {"status", status}})))
            << p.completionValue().toJSON();
    }
    EXPECT_EQ(game.count(), 0u);
}

TEST_F(HttpServerTest, ACallKeepsItsServer) {
    game.on("/x", Reply::data(7));
    Promise p = server->request("get", "/x");
    // Drops the fixture's reference while the request is in flight. The reply must still be
    // unwrapped to 7, so the call has to keep alive what it needs.
    server.reset();
    ASSERT_TRUE(testsupport::pumpUntilSettled(loop, p));
    EXPECT_EQ(p.completionValue().asNumber(), 7);
}

}  // namespace
