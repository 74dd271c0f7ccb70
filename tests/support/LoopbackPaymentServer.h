// A loopback payment server: the verification address, which credits an order only when its
// purchase data carries a valid signature of the store's key and only once, and the pack check.
// Answers are JSON texts as the game server gives them.
#pragma once

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "LoopbackGameServer.h"

namespace testsupport {

class LoopbackPaymentServer {
public:
    static constexpr const char* PAYMENT_PATH = "/rest/action/payment";
    static constexpr const char* PACK_PATH = "/en/payment2/pack.php";

    // Accept: verify and credit; Refuse: {"error":"refused"}; Garbage: a text that is not JSON;
    // Down: status 500.
    enum class Mode { Accept, Refuse, Garbage, Down };

    explicit LoopbackPaymentServer(std::string storePublicKey);

    // "http://127.0.0.1:<port>": the web host of the pack check.
    std::string url() const { return server_.url(); }
    std::string paymentUrl() const { return server_.url() + PAYMENT_PATH; }

    void setMode(Mode mode);
    // What a verified order of the product credits.
    void setProduct(const std::string& productId, double amount, double eurosTTC);
    // The pack check's answer text ("OK" by default).
    void setPackAnswer(std::string text);

    std::vector<LoopbackGameServer::Received> verifications() const { return requestsTo(PAYMENT_PATH); }
    std::vector<LoopbackGameServer::Received> packChecks() const { return requestsTo(PACK_PATH); }

private:
    LoopbackGameServer::Reply verify(const LoopbackGameServer::Received& in);
    std::vector<LoopbackGameServer::Received> requestsTo(const std::string& path) const;

    LoopbackGameServer server_;
    const std::string publicKey_;
    std::mutex mutex_;
    Mode mode_ = Mode::Accept;
    std::map<std::string, std::pair<double, double>> products_;
    std::set<std::string> validated_;
    std::string packAnswer_ = "OK";
};

}  // namespace testsupport
