/*
 * Fixes the provider code and payment type for the billing binding and passes the other arguments
 * on unchanged.
 */
#include "lib/multiplatform/payment/PaymentAPIPlayStore.h"

#include <utility>

namespace lib {

PaymentAPIPlayStore::PaymentAPIPlayStore(std::shared_ptr<rt::InAppBilling> extension, std::string publicKey,
                                         std::optional<std::string> subProvider)
    : PaymentAPIBilling(std::move(extension), PROVIDER, PAYMENT_TYPE, std::move(publicKey), std::move(subProvider)) {}

}  // namespace lib
