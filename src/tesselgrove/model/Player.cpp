/*
 * Answers questions about one player by combining three sources: the fields of the record, the
 * remote configuration in settings, and the login data in connectionData. Dates are stored as
 * absolute wall-clock milliseconds and turned into remaining time on each read, so nothing has to
 * tick. Progress questions walk the levels and episodes vectors, while one-off facts such as seen
 * popups or used codes live in saveData under prefixed string keys. Booster, client and event
 * answers build on the progress answers, so those vectors must be filled before they mean much.
 * The setters here change data without firing the signals, and toJSON together with the class
 * description at the end carries the record to and from storage.
 */
#include "tesselgrove/model/Player.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "lib/log/Log.h"
#include "lib/utils/JSONUtils.h"
#include "lib/utils/MathUtils.h"
#include "runtime/Loop.h"
#include "tesselgrove/model/Booster.h"
#include "tesselgrove/model/BoosterSet.h"
#include "tesselgrove/model/Episode.h"
#include "tesselgrove/model/Friend.h"
#include "tesselgrove/model/levels/Level.h"
#include "tesselgrove/model/levels/LevelSet.h"

namespace tesselgrove {

namespace {

// The function-local static builds the logger on first use, so it does not depend on the order in
// which globals are initialised.
const std::shared_ptr<lib::Log>& log() {
    static const auto l = lib::Log::usingClass("tesselgrove.model::Player");
    return l;
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The fields of the persisted list, in order.
constexpr const char* kPersisted[] = {"bucks",     "lifeRecoveryDate",  "boosters",
                                      "episodeId", "actions",           "connectionData",
                                      "fails",     "boostersSuggested", "saveData"};
// The key of connectionData that is never written in the clear.
constexpr std::string_view kAccessToken = "facebookAuth";

// A member of a plain record or of a registered instance; undefined otherwise.
rt::Value memberOf(const rt::Value& v, std::string_view key) {
    // Offers such as pack may arrive either as a plain map or as a registered object, so both
    // forms are read through this one lookup. A member that is absent or not readable gives
    // undefined instead of failing.
    if (v.isObject()) return v.get(key);
    if (v.isInstance() && v.instance())
        if (const rt::ClassInfo* cls = v.instance()->classInfo())
            if (const rt::MemberInfo* m = cls->findMember(key); m && m->readable())
                return m->get(v.instance().get());
    return rt::Value();
}

// The two forms differ here: in a plain map a key counts as present even if its value is null,
// while on an instance a member whose value is undefined counts as absent.
bool hasMember(const rt::Value& v, std::string_view key) {
    if (v.isObject()) return v.has(key);
    return !memberOf(v, key).isUndefined();
}

// A number read the way a typed comparison reads it: NaN for what is not numeric.
double numberOf(const rt::Value& v) {
    // The callers rely on NaN making every ordered comparison false, so a missing limit fails a
    // test such as end > 0 without a separate check. Null is caught first so that it cannot be
    // taken for a real number such as 0.
    return v.isNullish() ? kNaN : rt::toNumber(v);
}

std::optional<std::string> textOf(const rt::Value& v) {
    // Null and undefined become an empty optional, so a caller can tell a missing id from one
    // whose text is empty. Numbers are turned into text, which lets ids be compared whichever way
    // they were sent.
    if (v.isNullish()) return std::nullopt;
    return v.isString() ? v.asString() : v.toString();
}

bool nonEmptyText(const rt::Value& v) {
    return v.isString() && !v.asString().empty();
}

}  // namespace

std::shared_ptr<Player> Player::create() {
    return create(Settings());
}

// Use this instead of the constructor when booster locks matter: the hook needs a shared_ptr to
// the player, which does not exist while the constructor runs. The hook sits on the BoosterSet
// made here, so a different set assigned to boosters later does not receive it from this code.
std::shared_ptr<Player> Player::create(Settings settings) {
    auto player = std::make_shared<Player>(std::move(settings));
    // The player owns the set and the set owns the callback, so a strong pointer captured here
    // would form a cycle and neither would be freed. If the set outlives its player, the callback
    // reports boosters as unlocked.
    std::weak_ptr<Player> weak = player;
    player->boosters->playerIsBoosterUnlocked = [weak](const Booster& booster) {
        auto p = weak.lock();
        return !p || p->isBoosterUnlocked(booster);
    };
    return player;
}

Player::Player() : Player(Settings()) {}

Player::Player(Settings s)
    : settings(std::move(s)), boosters(std::make_shared<BoosterSet>()), freeLifeRequestDate(kNaN) {
    // initDate is the base for offers whose end is given as an offset, see hhAvailable. A new
    // record has to wait one full day for its first daily reward unless a stored date replaces
    // this one.
    initDate = now();
    dailyRewardDate = initDate + DAY;
}

Player::~Player() = default;

double Player::now() const {
    return rt::Loop::current().wallTime();
}

rt::Value Player::connection(std::string_view key) const {
    return connectionData.isObject() ? connectionData.get(key) : rt::Value();
}

// ---- Identity and connection ----------------------------------------------------------------

std::string Player::memberId() const {
    // A player without login data is member "0", so the membership test in packAvailable always
    // has a text to compare.
    rt::Value id = connection("memberId");
    return id.isNullish() ? "0" : *textOf(id);
}

std::optional<std::string> Player::facebookId() const {
    return textOf(connection("facebookId"));
}

std::optional<std::string> Player::appleSignInId() const {
    return textOf(connection("appleSignInId"));
}

std::optional<std::string> Player::connectionType() const {
    // Apple wins when both accounts are linked, so the order of these two tests decides the
    // answer.
    if (isAppleSignInConnected()) return "apple";
    if (isFacebookConnected()) return "fb";
    return std::nullopt;
}

bool Player::isPayer() const {
    rt::Value v = connection("isPayer");
    // Only a real boolean true counts; a 1 or the text "true" gives false.
    return v.isBool() && v.asBool();
}

std::string Player::country() const {
    rt::Value v = connection("country");
    return nonEmptyText(v) ? v.asString() : "US";
}

double Player::registrationTime() const {
    double t = numberOf(connection("registrationTime"));
    return std::isnan(t) ? 0 : t;
}

// ---- Lives and timed dates ------------------------------------------------------------------

double Player::lifePeriod() const {
    rt::Value configured = settings.config.get("lifeRecoveryTime");
    // A missing setting becomes NaN and fails p > 0 just as zero or a negative value does. The
    // result is therefore always finite and positive, which lives and nextLifeTime need because
    // they divide by it.
    double p = numberOf(configured);
    if (p > 0 && std::isfinite(p)) return p;
    // Warn once per bad setting, not on every read of the lives.
    std::string text = configured.toJSON();
    // The JSON text of the bad setting is remembered, so the same value stays quiet on later reads
    // while a different bad value is reported again.
    if (warnedLifePeriod_ != text) {
        warnedLifePeriod_ = text;
        log()->warn("lifeRecoveryTime", configured, "is not a positive duration; using",
                    DEFAULT_LIFE_RECOVERY_TIME);
    }
    return DEFAULT_LIFE_RECOVERY_TIME;
}

double Player::lifeRecoveryTime() const {
    double t = now();
    // A date in the past, or NaN, gives 0, which means that no life is missing.
    return lifeRecoveryDate >= t ? lifeRecoveryDate - t : 0;
}

// Lives are not stored as a count but derived from the date on which all of them are back. With 5
// lives at most, a period of 1800000 and 4500000 ms left, 2.5 periods round up to 3 missing lives,
// so 2 remain. A started period counts as a whole missing life, and a date very far ahead stops at
// 0.
std::uint32_t Player::lives() const {
    if (livesInfinite()) return settings.LIVES_MAX;
    double missing = std::ceil(lifeRecoveryTime() / lifePeriod());
    double n = static_cast<double>(settings.LIVES_MAX) - missing;
    return n > 0 ? static_cast<std::uint32_t>(n) : 0;
}

double Player::nextLifeTime() const {
    double t = lifeRecoveryTime();
    // The remainder is the time until the next single life: 4500000 ms left with a period of
    // 1800000 gives 900000. An infinite wait has no usable remainder and is reported as 0.
    return std::isfinite(t) ? std::fmod(t, lifePeriod()) : 0;
}

double Player::livesInfiniteTime() const {
    // The 0.0 must stay the first argument: std::max returns its first argument when the
    // comparison is false, so a NaN date gives 0 and not NaN.
    return std::max(0.0, livesInfiniteDate - now());
}

void Player::setLivesInfiniteTime(double time) {
    // Takes a length of time and stores the moment it ends, counted from now. Time still left from
    // an earlier grant is replaced, not added to.
    livesInfiniteDate = now() + time;
}

double Player::dailyRewardTime() const {
    return std::max(0.0, dailyRewardDate - now());
}

void Player::setDailyRewardTime(double time) {
    dailyRewardDate = now() + time;
}

// ---- Save-data flags ------------------------------------------------------------------------

double Player::saveNumber(const std::string& key) const {
    // Counters and dates in saveData start from 0 without being created first, so callers can add
    // to a key that was never written.
    double n = numberOf(saveData.get(key));
    return std::isnan(n) ? 0 : n;
}

void Player::saveSet(const std::string& key, rt::Value value) {
    // saveData is a public field and may hold something that is not a map, so a fresh one is put
    // in place before writing. It starts with the same __inc entry as the field's default.
    if (!saveData.isObject()) saveData = rt::Value::object({{"__inc", 0}});
    saveData.set(key, std::move(value));
}

bool Player::hasSeenCrossPromo(const std::string& id, double max) const {
    return saveNumber("cp-" + id) >= max;
}

void Player::seenCrossPromo(const std::string& id) {
    saveSet("cp-" + id, saveNumber("cp-" + id) + 1);
}

bool Player::hasDoneTutorial(const std::string& id) const {
    return saveFlag("t-" + id);
}

void Player::doneTutorial(const std::string& id) {
    saveSet("t-" + id, 1);
}

bool Player::hasSharedEpisode(const std::string& id) const {
    return saveFlag("fb-e-" + id);
}

void Player::sharedEpisode(const std::string& id) {
    saveSet("fb-e-" + id, 1);
}

double Player::seenEventClientTime() const {
    // Returns the time elapsed since the stored date, not a date. If none was stored the result is
    // the whole wall time, which reads as very long ago.
    return now() - saveNumber("evtchar-t");
}

void Player::setSeenEventClientDate(double date) {
    saveSet("evtchar-t", date);
}

std::uint32_t Player::unlockedEventClientIndex() const {
    return rt::toUint32(saveNumber("evtchar-i"));
}

void Player::setUnlockedEventClientIndex(std::uint32_t index) {
    saveSet("evtchar-i", index);
}

// A limit of -1 means no limit. The first view is allowed whatever the limit is, even 0; with a
// limit of 3 the popup is allowed at 0, 1 and 2 earlier views and refused from the third on.
bool Player::canSeePopup(const std::string& id, double views) const {
    if (views == -1) return true;
    double seen = saveNumber("pop-" + id);
    return seen == 0 || seen < views;
}

void Player::seenPopup(const std::string& id) {
    saveSet("pop-" + id, saveNumber("pop-" + id) + 1);
}

bool Player::canShowPremiumPackPopup() const {
    double interval = numberOf(settings.config.get("premiumPackPopupInterval"));
    // Without an interval, or with 0, the popup is not held back at all. Otherwise the time since
    // the last showing must exceed the interval, and resetPremiumPackPopup clears that date so the
    // wait counts from 0.
    if (std::isnan(interval) || interval == 0) return true;
    return now() - saveNumber("premPack") > interval;
}

void Player::shownPremiumPackPopup() {
    saveSet("premPack", now());
}

void Player::resetPremiumPackPopup() {
    saveSet("premPack", 0);
}

void Player::usedPack(const std::string& id) {
    log()->debug("usedPack", id);
    saveSet("pack-" + id, true);
}

bool Player::hasUsedPack(const std::string& id) const {
    return saveFlag("pack-" + id);
}

void Player::usedCode(const std::string& code) {
    log()->debug("usedCode", code);
    saveSet("code-" + code, true);
}

bool Player::hasUsedCode(const std::string& code) const {
    return saveFlag("code-" + code);
}

// ---- Friends --------------------------------------------------------------------------------

std::shared_ptr<Friend> Player::getFriend(const std::string& id) {
    // Converts entries lazily: a plain record becomes a Friend on first request and replaces the
    // map entry, so later calls return the same object. An unknown id is added with an empty name,
    // which means that asking for a friend can make hasFriends true.
    if (!friends.isObject()) friends = rt::Value::object();
    // This must be a reference, because the Friend built below is stored by assigning through it.
    rt::Value& entry = friends[id];
    auto f = entry.as<Friend>();
    if (!f) {
        // A friend not known yet, or an entry that is not a friend record yet.
        rt::Value data = entry.isObject() ? entry.clone() : rt::Value::object({{"name", ""}});
        if (!data.has("uid")) data.set("uid", id);
        f = std::make_shared<Friend>(data);
        entry = rt::Value(f);
    }
    // The player's own entry takes the translated label in place of a name. It is set again on
    // each lookup, so it follows a change of language; with no linked account the comparison is
    // false.
    if (facebookId() == id) {
        f->name = settings.translate ? settings.translate("general.me") : std::string("general.me");
    }
    return f;
}

std::vector<std::shared_ptr<Friend>> Player::getFriends() {
    std::vector<std::shared_ptr<Friend>> out;
    if (!friends.isObject()) return out;
    // Each id is already a key of the map, so getFriend converts entries here but adds none.
    for (const std::string& id : friends.asObject().keys()) out.push_back(getFriend(id));
    return out;
}

std::vector<std::shared_ptr<Friend>> Player::getFilterFriends(bool appUser,
                                                              const std::optional<std::string>& filter) {
    auto lower = [](std::string s) {
        // The unsigned char parameter matters: passing a negative char to std::tolower is
        // undefined, and the bytes of non-ASCII names can be negative.
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
        return s;
    };
    std::optional<std::string> needle = filter ? std::optional(lower(*filter)) : std::nullopt;
    std::vector<std::shared_ptr<Friend>> out;
    for (auto& f : getFriends()) {
        if (appUser && !f->isAppUser) continue;
        // Matches any part of the name without regard to case. An empty filter is found in every
        // name, so it keeps everyone, just as no filter does.
        if (needle && lower(f->name).find(*needle) == std::string::npos) continue;
        out.push_back(f);
    }
    return out;
}

bool Player::hasFriends() const {
    return friends.isObject() && !friends.asObject().empty();
}

std::vector<std::shared_ptr<Friend>> Player::getFriendsAtEpisode(const Episode& episode) {
    std::vector<std::shared_ptr<Friend>> out;
    for (auto& f : getFriends())
        if (f->isAppUser && f->level >= episode.minLevel && f->level < episode.maxLevel) out.push_back(f);
    return out;
}

// ---- Episodes and levels --------------------------------------------------------------------

std::shared_ptr<Level> Player::getLevel(std::int64_t id) const {
    // Main level ids start at 1 and sit one place lower in the vector, while event ids start at
    // EVENT_LEVEL_ID_START and map to index 0. Id 7 gives levels[6] and id 10003 gives
    // levelsEvent[3]. An id that fits neither list gives null.
    if (id < 1) return nullptr;
    const auto eventIndex = id - static_cast<std::int64_t>(EVENT_LEVEL_ID_START);
    if (eventIndex >= 0 && eventIndex < static_cast<std::int64_t>(levelsEvent.size()))
        return levelsEvent[eventIndex];
    if (id <= static_cast<std::int64_t>(levels.size())) return levels[id - 1];
    return nullptr;
}

std::shared_ptr<Episode> Player::getEpisode(std::int64_t id) const {
    // Unlike main levels, main episodes count from 0, so the id is the index itself and 0 is
    // valid.
    const auto eventIndex = id - static_cast<std::int64_t>(EVENT_LEVEL_ID_START);
    if (eventIndex >= 0 && eventIndex < static_cast<std::int64_t>(episodesEvent.size()))
        return episodesEvent[eventIndex];
    if (id >= 0 && id < static_cast<std::int64_t>(episodes.size())) return episodes[id];
    return nullptr;
}

std::shared_ptr<Episode> Player::currentEpisode() const {
    // The smallest of the player's episode, the built-in maximum and the configured maximum wins:
    // 80 with limits of 75 and 40 gives episode 40. A missing configured limit is ignored, and the
    // result is null if that episode has not been loaded.
    double index = std::min<double>(episodeId, settings.EPISODES_MAX_ID);
    double configured = numberOf(settings.config.get("episodes").get("maxEpisodeId"));
    if (!std::isnan(configured)) index = std::min(index, configured);
    if (index < 0 || index >= static_cast<double>(episodes.size())) return nullptr;
    return episodes[static_cast<std::size_t>(index)];
}

std::shared_ptr<Episode> Player::highestEpisode() const {
    for (std::size_t i = 0; i < episodes.size(); ++i) {
        bool nextOwned = i + 1 < episodes.size() && episodes[i + 1]->isOwned();
        if (episodes[i]->isOwned() && !nextOwned) return episodes[i];
    }
    return episodes.empty() ? nullptr : episodes.back();
}

bool Player::isLastEpisode(const Episode& episode) const {
    // The empty check comes first because size() - 1 is unsigned and would wrap to a huge number.
    return !episodes.empty() && episode.id == episodes.size() - 1;
}

std::shared_ptr<Level> Player::highestLevel() const {
    if (levels.empty()) return nullptr;
    // Finds the end of the unbroken run of completed levels. With levels 1 to 3 complete and 4
    // not, the answer is 3, even if a later level is complete. If level 1 is still open it is
    // returned itself, so the result is not proof of a completed level.
    if (!levels.front()->isComplete()) return levels.front();
    for (std::size_t i = 1; i < levels.size(); ++i)
        if (!levels[i]->isComplete()) return levels[i - 1];
    return levels.back();
}

// In contrast to highestLevel, this gives the level to play next. In an episode with minLevel 10
// and maxLevel 20, completing 10 to 12 gives 13; completing all of them gives 20, which is capped
// to 19 because maxLevel is exclusive.
std::shared_ptr<Level> Player::getEpisodeHighestLevel(const std::shared_ptr<Episode>& episode) const {
    if (!episode) return nullptr;
    // The choice of level set is stored on the episode, so this const method does change the
    // object passed in when no set was chosen yet.
    if (!episode->levelSet) episode->levelSet = episode->mainLevelSet();
    double candidate = episode->minLevel;
    for (std::uint32_t id : episode->levelSet->levelIds) {
        auto level = getLevel(id);
        if (!level) continue;
        if (!level->isComplete()) break;
        candidate = static_cast<double>(id) + 1;
    }
    candidate = std::min(candidate, static_cast<double>(episode->maxLevel) - 1);
    return getLevel(static_cast<std::int64_t>(candidate));
}

std::shared_ptr<Episode> Player::getEpisodeFromLevel(const Level& level) const {
    auto holds = [&](const std::shared_ptr<Episode>& e) {
        return e && level.id >= e->minLevel && level.id < e->maxLevel;
    };
    // Main episodes are searched before event episodes, and minLevel is inclusive while maxLevel
    // is exclusive, so a level on the border belongs to the later episode.
    for (const auto& list : {&episodes, &episodesEvent}) {
        auto it = std::find_if(list->begin(), list->end(), holds);
        if (it != list->end()) return *it;
    }
    return nullptr;
}

std::vector<std::shared_ptr<Level>> Player::getLevelsOfEpisode(const Episode& episode) const {
    std::vector<std::shared_ptr<Level>> out;
    // The range is cut to the levels that are loaded: with ids 8 to 11 wanted and 10 levels
    // present, 8, 9 and 10 are returned. The start is raised to at least 1 because id 0 has no
    // slot.
    const std::uint64_t last = std::min<std::uint64_t>(levels.size(), std::uint64_t(episode.maxLevel) - 1);
    for (std::uint64_t id = std::max<std::uint32_t>(episode.minLevel, 1); id <= last; ++id)
        out.push_back(levels[id - 1]);
    return out;
}

double Player::getEpisodeUnlockTime(const Episode& episode) const {
    return std::max(0.0, episode.unlockDate - now());
}

std::optional<std::string> Player::getRequirementsForEpisode(const Episode& episode) const {
    rt::Value requirements = settings.config.get("episodes").get("requirements");
    rt::Value all = requirements.get("*");
    // A text under "*" overrides the entries of the single episodes and also skips the friend
    // check below.
    if (nonEmptyText(all)) return all.asString();
    std::optional<std::string> own = textOf(requirements.get(std::to_string(episode.id)));
    if (own == "invite") {
        double friendCount = friends.isObject() ? static_cast<double>(friends.size()) : 0;
        // The invite requirement is dropped for a player with fewer friends than the configured
        // minimum. If no minimum is configured the comparison with NaN is false and the
        // requirement stays.
        if (friendCount < numberOf(settings.config.get("facebook").get("freeEpisodeMinFriends")))
            return std::nullopt;
    }
    return own;
}

std::uint32_t Player::starsOf(const Level& level) const {
    return level.getStarsByScore(level.highestScore);
}

std::uint32_t Player::getTotalStars() const {
    std::uint32_t total = 0;
    for (const auto& level : levels) {
        // Counting ends at the first incomplete level, so stars earned beyond a gap are left out.
        if (!level->isComplete()) break;
        total += starsOf(*level);
    }
    return total;
}

double Player::getAverageStarsForEpisode(const Episode& episode) const {
    if (!episode.isComplete()) return 0;
    const std::uint64_t end = std::min<std::uint64_t>(episode.maxLevel, levels.size() + 1);
    double sum = 0, count = 0;
    for (std::uint64_t id = std::max<std::uint32_t>(episode.minLevel, 1); id < end; ++id, ++count)
        sum += starsOf(*levels[id - 1]);
    return count > 0 ? sum / count : 0;
}

double Player::getAverageStarsForLevelSet(const LevelSet& levelSet) const {
    double sum = 0, count = 0;
    for (std::uint32_t id : levelSet.levelIds) {
        // Ids outside the main list are skipped in both the sum and the count, so they do not pull
        // the average down.
        if (id < 1 || id > levels.size()) continue;
        sum += starsOf(*levels[id - 1]);
        ++count;
    }
    return count > 0 ? sum / count : 0;
}

// ---- Boosters -------------------------------------------------------------------------------

bool Player::isBoosterUnlocked(const Booster& booster) const {
    double unlockLevel =
        booster.type ? numberOf(settings.config.get("boosterLevels").get(*booster.type)) : kNaN;
    // A booster with no type, no configured level or level 0 is free from the start. A level
    // beyond the loaded list keeps it locked, since its completion cannot be checked; otherwise
    // level 12 is looked up at index 11 and must be complete.
    if (std::isnan(unlockLevel) || unlockLevel == 0) return true;
    if (unlockLevel < 1 || unlockLevel > static_cast<double>(levels.size())) return false;
    return levels[static_cast<std::size_t>(unlockLevel) - 1]->isComplete();
}

// ---- Restaurant clients ---------------------------------------------------------------------

std::vector<std::uint32_t> Player::getClientTypes() const {
    std::vector<std::uint32_t> types;
    rt::Value groups = settings.config.get("clientLevels");
    if (groups.isArray()) {
        for (const rt::Value& pair : groups.asArray()) {
            // Each group is a pair of an unlock level and a list of types; a malformed pair is
            // skipped and the remaining groups still count.
            if (!pair.isArray() || pair.size() < 2 || !pair[1].isArray()) continue;
            double unlockLevel = numberOf(pair[0]);
            bool joins = unlockLevel == 0;
            if (!joins && !levels.empty() && !std::isnan(unlockLevel)) {
                // The level two before the group's level, within the main levels.
                double id = std::clamp(unlockLevel - 2, 1.0, static_cast<double>(levels.size()));
                joins = levels[static_cast<std::size_t>(id) - 1]->isComplete();
            }
            if (!joins) continue;
            for (const rt::Value& type : pair[1].asArray()) types.push_back(rt::toUint32(rt::toNumber(type)));
        }
    }
    std::optional<std::string> event = eventType();
    rt::Value eventClients = event ? settings.EVENT_CLIENTS.get(*event) : rt::Value();
    if (eventClients.isArray() && eventClients.size() > 0) {
        const rt::Array& extra = eventClients.asArray();
        std::size_t next = 0;
        // Puts one event client in front of every three regular ones. Five types a b c d e with
        // event client x become x a b c x d e. Each insertion lengthens the list by one while the
        // index moves by four, so the loop ends; several event clients take turns through the
        // modulo.
        for (std::size_t i = 0; i < types.size(); i += 4)
            types.insert(types.begin() + i, rt::toUint32(rt::toNumber(extra[next++ % extra.size()])));
    }
    return types;
}

std::uint32_t Player::clientIndex() const {
    const auto count = static_cast<std::int32_t>(getClientTypes().size());
    if (count == 0) return 0;
    // The first use starts at a random place. The cursor is static and shared, so even this const
    // method changes state that other records see.
    if (CLIENT_INDEX == -1) CLIENT_INDEX = lib::MathUtils::randomInt(0, count - 1);
    // The list can shrink or grow between calls, so the cursor is wrapped on each read: 7 with
    // five types becomes 2. Adding count before the second modulo keeps the result from being
    // negative.
    CLIENT_INDEX = ((CLIENT_INDEX % count) + count) % count;
    return static_cast<std::uint32_t>(CLIENT_INDEX);
}

std::uint32_t Player::checkNextClientType() const {
    std::vector<std::uint32_t> types = getClientTypes();
    return types.empty() ? 0 : types[clientIndex()];
}

std::uint32_t Player::getNextClientType() {
    std::uint32_t type = checkNextClientType();
    // The cursor may step past the end here, because clientIndex wraps it on the next read.
    // checkNextClientType leaves it in place and so can be used to look ahead.
    ++CLIENT_INDEX;
    return type;
}

// ---- Offers ---------------------------------------------------------------------------------

rt::Value Player::hh() const {
    rt::Value v = connection("hh");
    return v.isNullish() ? rt::Value::null() : v;
}

bool Player::hhAvailable() const {
    rt::Value h = hh();
    if (h.isNull()) return false;
    double end = numberOf(h.get("end"));
    // The offer must already have begun, and its end is an offset from initDate: 600000 keeps it
    // open until ten minutes after that moment. A missing start or end is NaN and closes it.
    return numberOf(h.get("start")) <= 0 && end > 0 && initDate + end > now();
}

double Player::hhDuration() const {
    double end = numberOf(hh().get("end"));
    return std::isnan(end) ? 0 : end;
}

std::string Player::hhType() const {
    rt::Value type = hh().get("type");
    return nonEmptyText(type) ? type.asString() : "gift";
}

bool Player::isValidPack(const rt::Value& item) const {
    rt::Value data = memberOf(item, "packData");
    double registered = registrationTime();
    // The comparison is negated so that a limit which is present but not numeric rejects the pack.
    // The minimum is inclusive and the maximum below is exclusive.
    if (hasMember(data, "minRegistrationTime") && !(registered >= numberOf(data.get("minRegistrationTime"))))
        return false;
    if (hasMember(data, "maxRegistrationTime") && !(registered < numberOf(data.get("maxRegistrationTime"))))
        return false;
    return true;
}

bool Player::packAvailable() const {
    if (pack.isNullish() || (pack.isInstance() && !pack.instance())) return false;
    rt::Value data = memberOf(pack, "packData");
    // A pack with a code is judged by the code alone; its id is looked at only when there is no
    // code. Both are recorded under different prefixes, so usedPack does not use up a pack that
    // carries a code.
    if (hasMember(data, "code")) {
        if (hasUsedCode(memberOf(data, "code").toString())) return false;
    } else if (hasUsedPack(memberOf(pack, "id").toString())) {
        return false;
    }
    if (hasMember(data, "members")) {
        rt::Value members = memberOf(data, "members");
        if (!members.isArray()) return false;
        std::string me = memberId();
        const rt::Array& list = members.asArray();
        // A members list limits the pack to the players named in it. Ids are compared as text, so
        // the number 42 matches member "42"; an empty list matches nobody.
        return std::any_of(list.begin(), list.end(), [&](const rt::Value& m) { return textOf(m) == me; });
    }
    return true;
}

double Player::packDuration() const {
    if (!packAvailable()) return 0;
    double max = numberOf(memberOf(memberOf(pack, "packData"), "maxRegistrationTime"));
    return max > 0 ? max - registrationTime() : 0;
}

// ---- Events ---------------------------------------------------------------------------------

rt::Value Player::event() const {
    rt::Value v = connection("event");
    return v.isNullish() ? rt::Value::null() : v;
}

bool Player::eventAvailable() const {
    rt::Value e = event();
    if (e.isNull()) return false;
    auto highest = highestLevel();
    // Progress gates the event: the highest level's id must reach eventMinLevel. If that setting
    // is missing the comparison with NaN fails and no event is available.
    if (!highest || !(highest->id >= numberOf(settings.config.get("eventMinLevel")))) return false;
    if (!(numberOf(e.get("start")) <= 0 && numberOf(e.get("end")) > 0)) return false;
    rt::Value type = e.get("type");
    rt::Value countries = type.isString() ? settings.EVENT_COUNTRIES.get(type.asString()) : rt::Value();
    // An event type without a country entry runs everywhere, but an entry that is not a list
    // blocks it everywhere.
    if (countries.isNullish()) return true;
    if (!countries.isArray()) return false;
    std::string mine = country();
    const rt::Array& list = countries.asArray();
    return std::any_of(list.begin(), list.end(), [&](const rt::Value& c) { return textOf(c) == mine; });
}

std::optional<std::string> Player::eventType() const {
    if (!eventAvailable()) return std::nullopt;
    rt::Value type = event().get("type");
    return nonEmptyText(type) ? std::optional(type.asString()) : std::nullopt;
}

rt::Value Player::eventCollectEntry() const {
    if (!settings.EVENT_COLLECTIBLES_ALLOWED) return rt::Value();
    std::optional<std::string> type = eventType();
    if (!type) return rt::Value();
    rt::Value entry = settings.config.get("eventCollect").get(*type);
    // Null is turned into undefined because eventCollect tests for undefined alone.
    return entry.isNullish() ? rt::Value() : entry;
}

std::string Player::eventCollectId() const {
    return eventCollectEntry().get("id").toString();
}

bool Player::eventCollect() const {
    return !eventCollectEntry().isUndefined();
}

bool Player::eventCollectInProgress() const {
    return eventCollect() && eventCollectibles() < eventCollectiblesTotal();
}

// Not const, because it may reset the daily counter. A caller that spawns must then call
// hasSpawnedCollectibles: that stores the time and day tested here, and without it the interval
// would not start and the stored day would not advance.
bool Player::getEventCollectSpawnReady(std::uint32_t episodeId) {
    if (!eventCollectInProgress()) return false;
    rt::Value entry = eventCollectEntry();
    const std::string id = eventCollectId();
    const double t = now();
    double interval = numberOf(entry.get("interval"));
    if (std::isnan(interval) || interval == 0) interval = EVENT_COLLECT_INTERVAL_DEFAULT;
    // The interval is kept per episode, whereas the day and the counters below are shared by all
    // episodes of the event.
    if (!(t - saveNumber("evcol-ep-" + id + "-" + std::to_string(episodeId)) >= interval)) return false;
    const double today = std::floor(t / DAY);
    rt::Value stored = saveData.get("evcol-d-" + id);
    // Before the first spawn no day is stored; it is taken as today, so the daily limit applies
    // without a reset.
    const double lastDay = stored.isNullish() ? today : numberOf(stored);
    if (lastDay < today) {
        saveSet("evcol-nbd-" + id, 0);
        return true;
    }
    // Collecting stops spawns for the day once the daily counter reaches maxDay; with no maxDay
    // the comparison is false and nothing spawns on this path.
    return saveNumber("evcol-nbd-" + id) < numberOf(entry.get("maxDay"));
}

// Records a spawn and answers nothing. The number spawned is not used, since the limits count what
// is collected through eventCollectAdd.
void Player::hasSpawnedCollectibles(std::uint32_t episodeId, double /*count*/) {
    const std::string id = eventCollectId();
    const double t = now();
    saveSet("evcol-ep-" + id + "-" + std::to_string(episodeId), t);
    saveSet("evcol-d-" + id, std::floor(t / DAY));
}

void Player::eventCollectAdd(double count) {
    if (!eventCollect()) return;
    const std::string id = eventCollectId();
    // Two counters grow together: this one runs for the whole event and is compared with its
    // total, the next one is set back to 0 on a new day and is compared with maxDay.
    saveSet("evcol-nb-" + id, saveNumber("evcol-nb-" + id) + count);
    saveSet("evcol-nbd-" + id, saveNumber("evcol-nbd-" + id) + count);
}

double Player::eventCollectibles() const {
    return eventCollect() ? saveNumber("evcol-nb-" + eventCollectId()) : 0;
}

double Player::eventCollectiblesTotal() const {
    if (!eventCollect()) return 0;
    double total = numberOf(eventCollectEntry().get("total"));
    return std::isnan(total) ? 0 : total;
}

bool Player::hasClaimedCollectiblesGift() const {
    return saveFlag("evcol-gift-" + eventCollectId());
}

void Player::claimCollectiblesGift() {
    saveSet("evcol-gift-" + eventCollectId(), true);
}

void Player::clearEvent() {
    if (connectionData.isObject()) connectionData.asObject().erase("event");
}

// ---- Serialised form ------------------------------------------------------------------------

rt::Value Player::toJSON() const {
    rt::Value out = rt::Value::object();
    const rt::ClassInfo& cls = staticClassInfo();
    for (const char* name : kPersisted) {
        const rt::MemberInfo* m = cls.findMember(name);
        // The values are read through the class description, and the lookup result is used without
        // a check, so each name in kPersisted must stay registered in the class definition below.
        out.set(name, lib::JSONUtils::toJSON(m->get(this)));
    }
    rt::Value data = out.get("connectionData");
    // The login token is removed by key after the conversion; when there is no login data the
    // value is null and there is nothing to remove.
    if (data.isObject()) data.asObject().erase(kAccessToken);
    return out;
}

// ---- Class description ----------------------------------------------------------------------

namespace {

// A map field read from a stored tree: a map is deep-copied, anything else leaves the field alone.
void setMap(rt::Value& field, const char* name, const rt::Value& v) {
    if (v.isObject()) {
        // The copy keeps later writes to the field, such as those of saveSet, from reaching the
        // tree it was loaded from.
        field = v.clone();
    } else {
        log()->warn("ignored a stored", name, "that is not a map");
    }
}

}  // namespace

RT_DEFINE_CLASS(Player, rt::Instance) {
    // This list holds the same names as kPersisted and has to be changed along with it. Members
    // registered below but not named here, such as livesInfiniteDate, can be read and set by name
    // but are not in the output of toJSON.
    c.annotate("ToJSON", {{"attributes",
                           "bucks,lifeRecoveryDate,boosters,episodeId,actions,connectionData,fails,"
                           "boostersSuggested,saveData"}});
    RT_VARIABLE(bucks);
    RT_VARIABLE(lifeRecoveryDate);
    RT_VARIABLE(livesInfiniteDate);
    RT_VARIABLE(boosters);
    RT_VARIABLE(episodeId);
    RT_VARIABLE(episodeEventId);
    RT_VARIABLE(dailyRewardDate);
    // The lists and maps are untyped, so that a stored value of the wrong kind reaches their setter,
    // which keeps the field, instead of failing the load or arriving as an empty map.
    c.custom(
        "actions", rt::MemberKind::Variable, rt::Access::ReadWrite, "",
        [](const Player& p) { return p.actions; },
        [](Player& p, const rt::Value& v) {
            if (v.isArray()) {
                p.actions = v.clone();
            } else {
                log()->warn("ignored stored actions that are not a list");
            }
        });
    c.custom(
        "connectionData", rt::MemberKind::Variable, rt::Access::ReadWrite, "",
        [](const Player& p) { return p.connectionData; },
        [](Player& p, const rt::Value& v) {
            // Null is a valid state here, meaning no login data, so it clears the field. For the
            // other maps null is a wrong kind of value and leaves the field as it was.
            if (v.isNullish())
                p.connectionData = rt::Value::null();
            else
                setMap(p.connectionData, "connectionData", v);
        });
    RT_VARIABLE(fails);
    c.custom(
        "boostersSuggested", rt::MemberKind::Variable, rt::Access::ReadWrite, "",
        [](const Player& p) { return p.boostersSuggested; },
        [](Player& p, const rt::Value& v) { setMap(p.boostersSuggested, "boostersSuggested", v); });
    RT_VARIABLE(freeLifeRequestDate);
    c.custom(
        "saveData", rt::MemberKind::Variable, rt::Access::ReadWrite, "",
        [](const Player& p) { return p.saveData; },
        [](Player& p, const rt::Value& v) { setMap(p.saveData, "saveData", v); });
    c.custom(
        "saveDataRemote", rt::MemberKind::Variable, rt::Access::ReadWrite, "",
        [](const Player& p) { return p.saveDataRemote; },
        [](Player& p, const rt::Value& v) { setMap(p.saveDataRemote, "saveDataRemote", v); });
    RT_VARIABLE(initDate);
    RT_VARIABLE(premiumPack, "Object");
    RT_VARIABLE(source);
    c.accessor("livesInfiniteTime", &Player::livesInfiniteTime, &Player::setLivesInfiniteTime);
    c.accessor("dailyRewardTime", &Player::dailyRewardTime, &Player::setDailyRewardTime);
    c.accessor("unlockedEventClientIndex", &Player::unlockedEventClientIndex,
               &Player::setUnlockedEventClientIndex);
    c.writeonly("seenEventClientDate", &Player::setSeenEventClientDate);
    c.method("toJSON", [](Player& p, const rt::Args&) { return p.toJSON(); });
    // Instances made through the class description go through create, so they too get the booster
    // hook that the bare constructor does not set.
    c.factory([] { return Player::create(); });
}

}  // namespace tesselgrove
