/*
 * Checks the error type: its text form, the exact strings behind its codes, which errors count as
 * ignorable, and that a raised one arrives whole at the loop's hook for uncaught errors. The tests
 * are tables run against Err directly, apart from the last, which needs a virtual loop to carry
 * the exception.
 */
#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "lib/Err.h"
#include "runtime/Loop.h"

using lib::Err;

namespace {

TEST(Err, TextFormAddsATrueLikeDetailOnASecondLine) {
    struct Case {
        const char* code;
        rt::Value data;
        std::string expected;
    };
    // The detail is written in its own text form: an object as JSON, an array joined by commas, so
    // [1, "b"] gives "1,b". Null, undefined, 0, false, NaN and empty text add nothing, not even
    // the line break.
    const Case cases[] = {
        {Err::LOAD_FILE_MISSING, nullptr, "Err: load.fileMissing"},
        {Err::LOAD_FILE_FAILED, "http://cdn/a.png", "Err: load.fileFailed\nhttp://cdn/a.png"},
        {Err::LOAD_FILE_TIMEOUT, rt::Value::object({{"url", "a.png"}, {"ms", 30000}}),
         "Err: load.fileTimeout\n{\"url\":\"a.png\",\"ms\":30000}"},
        {Err::CANCELLED, rt::Value::array({1, "b"}), "Err: cancelled\n1,b"},
        {Err::TIMEOUT, 2.5, "Err: timeout\n2.5"},
        {Err::TIMEOUT, true, "Err: timeout\ntrue"},
        {Err::TIMEOUT, 0, "Err: timeout"},
        {Err::TIMEOUT, "", "Err: timeout"},
        {Err::TIMEOUT, false, "Err: timeout"},
        {Err::TIMEOUT, std::nan(""), "Err: timeout"},
        {Err::TIMEOUT, rt::Value(), "Err: timeout"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        auto err = std::make_shared<Err>(c.code, c.data);
        EXPECT_EQ(err->toString(), c.expected);
        EXPECT_EQ(rt::Value(err).toString(), c.expected);  // as a log argument writes it
        EXPECT_EQ(err->message, c.code);
    }
}

TEST(Err, CodesWhoseNameAndValueDiffer) {
    struct Case {
        const char* name;
        const char* value;
        const char* expected;
    };
// Turns the constant's name into text for the failure message and reads its value from the same
// token, so the two cannot drift apart.
#define CODE(constant, expected) {#constant, Err::constant, expected}
    const Case cases[] = {
        CODE(SERVER_REBOOTING, "serverIsLoading"),
        CODE(FACEBOOK_SESSION_REQUIRED, "facebook.required"),
        CODE(PUSH_REGISTRATION_DISABLED, "push.disabled"),
        CODE(SESSION_EXPIRED, "session_expired"),
        CODE(FORCE_REBOOT, "force_reboot"),
        CODE(UNKNOWN_ERROR, "unknownError"),
        CODE(REQUEST_NODATA_NOERROR, "request.nodata.noerror"),
        CODE(FACEBOOK_INVALID_APPID, "facebook.invalidAppId"),
        CODE(FACEBOOK_OPENGRAPH_DISABLED, "facebook.openGraphDisabled"),
        CODE(GAMECENTER_NOTSUPPORTED, "gamecenter.notSupported"),
        CODE(PUSH_REGISTRATION_NOTOKEN, "push.registration.notoken"),
        CODE(PAYMENT_ITEMS_TIMEOUT, "payment.itemsTimeout"),
        CODE(LOAD_FILE_INVALID_DATA, "load.fileInvalidData"),
    };
#undef CODE
    for (const Case& c : cases) EXPECT_STREQ(c.value, c.expected) << c.name;
}

TEST(Err, OnlyBareCancelAndUrlErrorsAreIgnored) {
    struct Case {
        rt::Value error;
        bool ignored;
    };
    // Bare "cancelled" must match the whole text, including case and trailing spaces, whereas
    // NSURLErrorDomain may stand anywhere in it. An Err is judged by its text form: Err::CANCELLED
    // reads "Err: cancelled" and is not ignored, but one with NSURLErrorDomain as its detail is.
    const Case cases[] = {
        {"cancelled", true},
        {"Error #2032: NSURLErrorDomain -1009", true},
        {"Cancelled", false},
        {"cancelled ", false},
        {std::make_shared<Err>(Err::CANCELLED), false},
        {std::make_shared<Err>(Err::LOAD_FILE_FAILED, "NSURLErrorDomain"), true},
        {rt::Value::array({"cancelled"}), true},  // compared by its text form
        {rt::Value(), false},
        {rt::Value::object({{"message", "cancelled"}}), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Err::isIgnored(c.error), c.ignored) << c.error.toString();
        EXPECT_FALSE(Err::isWarning(c.error));
    }
}

TEST(Err, RaisedErrReachesTheLoopsHookAsItself) {
    rt::VirtualLoop loop;
    rt::Value caught;
    loop.uncaughtError.add([&](const rt::Value& v) { caught = v; });
    // Raised inside a timer callback, so the exception leaves through the loop and not through the
    // test body.
    loop.setTimeout(0, [] { Err::raise(Err::LOAD_FILE_MISSING, "lang/en.json"); });
    loop.runUntilIdle();
    auto err = caught.as<Err>();
    ASSERT_TRUE(err);
    EXPECT_EQ(err->message, Err::LOAD_FILE_MISSING);
    EXPECT_TRUE(err->data.strictEquals("lang/en.json"));
    EXPECT_TRUE(caught.is<rt::Error>());
    // The hook gets the error object, so handlers must look at its message and cannot compare it
    // with a code.
    EXPECT_FALSE(caught.strictEquals(Err::LOAD_FILE_MISSING));
}

}  // namespace
