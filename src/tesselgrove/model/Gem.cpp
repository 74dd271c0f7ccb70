#include "tesselgrove/model/Gem.h"

#include <functional>
#include <string_view>
#include <unordered_map>

#include "lib/utils/TextHash.h"

namespace tesselgrove {

namespace {

// Most links are empty between moves: only a link that holds a control block is released.
void clear(std::weak_ptr<Gem>& link) {
    if (std::weak_ptr<Gem>{}.owner_before(link)) link.reset();
}

}  // namespace

RT_DEFINE_CLASS(Gem, rt::Instance) {
    c.annotate("ToJSON", {{"attributes", "gridX,gridY,type,power,lives,wrappers,flames,ticks,gravity,bushType"}});
    RT_VARIABLE(gridX);
    RT_VARIABLE(gridY);
    using Text = rt::MemberTraits<std::string>;
    using Power = rt::MemberTraits<std::optional<std::string>>;
    c.custom("type", rt::MemberKind::Variable, rt::Access::ReadWrite, Text::typeName(),
             [](const Gem& g) { return Text::toValue(g.type); },
             [](Gem& g, const rt::Value& v) { g.setType(Text::fromValue(v)); });
    c.custom("power", rt::MemberKind::Variable, rt::Access::ReadWrite, Power::typeName(),
             [](const Gem& g) { return Power::toValue(g.power); },
             [](Gem& g, const rt::Value& v) { g.setPower(Power::fromValue(v)); });
    RT_VARIABLE(lives);
    RT_VARIABLE(wrappers);
    RT_VARIABLE(flames);
    RT_VARIABLE(ticks);
    RT_VARIABLE(gravity);
    RT_VARIABLE(bushType);
}

// The members start as reset() leaves them.
Gem::Gem() = default;

std::uint32_t Gem::kindOf(std::string_view type) {
    static std::unordered_map<std::string, std::uint32_t, lib::TextHash, std::equal_to<>> kinds = [] {
        std::unordered_map<std::string, std::uint32_t, lib::TextHash, std::equal_to<>> fixed;
        for (auto kind : GameVocabulary::FIXED_KINDS)
            fixed.emplace(std::string(kind), static_cast<std::uint32_t>(fixed.size()));
        return fixed;
    }();
    auto it = kinds.find(type);
    if (it == kinds.end()) it = kinds.emplace(std::string(type), static_cast<std::uint32_t>(kinds.size())).first;
    return it->second;
}

std::uint32_t Gem::powerKindOf(const std::optional<std::string>& power) {
    if (!power) return 0;
    for (std::size_t i = 0; i < GameVocabulary::POWERS.size(); ++i)
        if (*power == GameVocabulary::POWERS[i]) return static_cast<std::uint32_t>(i + 1);
    return POWER_OTHER;
}

void Gem::setType(std::string type) {
    if (type == _type) return;
    _type = std::move(type);
    _kind = kindOf(_type);
}

void Gem::setPower(std::optional<std::string> power) {
    _power = std::move(power);
    _powerKind = powerKindOf(_power);
}

void Gem::setGame(const std::shared_ptr<GemRules>& rules) {
    _game = rules;
    _rules = rules.get();
}


void Gem::reset() {
    gridX = 0;
    gridY = 0;
    static_assert(GameVocabulary::FIXED_KINDS[0] == GameVocabulary::GEM_TYPE_ANY);
    _type = GameVocabulary::GEM_TYPE_ANY;
    _kind = 0;
    _power.reset();
    _powerKind = 0;
    lives = 1;
    wrappers = 0;
    flames = 0;
    ticks = 0;
    gravity = 0;
    bushType.reset();
    gridOriginalX = 0;
    gridOriginalY = 0;
    highlighted = false;
    swapped.reset();
    comboPower.reset();
    comboType.reset();
    triggerNext = false;
    points = 0;
    resetExploration();
}

void Gem::resetExploration() {
    triggersH = 0;
    triggersV = 0;
    triggeredN = 0;
    triggeredS = 0;
    triggeredE = 0;
    triggeredW = 0;
    triggeredSpecial = false;
    triggeredDiagonal = false;
    clear(triggeredBy);
    triggeredBySieve = false;
    transformPower.reset();
    clear(transformPowerFrom);
    transformed = false;
    clear(transformedWith);
    deathMarked = false;
    effectProcessed = false;
    conveyed = false;
    clear(bubbleFrom);
}

std::shared_ptr<Gem> Gem::clone() const {
    auto g = std::make_shared<Gem>();
    g->gridX = gridX;
    g->gridY = gridY;
    g->_type = _type;
    g->_kind = _kind;
    g->_power = _power;
    g->_powerKind = _powerKind;
    g->lives = lives;
    g->wrappers = wrappers;
    g->flames = flames;
    g->ticks = ticks;
    g->gravity = gravity;
    g->bushType = bushType;
    return g;
}

bool Gem::isNormal() const {
    const GemRules* g = rules();
    if (!g) return false;
    return !g->isSpecialGem(*this) && g->isChainableGem(*this) && !g->isLockedGem(*this) &&
           !g->isFlamingGem(*this) && !g->isFloatingGem(*this) && !g->isTickingGem(*this);
}

bool Gem::isEndGameEmpowerable() const {
    const GemRules* g = rules();
    return g && !g->isSpecialGem(*this) && g->isChainableGem(*this) && !g->isLockedGem(*this);
}

}  // namespace tesselgrove
