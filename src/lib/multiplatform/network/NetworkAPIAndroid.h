// This build's network service: the extension's answers as the mobile service gives them.
#pragma once

#include "lib/multiplatform/network/NetworkAPIMobile.h"

namespace lib {

class NetworkAPIAndroid : public NetworkAPIMobile {
public:
    using NetworkAPIMobile::NetworkAPIMobile;
};

}  // namespace lib
