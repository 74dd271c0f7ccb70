// The player's lasting record: bucks, lives (one date), boosters, episodes and levels, friends,
// the server's login data, queued actions, the free-form save data and the offers that depend on
// the player. It holds data and answers questions; it never talks to the server, shows nothing,
// starts no timer and writes no file. Every time-dependent answer reads the loop's wall clock.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/ClassInfo.h"
#include "runtime/Signal.h"
#include "runtime/Value.h"

namespace tesselgrove {

class Booster;
class BoosterSet;
class Episode;
class Friend;
class Level;
class LevelSet;

class Player : public rt::Instance {
    RT_CLASS(Player, "tesselgrove.model")

    // What the record reads from the registry and the remote configuration.
    struct Settings {
        // The remote configuration tree (lifeRecoveryTime, episodes, facebook, boosterLevels,
        // clientLevels, eventMinLevel, eventCollect, premiumPackPopupInterval).
        rt::Value config = rt::Value::object();
        unsigned LIVES_MAX = 5;
        unsigned EPISODES_MAX_ID = 75;
        // Event type -> list of client types.
        rt::Value EVENT_CLIENTS = rt::Value::object({{"christmas", rt::Value::array({10})},
                                                     {"valentines", rt::Value::array({11})},
                                                     {"easter", rt::Value::array({12})},
                                                     {"halloween", rt::Value::array({13})}});
        // Event type -> country codes where it runs; a type without an entry runs everywhere.
        rt::Value EVENT_COUNTRIES = rt::Value::object();
        bool EVENT_COLLECTIBLES_ALLOWED = true;
        // The current language's text of a key; none gives the key itself.
        std::function<std::string(std::string_view key)> translate;
    };

    // The period used when the configured lifeRecoveryTime is missing or not positive.
    static constexpr double DEFAULT_LIFE_RECOVERY_TIME = 1800000;
    static constexpr double DAY = 86400000;
    static constexpr double EVENT_COLLECT_INTERVAL_DEFAULT = 30000;
    static constexpr std::uint32_t EVENT_LEVEL_ID_START = 10000;

    // The restaurant client cursor, shared by every record of the process; -1 until first use.
    static inline std::int32_t CLIENT_INDEX = -1;

    // A record whose booster set points back at it.
    static std::shared_ptr<Player> create();
    static std::shared_ptr<Player> create(Settings settings);
    Player();
    explicit Player(Settings settings);
    ~Player() override;

    Settings settings;

    rt::Signal<> signalLivesChanged;
    rt::Signal<> signalBucksChanged;
    rt::Signal<> signalStarsChanged;
    rt::Signal<> signalEventCollected;
    rt::Signal<> signalDailyChanged;

    std::uint32_t bucks = 0;
    double lifeRecoveryDate = 0;  // when all lives are back
    double livesInfiniteDate = 0;
    std::shared_ptr<BoosterSet> boosters;
    std::vector<std::shared_ptr<Episode>> episodes;       // index = episode id
    std::vector<std::shared_ptr<Episode>> episodesEvent;  // index i = id 10000 + i
    std::uint32_t episodeId = 0;
    std::uint32_t episodeEventId = 0;
    double dailyRewardDate = 0;
    std::vector<std::shared_ptr<Level>> levels;       // id n at index n - 1
    std::vector<std::shared_ptr<Level>> levelsEvent;  // id 10000 + i at index i
    rt::Value actions = rt::Value::array();           // {date, type} entries not yet sent
    rt::Value connectionData = rt::Value::null();     // the server's login data, kept whole
    rt::Value friends = rt::Value::null();            // friend id -> Friend
    std::uint32_t fails = 0;
    rt::Value boostersSuggested = rt::Value::object();  // booster type -> level id
    double freeLifeRequestDate = 0;                     // NaN until the login sets it
    rt::Value saveData = rt::Value::object({{"__inc", 0}});
    rt::Value saveDataRemote = rt::Value::object({{"__inc", 0}});
    rt::Value pack = rt::Value::null();  // the starter-pack offer: an item with id and packData
    double initDate = 0;
    rt::Value premiumPack = rt::Value::null();
    std::optional<std::string> source;

    // ---- Identity and connection
    std::string memberId() const;
    std::optional<std::string> facebookId() const;
    std::optional<std::string> appleSignInId() const;
    bool isFacebookConnected() const { return facebookId().has_value(); }
    bool isAppleSignInConnected() const { return appleSignInId().has_value(); }
    std::optional<std::string> connectionType() const;
    bool isPayer() const;
    std::string country() const;
    double registrationTime() const;

    // ---- Friends
    std::shared_ptr<Friend> getFriend(const std::string& id);
    std::vector<std::shared_ptr<Friend>> getFriends();
    std::vector<std::shared_ptr<Friend>> getFilterFriends(bool appUser = false,
                                                          const std::optional<std::string>& filter = {});
    bool hasFriends() const;
    std::vector<std::shared_ptr<Friend>> getFriendsAtEpisode(const Episode& episode);

    // ---- Episodes and levels
    std::shared_ptr<Level> getLevel(std::int64_t id) const;
    std::shared_ptr<Episode> getEpisode(std::int64_t id) const;
    std::shared_ptr<Episode> currentEpisode() const;
    std::shared_ptr<Episode> highestEpisode() const;
    bool isLastEpisode(const Episode& episode) const;
    std::shared_ptr<Level> highestLevel() const;
    std::shared_ptr<Level> getEpisodeHighestLevel(const std::shared_ptr<Episode>& episode) const;
    std::shared_ptr<Episode> getEpisodeFromLevel(const Level& level) const;
    std::vector<std::shared_ptr<Level>> getLevelsOfEpisode(const Episode& episode) const;
    double getEpisodeUnlockTime(const Episode& episode) const;
    std::optional<std::string> getRequirementsForEpisode(const Episode& episode) const;
    std::uint32_t getTotalStars() const;
    double getAverageStarsForEpisode(const Episode& episode) const;
    double getAverageStarsForLevelSet(const LevelSet& levelSet) const;

    // ---- Lives and timed dates
    std::uint32_t lives() const;
    bool hasLives() const { return lives() > 0 || livesInfinite(); }
    double lifeRecoveryTime() const;
    double nextLifeTime() const;
    bool livesInfinite() const { return livesInfiniteTime() > 0; }
    double livesInfiniteTime() const;
    void setLivesInfiniteTime(double time);
    double dailyRewardTime() const;
    void setDailyRewardTime(double time);
    // The configured milliseconds per life; a missing or non-positive setting gives the default.
    double lifePeriod() const;

    // ---- Save-data flags
    bool hasSeenCrossPromo(const std::string& id, double max = 1) const;
    void seenCrossPromo(const std::string& id);
    bool hasDoneTutorial(const std::string& id) const;
    void doneTutorial(const std::string& id);
    bool hasSharedEpisode(const std::string& id) const;
    void sharedEpisode(const std::string& id);
    double seenEventClientTime() const;
    void setSeenEventClientDate(double date);
    std::uint32_t unlockedEventClientIndex() const;
    void setUnlockedEventClientIndex(std::uint32_t index);
    bool canSeePopup(const std::string& id, double views) const;
    void seenPopup(const std::string& id);
    bool canShowPremiumPackPopup() const;
    void shownPremiumPackPopup();
    void resetPremiumPackPopup();
    void usedPack(const std::string& id);
    bool hasUsedPack(const std::string& id) const;
    void usedCode(const std::string& code);
    bool hasUsedCode(const std::string& code) const;

    // ---- Boosters
    bool isBoosterUnlocked(const Booster& booster) const;

    // ---- Restaurant clients
    std::vector<std::uint32_t> getClientTypes() const;
    std::uint32_t clientIndex() const;
    std::uint32_t checkNextClientType() const;
    std::uint32_t getNextClientType();

    // ---- Offers
    rt::Value hh() const;
    bool hhAvailable() const;
    double hhDuration() const;
    std::string hhType() const;
    bool isValidPack(const rt::Value& item) const;
    bool packAvailable() const;
    double packDuration() const;

    // ---- Events
    rt::Value event() const;
    bool eventAvailable() const;
    std::optional<std::string> eventType() const;
    bool eventCollect() const;
    bool eventCollectInProgress() const;
    bool getEventCollectSpawnReady(std::uint32_t episodeId);
    void hasSpawnedCollectibles(std::uint32_t episodeId, double count);
    void eventCollectAdd(double count);
    double eventCollectibles() const;
    double eventCollectiblesTotal() const;
    bool hasClaimedCollectiblesGift() const;
    void claimCollectiblesGift();
    void clearEvent();

    // The persisted list; the social access token of connectionData is left out.
    rt::Value toJSON() const;

    std::string toString() const override { return "[object Player]"; }

private:
    double now() const;
    rt::Value connection(std::string_view key) const;
    // A save-data entry as a number; missing or not numeric gives 0.
    double saveNumber(const std::string& key) const;
    bool saveFlag(const std::string& key) const { return saveData.get(key).truthy(); }
    void saveSet(const std::string& key, rt::Value value);
    // The running event's eventCollect entry, or undefined.
    rt::Value eventCollectEntry() const;
    std::string eventCollectId() const;
    std::uint32_t starsOf(const Level& level) const;

    // The JSON text of the last bad lifeRecoveryTime warned about.
    mutable std::optional<std::string> warnedLifePeriod_;
};

}  // namespace tesselgrove
