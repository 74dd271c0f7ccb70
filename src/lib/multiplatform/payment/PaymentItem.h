// A catalogue product or a dated offer pack, built from a configuration entry by the JSON
// mapping, with the store's price data merged in once the store returns the product.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "runtime/ClassInfo.h"
#include "runtime/Value.h"

namespace lib {

class TimeListener;

class PaymentItem : public rt::Instance {
    RT_CLASS(PaymentItem, "lib.multiplatform.payment")

    static constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

    PaymentItem();
    ~PaymentItem() override;

    // A new item from a configuration entry: every key naming a field or a writable accessor.
    static std::shared_ptr<PaymentItem> fromJSON(const rt::Value& entry);
    // Sorts an array of items in place by quantity, smallest first, keeping the order of equals.
    static void sortByQuantity(const rt::Value& items);

    bool loadedByStore = false;
    std::optional<std::string> id;
    std::optional<std::string> price;
    std::uint32_t quantity = 0;
    std::uint32_t bonus = 0;
    std::uint32_t bonusHH = 0;
    std::int32_t uses = -1;
    bool special = false;
    std::optional<std::string> tag;
    double discount = NaN;
    std::optional<std::string> image;
    std::optional<std::string> placement;
    bool hidden = false;
    // The countdown behind `time`, made by the first valid `time`.
    std::shared_ptr<TimeListener> timeListener;
    double startDate = NaN;
    double endDate = NaN;
    std::optional<std::string> packName;
    rt::Value packData = rt::Value::null();
    double priceInCurrency = NaN;
    std::optional<std::string> priceCurrencyCode;
    double trackingPrice = NaN;
    std::optional<std::string> trackingIsoCurrencyCode;

    // Remaining ms of the countdown (negative once run out), NaN without one.
    double time() const;
    // A number (re)starts the countdown, making it when there is none; NaN changes nothing.
    void setTime(double ms);
    bool unique() const { return uses == 1; }
    void setUnique(bool value) { uses = value ? 1 : -1; }
    bool isTimed() const;
    bool isExpired() const;

    // The same field values; a timed item's copy gets its own countdown with the same remaining time.
    std::shared_ptr<PaymentItem> clone() const;
    // The number in `price`: the last separator of its first number is the decimal mark. Throws
    // when the price holds no digit.
    double getPriceValue() const;
    // `price` with its first number replaced: by a number rounded to two decimals in the
    // device's locale, or by any other value's text.
    std::string getPriceWithValue(const rt::Value& value) const;
};

}  // namespace lib
