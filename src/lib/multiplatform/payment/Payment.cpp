/*
 * Describes a payment's fields to the runtime, builds a payment from the server's answer and packs
 * part of it for the revenue report.
 */
#include "lib/multiplatform/payment/Payment.h"

#include <utility>

#include "lib/utils/JSONUtils.h"

namespace lib {

RT_DEFINE_CLASS(Payment, rt::Instance) {
    RT_VARIABLE(memberId);
    RT_VARIABLE(serverId);
    RT_VARIABLE(date);
    RT_VARIABLE(amount);
    RT_VARIABLE(eurosNET);
    RT_VARIABLE(eurosTTC);
    RT_VARIABLE(type);
    RT_VARIABLE(txn);
    RT_VARIABLE(pack);
    RT_VARIABLE(abtest);
    RT_VARIABLE(rawData);
    c.readonly("eurosNETCents", &Payment::eurosNETCents);
    c.readonly("trackingData", &Payment::trackingData);
}

// The halving happens only here: assigning eurosTTC later leaves eurosNET as it was. With eurosTTC
// 10, eurosNET is 5 and eurosNETCents gives 500. The date stays NaN, and txn, pack and abtest stay
// unset.
Payment::Payment(std::optional<std::string> memberId, std::optional<std::string> serverId, double amount,
                 double eurosTTC, std::optional<std::string> type)
    : memberId(std::move(memberId)),
      serverId(std::move(serverId)),
      amount(amount),
      eurosNET(eurosTTC * 0.5),
      eurosTTC(eurosTTC),
      type(std::move(type)) {}

std::shared_ptr<Payment> Payment::fromJSON(const rt::Value& answer) {
    return JSONUtils::fromJSON(std::make_shared<Payment>(), answer);
}

rt::Value Payment::trackingData() const {
    // An unset text becomes an explicit null, so the object has all five keys.
    auto text = [](const std::optional<std::string>& s) { return s ? rt::Value(*s) : rt::Value::null(); };
    return rt::Value::object(
        {{"amount", amount}, {"type", text(type)}, {"pack", text(pack)}, {"abtest", text(abtest)}, {"rawData", rawData}});
}

}  // namespace lib
