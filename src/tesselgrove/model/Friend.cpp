/*
 * Builds friends from raw records and ties the class to AMF3 in both directions. A static
 * initialiser calls registerAlias, which installs a factory for reading and a describer for
 * writing; the describers form a chain, each passing on what it does not handle.
 */
#include "tesselgrove/model/Friend.h"

#include <cmath>

#include "lib/utils/JSONUtils.h"
#include "runtime/amf/Amf3Aliases.h"

namespace tesselgrove {

RT_DEFINE_CLASS(Friend, rt::Instance) {
    c.annotate("ToJSON", {{"attributes", "id,name,isAppUser,lastLifeRequest,picture,days,level"}});
    RT_VARIABLE(id);
    RT_VARIABLE(name);
    RT_VARIABLE(isAppUser);
    RT_VARIABLE(picture);
    RT_VARIABLE(lastLifeRequest);
    RT_VARIABLE(days);
    RT_VARIABLE(level);
    RT_VARIABLE(selected);
}

namespace {

std::optional<std::string> textOrNull(const rt::Value& v) {
    return rt::MemberTraits<std::optional<std::string>>::fromValue(v);
}

[[maybe_unused]] const bool kAliasRegistered = (Friend::registerAlias(), true);

}  // namespace

Friend::Friend(const rt::Value& data)
    : id(textOrNull(data.get("uid"))),
      name(rt::MemberTraits<std::string>::fromValue(data.get("name"))),
      isAppUser(data.get("is_app_user").truthy()),
      picture(textOrNull(data.get("picture"))) {
    // A value that does not convert to a number becomes 0, so lastLifeRequest never starts as NaN.
    double last = rt::toNumber(data.get("lastLifeRequest"));
    lastLifeRequest = std::isnan(last) ? 0 : last;
}

void Friend::registerAlias() {
    const std::string alias(AMF_ALIAS);
    // Makes repeated calls harmless: without it each one would wrap the describer in another
    // layer.
    if (rt::Amf3Aliases::isRegistered(alias)) return;
    rt::Amf3Aliases::registerAlias(alias, [](const std::string&, const rt::Value& object) {
        auto f = std::make_shared<Friend>();
        lib::JSONUtils::fromJSON(f, object);
        return rt::Value(f);
    });
    // Keeps whatever describes other classes and answers for friends itself.
    rt::Amf3Aliases::Describer previous = rt::Amf3Aliases::describer();
    rt::Amf3Aliases::setDescriber(
        [previous](const rt::Instance& instance, std::string& name, rt::Object& members) {
            if (dynamic_cast<const Friend*>(&instance)) {
                name = std::string(AMF_ALIAS);
                // Writes each readable registered member, including selected, which the ToJSON
                // list leaves out.
                for (const rt::MemberInfo* m : Friend::staticClassInfo().instanceMembers())
                    if (m->readable()) members.set(m->name, m->get(&instance));
                return true;
            }
            // previous may be empty when no describer was set before; the result is then false.
            return previous && previous(instance, name, members);
        });
}

}  // namespace tesselgrove
