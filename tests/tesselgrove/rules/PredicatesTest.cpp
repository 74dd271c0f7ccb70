/*
 * Checks what two rule books, the base Game and GameCB, answer about single gems: whether one
 * chains, drops, is locked, is special and so on. Gems are made loose, given a kind and often a
 * cell, and handed to the predicates without joining the grid. Expected answers come from a table
 * of kinds or from short cases, while the combined readers used by the searches are held against
 * the plain predicates. The fixture keeps one book of each sort over the same red board, and tests
 * that need a drop cell or other rules build their own through makeGame.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "RulesFixture.h"

namespace {

using namespace rulestest;

// One row per kind: the answers of each rule book, in the order of the columns below.
// chainable, droppable, locked, shuffleable, hit by neighbours, sieveable, easeable, special
struct KindRow {
    std::string kind;
    // Eight digits, '1' for yes. For "fly" the engine string 01000110 reads droppable, sieveable
    // and easeable, while the game string 10010110 reads chainable, shuffleable, sieveable and
    // easeable.
    std::string engine;
    std::string game;
};

const std::vector<KindRow> KINDS = {
    //  kind             engine      this game
    {"red",           "10010110", "10010110"},
    {"bomb",          "00000111", "00000111"},
    {"box_1",         "00101010", "00101010"},
    {"box_99",        "00101010", "00101010"},
    {"plate",         "00001010", "00001010"},
    {"soap",          "00101110", "00101110"},
    {"bush",          "00101110", "00101110"},
    {"spreader",      "00101110", "00101110"},
    {"spreader_lock", "00100110", "00100110"},
    {"ice",           "10010100", "10010100"},
    {"fly",           "01000110", "10010110"},
    {"worm",          "01000110", "10010110"},
    {"oldshoes",      "10010110", "01000110"},
    {"oldsock1",      "10010110", "01000110"},
    {"shoe_black",    "10010110", "00001000"},
    {"shoe_red",      "10010110", "00001000"},
    {"ring",          "10010110", "00001110"},
    {"machine",       "10010110", "00101010"},
    {"machine_3",     "10010110", "00101010"},
};

// Asks the eight predicates in the order of the table's columns, so a change of order here must be
// made in every row too. The sieveable and easeable questions take only the type text, so nothing
// else about the gem can reach them.
std::string answers(const Game& game, const Gem& gem) {
    std::string out;
    for (bool b : {game.isChainableGem(gem), game.isDroppableGem(gem), game.isLockedGem(gem),
                   game.isShuffleableGem(gem), game.isTriggeredByNeighours(gem), game.isSieveableType(gem.type),
                   game.isEaseableType(gem.type), game.isSpecialGem(gem)})
        out += b ? '1' : '0';
    return out;
}

class Predicates : public ::testing::Test {
protected:
    // Both are held as the base type, so one loop can run over the pair. The template argument
    // picks the base rules here, and leaving it out below gives GameCB. GoogleTest builds a new
    // fixture for each test, so no test sees a board changed by another.
    std::shared_ptr<Game> engine = makeGame<Game>(levelRecord(redBoard()));
    std::shared_ptr<Game> game = makeGame(levelRecord(redBoard()));
};

TEST_F(Predicates, KindTableForBothRuleBooks) {
    for (const auto& row : KINDS) {
        Gem gem;
        gem.setType(row.kind);
        // The position matters because a droppable is locked on a drop cell. Cell (4, 4) of this
        // board is a plain one, so the answers depend on the kind alone.
        gem.gridX = gem.gridY = 4;
        EXPECT_EQ(answers(*engine, gem), row.engine) << row.kind << " (engine)";
        EXPECT_EQ(answers(*game, gem), row.game) << row.kind << " (this game)";
    }
    // One gem taking each kind in turn answers as a fresh gem of that kind.
    Gem reused;
    reused.gridX = reused.gridY = 4;
    // Going backwards gives each kind a different predecessor than the table order would. An
    // answer left over from the kind before would show up here, as when "ring" follows "machine"
    // and this game's string must go from 00101010 to 00001110.
    for (auto row = KINDS.rbegin(); row != KINDS.rend(); ++row) {
        reused.setType(row->kind);
        EXPECT_EQ(answers(*engine, reused), row->engine) << row->kind << " (engine, reused gem)";
        EXPECT_EQ(answers(*game, reused), row->game) << row->kind << " (this game, reused gem)";
    }
}

// The search for moves asks both in one question: the answers are those of the two predicates.
TEST_F(Predicates, BoardMarksAnswerAsTheLockedAndSpecialPredicates) {
    // Plain, wrapped, powered and without lives, in that order; the index is what a failure
    // message prints as the state. The lambdas capture nothing, which lets them convert to plain
    // function pointers.
    const std::vector<void (*)(Gem&)> states = {
        [](Gem&) {}, [](Gem& g) { g.wrappers = 1; }, [](Gem& g) { g.setPower("zone"); }, [](Gem& g) { g.lives = 0; }};
    for (const auto* rules : {engine.get(), game.get()})
        for (const auto& row : KINDS)
            for (std::size_t s = 0; s < states.size(); ++s) {
                // A new gem for each state, so that wrappers or a power from one state do not
                // carry into the next.
                Gem gem;
                gem.setType(row.kind);
                gem.gridX = gem.gridY = 4;
                states[s](gem);
                // The expected values are the predicates' own answers, so this holds the two ways
                // of asking together but does not fix what the answers are. The table test does
                // that for plain gems.
                const auto marks = rules->boardMarks(gem);
                EXPECT_EQ(marks.locked, rules->isLockedGem(gem)) << row.kind << " state " << s;
                EXPECT_EQ(marks.special, rules->isSpecialGem(gem)) << row.kind << " state " << s;
            }
}

// The board searches read the marks of a whole board through one reader, inline: they answer as
// the predicates, also for kinds first met during the read (learnt as the reader holds the table of
// the kinds' traits, which then grows) and for a droppable on a drop cell.
TEST_F(Predicates, SearchMarksAnswerAsThePredicates) {
    Value record = levelRecord(redBoard());
    // Cells are stored row by row, nine to a row, so 9 * 8 + 3 = 75 is the cell at x 3, y 8, in
    // the last row.
    record["gridCells"][9 * 8 + 3] = Value::object({{"drop", true}});
    std::vector<std::string> kinds;
    for (const auto& row : KINDS) kinds.push_back(row.kind);
    for (int i = 0; i < 40; ++i) kinds.push_back("search-marks-kind-" + std::to_string(i));
    // The last state moves the gem from y 7 onto the drop cell at y 8. It changes the answers for
    // the droppable kinds, such as "fly" under the engine's rules.
    const std::vector<void (*)(Gem&)> states = {[](Gem&) {}, [](Gem& g) { g.wrappers = 1; },
                                                [](Gem& g) { g.setPower("zone"); }, [](Gem& g) { g.gridY = 8; }};
    // The casts give both pointers one type, which the braced list needs to be deduced.
    for (auto rules : {std::static_pointer_cast<Game>(makeGame<Game>(record)),
                       std::static_pointer_cast<Game>(makeGame(record))}) {
        // One reader serves both passes and all kinds of a rule book. Making it inside the loops
        // would give each kind a new reader, and the case of kinds learnt while a reader is in use
        // would no longer be tested.
        Game::SearchMarksReader reader(*rules);
        for (int pass = 0; pass < 2; ++pass)
            for (const auto& kind : kinds)
                for (std::size_t s = 0; s < states.size(); ++s) {
                    Gem gem;
                    gem.setType(kind);
                    gem.gridX = 3;
                    // The starting cell is set before the state is applied, since the last state
                    // overwrites gridY.
                    gem.gridY = 7;
                    states[s](gem);
                    // The template flag chooses how much is answered. With false only chainable is
                    // filled in, and locked and special stay false even for a locked kind such as
                    // "box_1"; with true all three must match the predicates.
                    const auto some = reader.read<false>(gem);
                    const auto all = reader.read<true>(gem);
                    const std::string where = kind + " state " + std::to_string(s) + " pass " + std::to_string(pass);
                    EXPECT_EQ(some.chainable, rules->isChainableGem(gem)) << where;
                    EXPECT_FALSE(some.locked || some.special) << where;
                    EXPECT_EQ(all.chainable, rules->isChainableGem(gem)) << where;
                    EXPECT_EQ(all.locked, rules->isLockedGem(gem)) << where;
                    EXPECT_EQ(all.special, rules->isSpecialGem(gem)) << where;
                }
    }
}

TEST_F(Predicates, AttributesOfARedGem) {
    struct Case {
        const char* name;
        void (*set)(Gem&);
        // dead, wrapped, flaming, ticking, floating, locked, shuffleable, special
        const char* expected;
    };
    // Each case changes one thing on a red gem and gives all eight answers, so side effects show
    // as well. A wrapped gem reads 01000100: wrapped and locked, and no longer shuffleable. A gem
    // without lives is dead yet still shuffleable.
    const Case cases[] = {
        {"plain", [](Gem&) {}, "00000010"},
        {"no lives", [](Gem& g) { g.lives = 0; }, "10000010"},
        {"wrapped", [](Gem& g) { g.wrappers = 1; }, "01000100"},
        {"burning", [](Gem& g) { g.flames = 1; }, "00100000"},
        {"ticking", [](Gem& g) { g.ticks = 3; }, "00010000"},
        {"in a bubble", [](Gem& g) { g.gravity = -1; }, "00001010"},
        {"powered", [](Gem& g) { g.setPower("col"); }, "00000001"},
    };
    for (const auto* rules : {engine.get(), game.get()})
        for (const auto& c : cases) {
            Gem gem;
            gem.setType("red");
            c.set(gem);
            std::string got;
            // The order must follow the digits described in Case.
            for (bool b : {rules->isDeadGem(gem), rules->isWrappedGem(gem), rules->isFlamingGem(gem),
                           rules->isTickingGem(gem), rules->isFloatingGem(gem), rules->isLockedGem(gem),
                           rules->isShuffleableGem(gem), rules->isSpecialGem(gem)})
                got += b ? '1' : '0';
            EXPECT_EQ(got, c.expected) << c.name;
        }
}

TEST_F(Predicates, SoapAndBushWithoutLivesAreNotDeadAndOnlyIceAddsIce) {
    Gem gem;
    gem.lives = 0;
    // A red gem with no lives counts as dead, but these two kinds must not.
    for (const char* kind : {"soap", "bush"}) {
        gem.setType(kind);
        EXPECT_FALSE(game->isDeadGem(gem)) << kind;
    }
    gem.lives = 1;
    for (const char* kind : {"box_2", "plate", "spreader"}) {
        gem.setType(kind);
        EXPECT_FALSE(game->gemCanRemoveIce(gem)) << kind;
    }
    // Ice both adds and removes ice, unlike the three kinds above, which cannot remove it.
    gem.setType("ice");
    EXPECT_TRUE(game->gemCanAddIce(gem));
    EXPECT_TRUE(game->gemCanRemoveIce(gem));
    gem.setType("box_99");
    EXPECT_TRUE(game->isInvincibleGem(gem));
    gem.setType("plate");
    EXPECT_TRUE(game->isEffectBlockerGem(gem));
}

TEST_F(Predicates, ADroppableIsLockedOnlyOnADropCell) {
    Value record = levelRecord(redBoard());
    record["gridCells"][9 * 8 + 3] = Value::object({{"drop", true}});
    for (auto rules : {std::static_pointer_cast<Game>(makeGame<Game>(record)),
                       std::static_pointer_cast<Game>(makeGame(record))}) {
        // The droppable kind differs between the books: "fly" for the engine and "oldshoes" for
        // GameCB. The cast tells which book is being asked, so each gets a kind that it lets drop.
        bool thisGame = std::dynamic_pointer_cast<cobblewick::GameCB>(rules) != nullptr;
        Gem gem;
        gem.setType(thisGame ? "oldshoes" : "fly");
        gem.gridX = 3;
        gem.gridY = 8;
        EXPECT_TRUE(rules->isLockedGem(gem)) << gem.type;
        EXPECT_FALSE(rules->isChainableGem(gem)) << gem.type;
        EXPECT_FALSE(rules->isShuffleableGem(gem)) << gem.type;
        // Only the row changes, from the drop cell to the one above it, and the same gem is no
        // longer locked. The answer therefore has to follow the gem's current position.
        gem.gridY = 7;
        EXPECT_FALSE(rules->isLockedGem(gem)) << gem.type;
    }
}

// A rule book that tells kinds apart by their texts beyond the game's own.
class TextRules : public Game {
public:
    using Game::Game;
    // Falls back on the base rules when the prefix does not match, which keeps "box_1" locked in
    // the test below.
    bool isLockedType(std::string_view type) const override {
        return type.starts_with("locked-") || Game::isLockedType(type);
    }
    bool isDroppableType(std::string_view type) const override {
        return type.starts_with("dropped-") || Game::isDroppableType(type);
    }
};

// Kinds are numbered as the process meets their texts. Those met after many others answer as their
// texts say, each its own, asked in any order and again.
TEST_F(Predicates, KindsNumberedLateAnswerAsTheirTexts) {
    // Called only for its effect of numbering 300 other texts, so that new kinds below get high
    // numbers.
    for (int i = 0; i < 300; ++i) Gem::kindOf("late-kinds-filler-" + std::to_string(i));
    struct LateKind {
        std::string kind;
        bool locked, droppable, chainable;
    };
    // The prefixes act differently on chaining: a "locked-" kind is locked but still chainable,
    // while a "dropped-" kind is not chainable.
    const std::vector<LateKind> kinds = {{"locked-late-a", true, false, true},
                                         {"plain-late-b", false, false, true},
                                         {"dropped-late-c", false, true, false},
                                         {"red", false, false, true},
                                         {"locked-late-d", true, false, true},
                                         {"box_1", true, false, false},
                                         {"dropped-late-e", false, true, false}};
    auto rules = makeGame<TextRules>(levelRecord(redBoard()));
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            // Forwards, then backwards.
            const LateKind& k = kinds[pass == 0 ? i : kinds.size() - 1 - i];
            Gem gem;
            gem.setType(k.kind);
            gem.gridX = gem.gridY = 4;
            const std::string where = k.kind + " pass " + std::to_string(pass);
            EXPECT_EQ(rules->isLockedGem(gem), k.locked) << where;
            EXPECT_EQ(rules->isDroppableGem(gem), k.droppable) << where;
            EXPECT_EQ(rules->isChainableGem(gem), k.chainable) << where;
        }
}

TEST_F(Predicates, ChainsWithAndCombos) {
    // Makes a loose gem; without a power argument setPower is not called at all.
    auto gem = [](const char* type, const char* power = nullptr) {
        auto g = std::make_shared<Gem>();
        g->setType(type);
        if (power) g->setPower(power);
        return g;
    };
    EXPECT_FALSE(game->chainsWith(*gem("bomb"), *gem("bomb")));
    // A shared kind is what lets these chain, and different powers do not prevent it. Two bombs
    // share a kind too, but bombs are not chainable.
    EXPECT_TRUE(game->chainsWith(*gem("red", "col"), *gem("red", "zone")));
    EXPECT_FALSE(game->chainsWith(*gem("red"), *gem("blue")));
    EXPECT_FALSE(engine->chainsWith(*gem("fly"), *gem("fly")));
    EXPECT_TRUE(game->chainsWith(*gem("fly"), *gem("fly")));

    auto bomb = gem("bomb"), red = gem("red"), col = gem("red", "col"), zone = gem("blue", "zone");
    EXPECT_FALSE(game->triggersWithCombo(*bomb));
    // The partner is set by hand in place of a real swap. Without one the bomb has no combo.
    bomb->swapped = red;
    EXPECT_TRUE(game->triggersWithCombo(*bomb));
    bomb->swapped = gem("plate");
    EXPECT_FALSE(game->triggersWithCombo(*bomb));
    // Two powered gems combine even though their kinds differ; with the plain red gem below, the
    // powered one does not.
    col->swapped = zone;
    EXPECT_TRUE(game->triggersWithCombo(*col));
    col->swapped = red;
    EXPECT_FALSE(game->triggersWithCombo(*col));
}

}  // namespace
