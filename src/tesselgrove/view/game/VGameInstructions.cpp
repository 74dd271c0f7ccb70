#include "tesselgrove/view/game/VGameInstructions.h"

#include "runtime/tween/Tween.h"

namespace tesselgrove {

VGameInstructions::VGameInstructions() : _face(std::make_shared<rt::Sprite>()) {}

void VGameInstructions::start(const std::shared_ptr<Game>&) {
    _text.clear();
}

void VGameInstructions::end(const std::shared_ptr<Game>&) {
    _text.clear();
}

void VGameInstructions::setText(const std::string& text) {
    _text = text;
}

lib::Promise VGameInstructions::show(double time, double sx, double sy) {
    rt::Tween::killTweensOf(this);
    _deferred = lib::Deferred();
    setPosition(sx, sy);
    setVisible(true);
    auto self = std::static_pointer_cast<VGameInstructions>(this->self());
    std::weak_ptr<VGameInstructions> weak = self;
    rt::Tween::to(self, time, rt::TweenVars().onComplete([weak] {
        if (auto card = weak.lock()) {
            card->setVisible(false);
            card->_deferred.resolve(true);
        }
    }));
    return _deferred.promise();
}

}  // namespace tesselgrove
