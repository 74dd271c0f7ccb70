// The player's record of one level (id, best score, friends' scores) with its definition from
// the level files, and what the screens show about it: objective type, stars, title,
// instructions and recipe image.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/ClassInfo.h"
#include "runtime/Value.h"

namespace lib {
class Lang;
}

namespace tesselgrove {

class Friend;
class LevelData;

class Level : public rt::Instance {
    RT_CLASS(Level, "tesselgrove.model.levels")

    static constexpr std::string_view TYPE_SCORE = "score";
    static constexpr std::string_view TYPE_DROP = "drop";
    static constexpr std::string_view TYPE_PICK = "pick";
    static constexpr std::string_view TYPE_CELLS = "cells";
    static constexpr std::string_view TYPE_FLAMES = "flames";
    static constexpr std::string_view TYPE_BUBBLES = "bubbles";
    static constexpr std::string_view TYPE_MIXED = "mixed";

    // The player record's getFriend: the friend of a social-network id, made when missing.
    using FriendLookup = std::function<std::shared_ptr<Friend>(const std::string& id)>;

    // One line of the friends' ranking.
    struct RankingEntry {
        bool player = false;  // the entry is the player's own
        std::shared_ptr<Friend> friend_;
        std::int64_t score = 0;
        std::uint32_t position = 0;  // from 1
    };

    explicit Level(std::uint32_t id = 0);
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

    std::uint32_t id = 0;
    // Best score of a won attempt; 0: never won.
    std::uint32_t highestScore = 0;
    // Friends' best scores: social-network user id -> score; null until loaded.
    rt::Value ranking = rt::Value::null();
    // Wall-clock time (ms) when the ranking was loaded; NaN until then.
    double rankingDate = std::numeric_limits<double>::quiet_NaN();
    std::shared_ptr<LevelData> levelData;
    bool levelDataComplete = false;

    // The objective type: "score" without objectives, the objective's type with one, "mixed" with more.
    std::string type() const { return std::string(objectiveType()); }
    // The same as one of the TYPE_ constants, without a copy.
    std::string_view objectiveType() const;
    bool isScoreObjective() const { return objectiveType() == TYPE_SCORE; }
    // The first threshold (first star, and the score that wins a score level); 0 when missing.
    std::uint32_t minScore() const;
    // The third threshold; 0 when missing.
    std::uint32_t maxScore() const;
    // 1 star, 2 from the second threshold, 3 from the third when the second is reached too.
    std::uint32_t getStarsByScore(double score) const;
    bool isComplete() const { return highestScore > 0; }

    // "level.mission.<mission>" when the language has it, else "general.level" and the id.
    std::string title(const lib::Lang& lang) const;
    // "level.type.<type>.instructions" with the parameters of the type.
    std::string instructions(const lib::Lang& lang) const;
    // The mission up to its first "-"; the recipe image is "recipes/" + this name.
    std::string imageName() const;

    // Records the player's score in the ranking; returns the friend the player has just passed,
    // or null.
    std::shared_ptr<Friend> saveScore(const std::string& playerId, double score, const FriendLookup& getFriend);
    // The player's place in getFriendRanking, from 0; the number of entries when absent.
    std::uint32_t getCurrentRanking(const std::string& playerId, const FriendLookup& getFriend) const;
    // The non-zero scores of the ranking, highest first; a friend with the player's score stays
    // before the player.
    std::vector<RankingEntry> getFriendRanking(const std::string& playerId, const FriendLookup& getFriend) const;
};

}  // namespace tesselgrove
