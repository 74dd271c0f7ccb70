/*
 * Routes a tweet to the share sheet as one flat text, or to the in-app page when the share slot
 * holds another type.
 */
#include "lib/multiplatform/twitter/TwitterAPIMobile.h"

#include <memory>

#include "lib/multiplatform/ExternalAPI.h"
#include "lib/multiplatform/share/ShareAPIMobile.h"

namespace lib {

Promise TwitterAPIMobile::showTweetDialog(const Params& params, bool confirm) {
    // The slot's type alone decides: a ShareAPIMobile without a supported sheet still takes this
    // branch and rejects.
    if (external())
        if (const auto share = std::dynamic_pointer_cast<ShareAPIMobile>(external()->share()))
            return share->share(getTweetTextFromParams(params));
    return TwitterAPIApp::showTweetDialog(params, confirm);
}

}  // namespace lib
