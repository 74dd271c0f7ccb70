/*
 * Checks how loaders settle their promises, using a virtual clock, a loopback HTTP server and
 * temporary package and storage folders. The first tests drive a hand-operated loader through
 * time-out, cancel, completion and failure, and through the main queue with its 64 slots. The
 * later ones run the concrete URL and file loaders on good and bad content, then cover cancelled
 * reads, the copy from package to storage, and saving. Virtual time stands still until a test
 * advances or pumps the loop. The main queue is reached through a static call, so slots left busy
 * by one test would be missing in the next.
 */
#include <SDL.h>
#include <SDL_image.h>

#include <memory>
#include <vector>

#include "LoadingFixture.h"
#include "ServedFiles.h"
#include "lib/loading/BitmapData.h"
#include "lib/loading/LoaderAMF.h"
#include "lib/loading/LoaderATF.h"
#include "lib/loading/LoaderBinary.h"
#include "lib/loading/LoaderBitmapdata.h"
#include "lib/loading/LoaderFileATF.h"
#include "lib/loading/LoaderFileJSON.h"
#include "lib/loading/LoaderFileXML.h"
#include "lib/loading/LoaderJSON.h"
#include "lib/loading/LoaderText.h"
#include "lib/loading/LoaderXML.h"
#include "lib/loading/XmlDocument.h"
#include "runtime/amf/Amf3Writer.h"
#include "support/ValueEquality.h"

namespace lib::test {

namespace {

// A loader whose work only ends when the test says so.
class ManualLoader : public LoaderBase {
public:
    using LoaderBase::LoaderBase;
    // Counts calls of load(), which lets the queue tests tell a waiting loader (0) from an
    // admitted one (1).
    int started = 0;
    Promise load() override {
        ++started;
        // The time limit is armed here and not in the constructor, so neither idle time nor a wait
        // in the queue uses it up.
        timeoutStart();
        return promise();
    }
    // Both calls go straight to the base class, which has to ignore them once the promise has
    // settled; the tests call them late on purpose.
    void finish(const rt::Value& v) { success(v); }
    void fail(const rt::Value& e) { failure(e); }
};

// Encodes a two-pixel PNG in memory, so the image tests know the exact colours without a fixture
// file.
std::string png2x1() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 2, 1, 32, SDL_PIXELFORMAT_RGBA32);
    auto* px = static_cast<std::uint8_t*>(s->pixels);
    // RGBA32 means the bytes lie in the order R, G, B, A on any platform: the first pixel is
    // opaque red, the second is blue with alpha 128.
    const std::uint8_t data[8] = {255, 0, 0, 255, 0, 0, 255, 128};
    std::copy(data, data + 8, px);
    std::vector<std::uint8_t> out(4096);
    SDL_RWops* rw = SDL_RWFromMem(out.data(), static_cast<int>(out.size()));
    // The last argument 0 keeps the stream open after the save, because the write position is
    // still needed for the size.
    IMG_SavePNG_RW(s, rw, 0);
    // The position after writing equals the number of PNG bytes; the rest of the 4096-byte buffer
    // is unused and must not reach the result.
    const auto size = SDL_RWtell(rw);
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return std::string(out.begin(), out.begin() + size);
}

}  // namespace

using LoaderTest = LoadingFixture;

// With a limit of 100 ms, `first` acts at 50 ms and `later` at 150 ms. Whichever of action and
// time-out comes first decides the outcome, and what follows must change nothing. The "boom" case
// also shows that a failure value that is no Err is turned into one with the general code.
TEST_F(LoaderTest, EveryOutcomeSettlesOnce) {
    struct Case {
        const char* name;
        std::function<void(ManualLoader&)> first;
        std::function<void(ManualLoader&)> later;
        const char* expected;
    } cases[] = {
        {"time-out, then a late completion", [](ManualLoader&) {}, [](ManualLoader& l) { l.finish(1); },
         Err::LOAD_FILE_TIMEOUT},
        {"cancel, then a late completion", [](ManualLoader& l) { l.cancel(); },
         [](ManualLoader& l) { l.finish(1); }, Err::CANCELLED},
        {"completion, then a cancel", [](ManualLoader& l) { l.finish(1); },
         [](ManualLoader& l) { l.cancel(); }, "<fulfilled>"},
        {"a failure that is no Err, then a time-out", [](ManualLoader& l) { l.fail("boom"); },
         [](ManualLoader&) {}, Err::LOAD_FILE_FAILED},
    };
    for (const auto& c : cases) {
        auto loader = std::make_shared<ManualLoader>("http://x/a");
        loader->timelimit = 100;
        int settledTimes = 0;
        // Both handlers raise the same counter, so a promise that settled twice, in whatever way,
        // would show as 2.
        loader->load().then([&] { ++settledTimes; }, [&] { ++settledTimes; });
        loop.advance(50);
        c.first(*loader);
        loop.advance(100);  // past the time limit
        c.later(*loader);
        // Gives a wrongly scheduled second settlement time to arrive before the counter is read.
        loop.advance(200);
        EXPECT_EQ(code(loader->promise()), c.expected) << c.name;
        EXPECT_EQ(settledTimes, 1) << c.name;
    }
}

// The 500 ms before load() are five times the limit. If they counted, the loader would be overdue
// at the start; instead it is still open 99 ms after load() and times out at 100.
TEST_F(LoaderTest, TheTimeLimitCountsFromTheStartOfLoad) {
    auto loader = std::make_shared<ManualLoader>("http://x/a");
    loader->timelimit = 100;
    loop.advance(500);  // made long ago, not started
    loader->load();
    loop.advance(99);
    EXPECT_FALSE(loader->promise().completed());
    loop.advance(1);
    flush();
    EXPECT_EQ(code(loader->promise()), Err::LOAD_FILE_TIMEOUT);
    // The error's data names the url that was being loaded.
    EXPECT_EQ(errData(loader->promise()), rt::Value("http://x/a"));
}

// Sixty-four loaders take all slots of the main queue and the next one has to wait. Its own limit
// of 50 ms must begin when it gets a slot, not when it is queued.
TEST_F(LoaderTest, The65thUrlLoadWaitsForASlotAndItsWaitDoesNotCount) {
    std::vector<std::shared_ptr<ManualLoader>> running;
    for (int i = 0; i < 64; ++i) {
        running.push_back(std::make_shared<ManualLoader>("http://x/" + std::to_string(i)));
        running.back()->queue();
    }
    auto last = std::make_shared<ManualLoader>("http://x/last");
    last->timelimit = 50;
    last->queue();
    loop.advance(10);  // the queue admits a burst 10 ms after its last entry
    for (auto& l : running) EXPECT_EQ(l->started, 1);
    // Twenty times the waiting loader's limit passes, and it is still neither started nor timed
    // out.
    loop.advance(1000);
    EXPECT_EQ(last->started, 0);
    EXPECT_FALSE(last->promise().completed());

    // One completion frees one slot, and the next turns of the loop hand it to the waiting loader.
    // Which of the 64 finishes doesn't matter.
    running[3]->finish("done");
    flush();
    EXPECT_EQ(last->started, 1);
    // 49 ms after the start the limit is not reached; the one further millisecond makes it 50.
    loop.advance(49);
    EXPECT_FALSE(last->promise().completed());
    loop.advance(1);
    flush();
    EXPECT_EQ(code(last->promise()), Err::LOAD_FILE_TIMEOUT);
    // Cancelling gives the remaining slots back. For running[3], which is already settled, the
    // call has no effect. The busy count of 0 then proves that no slot was lost or returned twice.
    for (auto& l : running) l->cancel();
    flush();
    EXPECT_EQ(LoaderBase::MAIN_QUEUE()->busy, 0u);
}

// The cancel comes before the queue's 10 ms admission delay is over. After 20 ms the loader would
// have started if the queue had kept it.
TEST_F(LoaderTest, ALoaderCancelledInTheQueueNeverStarts) {
    auto loader = std::make_shared<ManualLoader>("http://x/a");
    loader->queue();
    loader->cancel();
    loop.advance(20);
    EXPECT_EQ(loader->started, 0);
    EXPECT_EQ(code(loader->promise()), Err::CANCELLED);
    EXPECT_EQ(LoaderBase::MAIN_QUEUE()->busy, 0u);
}

TEST_F(LoaderTest, UrlLoadersDecodeByKind) {
    ServedFiles server;
    server.serve("/a.txt", "hello");
    server.serve("/a.json", R"({"x":[1]})");
    server.serve("/a.xml", "<a><b c=\"2\"/></a>");
    // Encodes the body with the runtime's own writer, so this is a round trip through writer and
    // loader.
    auto amf = rt::Amf3Writer::encode(rt::Value::object({{"k", "v"}}));
    server.serve("/a.amf", std::string(amf->begin(), amf->end()));
    // The explicit length is needed because the text starts with a zero byte; without it the
    // string would be empty.
    server.serve("/a.bin", std::string("\x00\x7f", 2));
    // The texture loader is given PNG bytes under the .atf name, and hands them on undecoded:
    // below, its result is compared by byte count.
    server.serve("/a.atf", png2x1());
    server.serve("/a.png", png2x1());

    auto text = std::make_shared<LoaderText>(server.url("/a.txt"));
    auto json = std::make_shared<LoaderJSON>(server.url("/a.json"));
    auto xml = std::make_shared<LoaderXML>(server.url("/a.xml"));
    auto amfL = std::make_shared<LoaderAMF>(server.url("/a.amf"));
    auto bin = std::make_shared<LoaderBinary>(server.url("/a.bin"));
    auto atf = std::make_shared<LoaderATF>(server.url("/a.atf"));
    auto png = std::make_shared<LoaderBitmapdata>(server.url("/a.png"));
    std::vector<std::shared_ptr<LoaderBase>> all = {text, json, xml, amfL, bin, atf, png};
    // All are queued before the first pump, so the transfers overlap and no loader depends on
    // another's being finished.
    for (auto& l : all) l->queue();
    for (auto& l : all) pump(l->promise());

    EXPECT_EQ(text->promise().completionValue(), rt::Value("hello"));
    EXPECT_EQ(json->promise().completionValue(), rt::Value::parseJSON(R"({"x":[1]})").value());
    auto doc = xml->promise().completionValue().as<XmlDocument>();
    // Stops the test here if the cast failed, since the next line dereferences the document.
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->root().child("b").attribute("c").as_int(), 2);
    EXPECT_EQ(amfL->promise().completionValue().get("k"), rt::Value("v"));
    EXPECT_EQ(bin->promise().completionValue().asBytes(), rt::Bytes({0, 0x7f}));
    EXPECT_EQ(atf->promise().completionValue().asBytes().size(), png2x1().size());
    auto image = png->promise().completionValue().as<BitmapData>();
    ASSERT_TRUE(image) << code(png->promise());
    EXPECT_EQ(image->width, 2);
    EXPECT_EQ(image->height, 1);
    // The pixel value holds red in the top byte and alpha in the lowest: opaque red is FF 00 00
    // FF, and blue with alpha 128 is 00 00 FF 80.
    EXPECT_EQ(image->getPixel32(0, 0), 0xFF0000FFu);
    EXPECT_EQ(image->getPixel32(1, 0), 0x0000FF80u);
}

// Pairs bad content, an error status, a path without a reply and an unsupported scheme with the
// code each gives. Wrong texture data has a code of its own; the other cases share the general
// failure.
TEST_F(LoaderTest, UrlFailuresGiveTheirCodes) {
    ServedFiles server;
    server.serve("/bad.json", "{nope");
    server.serve("/bad.xml", "<a>");
    server.serve("/bad.amf", "\x0a\x0b");
    server.serve("/bad.atf", "PNG...");
    server.serve("/bad.png", "not an image");
    server.serve("/err.txt", "oops", 500);
    struct Case {
        std::shared_ptr<LoaderBase> loader;
        const char* expected;
    } cases[] = {
        {std::make_shared<LoaderJSON>(server.url("/bad.json")), Err::LOAD_FILE_FAILED},
        {std::make_shared<LoaderXML>(server.url("/bad.xml")), Err::LOAD_FILE_FAILED},
        {std::make_shared<LoaderAMF>(server.url("/bad.amf")), Err::LOAD_FILE_FAILED},
        {std::make_shared<LoaderATF>(server.url("/bad.atf")), Err::LOAD_FILE_INVALID_DATA},
        {std::make_shared<LoaderBitmapdata>(server.url("/bad.png")), Err::LOAD_FILE_FAILED},
        {std::make_shared<LoaderText>(server.url("/err.txt")), Err::LOAD_FILE_FAILED},
        {std::make_shared<LoaderText>(server.url("/absent.txt")), Err::LOAD_FILE_FAILED},
        {std::make_shared<LoaderText>("ftp://127.0.0.1/x"), Err::LOAD_FILE_FAILED},
    };
    for (auto& c : cases) c.loader->queue();
    for (auto& c : cases) {
        pump(c.loader->promise());
        EXPECT_EQ(code(c.loader->promise()), c.expected) << c.loader->url;
        // Whatever went wrong, the error carries the loader's url, so a caller can tell which file
        // failed.
        EXPECT_EQ(errData(c.loader->promise()), rt::Value(c.loader->url));
    }
    EXPECT_TRUE(traceHas("invalid content:"));
    EXPECT_TRUE(traceHas("read error:"));
}

TEST_F(LoaderTest, ACancelledTransferDeliversNothingLater) {
    ServedFiles server;
    server.serve("/slow.txt", "late", 200, 200);
    auto loader = std::make_shared<LoaderText>(server.url("/slow.txt"));
    loader->load();
    // Waits until the server has counted the request. It counts before its delay, so the cancel
    // meets a transfer that is under way and not one still unsent.
    ASSERT_TRUE(testsupport::pumpUntil(loop, [&] { return server.hits("/slow.txt") > 0; }));
    loader->cancel();
    // No turn of the loop lies between the cancel and this check, so cancelling settles the
    // promise at once.
    EXPECT_EQ(code(loader->promise()), Err::CANCELLED);
    // Past the moment the server answers.
    testsupport::pumpUntil(
        loop, [] { return false; }, 80);
    EXPECT_EQ(code(loader->promise()), Err::CANCELLED);
}

TEST_F(LoaderTest, FileKindsCheckTheirContent) {
    putStorage("bad.atf", "ATF!");  // the old compressed format is no texture file any more
    // Well-formed up to the end tag, which closes `a` while `b` is still open.
    putStorage("bad.xml", "<a><b></a>");
    putStorage("ok.atf", png2x1());
    auto badAtf = std::make_shared<LoaderFileATF>(rt::Root::Storage, "bad.atf");
    auto badXml = std::make_shared<LoaderFileXML>(rt::Root::Storage, "bad.xml");
    auto okAtf = std::make_shared<LoaderFileATF>(rt::Root::Storage, "ok.atf");
    badAtf->queue();
    badXml->queue();
    okAtf->queue();
    // 20 ms is enough to pass the queue's 10 ms admission delay; flush() then runs the turns that
    // the reads left behind.
    loop.advance(20);
    flush();
    EXPECT_EQ(code(badAtf->promise()), Err::LOAD_FILE_INVALID_DATA);
    EXPECT_EQ(code(badXml->promise()), Err::LOAD_FILE_FAILED);
    EXPECT_EQ(okAtf->promise().completionValue().asBytes().size(), png2x1().size());
}

// Broken JSON in the package makes the first read fail. The loader then copies the file to
// storage, switches its directory and tries again there. The copy is just as broken, so the
// promise is rejected in the end, but the copy and the new directory remain.
TEST_F(LoaderTest, APackageReadThatFailsIsCopiedToStorageAndReadThere) {
    putPackage("cfg/broken.json", "{broken");
    auto loader = std::make_shared<LoaderFileJSON>(rt::Root::Package, "cfg/broken.json");
    loader->load();
    flush();
    EXPECT_EQ(code(loader->promise()), Err::LOAD_FILE_FAILED);
    EXPECT_TRUE(traceHas("Android permission error, copying to storage"));
    EXPECT_EQ(loader->directory, rt::Root::Storage);
    // The copy is byte for byte, including content that cannot be parsed.
    EXPECT_EQ(readStorage("cfg/broken.json"), "{broken");
}

TEST_F(LoaderTest, ACancelledPackageReadIsNotCopied) {
    putPackage("a.json", "{}");
    auto loader = std::make_shared<LoaderFileJSON>(rt::Root::Package, "a.json");
    loader->load();
    // The cancel comes before the loop has run a turn. A cancelled read must not be taken for a
    // failed one, because that would start the copy to storage.
    loader->cancel();
    flush();
    EXPECT_EQ(code(loader->promise()), Err::CANCELLED);
    EXPECT_FALSE(inStorage("a.json"));
    EXPECT_FALSE(traceHas("copying to storage"));
}

TEST_F(LoaderTest, AnAsyncSaveResolvesOnTheCloseAndASyncSaveAtOnce) {
    auto async = std::make_shared<LoaderFileJSON>(rt::Root::Storage, "d/a.json");
    auto sync = std::make_shared<LoaderFileJSON>(rt::Root::Storage, "d/b.json");
    auto pa = async->save(rt::Value::array({1, 2}));
    // The second argument `false` asks for a synchronous save, which is settled on return.
    auto ps = sync->save(rt::Value::array({3}), false);
    // Has to be checked before flush(), which lets the asynchronous save close its file and
    // resolve.
    EXPECT_FALSE(pa.completed());
    EXPECT_TRUE(ps.resolved());
    flush();
    EXPECT_EQ(pa.completionValue(), rt::Value(true));
    // Nothing in the test creates the folder `d`, so saving makes missing parent folders itself.
    EXPECT_EQ(readStorage("d/a.json"), "[1,2]");
    EXPECT_EQ(readStorage("d/b.json"), "[3]");
}

}  // namespace lib::test
