// What the game runners need of the game screen: the start card and the end views, the board's
// touches, the conversion of screen pixels to fractional cells (a cell's centre is a whole
// number), and the tutorial overlay.
#pragma once

#include <functional>
#include <string>

#include "lib/promise/Promise.h"
#include "runtime/Signal.h"
#include "runtime/Value.h"
#include "runtime/display/TouchPhase.h"

namespace tesselgrove {

class CGameRunnerScreen {
public:
    virtual ~CGameRunnerScreen() = default;

    // The start card; settles when it is gone.
    virtual lib::Promise start(double seconds) = 0;
    // The complete overlay of a won level or the end card of a lost one; settles when it is gone.
    virtual lib::Promise end(double seconds) = 0;

    virtual double toCellsX(double x) const = 0;
    virtual double toCellsY(double y) const = 0;

    // Shows a tutorial step; `skip` and `next` are its skip text and its continue button.
    virtual void showLevelTutorial(const rt::Value& step, std::function<void()> skip,
                                   std::function<void()> next) = 0;
    // Points at the button of a booster introduced at this level.
    virtual void showBoosterTutorial(const std::string& type) = 0;
    virtual void hideTutorial() = 0;

    // A touch on the board view (the one it concerns), by its phase, at its position in
    // game-screen pixels.
    rt::Signal<rt::TouchPhase, double, double> signalBoardTouch;
};

}  // namespace tesselgrove
