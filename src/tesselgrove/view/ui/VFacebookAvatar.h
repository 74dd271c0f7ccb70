// A friend's picture: the default picture at once, replaced by the friend's social-network
// picture once it has loaded, `delay` ms after the user was set. A picture that arrives after
// the avatar was given another user, or none, or was disposed, is dropped.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "runtime/Loop.h"
#include "runtime/display/Image.h"
#include "runtime/display/Quad.h"
#include "runtime/display/Sprite.h"
#include "runtime/display/Texture.h"

namespace tesselgrove {

class VFacebookAvatar : public rt::Sprite {
public:
    // Offset of the picture over a background picture.
    static inline int IMAGE_X = 0;
    static inline int IMAGE_Y = 0;

    explicit VFacebookAvatar(unsigned size = 64, unsigned padding = 4, bool transition = false, unsigned delay = 500);
    ~VFacebookAvatar() override;

    // None or "" shows the default picture; errors are logged, never thrown.
    void setUser(const std::optional<std::string>& id);
    const std::optional<std::string>& userId() const { return _userId; }

    // A square of the colour, size + 2 * padding wide, behind everything.
    void addColor(std::uint32_t color = 0x45619D);
    // An image behind everything; from the next placement on the picture is offset by
    // IMAGE_X, IMAGE_Y.
    void addTexture(std::shared_ptr<rt::Texture> texture);

    double layoutWidth() const { return _size + 2.0 * _padding; }
    double layoutHeight() const { return layoutWidth(); }
    const std::shared_ptr<rt::Image>& picture() const { return _picture; }

    void dispose() override;

private:
    std::shared_ptr<rt::Image> _picture;
    std::shared_ptr<rt::Quad> _colorBackground;
    std::shared_ptr<rt::Image> _background;
    std::optional<std::string> _userId;
    unsigned _size, _padding, _delay;
    bool _transition;
    std::optional<rt::Loop::TimerId> _timer;
    // Counts the users set; a picture is taken only for the request of the latest one.
    std::uint64_t _request = 0;

    void loadUser(const std::optional<std::string>& id);
    void unloadUser();
    void requestPicture(std::uint64_t request);
    void update(const std::shared_ptr<rt::Texture>& texture);
    // Shows the texture (scale 1, its own size, centred pivot) placed as the default picture is.
    void show(const std::shared_ptr<rt::Texture>& texture, double scale);
    void placeDefault();
    void cancelTimer();
    std::weak_ptr<VFacebookAvatar> weakSelf();
};

}  // namespace tesselgrove
