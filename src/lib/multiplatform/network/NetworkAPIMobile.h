// The network service over the network-information extension. It answers from the last known
// state: connected on Wi-Fi until the extension says otherwise, for the whole run where the
// extension is unsupported.
#pragma once

#include <memory>

#include "lib/multiplatform/network/NetworkAPI.h"
#include "runtime/extensions/NetworkInfo.h"

namespace lib {

class NetworkAPIMobile : public NetworkAPI {
public:
    // Runs the native core's set-up; with a supported extension reads the state once and
    // listens to its changes. A null extension counts as unsupported.
    explicit NetworkAPIMobile(std::shared_ptr<rt::NetworkInfo> extension);
    ~NetworkAPIMobile() override;

    bool isConnected() const override { return _isConnected; }
    bool isConnectedWifi() const override { return _isConnectedWifi; }
    // Stops listening to the extension, then the base dispose.
    void dispose() override;

protected:
    // Takes the extension's reachability and link; a failing extension keeps the previous values.
    void update();
    // Updates and dispatches signalChanged with the reachability, changed or not.
    void onNetworkChanged();

    bool _isConnected = true;
    // Reachable and not over a mobile data link.
    bool _isConnectedWifi = true;

private:
    void stopListening();

    std::shared_ptr<rt::NetworkInfo> extension_;
    rt::SlotId slot_ = 0;
};

}  // namespace lib
