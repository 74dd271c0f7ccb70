// The game runner's play: the start card, the turn decision, the ending with its bonus, quitting,
// the booster choice and the single hand-over of the turn.
#include <gtest/gtest.h>

#include <algorithm>

#include "GameRunnerFixture.h"
#include "tesselgrove/model/moves/PotentialMove.h"

namespace {

using namespace gamerunner;
using headless::background;
using headless::backgroundWith;
using headless::TestBoard;
using tesselgrove::Booster;
using tesselgrove::PotentialMove;

// The background's one move: the orange gem of (2, 1) up into the row of two at the top.
void playOrangeLine(FakeScreen& screen) { screen.drag(2, 1, 2, 0.4); }

// The background with a second move that the orange line leaves in place: the red gem of (8, 7)
// down into the row of two at the bottom.
std::vector<std::string> twoMoves() { return backgroundWith({{6, 8, 'r'}, {7, 8, 'r'}, {8, 7, 'r'}}); }

// A board whose level settings are given by the caller. The drawn gems default to the background,
// which has exactly the one move that playOrangeLine makes, so a test passes its own rows only
// when it needs another move or an empty cell.
TestBoard level(rt::Value extra, std::vector<std::string> gems = background()) {
    TestBoard board{std::move(gems)};
    board.extra = std::move(extra);
    return board;
}

// ---- Start card ------------------------------------------------------------------------------------

TEST_F(GameRunnerFixture, TheStartCardHoldsTheEngineUntilItCloses) {
    build(level(rt::Value::object({{"moves", 5}})));
    start();
    // The 5 here is the card's length in seconds, as the fake screen records it, and not the
    // number of moves set above.
    EXPECT_EQ(screen->calls, std::vector<std::string>{"start 5"});
    // The fake card closes after 5 * 1000 = 5000 ms of virtual time. At 4999 ms the engine must
    // still be waiting, and the one further millisecond lets it begin.
    loop.advance(4999);
    EXPECT_FALSE(player->running());
    loop.advance(1);
    EXPECT_TRUE(player->running());
    EXPECT_TRUE(player->canMove());
}

TEST_F(GameRunnerFixture, WithoutAStartCardTheFirstTurnBeginsInsideStart) {
    build(level(rt::Value::object({{"moves", 5}})));
    // With a start time of zero no card is asked for, so the first turn is already there when
    // start() returns. The loop is deliberately not advanced before the checks.
    game->timeSet->gameStart = 0;
    start();
    EXPECT_TRUE(screen->calls.empty());
    EXPECT_TRUE(player->canMove());
}

TEST_F(GameRunnerFixture, StopDuringTheStartCardNeverStartsTheEngine) {
    build(level(rt::Value::object({{"moves", 5}})));
    std::uint32_t handBacks = 0;
    // The objective signal stands for the turn reaching the player here. A count of zero at the
    // end shows that no turn began, even after the card had closed.
    game->signalObjectiveChanged.add([&] { ++handBacks; });
    start();
    // One second into the five-second card. The card's timer is not cancelled by the quit: the
    // settling that follows runs on to its close, where the beginning finds the play stopped and
    // only logs it.
    loop.advance(1000);
    quitAndExpectTheRejection();
    EXPECT_TRUE(logged("begin: already stopped"));
    EXPECT_FALSE(player->running());
    EXPECT_EQ(handBacks, 0u);
}

// ---- Turn decision ---------------------------------------------------------------------------------

enum class Decision { End, Continue, Reshuffle, Turn };

// One position put before the turn decision. The moves played are set on a level of five moves,
// with a player made with MAX_MOVES = 2, so 5 means the moves are over and 3 means past that
// maximum.
struct TurnCase {
    const char* name;
    std::uint32_t played;
    bool scoreReached;
    std::vector<bool> entries;  // isSpecial of each potential move
    Decision expected;
};

class TurnDecision : public GameRunnerFixture, public ::testing::WithParamInterface<TurnCase> {};

// Plays to a real first turn, then overwrites the moves played and the score and calls getNextMove
// by hand with a made-up list. The decision is thus tested without having to draw a board that
// leads to each position.
TEST_P(TurnDecision, FirstMatchWins) {
    const TurnCase& c = GetParam();
    // The set holds every booster type at quantity zero, so the player owns none when the continue
    // offer comes.
    build(level(rt::Value::object({{"moves", 5}})), 0, boosters(0));
    std::uint32_t shuffles = 0;
    game->signalShuffle.add([&](double) { ++shuffles; });
    play();
    ASSERT_TRUE(player->canMove());
    game->movesPlayed = c.played;
    if (c.scoreReached) game->setScore(1500);
    std::vector<PotentialMove> moves;
    // Only the special flag matters to these cases, so the moves name no gems. The empty list
    // needs its type spelled out because emplace_back cannot deduce one from bare braces.
    for (bool special : c.entries) moves.emplace_back(special, std::initializer_list<tesselgrove::Gem*>{});
    player->getNextMove(moves);
    settle();
    switch (c.expected) {
        case Decision::End:
            EXPECT_TRUE(outcome->settled && !outcome->rejected);
            EXPECT_FALSE(game->failureReason);
            EXPECT_TRUE(controllers->calls.empty());
            // Nothing left to empower: straight to the complete overlay, no bonus message.
            EXPECT_EQ(screen->count("end 4"), 1u);
            break;
        case Decision::Continue:
            // No answer is scripted, so the fake controllers reject the offer after recording it.
            // The declined offer ends the level as lost, with the reason "moves", yet the play
            // promise still resolves: rejection is kept for quitting.
            EXPECT_EQ(controllers->calls, std::vector<std::string>{"continueLevel moves moves moves_1"});
            EXPECT_TRUE(outcome->settled && !outcome->rejected) << "a lost level resolves";
            EXPECT_EQ(game->failureReason, "moves");
            break;
        case Decision::Reshuffle:
            // The count may be above one, so the test asks only that a shuffle took place and that
            // the player has a turn again afterwards.
            EXPECT_GE(shuffles, 1u);
            EXPECT_TRUE(player->canMove());
            break;
        case Decision::Turn:
            EXPECT_EQ(shuffles, 0u);
            EXPECT_TRUE(player->canMove());
            EXPECT_FALSE(outcome->settled);
            break;
    }
}

// The rows pin the order and the limits of the decision. A reached score wins even with all five
// moves played. An empty list reshuffles at once. A list of special moves alone still gives a turn
// at 0 and at 2 moves played, and reshuffles at 3, so the maximum itself is included. One entry
// that is not special gives a turn even at 3, also when it comes second.
INSTANTIATE_TEST_SUITE_P(
    Cases, TurnDecision,
    ::testing::Values(TurnCase{"CompleteWinsOverMovesOver", 5, true, {false}, Decision::End},
                      TurnCase{"MovesOver", 5, false, {false}, Decision::Continue},
                      TurnCase{"EmptyListAtTheStart", 0, false, {}, Decision::Reshuffle},
                      TurnCase{"SpecialOnlyAtNoMovePlayed", 0, false, {true}, Decision::Turn},
                      TurnCase{"SpecialOnlyAtTheMaximum", 2, false, {true, true}, Decision::Turn},
                      TurnCase{"SpecialOnlyPastTheMaximum", 3, false, {true, true}, Decision::Reshuffle},
                      TurnCase{"SpecialFirstPastTheMaximum", 3, false, {true, false}, Decision::Turn}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Ending ----------------------------------------------------------------------------------------

// A pick level that the orange line wins, with moves left for the bonus.
TestBoard pickLevel(std::int32_t moves, rt::Value extra = rt::Value::object()) {
    TestBoard board =
        level(rt::Value::object({{"moves", moves}, {"picks", rt::Value::object({{"orange", 3}})}}));
    // Further settings such as a time limit go on top of the moves and picks. Three orange picks
    // are just what the orange line removes: the row of two and the gem moved into it.
    for (const auto& [key, v] : extra.asObject()) board.extra.set(key, v);
    return board;
}

// Puts three signals of a game into one list, so that their order among each other can be compared
// as well as their number. The listeners keep a pointer to the trace, which must therefore stay in
// place while the game can still signal.
struct Trace {
    std::vector<std::string> lines;
    void attach(tesselgrove::Game& g) {
        g.signalMessage.add([this](const std::string& name, double) { lines.push_back("message " + name); });
        g.signalMovesChanged.add([this](std::int32_t m) { lines.push_back("moves " + std::to_string(m)); });
        g.signalScoreChanged.add([this](std::int32_t s) { lines.push_back("score " + std::to_string(s)); });
    }
    std::size_t count(const std::string& line) const { return std::count(lines.begin(), lines.end(), line); }
};

TEST_F(GameRunnerFixture, AWonLevelWithMovesLeftShowsOneBonAppetitOverEveryBonusPass) {
    build(pickLevel(5));
    Trace trace;
    // Attached before play begins, so that signals sent during the first turn are in the list too.
    trace.attach(*game);
    play();
    playOrangeLine(*screen);
    settle();
    ASSERT_TRUE(outcome->settled);
    EXPECT_FALSE(outcome->rejected);
    EXPECT_TRUE(game->levelComplete());
    EXPECT_EQ(trace.count("message bonappetit"), 1u);
    // Four moves left became four powers, each one consumed.
    EXPECT_EQ(game->movesLeft(), 0);
    EXPECT_EQ(trace.count("moves 0"), 1u);
    EXPECT_FALSE(grid().hasSpecialGems());
    // The fake screen writes a card as its name and seconds, so this is one closing card of four
    // seconds, however many passes the bonus took.
    EXPECT_EQ(screen->count("end 4"), 1u);
    EXPECT_TRUE(game->stats.has("score_bonus"));
}

TEST_F(GameRunnerFixture, TheLevelClockDoesNotStartTheEndingAgainDuringTheBonus) {
    // The same win twice: once with time to spare, once with the time running out in the bonus.
    std::vector<std::string> runs[2];
    std::int32_t scores[2] = {};
    for (int run = 0; run < 2; ++run) {
        // SetUp seeds the random source only once. Without a new seed the second run would go on
        // where the first stopped, and the two traces could differ for a reason that has nothing
        // to do with the clock.
        rt::setRandom(std::make_shared<rt::SeededRandom>(7));
        loop.setFrameInterval(16);
        build(pickLevel(5, rt::Value::object({{"time", 1000}})));
        Trace trace;
        trace.attach(*game);
        if (run == 1)
            game->signalMessage.add([this](const std::string& name, double) {
                // Puts the clock at 5000 against a limit of 1000 as soon as the bonus is
                // announced. It is added after the trace and records nothing itself, so it leaves
                // the lists comparable.
                if (name == "bonappetit") game->timePassed = 5000;
            });
        play();
        playOrangeLine(*screen);
        settle();
        ASSERT_TRUE(outcome->settled && !outcome->rejected);
        // The first run has time to spare, so only the second is held to this. It proves that the
        // time really was over when the traces are compared.
        EXPECT_TRUE(run == 0 || game->isTimeOver());
        runs[run] = trace.lines;
        scores[run] = game->score();
    }
    // An ending begun a second time would show up here as extra messages, moves or scores.
    EXPECT_EQ(runs[1], runs[0]);
    EXPECT_EQ(scores[1], scores[0]);
}

TEST_F(GameRunnerFixture, ARunningOutClockEndsALevelInPlay) {
    loop.setFrameInterval(16);
    build(level(rt::Value::object({{"moves", 5}, {"time", 2}})));
    play();
    // Half a second beyond the two-second limit. What is left for settle() to run is the ending.
    loop.advance(2500);
    settle();
    ASSERT_TRUE(outcome->settled);
    EXPECT_FALSE(outcome->rejected);
    EXPECT_GE(game->timePassed, 2);
    // The clock must stop with the level. Frames are 0.016 seconds apart, so an overshoot of one
    // frame stays well below 2.1, while a clock that ran on would have reached 2.5.
    EXPECT_LT(game->timePassed, 2.1);
    EXPECT_EQ(screen->count("end 4"), 1u);
    EXPECT_EQ(game->failureReason, "time");
}

// The clock runs out inside the resolution of the move that decides the level (won: the pick is
// complete; lost: the score is short): the resolution runs to its hand-back, and only then the
// ending begins, once.
struct TimeOutCase {
    // The flag chooses the level: true takes the one the orange line wins by its picks, false the
    // one where that line's score is too low. A won level has no failure reason, hence the empty
    // optional.
    const char* name;
    bool picks;
    std::optional<std::string> failureReason;
};

class TimeOutInAResolution : public GameRunnerFixture, public ::testing::WithParamInterface<TimeOutCase> {};

TEST_P(TimeOutInAResolution, EndsTheLevelAtTheHandBack) {
    const TimeOutCase& c = GetParam();
    loop.setFrameInterval(16);
    const rt::Value limit = rt::Value::object({{"time", 1000}});
    build(c.picks ? pickLevel(5, limit) : level(rt::Value::object({{"moves", 5}, {"time", 1000}})));
    play();
    bool endingInAResolution = false;
    // The score changes while the move is being resolved, so setting the clock past the limit of
    // 1000 from this listener makes the time run out in the middle of the resolution.
    game->signalScoreChanged.add([this](std::int32_t) { game->timePassed = 2000; });
    game->signalMessage.add([&](const std::string& name, double) {
        // Samples the engine at the moment the bonus is announced. Where that message does not
        // come the flag keeps its false, and the log and end card checks carry the case.
        if (name == "bonappetit") endingInAResolution = engine().resolving();
    });
    playOrangeLine(*screen);
    settle();
    ASSERT_TRUE(outcome->settled && !outcome->rejected);
    EXPECT_FALSE(endingInAResolution);
    EXPECT_FALSE(logged("delay: not running"));
    EXPECT_FALSE(engine().resolving());
    EXPECT_EQ(game->failureReason, c.failureReason);
    EXPECT_EQ(game->levelComplete(), c.picks);
    EXPECT_EQ(screen->count("end 4"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Clock, TimeOutInAResolution,
                         ::testing::Values(TimeOutCase{"Won", true, std::nullopt}, TimeOutCase{"Lost", false, "time"}),
                         [](const ::testing::TestParamInfo<TimeOutCase>& info) { return info.param.name; });

// ---- Quitting --------------------------------------------------------------------------------------

TEST_F(GameRunnerFixture, QuittingDuringPlayRejectsWithUserStopped) {
    build(level(rt::Value::object({{"moves", 5}})));
    play();
    quitAndExpectTheRejection();
    EXPECT_FALSE(player->canMove());
    // Nothing is played any more.
    screen->drag(4, 4, 4.6, 4);
    // The drag after the quit must leave no trace in the saved moves either.
    EXPECT_EQ(player->save().moves.size(), 0u);
}

TEST_F(GameRunnerFixture, QuittingOnceAWonLevelIsClosingChangesNothing) {
    // With one move the win goes to the overlay at once; with five the bonus runs first.
    for (std::int32_t moves : {1, 5}) {
        SCOPED_TRACE(moves);
        // Each round needs a screen of its own. The first round's "end 4" would otherwise still be
        // counted, and the wait below would stop before the second level was won.
        screen = std::make_shared<FakeScreen>();
        build(pickLevel(moves));
        play();
        bool bonus = false;
        // The flag latches: once the bonus was announced, later messages do not clear it.
        game->signalMessage.add(
            [&](const std::string& name, double) { bonus = bonus || name == "bonappetit"; });
        playOrangeLine(*screen);
        // Sixty seconds of virtual time bound the wait, so that a level which never closes fails
        // the checks instead of looping for ever. Steps of 10 ms bring the quit close to the start
        // of the bonus or the end card.
        const double deadline = loop.now() + 60000;
        while (!bonus && screen->count("end 4") == 0 && loop.now() < deadline) loop.advance(10);
        ASSERT_TRUE(game->levelComplete());
        player->stop();
        settle();
        ASSERT_TRUE(outcome->settled);
        EXPECT_FALSE(outcome->rejected);
        EXPECT_FALSE(game->failureReason);
        EXPECT_TRUE(logged("stop: ignored, the won level is closing"));
    }
}

TEST_F(GameRunnerFixture, QuittingDuringTheEndCardOfALostLevelRejectsOnce) {
    build(level(rt::Value::object({{"moves", 1}})));
    // The end card now stays open until the test resolves it, which keeps the play promise pending
    // while the player quits.
    screen->closeCards = false;
    play();
    // This uses up the only move. The continue offer that follows has no scripted answer and is
    // declined, which leads to the end card.
    playOrangeLine(*screen);
    settle();
    ASSERT_EQ(screen->count("end 4"), 1u);
    ASSERT_FALSE(outcome->settled);
    player->stop();
    settle();
    EXPECT_TRUE(outcome->rejected);
    // The start card was skipped, so the last card is the end card. Closing it after the quit must
    // neither settle the play anew nor replace the reason the quit has set.
    screen->cards.back().resolve();
    settle();
    EXPECT_TRUE(outcome->rejected);
    EXPECT_EQ(game->failureReason, "user_stopped");
}

// ---- Boosters --------------------------------------------------------------------------------------

struct BoosterTrace {
    std::vector<std::string> lines;
    // The small name function is captured by value because the listeners outlive this call. A
    // booster without a type is written as "?".
    void attach(tesselgrove::Game& g) {
        auto name = [](const std::shared_ptr<Booster>& b) { return b->type.value_or("?"); };
        g.signalBoosterSelect.add(
            [this, name](std::shared_ptr<Booster> b) { lines.push_back("select " + name(b)); });
        g.signalBoosterCancel.add(
            [this, name](std::shared_ptr<Booster> b) { lines.push_back("cancel " + name(b)); });
        g.signalBoosterUse.add([this, name](std::shared_ptr<Booster> b, const rt::Value&) {
            lines.push_back("use " + name(b));
        });
    }
};

TEST_F(GameRunnerFixture, ChoosingTheKnifeWhileTheForkWaitsCancelsTheFork) {
    build(level(rt::Value::object({{"moves", 5}})), 0, boosters(3));
    BoosterTrace trace;
    trace.attach(*game);
    play();
    // The fork needs a gem to be chosen, so it is selected but not yet used. The knife needs none
    // and is used within the call that selects it.
    player->selectBooster(game->boosters->fork);
    EXPECT_TRUE(engine().isSelectingGem());
    player->selectBooster(game->boosters->knife);
    EXPECT_FALSE(engine().isSelectingGem());
    // The cancel has to come before the new selection, so that two boosters are never selected at
    // once.
    EXPECT_EQ(trace.lines,
              (std::vector<std::string>{"select fork", "cancel fork", "select knife", "use knife"}));
    EXPECT_EQ(player->selectedBooster(), nullptr);
    settle();
    // Selecting and cancelling costs nothing, so all 3 forks are left. The knife was used and goes
    // from 3 to 2.
    EXPECT_EQ(game->boosters->fork->quantity(), 3u);
    EXPECT_EQ(game->boosters->knife->quantity(), 2u);
}

TEST_F(GameRunnerFixture, ChoosingTheForkTwiceOnlyCancelsIt) {
    build(level(rt::Value::object({{"moves", 5}})), 0, boosters(3));
    BoosterTrace trace;
    trace.attach(*game);
    play();
    player->selectBooster(game->boosters->fork);
    // Choosing the booster that is already waiting takes the choice back. No second "select"
    // follows, and the turn stays with the player.
    player->selectBooster(game->boosters->fork);
    settle();
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"select fork", "cancel fork"}));
    EXPECT_EQ(player->selectedBooster(), nullptr);
    EXPECT_FALSE(engine().isSelectingGem());
    EXPECT_TRUE(player->canMove());
}

TEST_F(GameRunnerFixture, ABoosterChosenWhileTheEngineResolvesIsIgnored) {
    build(level(rt::Value::object({{"moves", 5}})), 0, boosters(3));
    BoosterTrace trace;
    trace.attach(*game);
    play();
    playOrangeLine(*screen);
    // The swap begins within the drag itself, so the engine is busy before the loop moves on.
    ASSERT_FALSE(player->canMove());
    player->selectBooster(game->boosters->knife);
    settle();
    // Checked after everything has settled: the choice was dropped without even a select signal,
    // not kept for the next turn.
    EXPECT_TRUE(trace.lines.empty());
    EXPECT_EQ(game->boosters->knife->quantity(), 3u);
}

TEST_F(GameRunnerFixture, AForkTapOnACellWithoutAGemLeavesTheTurnWithThePlayer) {
    TestBoard board{backgroundWith({{8, 0, ' '}})};
    board.extra = rt::Value::object({{"moves", 5}});
    build(board, 0, boosters(3));
    BoosterTrace trace;
    trace.attach(*game);
    play();
    // The cell is in the top row with nothing above it to fall in. The test depends on it still
    // being empty once the first turn has begun.
    ASSERT_EQ(grid().getGem(8, 0), nullptr);
    player->selectBooster(game->boosters->fork);
    // A tap where there is no gem uses nothing up: the fork keeps waiting, so it need not be
    // selected again for the next tap.
    screen->press(8, 0, 8, 0);
    settle();
    EXPECT_TRUE(player->canMove());
    EXPECT_TRUE(engine().isSelectingGem());
    EXPECT_EQ(player->save().moves.size(), 0u);
    // The finger moves by 0.1 of a cell each way, 7 pixels at this scale, before it lifts. That
    // still counts as a tap on (4, 4) and not as a swap.
    screen->press(4, 4, 4.1, 3.9);
    settle();
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"select fork", "use fork"}));
    EXPECT_EQ(game->boosters->fork->quantity(), 2u);
    ASSERT_EQ(player->save().moves.size(), 1u);
    EXPECT_EQ(player->save().moves[0].get("k").asString(), "tap");
}

// ---- One hand-over of the turn ---------------------------------------------------------------------

TEST_F(GameRunnerFixture, AnAcceptedContinueLeavesTheHandOverToTheEnginesDelayedRequest) {
    // One move only, so the orange line brings up the continue offer. The red move it leaves in
    // place gives the continued level something to play.
    build(level(rt::Value::object({{"moves", 1}}), twoMoves()), 0, boosters(1));
    // A single acceptance: the fake controllers take it off the list and resolve with the offered
    // booster. A second offer would be declined.
    controllers->answers = {true};
    play();
    playOrangeLine(*screen);
    while (controllers->calls.empty() && loop.now() < 60000) loop.advance(1);
    ASSERT_EQ(controllers->calls, std::vector<std::string>{"continueLevel moves moves moves_1"});
    // The loop went forward by single milliseconds, so this is the time of the offer to the
    // millisecond, and the times below are measured from it.
    const double accepted = loop.now();
    // The popup's answer and the moves booster land at once; the turn waits for the engine.
    loop.advance(900);
    // The one move is spent and the booster has added five, so 0 + 5 = 5. Having moves again is
    // not yet having the turn.
    EXPECT_EQ(game->movesLeft(), 5);
    EXPECT_FALSE(player->canMove());
    EXPECT_TRUE(logged("gameOn: the running resolution hands the turn back"));
    // Another 200 ms, up to 1100 ms after the offer. The turn must come between 900 and 1100 ms,
    // from the engine and not from the accepted offer, or it would be handed over twice.
    loop.advance(accepted + 1100 - loop.now());
    EXPECT_TRUE(player->canMove());
    EXPECT_FALSE(outcome->settled);
}

TEST_F(GameRunnerFixture, ATutorialContinueDuringARefusedSwapWaitsForTheHandBack) {
    build(level(rt::Value::object({{"moves", 5}})));
    // Replaces the player that build() made with one over the same game that has two tutorial
    // steps. This has to happen before play begins.
    makePlayer(rt::Value::array({rt::Value::object({{"key", "one"}}), rt::Value::object({{"key", "two"}})}),
               std::nullopt);
    play();
    ASSERT_EQ(screen->count("showLevelTutorial one"), 1u);
    // A swap that makes no line goes back; its step stays current.
    screen->drag(4, 4, 4.6, 4);
    ASSERT_FALSE(player->canMove());
    // The continue button is pressed while the refused swap is still sliding back. The step is
    // hidden at once, but the next one may appear only when the player has the turn again.
    screen->next();
    EXPECT_EQ(screen->count("hideTutorial"), 1u);
    EXPECT_EQ(screen->count("showLevelTutorial two"), 0u);
    EXPECT_FALSE(player->canMove());
    settle();
    EXPECT_EQ(screen->count("showLevelTutorial two"), 1u);
    EXPECT_TRUE(player->canMove());
    // A swap that goes back does not count as a move played.
    EXPECT_EQ(game->movesPlayed, 0u);
    // The slide removed the step's hint; this turn's hint comes from the possible moves.
    ASSERT_TRUE(player->suggestedMove());
    EXPECT_FALSE(player->suggestedMove()->empty());
}

}  // namespace
