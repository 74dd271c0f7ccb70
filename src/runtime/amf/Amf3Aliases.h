// Class aliases of the AMF3 codec: which typed objects keep their class name, and the hooks
// through which a class registry turns them into its own values and back.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "runtime/Value.h"

namespace rt {

class Amf3Aliases {
public:
    // The member that holds the alias of a decoded typed object (and marks an object to be
    // written as a typed one).
    static constexpr std::string_view CLASS_KEY = "__class";

    // Makes the value of a registered alias from its decoded object (CLASS_KEY first, then the
    // members). An empty factory keeps the object as it is.
    using Factory = std::function<Value(const std::string& alias, const Value& object)>;
    // Gives the alias and the members to write for a class instance; false when it has none.
    using Describer = std::function<bool(const Instance& instance, std::string& alias, Object& members)>;

    static void registerAlias(const std::string& alias, Factory factory = {});
    static void unregisterAlias(const std::string& alias);
    static bool isRegistered(const std::string& alias);
    // The factory of a registered alias, or null when it has none.
    static const Factory* factoryOf(const std::string& alias);

    static void setDescriber(Describer describer);
    static const Describer& describer();
};

}  // namespace rt
