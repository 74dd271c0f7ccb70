/*
 * Tears down the network service's listeners before the base's own dispose.
 */
#include "lib/multiplatform/network/NetworkAPI.h"

namespace lib {

void NetworkAPI::dispose() {
    signalChanged.removeAll();
    ExternalBaseAPI::dispose();
}

}  // namespace lib
