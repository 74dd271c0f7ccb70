#include "lib/multiplatform/videos/VideosAPI.h"

#include <memory>

#include "lib/multiplatform/ExternalAPI.h"

namespace lib {

void VideosAPI::setExternal(ExternalAPI* value) {
    ExternalBaseAPI::setExternal(value);
    std::weak_ptr<ExternalBaseAPI> self = weak_from_this();
    deactivation_.listen(value ? value->device() : nullptr, [self] {
        if (auto s = self.lock()) static_cast<VideosAPI&>(*s).securityClear();
    });
}

void VideosAPI::dispose() {
    deactivation_.stop();
    ExternalBaseAPI::dispose();
}

}  // namespace lib
