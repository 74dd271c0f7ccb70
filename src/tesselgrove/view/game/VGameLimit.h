// The base of a limit panel: a pulse oscillator that runs on the frames while the panel is on
// the stage. Its phase carries over when the pulse stops.
#pragma once

#include "lib/ui/FrameListener.h"
#include "runtime/display/Sprite.h"

namespace tesselgrove {

class VGameLimit : public rt::Sprite {
public:
    // Shows a new value; `max` is the limit, `time` the seconds of a count-up.
    virtual void setValue(double, double, double = 0) {}

    bool pulse() const { return _pulse; }
    double oscAngle() const { return _oscAngle; }

protected:
    // Starts following the frames (the owning pointer exists only after construction).
    void followFrames();
    virtual void enterFrame(double elapsed);
    // The object whose opacity the pulse drives.
    virtual rt::DisplayObject* pulsed() { return nullptr; }

    double _oscAngle = 0;
    bool _pulse = false;

private:
    lib::FrameListener _frames{nullptr};
    bool _following = false;
};

}  // namespace tesselgrove
