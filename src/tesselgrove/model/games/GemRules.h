// What a Gem asks of its rule book: every classification of a gem is answered here, never by
// the gem or the board. The rule book of a game implements it.
#pragma once

#include <cstdint>
#include <vector>

namespace tesselgrove {

class Gem;

class GemRules {
public:
    virtual ~GemRules() = default;

    virtual bool isSpecialGem(const Gem& gem) const = 0;
    virtual bool isChainableGem(const Gem& gem) const = 0;
    virtual bool isDroppableGem(const Gem& gem) const = 0;
    virtual bool isFlamingGem(const Gem& gem) const = 0;
    virtual bool isTickingGem(const Gem& gem) const = 0;
    virtual bool isFloatingGem(const Gem& gem) const = 0;
    virtual bool isLockedGem(const Gem& gem) const = 0;
    virtual bool isShuffleableGem(const Gem& gem) const = 0;
    virtual bool isWrappedGem(const Gem& gem) const = 0;
    virtual bool isInvincibleGem(const Gem& gem) const = 0;
    virtual bool isEffectBlockerGem(const Gem& gem) const = 0;
    virtual bool gemCanAddIce(const Gem& gem) const = 0;
    virtual bool gemCanRemoveIce(const Gem& gem) const = 0;
    virtual bool isTriggeredByNeighours(const Gem& gem) const = 0;
    virtual bool isSpreaderGem(const Gem& gem) const = 0;
    virtual bool isSpreaderLockGem(const Gem& gem) const = 0;
    virtual bool isDeadGem(const Gem& gem) const = 0;
    virtual bool chainsWith(const Gem& a, const Gem& b) const = 0;
    virtual bool triggersWithCombo(const Gem& gem) const = 0;

    // What the search for moves keeps of every gem on the board, in one question.
    struct BoardMarks {
        bool locked = false;   // isLockedGem
        bool special = false;  // isSpecialGem
    };
    virtual BoardMarks boardMarks(const Gem& gem) const { return {isLockedGem(gem), isSpecialGem(gem)}; }

    // isChainableGem answers from a gem's kind alone, so the searches ask it once per kind (the
    // gem's kind number, Gem::kind) and keep the answer.
    bool isChainableKind(std::uint32_t kind, const Gem& gem) const {
        return kind < _chainableByKind.size() && _chainableByKind[kind] != 0 ? _chainableByKind[kind] == 2
                                                                            : learnChainable(kind, gem);
    }

    // Two-by-two squares count as matches: a setting of the game, which this game turns on at start.
    bool ENABLE_4_SQUARE = false;

private:
    // By kind number: 0 not asked yet, 1 no, 2 yes.
    mutable std::vector<std::uint8_t> _chainableByKind;
    bool learnChainable(std::uint32_t kind, const Gem& gem) const;
};

}  // namespace tesselgrove
