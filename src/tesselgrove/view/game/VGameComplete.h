// The end card of a won level, centred on the board: a fan of light rays grows and turns once,
// coloured stars burst out, every gem spirals into the centre cell, the level's recipe picture
// pops in over its shadow with the recipe-complete title rising below it, and the success sound
// plays. It then hides by itself, or at once when touched, and resolves the promise of `show`.
//
// Built once, hidden, by the game screen and reused for every won level. Held by a shared_ptr;
// call init() once after construction (the emitters come from an overridable factory).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lib/promise/Deferred.h"
#include "lib/promise/Promise.h"
#include "runtime/display/Sprite.h"

namespace lib {
class Image;
class ParticleEmitter;
}  // namespace lib
namespace rt {
class Event;
class Timeline;
}  // namespace rt

namespace tesselgrove {

class TimeSet;
class VGameHost;
class VGrid;

class VGameComplete : public rt::Sprite {
public:
    static constexpr int RAYS = 12;
    static constexpr int EMITTERS = 5;
    static constexpr unsigned POOL = 20;
    // Seconds from `show` to the start of the timeline.
    static constexpr double DELAY = 0.5;

    VGameComplete(std::shared_ptr<VGameHost> host, std::shared_ptr<VGrid> vgrid);
    ~VGameComplete() override;
    // Builds the light, the emitters, both pictures and the title, and listens to touches.
    virtual void init();

    // Plays at (px, py) of the game screen with the recipe picture of `mission`; resolves with
    // true once the overlay has gone. Never rejects.
    virtual lib::Promise show(double px, double py, const std::string& mission);
    // Ends the overlay, early or on time: the engine fades it out first.
    virtual void hide();

    const std::shared_ptr<rt::Sprite>& light() const { return _light; }
    const std::vector<std::shared_ptr<lib::ParticleEmitter>>& emitters() const { return _emitters; }
    const std::shared_ptr<lib::Image>& image() const { return _image; }
    const std::shared_ptr<lib::Image>& shadow() const { return _shadow; }
    const std::shared_ptr<lib::Image>& title() const { return _success; }
    unsigned shadowOffset() const { return _shadowOffset; }
    // The timeline of the current show; none once it has ended.
    const std::shared_ptr<rt::Timeline>& playTimeline() const { return _playTimeline; }

protected:
    // The five emitters, each of its star colour, with their fixed settings.
    virtual void createEmitters();
    // The end distance and its variance at the current screen scale.
    virtual void setEmittersFinalState();
    // Hidden, the timeline gone and the promise resolved with true.
    void onComplete();
    void updateShadow();
    void emit();
    void onTouch(rt::Event& event);
    // Kills the current timeline, if any.
    void stopTimeline();
    // The bound level's durations table, else the registry's.
    const TimeSet& timeSet() const;

    std::shared_ptr<VGameHost> _host;
    std::weak_ptr<VGrid> _vgrid;
    std::shared_ptr<rt::Sprite> _light;
    std::vector<std::shared_ptr<lib::Image>> _lightImages;
    std::vector<std::shared_ptr<lib::ParticleEmitter>> _emitters;
    std::shared_ptr<lib::Image> _shadow;
    std::shared_ptr<lib::Image> _image;
    unsigned _shadowOffset = 0;
    std::shared_ptr<lib::Image> _success;
    std::optional<lib::Deferred> _deferred;
    std::shared_ptr<rt::Timeline> _playTimeline;
    double _emitDelay = 0;
    double _emitNumber = 20;
};

}  // namespace tesselgrove
