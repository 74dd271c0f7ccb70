// The short-message service's intent page in the program's in-app web view.
#pragma once

#include "lib/multiplatform/twitter/TwitterAPI.h"

namespace lib {

class TwitterAPIApp : public TwitterAPI {
public:
    using TwitterAPI::TwitterAPI;

protected:
    // Opens the page in the device's web view and resolves true at once, whatever the player
    // does there.
    Promise showTweetDialog(const Params& params, bool confirm) override;
};

}  // namespace lib
