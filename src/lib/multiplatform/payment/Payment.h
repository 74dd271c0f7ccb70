// A purchase credited locally or verified by the game server.
#pragma once

#include <limits>
#include <optional>
#include <string>

#include "runtime/ClassInfo.h"
#include "runtime/Value.h"

namespace lib {

class Payment : public rt::Instance {
    RT_CLASS(Payment, "lib.multiplatform.payment")

    // `eurosNET` is half of `eurosTTC`.
    explicit Payment(std::optional<std::string> memberId = std::nullopt,
                     std::optional<std::string> serverId = std::nullopt, double amount = 0, double eurosTTC = 0,
                     std::optional<std::string> type = std::nullopt);

    // Filled by the JSON mapping from the verification answer's keys of the same names.
    static std::shared_ptr<Payment> fromJSON(const rt::Value& answer);

    std::optional<std::string> memberId;
    std::optional<std::string> serverId;
    double date = std::numeric_limits<double>::quiet_NaN();
    double amount = 0;
    double eurosNET = 0;
    double eurosTTC = 0;
    std::optional<std::string> type;
    std::optional<std::string> txn;
    std::optional<std::string> pack;
    std::optional<std::string> abtest;
    // The pending order's data.
    rt::Value rawData;

    // eurosNET x 100, not rounded.
    double eurosNETCents() const { return eurosNET * 100; }
    // {amount, type, pack, abtest, rawData}, sent with the revenue report.
    rt::Value trackingData() const;
};

}  // namespace lib
