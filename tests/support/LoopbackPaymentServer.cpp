/*
 * Plays the payment side of a purchase on top of a scripted game server: one path verifies signed
 * orders, the other returns a set text. Both scripts read the mode, products and pack answer under
 * the mutex at each request, so a test can change them between requests. An order passes the mode,
 * signature, data, product and duplicate checks in that order before the credit is built.
 */
#include "LoopbackPaymentServer.h"

#include <utility>

#include "TestSigningKey.h"
#include "runtime/Value.h"

namespace testsupport {

namespace {
LoopbackGameServer::Reply json(const rt::Value& v) {
    return LoopbackGameServer::Reply::raw(v.toJSON(), "application/json");
}
LoopbackGameServer::Reply error(const std::string& code) { return json(rt::Value::object({{"error", code}})); }
}  // namespace

LoopbackPaymentServer::LoopbackPaymentServer(std::string storePublicKey) : publicKey_(std::move(storePublicKey)) {
    server_.on(PAYMENT_PATH, [this](const LoopbackGameServer::Received& in) { return verify(in); });
    server_.on(PACK_PATH, [this](const LoopbackGameServer::Received&) {
        std::lock_guard lock(mutex_);
        return LoopbackGameServer::Reply::raw(packAnswer_, "text/plain");
    });
}

void LoopbackPaymentServer::setMode(Mode mode) {
    std::lock_guard lock(mutex_);
    mode_ = mode;
}

void LoopbackPaymentServer::setProduct(const std::string& productId, double amount, double eurosTTC) {
    std::lock_guard lock(mutex_);
    products_[productId] = {amount, eurosTTC};
}

void LoopbackPaymentServer::setPackAnswer(std::string text) {
    std::lock_guard lock(mutex_);
    packAnswer_ = std::move(text);
}

std::vector<LoopbackGameServer::Received> LoopbackPaymentServer::requestsTo(const std::string& path) const {
    std::vector<LoopbackGameServer::Received> out;
    // Exact path match, kept in the order the requests were recorded.
    for (auto& r : server_.received())
        if (r.path == path) out.push_back(r);
    return out;
}

LoopbackGameServer::Reply LoopbackPaymentServer::verify(const LoopbackGameServer::Received& in) {
    // Held for the whole check, so two simultaneous requests for one order cannot both be
    // credited.
    std::lock_guard lock(mutex_);
    // The other modes answer before the order is looked at, so an order refused here can still be
    // credited once the mode is Accept.
    switch (mode_) {
        case Mode::Down:
            return LoopbackGameServer::Reply::raw("down", "text/plain", 500);
        case Mode::Garbage:
            return LoopbackGameServer::Reply::raw("<html>busy</html>", "text/html");
        case Mode::Refuse:
            return error("refused");
        case Mode::Accept:
            break;
    }
    // Nothing is credited from the request's own claims: only signed purchase data counts.
    const std::string data = in.param("signedData");
    // The signature covers the text exactly as received, so it is checked before parsing.
    if (!TestSigningKey::verify(publicKey_, data, in.param("signature"))) return error("invalid_signature");
    const auto purchase = rt::Value::parseJSON(data);
    if (!purchase || !purchase->isObject()) return error("invalid_data");
    const std::string orderId = purchase->get("orderId").toString();
    const std::string productId = purchase->get("productId").toString();
    const auto product = products_.find(productId);
    if (product == products_.end()) return error("unknown_product");
    // Comes after the product check, so an order for an unknown product is not used up and can
    // pass after setProduct().
    if (!validated_.insert(orderId).second) return error("already_validated");
    const std::string key = in.param("key");
    // Splits at the first dash: "12-34" gives server "12" and member "34", "1-2-3" gives "1" and
    // "2-3", and "12" gives server "12" with an empty member.
    const std::size_t dash = key.find('-');
    // The net price is half the full one: a product set with 4.0 euros answers eurosNET 2.0 and
    // eurosTTC 4.0.
    return json(rt::Value::object({
        {"serverId", key.substr(0, dash)},
        {"memberId", dash == std::string::npos ? std::string() : key.substr(dash + 1)},
        {"date", 1767225600000.0},
        {"amount", product->second.first},
        {"eurosNET", product->second.second * 0.5},
        {"eurosTTC", product->second.second},
        {"type", "mobile_play"},
        {"txn", orderId},
        {"pack", in.has("option") ? rt::Value(in.param("option")) : rt::Value::null()},
        {"abtest", "B"},
        {"rawData", rt::Value::object({{"orderId", orderId}, {"verified", true}})},
    }));
}

}  // namespace testsupport
