/*
 * Holds one process-wide table of aliases and factories and a single describer, both reached
 * through registry(). No lock is taken, so callers must keep registration apart from lookups on
 * other threads.
 */
#include "runtime/amf/Amf3Aliases.h"

#include <unordered_map>

namespace rt {
namespace {

struct Registry {
    std::unordered_map<std::string, Amf3Aliases::Factory> aliases;
    Amf3Aliases::Describer describer;
};

Registry& registry() {
    // Built on first use, so static initializers elsewhere can register early.
    static Registry r;
    return r;
}

}  // namespace

void Amf3Aliases::registerAlias(const std::string& alias, Factory factory) {
    registry().aliases[alias] = std::move(factory);
}

void Amf3Aliases::unregisterAlias(const std::string& alias) { registry().aliases.erase(alias); }

bool Amf3Aliases::isRegistered(const std::string& alias) { return registry().aliases.count(alias) > 0; }

const Amf3Aliases::Factory* Amf3Aliases::factoryOf(const std::string& alias) {
    auto& map = registry().aliases;
    auto it = map.find(alias);
    // The pointer holds until the alias is unregistered.
    return it != map.end() && it->second ? &it->second : nullptr;
}

void Amf3Aliases::setDescriber(Describer describer) { registry().describer = std::move(describer); }

const Amf3Aliases::Describer& Amf3Aliases::describer() { return registry().describer; }

}  // namespace rt
