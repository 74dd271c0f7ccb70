#include "tesselgrove/model/Player.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "lib/log/Log.h"
#include "lib/utils/JSONUtils.h"
#include "lib/utils/MathUtils.h"
#include "runtime/Loop.h"

namespace tesselgrove {

namespace {

const std::shared_ptr<lib::Log>& log() {
    static const auto l = lib::Log::usingClass("tesselgrove.model::Player");
    return l;
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The fields of the persisted list, in order.
constexpr const char* kPersisted[] = {"bucks",   "lifeRecoveryDate", "boosters",          "episodeId", "actions",
                                      "connectionData", "fails",     "boostersSuggested", "saveData"};
// The key of connectionData that is never written in the clear.
constexpr std::string_view kAccessToken = "facebookAuth";

// A member of a plain record or of a registered instance; undefined otherwise.
rt::Value memberOf(const rt::Value& v, std::string_view key) {
    if (v.isObject()) return v.get(key);
    if (v.isInstance() && v.instance())
        if (const rt::ClassInfo* cls = v.instance()->classInfo())
            if (const rt::MemberInfo* m = cls->findMember(key); m && m->readable())
                return m->get(v.instance().get());
    return rt::Value();
}

bool hasMember(const rt::Value& v, std::string_view key) {
    if (v.isObject()) return v.has(key);
    return !memberOf(v, key).isUndefined();
}

// A number read the way a typed comparison reads it: NaN for what is not numeric.
double numberOf(const rt::Value& v) {
    return v.isNullish() ? kNaN : rt::toNumber(v);
}

std::optional<std::string> textOf(const rt::Value& v) {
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

std::shared_ptr<Player> Player::create(Settings settings) {
    return std::make_shared<Player>(std::move(settings));
}

Player::Player() : Player(Settings()) {}

Player::Player(Settings s) : settings(std::move(s)), freeLifeRequestDate(kNaN) {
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
    if (isAppleSignInConnected()) return "apple";
    if (isFacebookConnected()) return "fb";
    return std::nullopt;
}

bool Player::isPayer() const {
    rt::Value v = connection("isPayer");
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
    double p = numberOf(configured);
    if (p > 0 && std::isfinite(p)) return p;
    // Warn once per bad setting, not on every read of the lives.
    std::string text = configured.toJSON();
    if (warnedLifePeriod_ != text) {
        warnedLifePeriod_ = text;
        log()->warn("lifeRecoveryTime", configured, "is not a positive duration; using",
                    DEFAULT_LIFE_RECOVERY_TIME);
    }
    return DEFAULT_LIFE_RECOVERY_TIME;
}

double Player::lifeRecoveryTime() const {
    double t = now();
    return lifeRecoveryDate >= t ? lifeRecoveryDate - t : 0;
}

std::uint32_t Player::lives() const {
    if (livesInfinite()) return settings.LIVES_MAX;
    double missing = std::ceil(lifeRecoveryTime() / lifePeriod());
    double n = static_cast<double>(settings.LIVES_MAX) - missing;
    return n > 0 ? static_cast<std::uint32_t>(n) : 0;
}

double Player::nextLifeTime() const {
    double t = lifeRecoveryTime();
    return std::isfinite(t) ? std::fmod(t, lifePeriod()) : 0;
}

double Player::livesInfiniteTime() const {
    return std::max(0.0, livesInfiniteDate - now());
}

void Player::setLivesInfiniteTime(double time) {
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
    double n = numberOf(saveData.get(key));
    return std::isnan(n) ? 0 : n;
}

void Player::saveSet(const std::string& key, rt::Value value) {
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

// ---- Offers ---------------------------------------------------------------------------------

rt::Value Player::hh() const {
    rt::Value v = connection("hh");
    return v.isNullish() ? rt::Value::null() : v;
}

bool Player::hhAvailable() const {
    rt::Value h = hh();
    if (h.isNull()) return false;
    double end = numberOf(h.get("end"));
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
    if (hasMember(data, "minRegistrationTime") && !(registered >= numberOf(data.get("minRegistrationTime"))))
        return false;
    if (hasMember(data, "maxRegistrationTime") && !(registered < numberOf(data.get("maxRegistrationTime"))))
        return false;
    return true;
}

bool Player::packAvailable() const {
    if (pack.isNullish() || (pack.isInstance() && !pack.instance())) return false;
    rt::Value data = memberOf(pack, "packData");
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

void Player::clearEvent() {
    if (connectionData.isObject()) connectionData.asObject().erase("event");
}

// ---- Serialised form ------------------------------------------------------------------------

rt::Value Player::toJSON() const {
    rt::Value out = rt::Value::object();
    const rt::ClassInfo& cls = staticClassInfo();
    for (const char* name : kPersisted) {
        const rt::MemberInfo* m = cls.findMember(name);
        if (!m) continue;  // boosters until the booster set is declared
        out.set(name, lib::JSONUtils::toJSON(m->get(this)));
    }
    rt::Value data = out.get("connectionData");
    if (data.isObject()) data.asObject().erase(kAccessToken);
    return out;
}

// ---- Class description ----------------------------------------------------------------------

namespace {

// A map field read from a stored tree: a map is deep-copied, anything else leaves the field alone.
void setMap(rt::Value& field, const char* name, const rt::Value& v) {
    if (v.isObject()) {
        field = v.clone();
    } else {
        log()->warn("ignored a stored", name, "that is not a map");
    }
}

}  // namespace

RT_DEFINE_CLASS(Player, rt::Instance) {
    c.annotate("ToJSON", {{"attributes",
                           "bucks,lifeRecoveryDate,boosters,episodeId,actions,connectionData,fails,"
                           "boostersSuggested,saveData"}});
    RT_VARIABLE(bucks);
    RT_VARIABLE(lifeRecoveryDate);
    RT_VARIABLE(livesInfiniteDate);
    RT_VARIABLE(episodeId);
    RT_VARIABLE(episodeEventId);
    RT_VARIABLE(dailyRewardDate);
    c.custom(
        "actions", rt::MemberKind::Variable, rt::Access::ReadWrite, "Array",
        [](const Player& p) { return p.actions; },
        [](Player& p, const rt::Value& v) {
            if (v.isArray()) {
                p.actions = v.clone();
            } else {
                log()->warn("ignored stored actions that are not a list");
            }
        });
    c.custom(
        "connectionData", rt::MemberKind::Variable, rt::Access::ReadWrite, "Object",
        [](const Player& p) { return p.connectionData; },
        [](Player& p, const rt::Value& v) {
            if (v.isNullish())
                p.connectionData = rt::Value::null();
            else
                setMap(p.connectionData, "connectionData", v);
        });
    RT_VARIABLE(fails);
    c.custom(
        "boostersSuggested", rt::MemberKind::Variable, rt::Access::ReadWrite, "Object",
        [](const Player& p) { return p.boostersSuggested; },
        [](Player& p, const rt::Value& v) { setMap(p.boostersSuggested, "boostersSuggested", v); });
    RT_VARIABLE(freeLifeRequestDate);
    c.custom(
        "saveData", rt::MemberKind::Variable, rt::Access::ReadWrite, "Object",
        [](const Player& p) { return p.saveData; },
        [](Player& p, const rt::Value& v) { setMap(p.saveData, "saveData", v); });
    c.custom(
        "saveDataRemote", rt::MemberKind::Variable, rt::Access::ReadWrite, "Object",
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
    c.factory([] { return Player::create(); });
}

}  // namespace tesselgrove
