/*
 * Registers a booster's members with the runtime; quantity goes through its getter and setter
 * because the number itself sits in a private SecureValue.
 */
#include "tesselgrove/model/Booster.h"

namespace tesselgrove {

RT_DEFINE_CLASS(Booster, rt::Instance) {
    c.annotate("ToJSON", {{"attributes", "type,quantity,selected"}});
    RT_VARIABLE(type);
    RT_VARIABLE(selected);
    c.accessor("quantity", &Booster::quantity, &Booster::setQuantity);
    RT_VARIABLE(minLevel);
}

Booster::Booster(std::optional<std::string> type, std::uint32_t quantity) : type(std::move(type)) {
    setQuantity(quantity);
}

}  // namespace tesselgrove
