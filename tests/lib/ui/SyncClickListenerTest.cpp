/*
 * Feeds mouse events to an overlay stage and checks which display objects on the main stage get
 * the click. A native click counts only together with the mouse down before it, so press sends
 * both and lets a test choose the distance between them. The second test connects a button to this
 * path and compares it with ordinary taps.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ButtonFixture.h"
#include "lib/ui/Button.h"
#include "lib/ui/SyncClickListener.h"
#include "runtime/display/Quad.h"
#include "runtime/overlay/OverlayEvent.h"
#include "runtime/overlay/OverlayStage.h"

namespace {

struct SyncClickTest : uitest::StageFixture {
    std::shared_ptr<rt::OverlayStage> native = std::make_shared<rt::OverlayStage>(400, 300);
    std::vector<std::string> log;

    void native_(const char* type, double x, double y) {
        rt::OverlayEvent e;
        e.type = type, e.stageX = x, e.stageY = y;
        native->dispatch(e);
    }
    void press(double x, double y, double cx, double cy) {
        native_("mouseDown", x, y);
        native_("click", cx, cy);
    }
    std::shared_ptr<rt::Quad> quad(double x) {
        auto q = std::make_shared<rt::Quad>(100, 100);
        q->setX(x);
        stage->addChild(q);
        return q;
    }
    // These members are static and outlive the fixture, so values left here would change how
    // buttons behave in later tests.
    void TearDown() override {
        lib::Button::secureClicksEnabled = false;
        lib::Button::nativeStage.reset();
        lib::Button::syncClickListener.reset();
    }
};

TEST_F(SyncClickTest, DeliversToEveryVisibleHitObjectInOrder) {
    lib::SyncClickListener l(native);
    auto a = quad(0), b = quad(50), off = quad(200);
    l.addListener(a, [&] { log.push_back("a"); });
    l.addListener(b, [&] { log.push_back("b"); });
    l.addListener(off, [&] { log.push_back("off"); });
    l.addListener(a, [&] { log.push_back("a2"); });  // twice: runs twice with the last handler

    // At x = 60 the point lies in a (0 to 100) and b (50 to 150) but not in off, which starts at
    // 200.
    press(60, 10, 60, 10);
    EXPECT_EQ(log, (std::vector<std::string>{"a2", "b", "a2"}));
    log.clear();
    l.removeListener(a.get());
    b->setVisible(false);
    press(60, 10, 60, 10);
    EXPECT_TRUE(log.empty());  // the handler went with the first removal; b cannot be seen

    b->setVisible(true);
    // The limit is exclusive: 29.9 units of movement still count as a click and 30 do not. Both
    // end points are inside b, so only the distance decides.
    const struct { double dx; bool delivered; } moves[] = {{29.9, true}, {30, false}};
    for (const auto& m : moves) {
        log.clear();
        press(60, 10, 60 + m.dx, 10);
        EXPECT_EQ(!log.empty(), m.delivered) << m.dx;
    }

    l.dispose();
    log.clear();
    press(60, 10, 60, 10);
    EXPECT_TRUE(log.empty());
}

TEST_F(SyncClickTest, SecureButtonClicksOnlyThroughTheNativeClick) {
    auto button = std::make_shared<lib::Button>();
    button->addChild(std::make_shared<rt::Quad>(100, 40));
    stage->addChild(button);
    int clicks = 0;
    // Without a lock time after a click, the taps and presses below can follow each other
    // directly.
    button->minClickDisabledTime = 0;
    button->click = [&] {
        ++clicks;
        return rt::Value();
    };

    button->enableSecureClick();  // off: nothing changes
    tap(50, 20);
    EXPECT_EQ(clicks, 1);

    lib::Button::secureClicksEnabled = true;
    // Both the flag and the overlay stage are set before enableSecureClick is called again; the
    // call made with the flag off had no effect.
    lib::Button::nativeStage = native;
    button->enableSecureClick();
    tap(50, 20);
    EXPECT_EQ(clicks, 1);
    press(50, 20, 50, 20);
    EXPECT_EQ(clicks, 2);

    button->disableSecureClick();
    press(50, 20, 50, 20);
    tap(50, 20);
    // Only the tap adds a click: after disabling, the native press no longer reaches the button.
    EXPECT_EQ(clicks, 3);
}

}  // namespace
