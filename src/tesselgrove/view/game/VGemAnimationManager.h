// The kill animation manager of the board view: it is told of every gem view that a kill step
// killed or transformed and chooses how it goes, plays each sound at most once per step. This
// default plays the plain death for every kill; the board's effects and the full choice of deaths
// come with the kill effects.
#pragma once

#include <memory>
#include <set>
#include <string>

namespace tesselgrove {

class VGem;
class VGrid;

class VGemAnimationManager {
public:
    // The board view that owns the manager; not owned.
    explicit VGemAnimationManager(VGrid* vgrid) : _vgrid(vgrid) {}
    virtual ~VGemAnimationManager() = default;

    // A new kill step begins: every sound may play once again.
    virtual void resetSounds();
    virtual void playSoundOnce(const std::string& name);
    // The view of a gem that the step changed in place.
    virtual void transform(VGem& vgem);
    // The view of a gem that died in the step; times in seconds.
    virtual void kill(VGem& vgem, double dieTime, double pointsTime);

protected:
    VGrid* _vgrid;
    std::set<std::string> _soundsPlayed;
};

}  // namespace tesselgrove
