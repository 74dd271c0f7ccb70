// This build's store binding: provider code "mplay", payment type "mobile_play".
#pragma once

#include "lib/multiplatform/payment/PaymentAPIBilling.h"

namespace lib {

class PaymentAPIPlayStore : public PaymentAPIBilling {
public:
    static constexpr const char* PROVIDER = "mplay";
    static constexpr const char* PAYMENT_TYPE = "mobile_play";

    // The key is the store's billing public key for the application (a setting of the build).
    PaymentAPIPlayStore(std::shared_ptr<rt::InAppBilling> extension, std::string publicKey,
                        std::optional<std::string> subProvider = std::nullopt);
};

}  // namespace lib
