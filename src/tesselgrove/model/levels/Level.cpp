/*
 * Derives a level's objective, stars, texts and friends' standing from its definition and its
 * ranking object. The definition is read without a null check, so levelData has to stay set. The
 * objective type picks the instruction text and its parameters. Places come from the sorted list
 * that getFriendRanking builds anew on each call; saveScore builds it before and after storing a
 * score to see whom the player passed.
 */
#include "tesselgrove/model/levels/Level.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "lib/localization/Lang.h"
#include "tesselgrove/model/Friend.h"
#include "tesselgrove/model/levels/LevelData.h"

namespace tesselgrove {

RT_DEFINE_CLASS(Level, rt::Instance) {
    c.annotate("ToJSON", {{"attributes", "id,highestScore,ranking,rankingDate"}});
    RT_VARIABLE(id);
    RT_VARIABLE(highestScore);
    RT_VARIABLE(ranking, "Object");
    RT_VARIABLE(rankingDate);
    RT_VARIABLE(levelData);
    RT_VARIABLE(levelDataComplete);
}

namespace {

// The whole number a ranking value reads as (the leading digits of its text); 0 for none.
std::int64_t wholeNumber(const rt::Value& v) {
    // Casting NaN or an infinity to an integer is undefined, so these read as 0; a fraction is
    // cut, 99.9 to 99.
    if (v.isNumber()) return std::isfinite(v.asNumber()) ? static_cast<std::int64_t>(v.asNumber()) : 0;
    if (!v.isString()) return 0;
    return std::strtoll(v.asString().c_str(), nullptr, 10);
}

std::uint32_t threshold(const LevelData& data, std::size_t index) {
    return index < data.scores.size() ? data.scores[index] : 0;
}

}  // namespace

Level::Level(std::uint32_t id) : id(id), levelData(std::make_shared<LevelData>()) {}

std::string_view Level::objectiveType() const {
    const LevelData& d = *levelData;
    std::string_view found;
    int count = 0;
    // The last objective noted stays in found, which is used only when it is the sole one: ice
    // with flames makes the count 2, so the answer is mixed.
    auto note = [&](bool present, std::string_view t) {
        if (!present) return;
        found = t;
        ++count;
    };
    note(d.drops.isObject(), TYPE_DROP);
    note(d.picks.isObject(), TYPE_PICK);
    note(d.ice() > 0, TYPE_CELLS);
    note(d.flames > 0, TYPE_FLAMES);
    note(d.bubbles > 0, TYPE_BUBBLES);
    if (count == 0) return TYPE_SCORE;
    return count == 1 ? found : TYPE_MIXED;
}

std::uint32_t Level::minScore() const { return threshold(*levelData, 0); }

std::uint32_t Level::maxScore() const { return threshold(*levelData, 2); }

std::uint32_t Level::getStarsByScore(double score) const {
    const auto& scores = levelData->scores;
    std::uint32_t stars = 1;
    // Stops at the first threshold missed. With scores 100, 200, 300, a score of 250 passes 200
    // but not 300 and gives 2 stars; 50 still gives 1, as the first threshold is not tested here.
    for (std::size_t i = 1; i < 3 && i < scores.size() && score >= scores[i]; ++i) ++stars;
    return stars;
}

std::string Level::title(const lib::Lang& lang) const {
    std::string key = "level.mission." + levelData->mission;
    if (lang.has(key)) return lang.t(key);
    return lang.t("general.level") + " " + std::to_string(id);
}

std::string Level::instructions(const lib::Lang& lang) const {
    const LevelData& d = *levelData;
    // Drop, pick and cells match no branch below, so their text gets no parameters.
    std::string t = type();
    rt::Value params;
    if (t == TYPE_FLAMES)
        params = rt::Value::object({{"flames", d.flames}, {"moves", d.moves}});
    else if (t == TYPE_BUBBLES)
        params = rt::Value::object({{"bubbles", d.bubbles}, {"moves", d.moves}});
    else if (t == TYPE_SCORE)
        params = rt::Value::object({{"score", minScore()}, {"moves", d.moves}});
    else if (t == TYPE_MIXED)
        params = rt::Value::object({{"moves", d.moves}});
    return lang.t("level.type." + t + ".instructions", params);
}

std::string Level::imageName() const {
    const std::string& mission = levelData->mission;
    // Without a "-", find returns npos and substr keeps the whole mission; "soup-2" gives "soup".
    return mission.substr(0, mission.find('-'));
}

std::vector<Level::RankingEntry> Level::getFriendRanking(const std::string& playerId,
                                                         const FriendLookup& getFriend) const {
    std::vector<RankingEntry> entries;
    if (!ranking.isObject()) return entries;
    // A snapshot: the lookup may touch the player's records, never this map.
    rt::Object scores = ranking.asObject();
    for (const auto& [key, value] : scores) {
        std::int64_t score = wholeNumber(value);
        // Values without leading digits end here too, and the friend lookup is not called for
        // them.
        if (score == 0) continue;
        entries.push_back({!playerId.empty() && key == playerId, getFriend ? getFriend(key) : nullptr, score, 0});
    }
    // Equal scores of two friends keep the order of the ranking object, which is why the sort must
    // be stable.
    std::stable_sort(entries.begin(), entries.end(), [](const RankingEntry& a, const RankingEntry& b) {
        if (a.score != b.score) return a.score > b.score;
        return !a.player && b.player;
    });
    for (std::size_t i = 0; i < entries.size(); ++i) entries[i].position = static_cast<std::uint32_t>(i + 1);
    return entries;
}

std::uint32_t Level::getCurrentRanking(const std::string& playerId, const FriendLookup& getFriend) const {
    std::vector<RankingEntry> entries = getFriendRanking(playerId, getFriend);
    auto mine = std::find_if(entries.begin(), entries.end(), [](const RankingEntry& e) { return e.player; });
    return static_cast<std::uint32_t>(mine - entries.begin());
}

std::shared_ptr<Friend> Level::saveScore(const std::string& playerId, double score,
                                         const FriendLookup& getFriend) {
    // Has to be taken before the score is stored, since the old place is gone afterwards.
    std::uint32_t before = getCurrentRanking(playerId, getFriend);
    if (!ranking.isObject()) ranking = rt::Value::object();
    ranking.set(playerId, score);
    std::vector<RankingEntry> entries = getFriendRanking(playerId, getFriend);
    auto mine = std::find_if(entries.begin(), entries.end(), [](const RankingEntry& e) { return e.player; });
    std::size_t after = static_cast<std::size_t>(mine - entries.begin());
    // With friends at 300 and 200, a player going from 100 to 250 moves from place 2 to 1, and the
    // entry just below is the friend at 200. A place kept or lost gives null.
    if (after < before && after + 1 < entries.size()) return entries[after + 1].friend_;
    return nullptr;
}

}  // namespace tesselgrove
