// The platform's in-app billing extension: set-up with the store kind and its public key,
// product look-ups, purchases and their state events, finishing and consuming purchases. Every
// answer comes later as one of its events.
#pragma once

#include <string>
#include <vector>

#include "runtime/Signal.h"

namespace rt {

class InAppBilling {
public:
    enum class StoreKind { Play, Amazon, AppGallery };

    // What the set-up is given; an empty key keeps the extension's defaults.
    struct ServiceDescription {
        StoreKind store = StoreKind::Play;
        std::string publicKey;
    };

    struct Product {
        std::string id;
        std::string currencyCode;
        double price = 0;
        // The price as the store formats it for the player.
        std::string priceText;
    };

    enum class TransactionState {
        Purchasing,
        Deferred,
        Purchased,
        Failed,
        Refunded,
        Restored,
        Removed,
        NotAllowed,
        Cancelled
    };

    struct Purchase {
        TransactionState state = TransactionState::Purchasing;
        std::string productId;
        // The store's signature of `purchaseData`, empty when it gives none.
        std::string signature;
        std::string transactionId;
        std::string receipt;
        // The purchase data text exactly as the store delivered it, empty when it gives none.
        std::string purchaseData;
    };

    virtual ~InAppBilling() = default;

    virtual bool isSupported() const = 0;
    // Starts the set-up; false when it could not start. The answer comes as setupSucceeded or
    // setupFailed.
    virtual bool setup(const ServiceDescription& description) = 0;
    // Both answered by purchasesDelivered.
    virtual void getPendingPurchases() = 0;
    virtual void getPurchases() = 0;
    // Answered by productsLoaded, productsFailed or, per unknown id, invalidProduct.
    virtual void getProducts(const std::vector<std::string>& productIds) = 0;
    // Answered by purchasesUpdated or purchaseFailed.
    virtual void makePurchase(const std::string& productId, int quantity) = 0;
    // Tells the store that the program has handled the purchase.
    virtual void finishPurchase(const Purchase& purchase) = 0;
    // Answered by consumeSucceeded or consumeFailed.
    virtual void consumePurchase(const std::string& productId) = 0;

    Signal<> setupSucceeded;
    // Message, error code.
    Signal<const std::string&, const std::string&> setupFailed;
    Signal<const std::vector<Purchase>&> purchasesDelivered;
    Signal<const std::vector<Product>&> productsLoaded;
    // Message, error code.
    Signal<const std::string&, const std::string&> productsFailed;
    Signal<const std::string&> invalidProduct;
    // The purchases, and the store's message for those that failed.
    Signal<const std::vector<Purchase>&, const std::string&> purchasesUpdated;
    // Error code, message, the purchases concerned.
    Signal<const std::string&, const std::string&, const std::vector<Purchase>&> purchaseFailed;
    // The product id.
    Signal<const std::string&> consumeSucceeded;
    // The product id, error code, message.
    Signal<const std::string&, const std::string&, const std::string&> consumeFailed;
};

}  // namespace rt
