/*
 * Drives Gem through its public fields, setters and resets, with ScriptedRules standing in for the
 * rule book: a test scripts answers by predicate name, calls a getter, then reads back what was
 * asked and about which gem. The later tests cover the three resets, cloning, the numbers kept
 * beside the type and power texts, and the static records behind HeldWrites and takeChangedCells.
 * A gem refers to its rule book and its partner gems through weak links, so the tests keep the
 * owning shared_ptr alive while a link is checked and drop it on purpose where expiry is the
 * point. The records and the kind table are reached through static calls and outlive a single gem,
 * so marks are taken, or changes drained, right before the write under test.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <set>
#include <string>
#include <tuple>

#include "ModelFixtures.h"
#include "lib/utils/JSONUtils.h"
#include "support/ValueEquality.h"

using modeltest::ScriptedRules;
using tesselgrove::Gem;

namespace {

// Ties a Gem getter to the name under which the rule book records the question. The name has to
// match the recorded one exactly, since it is both the key of the scripted answer and the expected
// entry in the list of questions.
struct Classification {
    const char* predicate;
    std::function<bool(const Gem&)> getter;
};

// One static gem gives a stable address. The chainsWith row of the table passes this gem, and the
// first test compares the rule book's lastOther with the same address, which a gem made per call
// could not satisfy.
const Gem& other() {
    static Gem g;
    return g;
}

// Built once and shared by the two tests that loop over it: one expects a single matching question
// per getter, the other expects false without a rule book. A row added here is covered by both.
const std::vector<Classification>& classifications() {
    static const std::vector<Classification> table = {
        {"isSpecialGem", [](const Gem& g) { return g.isSpecial(); }},
        {"isChainableGem", [](const Gem& g) { return g.isChainable(); }},
        {"isDroppableGem", [](const Gem& g) { return g.isDroppable(); }},
        {"isFlamingGem", [](const Gem& g) { return g.isFlaming(); }},
        {"isTickingGem", [](const Gem& g) { return g.isTicking(); }},
        {"isFloatingGem", [](const Gem& g) { return g.isFloating(); }},
        {"isLockedGem", [](const Gem& g) { return g.isLocked(); }},
        {"isShuffleableGem", [](const Gem& g) { return g.isShuffleable(); }},
        {"isWrappedGem", [](const Gem& g) { return g.isWrapped(); }},
        {"isInvincibleGem", [](const Gem& g) { return g.isInvincible(); }},
        {"isEffectBlockerGem", [](const Gem& g) { return g.isEffectBlocker(); }},
        {"gemCanAddIce", [](const Gem& g) { return g.canAddIce(); }},
        {"gemCanRemoveIce", [](const Gem& g) { return g.canRemoveIce(); }},
        {"isTriggeredByNeighours", [](const Gem& g) { return g.isTriggeredByNeighours(); }},
        {"isSpreaderGem", [](const Gem& g) { return g.isSpreader(); }},
        {"isSpreaderLockGem", [](const Gem& g) { return g.isSpreaderLock(); }},
        {"isDeadGem", [](const Gem& g) { return g.dead(); }},
        {"chainsWith", [](const Gem& g) { return g.chainsWith(other()); }},
        {"triggersWithCombo", [](const Gem& g) { return g.triggersWithCombo(); }},
    };
    return table;
}

}  // namespace

TEST(Gem, EachClassificationAsksItsOwnRuleBookOperation) {
    for (const auto& c : classifications()) {
        SCOPED_TRACE(c.predicate);
        // A new rule book and gem per row keep the list of questions free of earlier rows, so it
        // can be compared with a list of exactly one name.
        auto rules = std::make_shared<ScriptedRules>();
        rules->answers[c.predicate] = true;
        Gem gem;
        gem.setGame(rules);
        EXPECT_TRUE(c.getter(gem));
        // Compared after a single getter call, which catches both a getter that asks the wrong
        // question and one that asks more than one. The false answer is tried afterwards, so that
        // its extra call does not disturb this list.
        ASSERT_EQ(rules->asked, std::vector<std::string>{c.predicate});
        // Compares addresses: the gem must hand itself to the rule book, not a copy.
        EXPECT_EQ(rules->lastGem, &gem);
        rules->answers[c.predicate] = false;
        EXPECT_FALSE(c.getter(gem));
    }
    // The loop checks which gem asked but not which gem it asked about, so the second argument of
    // chainsWith is checked here by address.
    auto rules = std::make_shared<ScriptedRules>();
    rules->answers["chainsWith"] = true;
    Gem gem;
    gem.setGame(rules);
    gem.chainsWith(other());
    EXPECT_EQ(rules->lastOther, &other());
}

TEST(Gem, WithoutRuleBookEveryClassificationIsFalse) {
    Gem gem;
    // With no lives left the gem still has to report false for isDeadGem: being dead is the rule
    // book's answer, not something the gem works out from lives.
    gem.lives = 0;
    for (const auto& c : classifications()) EXPECT_FALSE(c.getter(gem)) << c.predicate;
    EXPECT_FALSE(gem.isNormal());
    EXPECT_FALSE(gem.isEndGameEmpowerable());

    // A rule book that is gone answers nothing either.
    auto rules = std::make_shared<ScriptedRules>();
    rules->answers["isDeadGem"] = true;
    gem.setGame(rules);
    EXPECT_TRUE(gem.dead());
    // The gem's link is weak, so dropping this one owner destroys the rule book. The same gem then
    // goes from dead to not dead with no write to it.
    rules.reset();
    EXPECT_FALSE(gem.dead());
}

// The baseline gem is chainable and nothing else. The table shows the difference between the two
// getters: special, locked or not chainable rules out both, while flaming, floating or ticking
// makes the gem not normal but leaves it empowerable.
TEST(Gem, NormalAndEmpowerableCombineTheRuleBookAnswers) {
    struct Case {
        const char* flipped;  // predicate answered against a normal gem
        bool normal;
        bool empowerable;
    };
    const Case cases[] = {
        {"", true, true},
        {"isSpecialGem", false, false},
        {"isChainableGem", false, false},
        {"isLockedGem", false, false},
        {"isFlamingGem", false, true},
        {"isFloatingGem", false, true},
        {"isTickingGem", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flipped);
        auto rules = std::make_shared<ScriptedRules>();
        rules->answers["isChainableGem"] = true;
        std::string flipped = c.flipped;
        // Inverts whatever the baseline says: isChainableGem goes from true to false, while a
        // predicate such as isLockedGem, not scripted so far, goes to true. One expression
        // therefore serves both kinds of row.
        if (!flipped.empty()) rules->answers[flipped] = !rules->answers[flipped];
        Gem gem;
        gem.setGame(rules);
        EXPECT_EQ(gem.isNormal(), c.normal);
        EXPECT_EQ(gem.isEndGameEmpowerable(), c.empowerable);
    }
}

namespace {

// Every field reset() restores, away from its fresh value.
void dirty(Gem& gem, const std::shared_ptr<Gem>& partner) {
    gem.gridX = 3, gem.gridY = 4, gem.setType("bomb"), gem.setPower("row"), gem.lives = 0, gem.wrappers = 2;
    gem.flames = 1, gem.ticks = 5, gem.gravity = -1, gem.bushType = "red";
    gem.gridOriginalX = 2, gem.gridOriginalY = 2, gem.highlighted = true, gem.swapped = partner;
    gem.comboPower = "col", gem.comboType = "red", gem.triggerNext = true, gem.points = 50;
    // These two are the exception: reset() leaves them as they are, and the test that follows
    // looks for the 3 at index 7.
    gem.dropPath[7] = 3, gem.dropPathOverlapped = true;
    gem.triggersH = 2, gem.triggersV = 2, gem.triggeredN = 1, gem.triggeredS = 1, gem.triggeredE = 2;
    gem.triggeredW = 2, gem.triggeredSpecial = true, gem.triggeredDiagonal = true, gem.triggeredBy = partner;
    gem.triggeredBySieve = true, gem.transformPower = "row", gem.transformPowerFrom = partner;
    gem.transformed = true, gem.transformedWith = partner, gem.deathMarked = true, gem.effectProcessed = true;
    gem.conveyed = true, gem.bubbleFrom = partner;
}

}  // namespace

TEST(Gem, ResetRestoresAFreshGemButKeepsGameAndDropPath) {
    auto rules = std::make_shared<ScriptedRules>();
    auto partner = std::make_shared<Gem>();
    // Held by a shared_ptr because the rt::Value given to the serialiser wraps one.
    auto held = std::make_shared<Gem>();
    Gem& gem = *held;
    gem.setGame(rules);
    dirty(gem, partner);

    gem.reset();

    auto fresh = std::make_shared<Gem>();
    // Compares whatever the serialiser writes for a gem. The checks after it read the fields
    // directly, so state that is not serialised is covered as well.
    EXPECT_EQ(lib::JSONUtils::toJSON(rt::Value(held)), lib::JSONUtils::toJSON(rt::Value(fresh)));
    EXPECT_EQ(gem.type, "any");
    EXPECT_EQ(gem.lives, 1);
    EXPECT_FALSE(gem.power || gem.bushType || gem.comboPower || gem.comboType || gem.transformPower);
    EXPECT_EQ(gem.gridOriginalX, 0);
    EXPECT_FALSE(gem.highlighted || gem.triggerNext || gem.triggered() || gem.triggeredBySieve || gem.transformed ||
                 gem.deathMarked || gem.effectProcessed || gem.conveyed);
    EXPECT_EQ(gem.points, 0u);
    // A gem counts itself in its line, so the fresh length is 1 and not 0. Before the reset the
    // horizontal total was 1 + 2 + 2 = 5 and the vertical one 1 + 1 + 1 = 3.
    EXPECT_EQ(gem.totalH(), 1u);
    EXPECT_EQ(gem.totalV(), 1u);
    // partner is still owned by this test, so an expired link means that reset() cleared it, not
    // that its target died.
    EXPECT_TRUE(gem.swapped.expired() && gem.triggeredBy.expired() && gem.transformPowerFrom.expired() &&
                gem.transformedWith.expired() && gem.bubbleFrom.expired());
    EXPECT_EQ(gem.game.lock(), rules);
    EXPECT_EQ(gem.dropPath[7], 3u);
    EXPECT_TRUE(gem.dropPathOverlapped);
    EXPECT_EQ(fresh->dropPath, (std::array<std::uint32_t, 81>{}));
}

// The search state goes back to a fresh gem's; the level-file and runtime fields stay, and the
// links are let go (they own nothing afterwards).
TEST(Gem, ResetExplorationClearsTheSearchStateOnly) {
    auto partner = std::make_shared<Gem>();
    Gem gem;
    dirty(gem, partner);
    gem.resetExploration();

    const Gem fresh;
    const auto search = [](const Gem& g) {
        return std::make_tuple(g.triggersH, g.triggersV, g.triggeredN, g.triggeredS, g.triggeredE, g.triggeredW,
                               g.triggeredSpecial, g.triggeredDiagonal, g.triggeredBySieve, g.transformPower,
                               g.transformed, g.deathMarked, g.effectProcessed, g.conveyed);
    };
    EXPECT_TRUE(search(gem) == search(fresh));
    // Two weak links are equivalent when neither orders before the other by owner. Against an
    // empty link this proves that no control block is held any more, which expired() cannot show,
    // because it is also true for a link whose target has died.
    const std::weak_ptr<Gem> none;
    for (const std::weak_ptr<Gem>* link : {&gem.triggeredBy, &gem.transformPowerFrom, &gem.transformedWith, &gem.bubbleFrom})
        EXPECT_TRUE(!none.owner_before(*link) && !link->owner_before(none));
    EXPECT_EQ(gem.swapped.lock(), partner);
    // The expected values are those written by dirty(), so the two places have to change together.
    EXPECT_EQ(std::make_tuple(gem.gridX, gem.gridY, gem.type, gem.power, gem.lives, gem.wrappers, gem.ticks, gem.points),
              std::make_tuple(3, 4, std::string("bomb"), std::optional<std::string>("row"), 0, 2, 5, 50u));
    EXPECT_TRUE(gem.highlighted && gem.triggerNext && gem.comboPower && gem.dropPathOverlapped);
}

// The resets test their links together: a link held alone, live or expired, is let go all the
// same, with the power text and the counts; the swap partner only by the reset that owns it.
TEST(Gem, EachLinkHeldAloneIsLetGoByItsReset) {
    // The accessor returns a reference, so the same entry serves to set the link and to inspect it
    // after the reset. Its lambdas capture nothing, which lets them convert to a plain function
    // pointer.
    struct Link {
        const char* name;
        std::weak_ptr<Gem>& (*member)(Gem&);
        bool exploration;  // let go by resetExploration too
    };
    const Link links[] = {
        {"swapped", [](Gem& g) -> std::weak_ptr<Gem>& { return g.swapped; }, false},
        {"triggeredBy", [](Gem& g) -> std::weak_ptr<Gem>& { return g.triggeredBy; }, true},
        {"transformPowerFrom", [](Gem& g) -> std::weak_ptr<Gem>& { return g.transformPowerFrom; }, true},
        {"transformedWith", [](Gem& g) -> std::weak_ptr<Gem>& { return g.transformedWith; }, true},
        {"bubbleFrom", [](Gem& g) -> std::weak_ptr<Gem>& { return g.bubbleFrom; }, true}};
    // Five links, live or expired, under two resets make 20 combinations, each on its own gem with
    // a single link set. A reset that looked at just some of the links before clearing would fail
    // on the others.
    for (const Link& link : links)
        for (const bool expired : {false, true})
            for (const bool withSwap : {false, true}) {
                SCOPED_TRACE(std::string(link.name) + (expired ? " expired" : " live") +
                             (withSwap ? ", resetSwappedAndExploration" : ", resetExploration"));
                auto partner = std::make_shared<Gem>();
                Gem gem;
                link.member(gem) = partner;
                // Destroys the partner while the gem's weak link keeps its control block. Such a
                // link locks to null yet still counts as held, so a reset that tested with
                // expired() would leave it behind.
                if (expired) partner.reset();
                gem.transformPower = "row";
                gem.triggersH = 2;
                gem.conveyed = true;
                if (withSwap)
                    gem.resetSwappedAndExploration();
                else
                    gem.resetExploration();
                // The expression is true in one situation: the swapped link under
                // resetExploration. For triggeredBy the exploration flag makes it false under
                // either reset, and resetSwappedAndExploration lets go of all five.
                EXPECT_EQ(Gem::holdsLink(link.member(gem)), !withSwap && !link.exploration);
                EXPECT_EQ(gem.transformPower, std::nullopt);
                EXPECT_EQ(gem.triggersH, 0u);
                EXPECT_FALSE(gem.conveyed);
            }
}

// Every way of writing what a match search reads takes back the marks of the last clean resets
// when it leaves something held there; a write of nothing and the resets keep them.
TEST(Gem, EveryWriteThatLeavesSearchStateHeldIsNoted) {
    using tesselgrove::HeldWrites;
    auto partner = std::make_shared<Gem>();
    // Filled before any mark is taken, because the marks are not tied to a gem and these writes
    // would count as well. The lambdas below capture this gem and partner by reference.
    Gem other;
    other.triggersH = 2;
    other.swapped = partner;
    struct Write {
        const char* name;
        std::function<void(Gem&)> write;
        // True when the write leaves a non-empty value behind, which is what must spoil the marks.
        // Writing 0 or an empty partner leaves nothing to clean up.
        bool held;
    };
    const Write writes[] = {
        {"a count", [](Gem& g) { g.triggersV = 1; }, true},
        {"a count added to", [](Gem& g) { g.triggeredW += 2; }, true},
        {"another gem's count", [&](Gem& g) { g.triggersH = other.triggersH; }, true},
        {"counts chained", [](Gem& g) { g.triggeredN = g.triggeredS = 1; }, true},
        {"the special flag", [](Gem& g) { g.triggeredSpecial = true; }, true},
        {"the square flag", [](Gem& g) { g.triggeredDiagonal = true; }, true},
        {"a partner", [&](Gem& g) { g.swapped = partner; }, true},
        {"another gem's partner", [&](Gem& g) { g.swapped = other.swapped; }, true},
        {"a partner's link", [&](Gem& g) { g.swapped = std::weak_ptr<Gem>(partner); }, true},
        {"a count of 0", [](Gem& g) { g.triggersH = 0; }, false},
        {"no partner", [](Gem& g) { g.swapped = std::shared_ptr<Gem>(); }, false},
        {"the resets",
         [](Gem& g) {
             g.resetSwappedAndExploration();
             g.reset();
         },
         false},
    };
    for (const Write& w : writes) {
        Gem gem;
        // Taken after the gem is built and directly before the write, so nothing but that write
        // can come between the marks and the check.
        const std::uint64_t fields = HeldWrites::noteFieldsClean(), links = HeldWrites::noteLinksClean();
        w.write(gem);
        // Counts and flags are tracked apart from links, and a single row need not touch both.
        // Joined with &&, a held write has to spoil at least one mark, while a write of nothing
        // must leave both standing.
        EXPECT_EQ(HeldWrites::fieldsCleanSince(fields) && HeldWrites::linksCleanSince(links), !w.held)
            << w.name;
    }
}

// A fresh gem starts where reset() leaves one, field by field: runtime and exploration fields too.
TEST(Gem, AFreshGemIsAResetOne) {
    auto partner = std::make_shared<Gem>();
    Gem reset, fresh;
    dirty(reset, partner);
    reset.reset();
    // Weak links have no equality operator, so they are compared through lock(). With partner
    // alive, a link that survived would show as non-null against the fresh gem's null.
    const auto fields = [](const Gem& g) {
        return std::make_tuple(g.gridX, g.gridY, g.type, g.kind(), g.power, g.powerKind(), g.lives, g.wrappers,
                               g.flames, g.ticks, g.gravity, g.bushType, g.gridOriginalX, g.gridOriginalY,
                               g.highlighted, g.swapped.lock(), g.comboPower, g.comboType, g.triggerNext, g.points,
                               g.triggersH, g.triggersV, g.triggeredN, g.triggeredS, g.triggeredE, g.triggeredW,
                               g.triggeredSpecial, g.triggeredDiagonal, g.triggeredBy.lock(), g.triggeredBySieve,
                               g.transformPower, g.transformPowerFrom.lock(), g.transformed,
                               g.transformedWith.lock(), g.deathMarked, g.effectProcessed, g.conveyed,
                               g.bubbleFrom.lock());
    };
    EXPECT_TRUE(fields(fresh) == fields(reset));
    // These stay out of the tuple and are checked on the fresh gem alone. dropPathOverlapped could
    // not be in it: dirty() sets it and reset() keeps it, so the two gems differ there.
    EXPECT_EQ(fresh.gridCell, Gem::UNFILED);
    EXPECT_TRUE(fresh.game.expired());
    EXPECT_FALSE(fresh.dropPathOverlapped);

    // The reset but for the type leaves the type text and its number, and every other field so.
    Gem typed;
    dirty(typed, partner);
    // Leaves the type as the one difference from a full reset. Setting it to "any" afterwards
    // closes that gap, and the tuple must then match that of the gem that went through reset().
    typed.resetButType();
    EXPECT_EQ(typed.type, "bomb");
    EXPECT_EQ(typed.kind(), Gem::kindOf("bomb"));
    typed.setType("any");
    EXPECT_TRUE(fields(typed) == fields(reset));
}

// A clone carries position, type, power and the counters, but neither the rule book, the swap
// partner, the original position nor the trigger state. Until it is given a rule book, its
// classifications are therefore all false.
TEST(Gem, CloneCopiesTheLevelFileFieldsOnly) {
    auto rules = std::make_shared<ScriptedRules>();
    auto partner = std::make_shared<Gem>();
    Gem gem;
    gem.setGame(rules);
    gem.gridX = 5, gem.gridY = 6, gem.setType("bush"), gem.setPower("zone"), gem.lives = 3, gem.wrappers = 1;
    gem.flames = 2, gem.ticks = 7, gem.gravity = -1, gem.bushType = "blue";
    gem.swapped = partner, gem.gridOriginalX = 4, gem.gridOriginalY = 4, gem.triggeredSpecial = true;

    auto copy = gem.clone();
    EXPECT_EQ(copy->gridX, 5);
    EXPECT_EQ(copy->gridY, 6);
    EXPECT_EQ(copy->type, "bush");
    EXPECT_EQ(copy->power, "zone");
    EXPECT_EQ(copy->lives, 3);
    EXPECT_EQ(copy->wrappers, 1);
    EXPECT_EQ(copy->flames, 2);
    EXPECT_EQ(copy->ticks, 7);
    EXPECT_EQ(copy->gravity, -1);
    EXPECT_EQ(copy->bushType, "blue");
    // rules and partner are both still alive here, so expired links on the copy mean that they
    // were not copied.
    EXPECT_TRUE(copy->game.expired());
    EXPECT_TRUE(copy->swapped.expired());
    EXPECT_EQ(copy->gridOriginalX, 0);
    EXPECT_EQ(copy->gridOriginalY, 0);
    EXPECT_FALSE(copy->triggeredSpecial);
}

TEST(Gem, SameAsComparesTypeAndPowerOnly) {
    Gem a, b;
    a.setType("red"), b.setType("red");
    // These differ from b's values and must not matter to the comparison. A power set on one side
    // alone does matter, as the next step shows.
    a.lives = 3, a.wrappers = 2, a.flames = 1;
    EXPECT_TRUE(a.sameAs(b));
    a.setPower("row");
    EXPECT_FALSE(a.sameAs(b));
    b.setPower("row");
    EXPECT_TRUE(a.sameAs(b));
    b.setType("blue");
    EXPECT_FALSE(a.sameAs(b));
}

// Every way a type or power is written keeps the numbers the searches compare with the texts.
TEST(Gem, KindAndPowerNumbersFollowEveryWrite) {
    using V = tesselgrove::GameVocabulary;
    // Each entry is a route by which text can reach a gem. All must end with the same texts and
    // matching numbers, since a number left stale would make number comparisons disagree with the
    // text.
    const std::vector<std::pair<const char*, std::function<void(Gem&)>>> writes = {
        {"setters", [](Gem& g) { g.setType("wx_red"), g.setPower("zone_big"); }},
        {"level record", [](Gem& g) {
             // The gem lives on the test's stack but the value needs a shared_ptr, so the deleter
             // does nothing. A default deleter would try to free an object that was never
             // allocated with new.
             lib::JSONUtils::fromJSON(rt::Value(std::shared_ptr<Gem>(&g, [](Gem*) {})),
                                      rt::Value::object({{"type", rt::Value("wx_red")}, {"power", rt::Value("zone_big")}}));
         }},
        {"clone", [](Gem& g) {
             Gem source;
             source.setType("wx_red"), source.setPower("zone_big");
             auto copy = source.clone();
             g.setType(copy->type), g.setPower(copy->power);
             // The copy's numbers are checked on the copy itself. g received its texts through the
             // setters, which compute the numbers anew and would hide a clone that left them
             // behind.
             EXPECT_EQ(copy->kind(), Gem::kindOf("wx_red"));
             EXPECT_EQ(copy->powerKind(), Gem::powerKindOf(std::string("zone_big")));
         }},
    };
    for (const auto& [name, write] : writes) {
        SCOPED_TRACE(name);
        Gem gem;
        EXPECT_EQ(gem.kind(), Gem::kindOf(V::GEM_TYPE_ANY));
        // 0 means that no power is set, which is why the listed powers are numbered from 1 further
        // down: the power at index 0 has number 1.
        EXPECT_EQ(gem.powerKind(), 0u);
        write(gem);
        EXPECT_EQ(gem.type, "wx_red");
        EXPECT_EQ(gem.kind(), Gem::kindOf("wx_red"));
        EXPECT_NE(gem.kind(), Gem::kindOf("wx_blue"));
        EXPECT_EQ(gem.powerKind(), Gem::powerKindOf(std::string("zone_big")));
        gem.reset();
        EXPECT_EQ(gem.kind(), Gem::kindOf(V::GEM_TYPE_ANY));
        EXPECT_EQ(gem.powerKind(), 0u);
    }
    // Fixed kinds and powers have the numbers of their places; any other power text shares one.
    for (std::size_t i = 0; i < V::FIXED_KINDS.size(); ++i) EXPECT_EQ(Gem::kindOf(V::FIXED_KINDS[i]), i);
    for (std::size_t i = 0; i < V::POWERS.size(); ++i)
        EXPECT_EQ(Gem::powerKindOf(std::string(V::POWERS[i])), i + 1);
    EXPECT_EQ(Gem::powerKindOf(std::string("sparkle")), Gem::POWER_OTHER);
    Gem a, b;
    // Neither text is a listed power, so both gems carry POWER_OTHER and their numbers are equal.
    // sameAs has to go on to the text to tell them apart.
    a.setPower("sparkle"), b.setPower("glow");
    EXPECT_FALSE(a.sameAs(b));
    b.setPower("sparkle");
    EXPECT_TRUE(a.sameAs(b));
}

// Numbers stay distinct and fixed while the table of numbered texts grows, texts that only differ
// at their end or in length included.
TEST(Gem, KindNumbersStayFixedWhileManyTypesAreNumbered) {
    // Builds names with zero to six x's before the index: 0 gives "grow_0", 8 gives "grow_x8" and
    // 699 gives "grow_xxxxxx699". Lengths vary while long stretches are shared, which tries both
    // the comparison and the placing of texts in the table.
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < 700; ++i)
        texts.push_back("grow_" + std::string(i % 7, 'x') + std::to_string(i));
    // knownKind looks a text up without numbering it, so this must run before the kindOf loop, and
    // no other test in the process may number these names.
    EXPECT_FALSE(Gem::knownKind(texts.back()));
    std::vector<std::uint32_t> numbers;
    for (const auto& t : texts) numbers.push_back(Gem::kindOf(t));
    std::set<std::uint32_t> distinct(numbers.begin(), numbers.end());
    EXPECT_EQ(distinct.size(), texts.size());
    // Runs after all 700 are numbered, so a number that moved while the table grew shows up, even
    // for the earliest texts. Both lookups have to agree with the first answer.
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(Gem::kindOf(texts[i]), numbers[i]) << texts[i];
        EXPECT_EQ(Gem::knownKind(texts[i]), numbers[i]) << texts[i];
    }
    using V = tesselgrove::GameVocabulary;
    for (std::size_t i = 0; i < V::FIXED_KINDS.size(); ++i) EXPECT_EQ(Gem::knownKind(V::FIXED_KINDS[i]), i);
    // The prefix shared by all those names was never numbered itself, so a lookup that stopped at
    // a partial match would fail here.
    EXPECT_FALSE(Gem::knownKind("grow_"));
    EXPECT_FALSE(Gem::knownKind(""));
}

TEST(Gem, LineUpTriggersAndLineLengths) {
    Gem gem;
    // A count of 1 in each direction is not yet a line-up; 2 in one direction is enough.
    gem.triggersH = 1, gem.triggersV = 1;
    EXPECT_FALSE(gem.triggeredByLineUp());
    gem.triggersV = 2;
    EXPECT_TRUE(gem.triggeredByLineUp());
    // With no count at 2, the special flag alone makes the gem triggered without making it a
    // line-up.
    gem.triggersV = 0;
    gem.triggeredSpecial = true;
    EXPECT_FALSE(gem.triggeredByLineUp());
    EXPECT_TRUE(gem.triggered());
    gem.triggeredSpecial = false;

    // Set alone, on a gem that has no game yet. The same flag starts to count once the gem is
    // given a game with ENABLE_4_SQUARE on, and stays without effect on the second gem, whose game
    // has it off.
    gem.triggeredDiagonal = true;
    EXPECT_FALSE(gem.triggered()) << "a square counts only when its game has four-squares on";
    // The setting belongs to each game: a gem of another game is not affected.
    auto squares = std::make_shared<ScriptedRules>(), lines = std::make_shared<ScriptedRules>();
    squares->ENABLE_4_SQUARE = true;
    Gem other;
    other.triggeredDiagonal = true;
    gem.setGame(squares);
    other.setGame(lines);
    EXPECT_TRUE(gem.triggeredByLineUp());
    EXPECT_FALSE(other.triggeredByLineUp());
    gem.setGame(nullptr);

    // Each total is the gem itself plus its neighbours on both sides: 1 + 1 + 2 = 4 across, 1 + 2
    // + 0 = 3 down. The rule book has been taken away, so the totals do not depend on one.
    gem.triggeredE = 1, gem.triggeredW = 2, gem.triggeredN = 2;
    EXPECT_EQ(gem.totalH(), 4u);
    EXPECT_EQ(gem.totalV(), 3u);

    // x agrees with its original and y is 0 in both, so the gem is in place. Moving y alone to 1
    // is enough to put it out of position.
    gem.gridX = 2, gem.gridOriginalX = 2;
    EXPECT_FALSE(gem.outOfPosition());
    gem.gridY = 1;
    EXPECT_TRUE(gem.outOfPosition());
}

// A reset writes back the type and the power each where it is set, also one without the other,
// over a type text shorter or longer than its own.
TEST(Gem, ResetClearsTheTypeAndThePowerWhicheverIsSet) {
    struct Case {
        const char* type;
        std::optional<std::string> power;
    };
    // Covers the power alone, the type alone, both and neither, so a reset that skipped all its
    // work because one of them was already clear would be caught.
    for (const auto& c : {Case{"any", "row"}, Case{"red", std::nullopt}, Case{"green", "zone"}, Case{"any", std::nullopt},
                          Case{"xy", std::nullopt}, Case{"a type text longer than a short one", "col"}}) {
        Gem gem;
        gem.setType(c.type);
        gem.setPower(c.power);
        gem.reset();
        EXPECT_EQ(gem.type, "any") << c.type;
        EXPECT_EQ(gem.kind(), Gem::kindOf("any")) << c.type;
        EXPECT_FALSE(gem.power.has_value()) << c.type;
        EXPECT_EQ(gem.powerKind(), 0u) << c.type;
        // The type given with its number takes both, as the text does.
        gem.setType(std::string_view("blue"), Gem::kindOf("blue"));
        EXPECT_EQ(gem.type, "blue");
        EXPECT_EQ(gem.kind(), Gem::kindOf("blue"));
    }
}

// A type given with its number is written over any text: a shorter, an equal, a longer one, each
// held in place or on the heap.
TEST(Gem, ATypeGivenWithItsNumberReplacesAnyText) {
    // At 35 and 41 characters both texts exceed the in-place buffer of the common std::string
    // implementations, and their lengths differ, so heap text is replaced by longer and by shorter
    // heap text.
    const std::string heap = "a type text longer than a short one";
    const std::string other = "another type text longer than a short one";
    struct Case {
        std::string from, to;
    };
    const Case cases[] = {{"purple", "red"}, {"red", "tan"},  {"red", "yellow"}, {"any", "green"},
                          {heap, "red"},     {"red", heap},   {heap, other},     {other, heap}};
    for (const auto& [from, to] : cases) {
        Gem gem;
        gem.setType(from);
        // The number is handed over beside the text, so a caller has to pass the one that belongs
        // to it, as kindOf(to) does here.
        gem.setType(std::string_view(to), Gem::kindOf(to));
        EXPECT_EQ(gem.type, to) << from;
        EXPECT_EQ(gem.type.size(), to.size()) << from;
        EXPECT_EQ(gem.kind(), Gem::kindOf(to)) << from;
    }
}

// Given its rule book again, a gem keeps the link; the same rule book owned elsewhere is taken,
// so the gem follows the owner it was given last.
TEST(Gem, ARuleBookGivenAgainIsKeptAndOneOwnedElsewhereIsTaken) {
    auto rules = std::make_shared<ScriptedRules>();
    rules->answers["isLockedGem"] = true;
    Gem gem;
    gem.setGame(rules);
    // Same pointer and same owner: nothing changes, and the gem must still reach the rule book
    // afterwards.
    gem.setGame(rules);
    EXPECT_EQ(gem.game.lock(), rules);
    EXPECT_TRUE(gem.isLocked());

    // The same rule book through another owner: once that owner lets go, the gem has none.
    auto owner = std::make_shared<int>(0);
    // The aliasing constructor yields a pointer to the same rule book whose lifetime is counted on
    // owner. A setGame that compared raw addresses alone would take it for the link it already has
    // and stay tied to rules.
    std::shared_ptr<tesselgrove::GemRules> aliased(owner, rules.get());
    gem.setGame(aliased);
    aliased.reset();
    // Both holders of that count have to go before the link expires. The rule book object itself
    // is still alive through rules, so the gem is left without one purely because of the owner it
    // was given last.
    owner.reset();
    EXPECT_TRUE(gem.game.expired());
    EXPECT_EQ(gem.rules(), nullptr);
    EXPECT_FALSE(gem.isLocked());

    gem.setGame(rules);
    EXPECT_TRUE(gem.isLocked());
    gem.setGame(nullptr);
    EXPECT_EQ(gem.rules(), nullptr);
}

// The changed cells name the cell of each gem filed under a board's cell whose kind or rule book
// changed, and nothing else: an equal write, a power, a gem off the board or on no board. A reader
// gets them once, and every cell the first time and after another reader took them.
TEST(Gem, TheChangedCellsNameTheKindsAndRuleBooksChangedOnTheBoardsCells) {
    auto rules = std::make_shared<ScriptedRules>(), others = std::make_shared<ScriptedRules>();
    struct Case {
        const char* name;
        // Row times nine plus column: 40 is row 4, column 4, and 22 is row 2, column 4. OFF_BOARD
        // and UNFILED are not cells and must not be used as an index.
        std::int32_t cell;
        std::function<void(Gem&)> write;
        bool named;
    };
    // Each gem starts as "filed" with rules as its rule book, so a row is named when it departs
    // from either. Reset belongs to these because it turns the type into "any".
    const std::vector<Case> cases = {
        {"NewKind", 40, [](Gem& g) { g.setType("filed-other"); }, true},
        {"NewKindByNumber", 22, [](Gem& g) { g.setType("filed-other", Gem::kindOf("filed-other")); }, true},
        {"SameKind", 40, [](Gem& g) { g.setType("filed"); }, false},
        {"SameKindByNumber", 40, [](Gem& g) { g.setType("filed", Gem::kindOf("filed")); }, false},
        {"Reset", 80, [](Gem& g) { g.reset(); }, true},
        {"OtherRuleBook", 0, [&](Gem& g) { g.setGame(others); }, true},
        {"NoRuleBook", 40, [](Gem& g) { g.setGame(std::shared_ptr<tesselgrove::GemRules>()); }, true},
        {"SameRuleBook", 40, [&](Gem& g) { g.setGame(rules); }, false},
        {"PowerOnly", 40, [](Gem& g) { g.setPower(std::string("col")); }, false},
        {"OffTheBoard", Gem::OFF_BOARD, [](Gem& g) { g.setType("filed-other"); }, false},
        {"OnNoBoard", Gem::UNFILED, [&](Gem& g) { g.setGame(others); }, false},
    };
    using Rows = std::array<std::uint16_t, tesselgrove::Grid::CELLS>;
    Rows every;
    // Each element stands for a row with one bit per column, so nine set bits mark the whole row
    // and the filled array marks every cell.
    every.fill(0x1FF);
    // Their addresses identify the readers; the values are never looked at. Being separate
    // objects, they count as two readers although both hold 0.
    const int reader = 0, other = 0;
    EXPECT_EQ(Gem::takeChangedCells(&reader), every) << "the first time";
    for (const Case& c : cases) {
        Gem gem;
        gem.setType("filed");
        gem.setGame(rules);
        gem.gridCell = c.cell;
        // Drains what the set-up and the previous case noted, so the next take reports the write
        // under test alone.
        Gem::takeChangedCells(&reader);
        c.write(gem);
        Rows named{};
        // Cell 22 sets bit 4 of row 2 and cell 80 sets bit 8 of row 8. The guard matters because
        // the rows that are not named include cell values outside the board.
        if (c.named) named[static_cast<std::size_t>(c.cell / 9)] = static_cast<std::uint16_t>(1u << (c.cell % 9));
        EXPECT_EQ(Gem::takeChangedCells(&reader), named) << c.name;
        EXPECT_EQ(Gem::takeChangedCells(&reader), Rows{}) << c.name << ", taken";
        gem.gridCell = Gem::UNFILED;
    }
    // The order of these two takes is the point. The other reader's take ends the first one's run,
    // so the first can no longer rely on having seen earlier changes and is given every cell
    // again.
    EXPECT_EQ(Gem::takeChangedCells(&other), every) << "another reader";
    EXPECT_EQ(Gem::takeChangedCells(&reader), every) << "after another reader";
}
