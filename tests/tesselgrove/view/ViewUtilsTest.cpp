/*
 * Checks a wrapper that disables a button while the promise returned by its handler is pending. A
 * call runs the handler only if none is pending, and the button is enabled again when the promise
 * settles, or at once if there is none. Promise callbacks run on the virtual loop, so the tests
 * run it before they look at the button.
 */
#include <gtest/gtest.h>

#include <memory>

#include "lib/log/Log.h"
#include "lib/promise/Deferred.h"
#include "lib/promise/Promise.h"
#include "lib/ui/Button.h"
#include "lib/ui/ButtonFixture.h"
#include "runtime/display/Quad.h"
#include "tesselgrove/view/utils/ViewUtils.h"

using tesselgrove::ViewUtils;

namespace {

struct PromiseHandlerTest : uitest::StageFixture {
    std::shared_ptr<lib::Button> button = std::make_shared<lib::Button>();
    int runs = 0;
    lib::Deferred pending;

    void SetUp() override {
        button->addChild(std::make_shared<rt::Quad>(100, 40));
        button->resize(100, 40);
        stage->addChild(button);
    }
};

TEST_F(PromiseHandlerTest, SecondCallWhilePendingIsIgnoredAndARejectionReEnables) {
    auto handler = ViewUtils::createPromiseHandler<lib::Button>(button, [&](lib::Button& target, const rt::Args& args) {
        EXPECT_EQ(&target, button.get());
        EXPECT_EQ(args.size(), 1u);
        ++runs;
        // A promise settles once, so each run needs a fresh one for the test to settle.
        pending = lib::Deferred();
        return rt::Value(pending.promise());
    });
    handler({rt::Value(1)});
    EXPECT_FALSE(button->enabled());
    handler({rt::Value(2)});
    EXPECT_EQ(runs, 1);
    // A failure must not leave the button locked, and the third call shows that the handler runs
    // again.
    pending.reject(rt::Value("failed"));
    loop.runUntilIdle();
    EXPECT_TRUE(button->enabled());
    handler({rt::Value(3)});
    EXPECT_EQ(runs, 2);
    pending.resolve(rt::Value());
    loop.runUntilIdle();
    EXPECT_TRUE(button->enabled());
}

TEST_F(PromiseHandlerTest, AsAButtonsClickOnlyTheHandlersPromiseDecides) {
    // The click passes no arguments on, but returns the handler's promise to the button.
    button->click = [h = ViewUtils::createPromiseHandler<lib::Button>(button, [&](lib::Button&, const rt::Args&) {
                         ++runs;
                         return rt::Value(lib::Promise::delay(rt::Value(), 2000));
                     })] { return h({}); };
    tap(50, 20);
    EXPECT_EQ(runs, 1);
    // One millisecond short of the 2000 the promise takes.
    loop.advance(1999);
    EXPECT_FALSE(button->enabled());  // the toolkit's 500 ms lock does not apply
    loop.advance(1);
    loop.runUntilIdle();
    EXPECT_TRUE(button->enabled());
}

TEST_F(PromiseHandlerTest, NoPromiseWarnsAndReEnablesAtOnce) {
    auto handler = ViewUtils::createPromiseHandler<lib::Button>(button, [&](lib::Button&, const rt::Args&) {
        EXPECT_FALSE(button->enabled());
        ++runs;
        return rt::Value();
    });
    handler({});
    // Checked without running the loop, so the button is enabled before the handler call returns.
    EXPECT_TRUE(button->enabled());
    EXPECT_NE(lib::Log::traces().find("createPromiseHandler: no promise"), std::string::npos);
    handler({});
    EXPECT_EQ(runs, 2);
}

}  // namespace
