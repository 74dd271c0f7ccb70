// The short message through the share sheet when the share slot has one, else the in-app page.
#pragma once

#include "lib/multiplatform/twitter/TwitterAPIApp.h"

namespace lib {

class TwitterAPIMobile : public TwitterAPIApp {
public:
    using TwitterAPIApp::TwitterAPIApp;

protected:
    // Shares the composed text alone (no separate link, no picture); the share's outcome.
    Promise showTweetDialog(const Params& params, bool confirm) override;
};

}  // namespace lib
