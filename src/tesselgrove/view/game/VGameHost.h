// What the game screen and its panels read of the rest of the game: the screen's metrics and
// safe-area insets, the asset helper (pictures, fonts and sounds), the language and the tutorial
// overlay.
// The application fills one from its registry; tests fill one by hand.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "lib/ui/Spacing.h"
#include "runtime/Signal.h"
#include "tesselgrove/TQ.h"

namespace lib {
class Lang;
}
namespace rt {
class DisplayObject;
class Texture;
}  // namespace rt

namespace tesselgrove {

class AssetHelper;

class VGameHost {
public:
    static constexpr const char* PORTRAIT = "portrait";
    static constexpr const char* LANDSCAPE = "landscape";
    static constexpr const char* LANDSCAPE_EXTENDED = "landscape_extended";

    // The tutorial overlay, shared by the screens.
    class Tutorial {
    public:
        using Convert = std::function<double(double)>;
        struct Point {
            double x = 0, y = 0;
        };
        virtual ~Tutorial() = default;
        // Clears the target, the zone and the arrow and shows the continue button.
        virtual void reset() = 0;
        // Leaves the board rectangle between two corners in fractional cells uncovered.
        virtual void setGridZone(double x1, double y1, double x2, double y2, Convert toPixelsX,
                                 Convert toPixelsY) = 0;
        // The pulsing swap arrow at a point in fractional cells, upright when vertical; none hides it.
        virtual void setMove(std::optional<Point> point, bool vertical) = 0;
        // The text, 70 px lower per unit of offsetY.
        virtual void setText(const std::string& text, double offsetY) = 0;
        // Leaves the object uncovered and points at it.
        virtual void setTarget(const std::shared_ptr<rt::DisplayObject>& target) = 0;
        // The skip text calls `cancel`, the continue button `next` (each may be empty).
        virtual void show(std::function<void()> cancel, std::function<void()> next) = 0;
        virtual void hide() = 0;
    };

    virtual ~VGameHost() = default;

    // Screen size in pixels, orientation (one of the three above) and the two layout scales.
    double width = 0;
    double height = 0;
    std::string orientation = PORTRAIT;
    double hScale = 1;
    double mScale = 1;
    // The device's safe-area insets for the stage.
    lib::Spacing spacing;
    // After the metrics above changed.
    rt::Signal<> signalResized;

    // Required by the screen and its panels; the registry's by default.
    std::shared_ptr<AssetHelper> assetHelper = TQ::assetHelper;
    std::shared_ptr<lib::Lang> lang;
    std::shared_ptr<Tutorial> tutorial;

    // A region of the board's atlas "grid" (none while it is not loaded).
    std::shared_ptr<rt::Texture> gridTexture(const std::string& name) const;
    // The language's text of a key, the key itself without a language.
    std::string text(const std::string& key) const;
    // A number with the language's digit grouping.
    std::string number(double value) const;
};

}  // namespace tesselgrove
