// A board view (the engine's or this game's) with its kill animation manager on the virtual loop,
// gem views that record the deaths they are asked to play, and the effects and pop-ups on the
// board view told apart by kind.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/Value.h"
#include "support/game/BoardEffectsFixture.h"
#include "tesselgrove/model/BoosterSet.h"
#include "tesselgrove/model/Episode.h"
#include "tesselgrove/model/Gem.h"
#include "tesselgrove/model/games/Game.h"
#include "tesselgrove/model/levels/Level.h"
#include "tesselgrove/view/game/VGemAnimationManager.h"
#include "tesselgrove/view/game/VGrid.h"
#include "tesselgrove/view/game/animations/VKillBombAnimation.h"
#include "tesselgrove/view/game/animations/VKillBoxAnimation.h"
#include "tesselgrove/view/game/animations/VKillKnifeAnimation.h"
#include "tesselgrove/view/game/animations/VKillPanAnimation.h"
#include "tesselgrove/view/game/animations/VKillPlateAnimation.h"
#include "tesselgrove/view/game/animations/VKillTickingAnimation.h"
#include "tesselgrove/view/game/animations/VKillWrapperAnimation.h"
#include "tesselgrove/view/game/animations/VTransformSquareAnimation.h"
#include "tesselgrove/view/gems/VGem.h"
#include "tesselgrove/view/ui/TextField.h"

namespace killstep {

// Records each death, shake and transform it is asked for, numbers as the system writes them.
class RecordingVGem : public tesselgrove::VGem {
public:
    // Kept in the order asked for, so a test sees both which deaths ran and their sequence.
    std::vector<std::string> calls;

    void dieImmediate() override { calls.push_back("dieImmediate"); }
    // The second argument is left out of the record, so an expectation cannot tell two deaths
    // apart by it.
    void die(double time, double) override { calls.push_back("die " + n(time)); }
    void dieZone(double xf, double yf, double time) override {
        calls.push_back("dieZone " + n(xf) + " " + n(yf) + " " + n(time));
    }
    void dieZoneCenter(double time) override { calls.push_back("dieZoneCenter " + n(time)); }
    // A gem without a power is written with "-" in the last place, so the entry has four values
    // either way, such as "dieBomb 5 2 0.25 -".
    void dieBomb(double xf, double yf, double time, const std::optional<std::string>& power) override {
        calls.push_back("dieBomb " + n(xf) + " " + n(yf) + " " + n(time) + " " + power.value_or("-"));
    }
    void dieSieve(double xf, double yf, double time) override {
        calls.push_back("dieSieve " + n(xf) + " " + n(yf) + " " + n(time));
    }
    void dieBurn(double angle, double distance, double time, double delay) override {
        calls.push_back("dieBurn " + n(angle) + " " + n(distance) + " " + n(time) + " " + n(delay));
    }
    void shake(double time) override { calls.push_back("shake " + n(time)); }
    // Notes only whether a source gem came along, not which one, and drops the time.
    void transform(const std::shared_ptr<tesselgrove::Gem>& from, double) override {
        calls.push_back(from ? "transform from" : "transform");
    }

    // Gives the empty string when nothing was asked of the view, which is how a case states that
    // no death is expected.
    std::string joined() const {
        std::string out;
        for (const auto& c : calls) out += (out.empty() ? "" : "; ") + c;
        return out;
    }

private:
    // Rounds to six decimals first, so that binary noise does not reach the expected strings: 0.1
    // + 0.2 is written as 0.3 and not as 0.30000000000000004.
    static std::string n(double v) { return rt::numberToString(std::round(v * 1e6) / 1e6); }
};

// What a gem of a kill step is; the trigger is none, "self", "ticking" (a ticking gem one cell to
// the left), or a gem of that type or power at (5, 2).
struct GemSpec {
    std::int32_t x = 3, y = 6;
    std::string type = "blue";
    std::optional<std::string> power;
    std::int32_t ticks = 0;
    bool sieve = false;
    std::uint32_t points = 0;
    // Empty means no trigger. "bomb" is set as the triggering gem's type, while a name other than
    // the three special ones is set as its power.
    std::string trigger;
};

// The expected strings are compared whole, so order and separators count: deaths are joined by ";
// " and effects by a single space.
struct KillCase {
    const char* name;
    GemSpec gem;
    std::string death;   // the gem view's calls
    std::string effects;  // visible board effects by kind, in display order
    std::string popUp;   // "none", "image score_<n>" or "text <n>"
};

// Board must be default constructible and offer init(), gemLayer(), animationManager and the child
// list of a display object. Its pointer must also fit the board pointer of a gem view.
template <class Board>
class KillStepFixture : public boardeffects::BoardEffectsFixture {
protected:
    // The order matters: the base puts the asset helper in place, the score font takes its texture
    // from that helper, and the board is initialised last, when both are ready.
    void SetUp() override {
        BoardEffectsFixture::SetUp();
        registerScoreFont();
        vgrid->init();
    }
    // Gives running effects five seconds of frames to finish before the base stops the sounds,
    // drains the loop and takes the recording backend away.
    void TearDown() override {
        loop.advance(5000);
        BoardEffectsFixture::TearDown();
    }

    // The gem and its trigger both go into `keep`, so they live until the fixture ends however the
    // gems refer to each other.
    std::shared_ptr<tesselgrove::Gem> makeGem(const GemSpec& s) {
        auto g = std::make_shared<tesselgrove::Gem>();
        g->setGame(rules);
        g->gridX = s.x;
        g->gridY = s.y;
        g->setType(s.type);
        g->setPower(s.power);
        g->ticks = s.ticks;
        g->triggeredBySieve = s.sieve;
        g->points = s.points;
        if (s.trigger == "self") {
            g->triggeredBy = g;
        } else if (s.trigger == "ticking") {
            // For the default gem at (3, 6) this one sits at (2, 6). It gets no type or power: the
            // tick count alone marks it as ticking.
            auto t = std::make_shared<tesselgrove::Gem>();
            t->setGame(rules);
            t->gridX = s.x - 1;
            t->gridY = s.y;
            t->ticks = 1;
            keep.push_back(t);
            g->triggeredBy = t;
        } else if (!s.trigger.empty()) {
            // Away from the default gem in both directions, two columns and four rows, so a death
            // that depends on the trigger's position gets an x and a y that differ from the gem's
            // own.
            auto t = std::make_shared<tesselgrove::Gem>();
            t->setGame(rules);
            t->gridX = 5;
            t->gridY = 2;
            if (s.trigger == "bomb")
                t->setType("bomb");
            else
                t->setPower(s.trigger);
            keep.push_back(t);
            g->triggeredBy = t;
        }
        keep.push_back(g);
        return g;
    }
    // The view is tied to the gem and the board but not added to the display list, so the scans of
    // the board's children do not meet it. The board pointer is raw; `views` is declared after
    // `vgrid` and so lets go of its views first.
    std::shared_ptr<RecordingVGem> viewOf(const std::shared_ptr<tesselgrove::Gem>& g) {
        auto v = std::make_shared<RecordingVGem>();
        v->gem = g;
        v->vgrid = vgrid.get();
        views.push_back(v);
        return v;
    }

    // The visible effects on the board view (its own children and those behind the gems).
    std::string effects() const {
        std::string out;
        auto add = [&out](const rt::DisplayObject& o) {
            using namespace tesselgrove;
            // An effect that exists but is still hidden is not listed.
            if (!o.visible()) return;
            // The first matching cast names the object, so a class that derives from another one
            // in this chain has to be tested before its base.
            const char* kind = dynamic_cast<const VKillTickingAnimation*>(&o)       ? "tick"
                               : dynamic_cast<const VKillBombAnimation*>(&o)        ? "bomb"
                               : dynamic_cast<const VKillBoxAnimation*>(&o)         ? "box"
                               : dynamic_cast<const VKillPlateAnimation*>(&o)       ? "plate"
                               : dynamic_cast<const VKillKnifeAnimation*>(&o)       ? "knife"
                               : dynamic_cast<const VKillPanAnimation*>(&o)         ? "pan"
                               : dynamic_cast<const VKillWrapperAnimation*>(&o)     ? "wrapper"
                               : dynamic_cast<const VTransformSquareAnimation*>(&o) ? "spark"
                                                                                    : nullptr;
            // Objects of other kinds, pop-ups among them, are passed over without a mark.
            if (kind) out += (out.empty() ? "" : " ") + std::string(kind);
        };
        // The layer's effects come first in the string, then the board's own children, each group
        // from back to front. An expected string must follow the same order.
        for (int i = 0; i < vgrid->gemLayer()->numChildren(); ++i) add(*vgrid->gemLayer()->getChildAt(i));
        for (int i = 0; i < vgrid->numChildren(); ++i) add(*vgrid->getChildAt(i));
        return out;
    }
    // The visible score pop-ups, as "image score_<n>" or "text <n>".
    std::vector<std::string> popUps() const {
        std::vector<std::string> out;
        for (int i = 0; i < vgrid->numChildren(); ++i) {
            auto* o = vgrid->getChildAt(i);
            if (!o->visible()) continue;
            // Any visible text field placed directly on the board counts as a pop-up.
            if (auto* text = dynamic_cast<tesselgrove::TextField*>(o)) {
                out.push_back("text " + text->text());
            } else if (auto* image = dynamic_cast<rt::Image*>(o)) {
                // An image counts only when its texture is one of these four score pictures, so
                // other images on the board are ignored.
                for (int p : {20, 40, 60, 80})
                    if (image->texture() == assets->getAltasTexture("grid", "score_" + std::to_string(p)))
                        out.push_back("image score_" + std::to_string(p));
            }
        }
        return out;
    }
    // Counts direct children of the board that are a T or derive from it. Unlike effects() and
    // popUps() it includes hidden ones and does not look into the gem layer.
    template <class T>
    int count() const {
        int n = 0;
        for (int i = 0; i < vgrid->numChildren(); ++i) n += dynamic_cast<T*>(vgrid->getChildAt(i)) != nullptr;
        return n;
    }

    // One kill step of one gem: its death, its effects and its pop-up, which shows after 0.8 x
    // the step's die time.
    void checkKill(const KillCase& c, double dieTime, double pointsTime) {
        auto gem = makeGem(c.gem);
        auto view = viewOf(gem);
        vgrid->animationManager->resetSounds();
        vgrid->animationManager->kill(*view, dieTime, pointsTime);
        // Nothing has advanced the loop yet, so the death, the effects and the pop-up must all
        // come from the kill call itself.
        EXPECT_EQ(view->joined(), c.death);
        EXPECT_EQ(effects(), c.effects);
        const auto shown = popUps();
        if (c.popUp == "none") {
            EXPECT_TRUE(shown.empty());
        } else {
            // An assertion and not an expectation: it leaves the method unless there is exactly
            // one pop-up, as the lines below would otherwise measure some other child.
            ASSERT_EQ(shown, std::vector<std::string>{c.popUp});
            // The pop-up is expected on top of everything else, as the board's last child.
            auto* popUp = vgrid->getChildAt(vgrid->numChildren() - 1);
            // Die time is in seconds and the loop in milliseconds, hence 800. With a die time of
            // 0.5 the pop-up is due at 400 ms: it must still have no size at 380 and some at 440.
            // The die time must be at least 0.025, or the step would be negative.
            loop.advance(800 * dieTime - 20);
            EXPECT_EQ(popUp->scaleX(), 0);
            loop.advance(60);
            EXPECT_GT(popUp->scaleX(), 0);
            // y grows downwards, so a smaller value means the pop-up stands above the gem's cell.
            EXPECT_LT(popUp->y(), tesselgrove::VGrid::toPixels(c.gem.y));
        }
        // Five seconds must be enough for everything to disappear, so a leftover effect or pop-up
        // fails the case.
        loop.advance(5000);
        EXPECT_EQ(effects(), "");
        EXPECT_TRUE(popUps().empty());
    }

    // Built with the fixture, before SetUp puts the asset helper in place. Work that needs assets
    // therefore waits for init().
    std::shared_ptr<Board> vgrid = std::make_shared<Board>();
    // The one game shared by the gems made here, with a null configuration.
    std::shared_ptr<tesselgrove::Game> rules = std::make_shared<tesselgrove::Game>(
        std::make_shared<tesselgrove::Level>(1), std::make_shared<tesselgrove::BoosterSet>(),
        std::make_shared<tesselgrove::Episode>(), nullptr, rt::Value::null());
    // Owns the gems, triggers included, for the length of the test.
    std::vector<std::shared_ptr<tesselgrove::Gem>> keep;
    std::vector<std::shared_ptr<RecordingVGem>> views;
};

}  // namespace killstep
