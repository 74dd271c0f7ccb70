// This game's gem view: its own frame tables with a random start frame, colour bombs that cycle
// frames instead of spinning, a spark drawn from a gem struck by a colour bomb to the bomb, deaths
// that shrink and sink, and the wrapper-broken and square-transform effects on a change of type.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tesselgrove/view/gems/VGem.h"

namespace cobblewick {

class VGemCB : public tesselgrove::VGem {
public:
    static const std::map<std::string, std::vector<int>> ANIMATION_FRAMES;
    static const std::map<std::string, double> ANIMATION_FPS;

    VGemCB();

    void clearup() override;
    bool isAnimated(const std::string& type) const override;
    std::vector<int> getFrames(const std::string& type) const override;
    int getStartFrame(const std::string& type) const override;
    double getFps(const std::string& type) const override;
    void update(double elapsed) override;
    void transform(const std::shared_ptr<tesselgrove::Gem>& from, double delay = 0) override;
    void die(double time, double delay = 0) override;
    void dieBomb(double xf, double yf, double time, const std::optional<std::string>& power = std::nullopt) override;
    void dieZone(double xf, double yf, double time) override;

    const std::shared_ptr<rt::Image>& bombSpark() const { return _bombSpark; }

protected:
    std::shared_ptr<rt::Image> _bombSpark;
};

}  // namespace cobblewick
