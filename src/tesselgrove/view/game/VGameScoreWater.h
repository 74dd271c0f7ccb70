// The engine's score gauge: a two-halved bar with a fill clipped to the score, graduations, the
// three star marks, the score text, rising bubbles in the fill and a glass cover over it.
//
// The fill ends at P(s) = 175 + (2·Ww − 200) · s ÷ (1.1 · maxScore) (Ww the width of the fill
// picture), held between 175 and the end of the fill pictures.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "tesselgrove/view/game/VGameScore.h"

namespace lib {
class Image;
}
namespace rt {
class Tween;
}

namespace tesselgrove {

class TextField;
class VBubble;
class VGameScoreStar;

class VGameScoreWater : public VGameScore {
public:
    static constexpr double FILL_START = 175;
    static constexpr double CLIP_Y = 16;
    static constexpr double CLIP_HEIGHT = 46;
    static constexpr std::size_t BUBBLES = 20;

    explicit VGameScoreWater(std::shared_ptr<VGameHost> host);

    void setup(std::shared_ptr<Game> game) override;
    void scoreChanged(std::int32_t score) override;
    void setOrientation(const std::string& o) override;
    unsigned layoutWidth() const override;
    unsigned layoutHeight() const override;

    // Where the fill ends for a score.
    double fillPosition(double score) const;
    double fillWidth() const;

    const std::array<std::shared_ptr<VGameScoreStar>, 3>& stars() const { return _stars; }
    const std::array<std::shared_ptr<lib::Image>, 4>& graduations() const { return _graduations; }
    const std::shared_ptr<TextField>& scoreText() const { return _scoreText; }
    const std::shared_ptr<rt::Sprite>& waterClip() const { return _waterClip; }
    const std::vector<std::shared_ptr<VBubble>>& bubbles() const { return _bubbles; }
    std::uint32_t starThreshold() const { return _starThreshold; }

protected:
    struct Options {
        bool bubbles = true;
        bool glass = true;
    };
    // A subclass chooses the options before the children are built.
    VGameScoreWater(std::shared_ptr<VGameHost> host, Options options);

    void enterFrame(double elapsed) override;
    void placeBubble(VBubble& b);
    // The fill's front moved to `width`.
    virtual void updateTip(double) {}
    void setFill(double width);

    bool _bubblesEnabled;
    bool _glassEnabled;
    double _barWidth = 0, _barHeight = 0, _waterWidth = 0;
    std::string _orientation;
    std::shared_ptr<lib::Image> _backgroundLeft, _backgroundRight;
    std::shared_ptr<rt::Sprite> _waterClip;
    std::shared_ptr<lib::Image> _waterLeft, _waterRight;
    std::shared_ptr<lib::Image> _glassLeft, _glassRight;
    std::shared_ptr<TextField> _scoreText;
    std::array<std::shared_ptr<VGameScoreStar>, 3> _stars;
    std::uint32_t _starThreshold = 0;
    std::array<std::shared_ptr<lib::Image>, 4> _graduations;
    std::shared_ptr<rt::Tween> _progressTween;
    std::vector<std::shared_ptr<VBubble>> _bubbles;
};

}  // namespace tesselgrove
