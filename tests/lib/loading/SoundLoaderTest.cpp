/*
 * Checks the two MP3 loaders: one decodes a whole file from storage or package, the other reads
 * from a url outside the main queue's limit. Both must deliver a Sound for a three-second tone and
 * a general failure for unusable bytes. Further tests cover the refused save, a cancel during a
 * transfer, and the choice of loader by file extension. File loads settle on virtual time alone,
 * while url loads need the loop and the transfers pumped together.
 */
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "LoadingFixture.h"
#include "ServedFiles.h"
#include "lib/loading/FileLoaderFolder.h"
#include "lib/loading/LoaderFileMP3.h"
#include "lib/loading/LoaderFolder.h"
#include "lib/loading/LoaderMP3Streamed.h"
#include "runtime/sound/Sound.h"

namespace lib::test {

namespace {

// A fixture that cannot be opened gives an empty text, which then shows up as a failed decode.
std::string tone() {
    std::ifstream in(std::string(SOUND_FIXTURE_DIR) + "/tone_3s.mp3", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A loader whose work only ends when the test says so, to fill the main queue.
class HeldLoader : public LoaderBase {
public:
    using LoaderBase::LoaderBase;
    // Returns the open promise without arming a time limit, so the loader stays unsettled until
    // finish().
    Promise load() override { return promise(); }
    void finish() { success(true); }
};

}  // namespace

using SoundLoaderTest = LoadingFixture;

TEST_F(SoundLoaderTest, FileMP3DecodesWholeAndRefusesBadBytesAndSaves) {
    putStorage("tone.mp3", tone());
    putStorage("empty.mp3", "");
    // An MP3 frame starts with eleven set bits in a row, which a run of 0x55 bytes (01010101)
    // cannot contain. The decoder therefore finds no frame in it.
    putStorage("junk.mp3", std::string(3000, '\x55'));
    auto ok = std::make_shared<LoaderFileMP3>(rt::Root::Storage, "tone.mp3");
    auto empty = std::make_shared<LoaderFileMP3>(rt::Root::Storage, "empty.mp3");
    auto junk = std::make_shared<LoaderFileMP3>(rt::Root::Storage, "junk.mp3");
    for (auto& l : {ok, empty, junk}) l->queue();
    settle(ok->promise());
    settle(empty->promise());
    settle(junk->promise());
    auto sound = ok->promise().completionValue().as<rt::Sound>();
    ASSERT_TRUE(sound) << code(ok->promise());
    // MP3 stores sound in frames of fixed length, so the decoded tone need not last exactly 3000
    // ms; 2920 to 3080 pass.
    EXPECT_NEAR(sound->length(), 3000, 80);
    EXPECT_EQ(sound->url, "tone.mp3");
    EXPECT_EQ(code(empty->promise()), Err::LOAD_FILE_FAILED);
    EXPECT_EQ(code(junk->promise()), Err::LOAD_FILE_FAILED);
    EXPECT_TRUE(traceHas("invalid content:"));

    auto saver = std::make_shared<LoaderFileMP3>(rt::Root::Storage, "tone.mp3");
    // Saving is refused even for a valid sound. The target is an existing file, and the last check
    // shows that the refusal leaves its bytes alone.
    auto saved = saver->save(rt::Value(sound));
    settle(saved);
    EXPECT_EQ(code(saved), Err::LOAD_FILE_FAILED);
    EXPECT_TRUE(traceHas("LoaderFileMP3: write unsupported"));
    EXPECT_EQ(readStorage("tone.mp3"), tone());
}

TEST_F(SoundLoaderTest, StreamedMP3SkipsAFullQueueAndDeliversASound) {
    ServedFiles server;
    server.serve("/music.mp3", tone());
    server.serve("/bad.mp3", "not a sound");
    std::vector<std::shared_ptr<HeldLoader>> held;
    // Queues as many loaders as the main queue has slots, and none of them finishes before the end
    // of the test.
    for (int i = 0; i < 64; ++i) {
        held.push_back(std::make_shared<HeldLoader>("http://x/" + std::to_string(i)));
        held.back()->queue();
    }
    flush();
    auto music = std::make_shared<LoaderMP3Streamed>(server.url("/music.mp3"));
    auto bad = std::make_shared<LoaderMP3Streamed>(server.url("/bad.mp3"));
    auto missing = std::make_shared<LoaderMP3Streamed>(server.url("/none.mp3"));
    // If these waited for a slot of the main queue they would never settle, since the held loaders
    // are released after the checks.
    for (auto& l : {music, bad, missing}) l->queue();
    pump(music->promise());
    pump(bad->promise());
    pump(missing->promise());
    auto sound = music->promise().completionValue().as<rt::Sound>();
    ASSERT_TRUE(sound) << code(music->promise());
    EXPECT_NEAR(sound->length(), 3000, 80);
    EXPECT_EQ(code(bad->promise()), Err::LOAD_FILE_FAILED);
    EXPECT_EQ(code(missing->promise()), Err::LOAD_FILE_FAILED);
    // Empties the shared main queue for the tests that follow.
    for (auto& l : held) l->finish();
    flush();
}

TEST_F(SoundLoaderTest, ACancelledStreamSettlesAtOnceAndDropsTheLateSound) {
    ServedFiles server;
    server.serve("/slow.mp3", tone(), 200, 100);
    auto loader = std::make_shared<LoaderMP3Streamed>(server.url("/slow.mp3"));
    loader->queue();
    // The request has reached the server, which holds its answer back for 100 ms, so the cancel
    // falls into the transfer.
    ASSERT_TRUE(testsupport::pumpUntil(loop, [&] { return server.hits("/slow.mp3") > 0; }));
    loader->cancel();
    // Checked without running the loop: the promise does not wait for the transfer to end.
    EXPECT_EQ(code(loader->promise()), Err::CANCELLED);
    // Watches the loader without keeping it alive. Once the test's own pointer is dropped, what
    // remains is held by the running transfer, and expiry proves that this last reference is
    // released too.
    std::weak_ptr<LoaderMP3Streamed> weak = loader;
    loader.reset();
    // The transfer runs on and lets the loader go once it ends.
    ASSERT_TRUE(testsupport::pumpUntil(loop, [&] { return weak.expired(); }));
}

TEST_F(SoundLoaderTest, FoldersPickTheMP3KindsByExtension) {
    putStorage("s/tone.mp3", tone());
    ServedFiles server;
    server.serve("/tone.mp3", tone());
    auto storage = std::make_shared<FileLoaderFolder>(rt::Root::Storage, "s/");
    auto online = std::make_shared<LoaderFolder>(server.url("/"));
    auto fromFile = storage->load("tone.mp3");
    auto fromUrl = online->load("tone.mp3");
    pump(fromFile);
    pump(fromUrl);
    // The cast gives null for another kind of value, so it proves that the ".mp3" ending selected
    // a sound loader; the same holds for the url below.
    EXPECT_TRUE(fromFile.completionValue().as<rt::Sound>()) << code(fromFile);
    EXPECT_TRUE(fromUrl.completionValue().as<rt::Sound>()) << code(fromUrl);
}

}  // namespace lib::test
