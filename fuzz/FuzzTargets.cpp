/*
 * Runs one fuzzer input through a parser, a file store or the handling of a network reply, then
 * uses the result as a caller would. Rejected input returns 0 early, and a broken property, such
 * as a round trip that changes a value, traps so that the fuzzer records the input. Many targets
 * share one Scene, with a virtual loop and a private storage root. The network targets also share
 * the services and a loopback server: its body is set first, then the calls start, and pump moves
 * the loop until they finish. This shared state outlives an input, so targets clear or rebuild
 * what they depend on.
 */
#include "FuzzTargets.h"

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include <unistd.h>

#include "lib/loading/BitmapFontUtils.h"
#include "lib/loading/XmlDocument.h"
#include "lib/localization/Lang.h"
#include "lib/log/Log.h"
#include "lib/multiplatform/ExternalAPI.h"
#include "lib/multiplatform/device/DeviceAPI.h"
#include "lib/multiplatform/facebook/FacebookAPI.h"
#include "lib/multiplatform/payment/Payment.h"
#include "lib/multiplatform/payment/PaymentAPIMobile.h"
#include "lib/multiplatform/payment/StoreSignature.h"
#include "lib/utils/LocalData.h"
#include "lib/utils/TimeUtils.h"
#include "runtime/JSON.h"
#include "runtime/Loop.h"
#include "runtime/Value.h"
#include "runtime/amf/Amf3Reader.h"
#include "runtime/amf/Amf3Writer.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/Texture.h"
#include "runtime/display/TextureAtlas.h"
#include "runtime/fs/Files.h"
#include "runtime/fs/KeyValueStore.h"
#include "runtime/net/CurlMulti.h"
#include "runtime/skeleton/Armature.h"
#include "runtime/skeleton/ArmatureFactory.h"
#include "runtime/skeleton/SkeletonData.h"
#include "runtime/text/BitmapFont.h"
#include "tesselgrove/model/BoosterSet.h"
#include "tesselgrove/model/LevelFiles.h"
#include "tesselgrove/model/games/Game.h"
#include "tesselgrove/model/levels/Level.h"
#include "tesselgrove/model/levels/LevelData.h"

namespace fuzz {

namespace {

namespace fs = std::filesystem;

// What code does next with a decoded value: copies, compares and writes it.
void walk(const rt::Value& v) {
    // The clone has to equal its source. The writers below are run only for crashes, so their
    // results are dropped; the AMF3 writer may refuse a value here without that being a failure.
    rt::Value copy = v.clone();
    if (!copy.deepEquals(v)) __builtin_trap();
    (void)v.toJSON();
    (void)v.toString();
    (void)rt::Amf3Writer::encode(v);
}

// Whether no number in a tree of parsed JSON (no shared parts) is infinite.
bool finite(const rt::Value& v) {
    // A literal such as 1e999 is outside the range of a double. The json target uses this to tell
    // which trees can survive being written and read again.
    if (v.isNumber()) return std::isfinite(v.asNumber());
    if (v.isArray())
        for (const auto& e : v.asArray())
            if (!finite(e)) return false;
    if (v.isObject())
        for (const auto& [key, member] : v.asObject())
            if (!finite(member)) return false;
    return true;
}

// The tree of the parser's own ordered reading of a text: members in the order of their first
// place, each with its last value.
rt::Value fromOrdered(const nlohmann::ordered_json& j) {
    using T = nlohmann::ordered_json::value_t;
    switch (j.type()) {
        case T::null: return nullptr;
        case T::boolean: return j.get<bool>();
        // Integers become doubles, as numbers in the value tree are, so 9007199254740993 turns
        // into 9007199254740992 here. Keeping the exact integer would make the comparison of
        // written texts fail.
        case T::number_integer: return static_cast<double>(j.get<std::int64_t>());
        case T::number_unsigned: return static_cast<double>(j.get<std::uint64_t>());
        case T::number_float: return j.get<double>();
        case T::string: return j.get<std::string>();
        case T::array: {
            rt::Value a = rt::Value::array();
            for (const auto& e : j) a.push(fromOrdered(e));
            return a;
        }
        case T::object: {
            rt::Value o = rt::Value::object();
            // For {"a":1,"b":2,"a":3} the result is a = 3 followed by b = 2.
            for (const auto& [key, e] : j.items()) o.set(key, fromOrdered(e));
            return o;
        }
        default: return rt::Value();
    }
}

// Whether two trees of parsed JSON (no shared parts) are one: the same members in the same
// order, numbers to the sign of a zero.
bool sameTree(const rt::Value& a, const rt::Value& b) {
    if (a.kind() != b.kind()) return false;
    // Plain equality takes 0 and -0 for the same number, so the sign is compared as well.
    if (a.isNumber()) return a.asNumber() == b.asNumber() && std::signbit(a.asNumber()) == std::signbit(b.asNumber());
    if (a.isString()) return a.asString() == b.asString();
    if (a.isArray()) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!sameTree(a[i], b[i])) return false;
        return true;
    }
    if (a.isObject()) {
        if (a.size() != b.size()) return false;
        auto member = b.asObject().begin();
        // The iterator into b moves in step with a, and the equal sizes checked above keep it from
        // running past the end. {"a":1,"b":2} and {"b":2,"a":1} differ at the first key.
        for (const auto& [key, e] : a.asObject()) {
            if (key != member->first || !sameTree(e, member->second)) return false;
            ++member;
        }
        return true;
    }
    return a.strictEquals(b);
}

// A loop for the time stamps and a private storage root, made once.
struct Scene {
    rt::VirtualLoop loop;
    // The process id keeps fuzzers running side by side out of each other's files. The constructor
    // still empties the folder, since an earlier process with the same id may have left one
    // behind.
    fs::path root = fs::temp_directory_path() / ("cw-fuzz-" + std::to_string(::getpid()));
    Scene() {
        fs::remove_all(root);
        rt::Files::setStorageRoot(root.string());
    }
    ~Scene() { fs::remove_all(root); }
};

// The scene is built on the first call and kept for the whole process, so the loop's time runs on
// from one input to the next. A target that touches storage must call this first, or the storage
// root is not yet set.
Scene& scene() {
    static Scene s;
    return s;
}

// The view borrows the fuzzer's buffer: it is valid only during the call and has no terminating
// zero. Code that needs to keep the text must copy it.
std::string_view textOf(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A blank texture of 64 by 64 points.
std::shared_ptr<rt::Texture> blank() {
    // Shared by all inputs, so targets must not change or dispose it.
    static const auto texture = rt::Texture::fromBitmap(rt::Bitmap(64, 64)).texture;
    return texture;
}

// An HTTP server on a loopback port that answers every GET and POST with the body last set.
// Made once and never stopped: its thread ends with the process.
class Replier {
public:
    static Replier& instance() {
        // Never deleted, because the detached thread keeps using the server, the mutex and the
        // body. A plain static object would be destroyed at exit while that thread may still be
        // running.
        static Replier* r = new Replier();
        return *r;
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // The handler reads the body on a server thread, hence the lock. Call this before starting
    // requests, or they may be answered with the body of the previous input.
    void answer(std::string body) {
        std::lock_guard lock(mutex_);
        body_ = std::move(body);
    }

private:
    Replier() {
        const auto reply = [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            res.set_content(body_, "application/json");
        };
        // One request per connection: the server closes it after the reply, so no kept connection
        // ties up a server thread between inputs.
        server_.set_keep_alive_max_count(1);
        server_.Get(".*", reply);
        server_.Post(".*", reply);
        // Binding before the thread starts makes the port known to url() as soon as the
        // constructor returns. The wait for is_running then makes sure the first request finds the
        // server listening.
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) __builtin_trap();
        std::thread([this] { server_.listen_after_bind(); }).detach();
        while (!server_.is_running()) std::this_thread::yield();
    }

    httplib::Server server_;
    int port_ = 0;
    std::mutex mutex_;
    std::string body_;
};

// Moves the loop on while transfers run, until `done` holds or a bound of rounds is reached.
void pump(rt::VirtualLoop& loop, const std::function<bool()>& done) {
    // Virtual time moves only through advance, while replies arrive in real time, so each round
    // does both. The bound keeps a call that never completes from hanging the fuzzer.
    for (int round = 0; round < 1000 && !done(); ++round) {
        loop.advance(rt::CurlMulti::POLL_MS);
        rt::CurlMulti::wait(5);
    }
    // The caller may be satisfied while other transfers still run. They are finished here so that
    // their callbacks do not fire during the next input, and runUntilIdle then runs what they have
    // queued.
    for (int round = 0; round < 1000 && rt::CurlMulti::instance().active() > 0; ++round) {
        loop.advance(rt::CurlMulti::POLL_MS);
        rt::CurlMulti::wait(5);
    }
    loop.runUntilIdle();
}

// The services the network targets need: a locator with a desktop device, logs kept to faults.
struct Services {
    lib::ExternalAPI external{nullptr};
    Services() {
        lib::Log::globalLogLevel = lib::Log::LOG_LEVEL_FATAL;
        external.setDevice(std::make_shared<lib::DeviceAPI>(nullptr, "playstore"));
    }
};

Services& services() {
    // Made before the services so that the storage root is set when they are constructed. Statics
    // are destroyed in reverse order, so the services also go before the scene.
    scene();
    static Services s;
    return s;
}

class FuzzPayment : public lib::PaymentAPIMobile {
public:
    using PaymentAPIMobile::verifTransaction;
    // Fills in the ids directly, so that orders can be verified without a login.
    void member() {
        _serverId = "s1";
        _memberId = "m1";
    }
};

class FuzzGraph : public lib::FacebookAPI {
public:
    FuzzGraph() : FacebookAPI("app", "cook", "/v4.0") {
        _accessToken = "token";
        // Set far past the current time so that the token does not count as expired when the calls
        // are made.
        _expiryTime = lib::TimeUtils::now() + 1e9;
        withFriends = true;
    }
};

}  // namespace

int amf3(const std::uint8_t* data, std::size_t size) {
    auto v = rt::Amf3Reader::decode(data, size);
    if (!v) return 0;
    walk(*v);
    // What the writer takes, the reader gives back as it was.
    if (auto written = rt::Amf3Writer::encode(*v)) {
        auto back = rt::Amf3Reader::decode(*written);
        if (!back || !back->deepEquals(*v)) __builtin_trap();
    }
    return 0;
}

int json(const std::uint8_t* data, std::size_t size) {
    // The scanner reads a text only where the parser of record does, into the same tree.
    if (auto scanned = rt::scanJSON(textOf(data, size))) {
        auto byParser = rt::parseJSONByParser(textOf(data, size));
        if (!byParser || !sameTree(*scanned, *byParser)) __builtin_trap();
    }
    auto v = rt::Value::parseJSON(textOf(data, size));
    if (!v) return 0;
    // The tree holds the members of the text in their order, as the parser's own reading does.
    auto ordered = nlohmann::ordered_json::parse(textOf(data, size), nullptr, false);
    // Comparing the written texts rather than the trees makes the order of the members count.
    if (ordered.is_discarded() || fromOrdered(ordered).toJSON() != v->toJSON()) __builtin_trap();
    walk(*v);
    // The text written is read back as the same tree; a number too large for a double is
    // written as null.
    auto back = rt::Value::parseJSON(v->toJSON());
    // The written text must be readable in every case, but equality is asked only of finite trees:
    // [1e999] would be written as [null] and could not compare equal.
    if (!back || (finite(*v) && !back->deepEquals(*v))) __builtin_trap();
    return 0;
}

int levelRecords(const std::uint8_t* data, std::size_t size) {
    scene();
    std::shared_ptr<lib::Err> error;
    // The whole input stands as a single file of levels, so the fuzzer reaches both the joining of
    // files and the check of each record.
    rt::Value files = rt::Value::object({{"levels_0", rt::Value::bytes(rt::Bytes(data, data + size))}});
    rt::Value records = tesselgrove::LevelFiles::joinDecoded(files, 0, &error);
    if (error) return 0;
    std::uint32_t id = 1;
    for (const auto& record : records.asArray()) {
        // A level that passes the check is set up as a game starts: its board and its goals.
        auto level = std::make_shared<tesselgrove::Level>(id);
        // A true result means the record was refused, and it is skipped. The id goes up in the
        // condition itself, so refused records use up a number too and later levels keep their
        // position in the list.
        if (level->levelData->read(record, id++)) continue;
        tesselgrove::Game game(level, std::make_shared<tesselgrove::BoosterSet>(), nullptr);
        (void)game.remainingObjectives();
        (void)game.levelComplete();
        (void)game.movesLeft();
        game.saveLastMoveStats();
        walk(game.stats);
    }
    return 0;
}

int langTable(const std::uint8_t* data, std::size_t size) {
    scene();
    auto table = rt::Value::parseJSON(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!table) return 0;
    // The table is handed to Lang even when it is not an object, such as a bare number or an
    // array. Only an object has keys to look up.
    lib::Lang lang("en", *table);
    if (table->isObject()) {
        // One number and one string, so that both kinds of parameter meet whatever placeholders
        // the texts contain.
        rt::Value params = rt::Value::object({{"n", 1234.5}, {"s", "x"}});
        for (const auto& key : table->asObject().keys()) {
            (void)lang.t(key);
            (void)lang.t(key, params);
        }
    }
    return 0;
}

int storeFile(const std::uint8_t* data, std::size_t size) {
    Scene& s = scene();
    const fs::path stores = s.root / rt::KeyValueStore::FOLDER;
    // Removes what the previous input saved, so that a result depends on this input alone and can
    // be reproduced from it.
    fs::remove_all(stores);
    // The bytes have to be in place before create opens the store of the same name. If they cannot
    // be written there is nothing to test, and the input is passed over.
    if (!rt::Files::writeSync(rt::KeyValueStore::fileOf("fuzz"), rt::Bytes(data, data + size)).ok) return 0;
    auto store = lib::LocalData::create("fuzz");
    walk(store->data());
    (void)store->save(false);
    return 0;
}

int skeleton(const std::uint8_t* data, std::size_t size) {
    scene();
    auto parsed = rt::SkeletonData::parse(textOf(data, size), "fuzz.xml");
    if (!parsed) return 0;
    // An atlas with every region the armatures show.
    std::set<std::string> regions;
    // Regions are gathered from the slots and from every frame of every animation, because a frame
    // can switch a slot to a region that the slot itself does not name. The set drops duplicates.
    for (const auto& armature : parsed.data->armatures) {
        for (const auto& slot : armature.slots) regions.insert(slot.region);
        for (const auto& animation : armature.animations)
            for (const auto& timeline : animation.slots)
                for (const auto& frame : timeline.frames) regions.insert(frame.region);
    }
    pugi::xml_document description;
    pugi::xml_node root = description.append_child("TextureAtlas");
    root.append_attribute("imagePath") = "fuzz.png";
    for (const auto& region : regions) {
        // An empty name shows nothing that an atlas could supply.
        if (region.empty()) continue;
        pugi::xml_node sub = root.append_child("SubTexture");
        sub.append_attribute("name") = region.c_str();
        // All regions share the same 8 by 8 corner, which fits the blank 64 by 64 texture. Their
        // overlap does not matter, as only the names need to be found.
        for (const char* field : {"x", "y"}) sub.append_attribute(field) = 0;
        for (const char* field : {"width", "height"}) sub.append_attribute(field) = 8;
    }
    // Writing through the XML library escapes names that hold quotes or ampersands. Joining
    // strings by hand would break the description for such input.
    std::ostringstream xml;
    description.save(xml);
    auto atlas = rt::TextureAtlas::fromXml(blank(), xml.str());
    if (!atlas) return 0;
    rt::ArmatureFactory factory;
    // Skeleton and atlas are registered under the same name, which is how the armatures built
    // below are matched with their textures.
    factory.addSkeletonData(parsed.data, parsed.data->name);
    factory.addTextureAtlas(atlas.atlas, parsed.data->name);
    for (const auto& data : parsed.data->armatures) {
        auto armature = factory.buildArmature(data.name, parsed.data->name);
        if (!armature) continue;
        for (const auto& animation : armature->animation().animationList()) {
            armature->animation().gotoAndPlay(animation);
            // The steps go from none at all, through about a sixtieth, to a jump of 30, so a
            // playhead that stands still, moves normally and leaps far ahead are all tried on the
            // same armature.
            for (double step : {0.0, 0.016, 0.25, 1.0, 30.0}) armature->advanceTime(step);
        }
        armature->dispose();
    }
    return 0;
}

int bitmapFont(const std::uint8_t* data, std::size_t size) {
    scene();
    auto read = [](std::string_view xml) {
        auto parsed = rt::BitmapFont::fromTexture(blank(), xml);
        if (!parsed) return;
        // The ids run through 0 to 511, well past ASCII, and ids missing from the font come back
        // as null.
        for (char32_t id = 0; id < 512; ++id)
            if (const rt::BitmapChar* c = parsed.font->getChar(id)) (void)c->texture;
    };
    read(textOf(data, size));
    // The descriptor as the asset helper registers it: adjusted and scaled for the screen.
    std::shared_ptr<lib::XmlDocument> xml;
    // This parser reports a malformed text by throwing, unlike the font parser above, which
    // returns a failed result. Only rt::Thrown is expected; another exception would escape and be
    // recorded as a crash.
    try {
        xml = lib::XmlDocument::parse(textOf(data, size));
    } catch (const rt::Thrown&) {
        return 0;
    }
    const auto adjusted =
        lib::BitmapFontUtils::adjustXML(xml, rt::Value::object({{"xadvance", -2}, {"yoffset", 3}, {"spaceWidth", 7}}));
    // The adjusted descriptor is scaled by half and turned back into text, so it passes through
    // the same font parser as the raw input.
    read(lib::BitmapFontUtils::scaleFontXML(*adjusted, 0.5)->toXML());
    return 0;
}

int atlas(const std::uint8_t* data, std::size_t size) {
    scene();
    auto parsed = rt::TextureAtlas::fromXml(blank(), std::string(textOf(data, size)));
    if (!parsed) return 0;
    for (const auto& name : parsed.atlas->getNames()) (void)parsed.atlas->getTexture(name);
    (void)parsed.atlas->getTextures();
    return 0;
}

int storeSignature(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = textOf(data, size);
    // The input is cut at its first two newlines. For "sig\ndata\nrest" they are at 3 and 8, so
    // the middle part is 8 - 3 - 1 = 4 characters long. Later newlines stay in the third part, and
    // input with fewer than two is ignored.
    const std::size_t first = text.find('\n');
    const std::size_t second = first == std::string_view::npos ? first : text.find('\n', first + 1);
    if (second == std::string_view::npos) return 0;
    (void)lib::StoreSignature::verify(std::string(text.substr(0, first)),
                                      std::string(text.substr(first + 1, second - first - 1)),
                                      std::string(text.substr(second + 1)));
    return 0;
}

int paymentAnswer(const std::uint8_t* data, std::size_t size) {
    Scene& s = scene();
    services();
    // The body is set before any order is sent, so both verifications below are answered with this
    // input.
    Replier::instance().answer(std::string(textOf(data, size)));
    auto api = std::make_shared<FuzzPayment>();
    api->setPaymentUrl(Replier::instance().url());
    api->setItems(*rt::Value::parseJSON(R"([{"id":"bucks_1.99EUR","price":"1,99 €","quantity":100,"bonus":10}])"));
    api->member();
    // One order a purchase waits for, one re-delivered with none waiting.
    lib::Deferred waiting;
    api->verifTransaction(rt::Value::object({{"orderId", "o1"}, {"itemId", "bucks_1.99EUR"}, {"signature", "c2ln"},
                                             {"jsonData", R"({"orderId":"o1"})"}}),
                          waiting);
    // This item is not in the list set above, so the reply also meets an order whose price and
    // quantity are not known.
    api->verifTransaction(rt::Value::object({{"orderId", "o2"}, {"itemId", "bucks_4.99EUR"}, {"receipt", "r2"}}));
    // Only the first order has a promise to wait for; the second one's transfer is finished by the
    // later rounds of pump. Both have to be over before dispose.
    pump(s.loop, [&] { return waiting.promise().completed(); });
    // The cast gives null when the promise did not complete with a payment, as for an answer that
    // is refused.
    if (auto payment = waiting.promise().completionValue().as<lib::Payment>()) walk(payment->trackingData());
    api->dispose();
    return 0;
}

int graphReply(const std::uint8_t* data, std::size_t size) {
    Scene& s = scene();
    services();
    Replier::instance().answer(std::string(textOf(data, size)));
    auto graph = std::make_shared<FuzzGraph>();
    graph->graphEndpoint = Replier::instance().url();
    // The four calls start together and receive the same body whatever they asked for, so each
    // reader also meets replies shaped for another.
    const lib::Promise calls[] = {graph->getInfo(), graph->hasPermissions("user_friends,email"),
                                  graph->getFriends(false, false), graph->getRequests()};
    pump(s.loop, [&] {
        for (const auto& p : calls)
            if (!p.completed()) return false;
        return true;
    });
    // Walks each result as a plain value, whatever shape the reply gave it. The graph is disposed
    // only after that, so nothing of it is left for the next input.
    for (const auto& p : calls) walk(p.completionValue());
    graph->dispose();
    return 0;
}

}  // namespace fuzz
