/*
 * Describes the item's fields to the runtime and reads or rewrites the number inside a price text.
 * The field table also drives clone, which copies what is registered as a variable and treats the
 * countdown and the pack data separately. Both price methods find the number through firstRun, so
 * they agree on which characters belong to it. The countdown exists only after a valid time was
 * set, and the timed and expired tests build on that.
 */
#include "lib/multiplatform/payment/PaymentItem.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <locale>
#include <stdexcept>

#include "lib/utils/JSONUtils.h"
#include "lib/utils/TimeListener.h"

namespace lib {

RT_DEFINE_CLASS(PaymentItem, rt::Instance) {
    RT_VARIABLE(loadedByStore);
    RT_VARIABLE(id);
    RT_VARIABLE(price);
    RT_VARIABLE(quantity);
    RT_VARIABLE(bonus);
    RT_VARIABLE(bonusHH);
    RT_VARIABLE(uses);
    RT_VARIABLE(special);
    RT_VARIABLE(tag);
    RT_VARIABLE(discount);
    RT_VARIABLE(image);
    RT_VARIABLE(placement);
    RT_VARIABLE(hidden);
    RT_VARIABLE(startDate);
    RT_VARIABLE(endDate);
    RT_VARIABLE(packName);
    RT_VARIABLE(packData);
    RT_VARIABLE(priceInCurrency);
    RT_VARIABLE(priceCurrencyCode);
    RT_VARIABLE(trackingPrice);
    RT_VARIABLE(trackingIsoCurrencyCode);
    // Registered as an accessor, not a variable, so clone's loop skips it; timeListener itself is
    // not registered, which keeps two items from sharing one countdown.
    c.accessor("time", &PaymentItem::time, &PaymentItem::setTime);
    c.accessor("unique", &PaymentItem::unique, &PaymentItem::setUnique);
}

namespace {

bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
bool isSeparator(char c) { return c == '.' || c == ',' || c == '\'' || c == ' '; }

// The first number of a price text: digits with single separators between two digits, and a
// "-" directly before or after. [begin, end) in the text; begin == npos without a digit.
struct Run {
    std::size_t begin = std::string::npos, end = 0;
    bool negative = false;
};

// In "-1,299.50 EUR" the run is "-1,299.50". In "5.- EUR" it is just "5", because the "." has no
// digit after it.
Run firstRun(const std::string& text) {
    Run run;
    std::size_t i = 0;
    while (i < text.size() && !isDigit(text[i])) ++i;
    if (i == text.size()) return run;
    run.begin = i;
    std::size_t j = i;
    while (j < text.size()) {
        if (isDigit(text[j]))
            ++j;
        else if (isSeparator(text[j]) && j + 1 < text.size() && isDigit(text[j + 1]))
            j += 2;
        else
            break;
    }
    run.end = j;
    // The sign becomes part of the run, so a replacement overwrites it too. A leading "-" is
    // preferred to a trailing one.
    if (run.begin > 0 && text[run.begin - 1] == '-') {
        --run.begin;
        run.negative = true;
    } else if (run.end < text.size() && text[run.end] == '-') {
        ++run.end;
        run.negative = true;
    }
    return run;
}

char localeDecimalPoint() {
    try {
        // Constructing the environment's locale throws when its name is not known to the system;
        // "." is used then.
        return std::use_facet<std::numpunct<char>>(std::locale("")).decimal_point();
    } catch (const std::exception&) {
        return '.';
    }
}

}  // namespace

PaymentItem::PaymentItem() = default;
PaymentItem::~PaymentItem() = default;

std::shared_ptr<PaymentItem> PaymentItem::fromJSON(const rt::Value& entry) {
    return JSONUtils::fromJSON(std::make_shared<PaymentItem>(), entry);
}

void PaymentItem::sortByQuantity(const rt::Value& items) {
    if (!items.isArray()) return;
    auto quantityOf = [](const rt::Value& v) {
        const auto item = v.as<PaymentItem>();
        // An entry that is not a PaymentItem counts as quantity 0 and moves to the front.
        return item ? item->quantity : 0u;
    };
    std::stable_sort(items.asArray().begin(), items.asArray().end(),
                     [&](const rt::Value& a, const rt::Value& b) { return quantityOf(a) < quantityOf(b); });
}

double PaymentItem::time() const { return timeListener ? timeListener->milliseconds() : NaN; }

void PaymentItem::setTime(double ms) {
    // Leaving here keeps an item without a valid time free of a countdown, so it stays untimed.
    if (std::isnan(ms)) return;
    if (!timeListener) timeListener = std::make_shared<TimeListener>();
    timeListener->setMilliseconds(ms);
}

bool PaymentItem::isTimed() const { return timeListener && !std::isnan(time()); }

// A countdown at exactly 0 is already expired; an item without one never expires.
bool PaymentItem::isExpired() const { return isTimed() && time() <= 0; }

std::shared_ptr<PaymentItem> PaymentItem::clone() const {
    auto copy = std::make_shared<PaymentItem>();
    // Copies whatever can be both read and written, so a field added to the table above is cloned
    // without a change here.
    for (const rt::MemberInfo* m : staticClassInfo().instanceMembers())
        if (m->kind == rt::MemberKind::Variable && m->readable() && m->get && m->set)
            m->set(copy.get(), m->get(this));
    // The loop has just assigned the original's pack data; this replaces it with a separate copy.
    copy->packData = packData.clone();
    // Goes through setTime, which makes a new countdown for the copy.
    if (isTimed()) copy->setTime(time());
    return copy;
}

// Example: "1.299,50 EUR" gives the run "1.299,50". The "," is the last mark and becomes ".", the
// earlier "." is dropped, and the result is 1299.5.
double PaymentItem::getPriceValue() const {
    const std::string text = price.value_or("");
    const Run run = firstRun(text);
    if (run.begin == std::string::npos) throw std::invalid_argument("no number in the price \"" + text + "\"");
    std::string digits;
    for (char c : text.substr(run.begin, run.end - run.begin))
        if (c != '-' && c != '\'' && c != ' ') digits += c;
    // Only the last "." or "," stays, as the decimal mark.
    const std::size_t last = digits.find_last_of(".,");
    std::string number;
    for (std::size_t k = 0; k < digits.size(); ++k) {
        if (digits[k] == '.' || digits[k] == ',') {
            if (k == last) number += '.';
        } else {
            number += digits[k];
        }
    }
    const double value = std::stod(number);
    // The "-" was filtered out with the spaces and apostrophes, so the sign is put back here.
    return run.negative ? -value : value;
}

std::string PaymentItem::getPriceWithValue(const rt::Value& value) const {
    std::string replacement;
    if (value.isNumber()) {
        char buffer[64];
        // Example: 3 becomes "3.00", or "3,00" where the locale's decimal mark is a comma, so
        // "$4.99" turns into "$3.00" or "$3,00".
        std::snprintf(buffer, sizeof buffer, "%.2f", value.asNumber());
        replacement = buffer;
        if (const std::size_t point = replacement.find('.'); point != std::string::npos)
            replacement[point] = localeDecimalPoint();
    } else {
        replacement = value.toString();
    }
    const std::string text = price.value_or("");
    const Run run = firstRun(text);
    // A price without a digit comes back unchanged, where getPriceValue would throw.
    if (run.begin == std::string::npos) return text;
    return text.substr(0, run.begin) + replacement + text.substr(run.end);
}

}  // namespace lib
