// The network slot type: whether the network can be reached and whether the link is Wi-Fi.
// The portable default is never connected.
#pragma once

#include "lib/multiplatform/ExternalBaseAPI.h"
#include "runtime/Signal.h"

namespace lib {

class NetworkAPI : public ExternalBaseAPI {
public:
    NetworkAPI() = default;

    // The new reachability, on every change of the network.
    rt::Signal<bool> signalChanged;

    virtual bool isConnected() const { return false; }
    virtual bool isConnectedWifi() const { return false; }
    // Removes every listener of signalChanged, then the base dispose.
    void dispose() override;
};

}  // namespace lib
