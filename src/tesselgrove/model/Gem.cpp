#include "tesselgrove/model/Gem.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

namespace tesselgrove {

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

// The ten level-file fields copied as they are made, the others as in a fresh gem.
Gem::Gem(CloneOf of)
    : _type(of.from._type),
      _power(of.from._power),
      _kind(of.from._kind),
      _powerKind(of.from._powerKind),
      gridX(of.from.gridX),
      gridY(of.from.gridY),
      lives(of.from.lives),
      wrappers(of.from.wrappers),
      flames(of.from.flames),
      ticks(of.from.ticks),
      gravity(of.from.gravity),
      bushType(of.from.bushType) {}

namespace {

// The kind numbers by type text: open addressing over a table at most half full.
constexpr std::uint32_t NO_KIND = ~0u;

struct KindSlot {
    std::string text;
    std::uint32_t kind = NO_KIND;
};

struct KindTable {
    std::vector<KindSlot> slots = std::vector<KindSlot>(128);  // a power of two
    std::uint32_t count = 0;
};

// Eight bytes at a time: the texts are short.
std::size_t textHash(std::string_view text) {
    constexpr std::uint64_t MIX = 0x9e3779b97f4a7c15ull;
    std::uint64_t h = text.size() * MIX;
    for (std::size_t at = 0; at < text.size(); at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + at, std::min<std::size_t>(8, text.size() - at));
        h = (h ^ word) * MIX;
        h ^= h >> 29;
    }
    return static_cast<std::size_t>(h);
}

// The slot holding the text, else the free slot where it goes.
KindSlot& slotOf(std::vector<KindSlot>& slots, std::string_view text) {
    const std::size_t mask = slots.size() - 1;
    for (std::size_t i = textHash(text) & mask;; i = (i + 1) & mask)
        if (slots[i].kind == NO_KIND || slots[i].text == text) return slots[i];
}

std::uint32_t number(KindTable& table, std::string_view text) {
    KindSlot* slot = &slotOf(table.slots, text);
    if (slot->kind != NO_KIND) return slot->kind;
    if (2 * (table.count + 1) > table.slots.size()) {
        std::vector<KindSlot> old = std::exchange(table.slots, std::vector<KindSlot>(2 * table.slots.size()));
        for (auto& s : old)
            if (s.kind != NO_KIND) slotOf(table.slots, s.text) = std::move(s);
        slot = &slotOf(table.slots, text);
    }
    slot->text = std::string(text);
    slot->kind = table.count++;
    return slot->kind;
}

KindTable& kinds() {
    static KindTable table = [] {
        KindTable fixed;
        for (auto kind : GameVocabulary::FIXED_KINDS) number(fixed, kind);
        return fixed;
    }();
    return table;
}

}  // namespace

std::uint32_t Gem::kindOf(std::string_view type) { return number(kinds(), type); }

std::optional<std::uint32_t> Gem::knownKind(std::string_view type) {
    const KindSlot& slot = slotOf(kinds().slots, type);
    if (slot.kind == NO_KIND) return std::nullopt;
    return slot.kind;
}

std::uint32_t Gem::powerKindOf(const std::optional<std::string>& power) {
    if (!power) return 0;
    for (std::size_t i = 0; i < GameVocabulary::POWERS.size(); ++i)
        if (*power == GameVocabulary::POWERS[i]) return static_cast<std::uint32_t>(i + 1);
    return POWER_OTHER;
}

void Gem::setType(std::string type) {
    if (type == _type) return;
    noteChange();
    _type = std::move(type);
    _kind = kindOf(_type);
}

// Equal numbers are equal texts.
void Gem::setType(std::string_view type, std::uint32_t kind) {
    assert(kind == kindOf(type));
    if (kind == _kind) return;
    noteChange();
    // Over the start of a text at least as long, cut to length, as reset writes its text.
    if (type.size() <= _type.size()) {
        _type.erase(type.size());
        std::char_traits<char>::copy(_type.data(), type.data(), type.size());
    } else {
        _type.assign(type);
    }
    _kind = kind;
}

void Gem::setPower(std::optional<std::string> power) {
    if (!power && !_power) return;
    _power = std::move(power);
    _powerKind = powerKindOf(_power);
}

void Gem::reset() {
    static_assert(GameVocabulary::FIXED_KINDS[0] == GameVocabulary::GEM_TYPE_ANY);
    // The texts are written only where they differ: equal kind numbers are equal texts.
    if (_kind != 0) {
        noteChange();
        // Mostly over a text at least as long: cut to length and written in place.
        constexpr std::string_view any = GameVocabulary::GEM_TYPE_ANY;
        if (_type.size() >= any.size()) {
            _type.erase(any.size());
            std::char_traits<char>::copy(_type.data(), any.data(), any.size());
        } else {
            _type.assign(any);
        }
        _kind = 0;
    }
    resetButType();
}

void Gem::resetButType() {
    gridX = 0;
    gridY = 0;
    if (_power) {
        _power.reset();
        _powerKind = 0;
    }
    lives = 1;
    wrappers = 0;
    flames = 0;
    ticks = 0;
    gravity = 0;
    bushType.reset();
    gridOriginalX = 0;
    gridOriginalY = 0;
    highlighted = false;
    clearLink(swapped);
    comboPower.reset();
    comboType.reset();
    triggerNext = false;
    points = 0;
    resetExploration();
}

std::shared_ptr<Gem> Gem::clone() const { return std::make_shared<Gem>(CloneOf{*this}); }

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
