/*
 * Tests sound from bytes to completion in three groups. The decode tests turn files and hand-made
 * WAV data into samples and feed in broken input. The SoundPlay tests put a recording backend
 * behind SoundMixer and move a virtual loop by hand, so positions and completions are exact to the
 * millisecond. The MixerPlay tests run the real mixer, where sound plays in real time and the loop
 * has to be turned for a completion to arrive.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include "runtime/Loop.h"
#include "runtime/sound/MixerSoundBackend.h"
#include "runtime/sound/Sound.h"
#include "runtime/sound/SoundChannel.h"
#include "runtime/sound/SoundMixer.h"
#include "support/sound/RecordingSoundBackend.h"

namespace {

using rt::Sound;
using rt::SoundMixer;
using rt::SoundTransform;
using rt::test::RecordingSoundBackend;

// A file that can't be opened gives empty bytes, not an exception, so a wrong fixture path shows
// up as a failed decode in the calling test.
rt::Bytes readFixture(const char* name) {
    std::ifstream in(std::string(SOUND_FIXTURE_DIR) + "/" + name, std::ios::binary);
    return rt::Bytes(std::istreambuf_iterator<char>(in), {});
}

// A 16-bit PCM WAV of `frames` frames of silence.
rt::Bytes wav(std::uint32_t frames, std::uint16_t channels = 2, std::uint32_t rate = 44100) {
    // Two bytes for each sample of each channel: 441 stereo frames make 441 * 2 * 2 = 1764 bytes.
    const std::uint32_t data = frames * channels * 2;
    rt::Bytes b;
    // Copies values as they lie in memory, so the header fields come out in the little-endian
    // order WAV needs on a little-endian host.
    auto put = [&](const void* p, std::size_t n) {
        auto c = static_cast<const std::uint8_t*>(p);
        b.insert(b.end(), c, c + n);
    };
    auto u32 = [&](std::uint32_t v) { put(&v, 4); };
    auto u16 = [&](std::uint16_t v) { put(&v, 2); };
    // The RIFF size leaves out its own first 8 bytes: the header is 44 long, hence 36 plus the
    // samples. The order of the calls is the file layout, and the comma operator keeps it from
    // left to right.
    put("RIFF", 4), u32(36 + data), put("WAVEfmt ", 8), u32(16), u16(1), u16(channels), u32(rate);
    u32(rate * channels * 2), u16(static_cast<std::uint16_t>(channels * 2)), u16(16), put("data", 4), u32(data);
    b.resize(b.size() + data, 0);
    return b;
}

// A sound of `ms` milliseconds at 1000 frames a second: a frame is a millisecond.
std::shared_ptr<Sound> sound(int ms, const std::string& name = "steam") {
    Sound::Samples s;
    s.rate = 1000;
    s.channels = 1;
    s.data.resize(static_cast<std::size_t>(ms));
    return Sound::fromSamples(std::move(s), name);
}

TEST(SoundDecode, CompressedFilesDecodeWhole) {
    for (const char* name : {"tone_3s.mp3", "tone_3s.ogg"}) {
        SCOPED_TRACE(name);
        auto r = Sound::fromBytes(readFixture(name), name);
        ASSERT_TRUE(r) << r.error;
        // MP3 frames pad the start and the end by a few tens of milliseconds.
        EXPECT_NEAR(r.sound->length(), 3000, 80);
        EXPECT_EQ(r.sound->url, name);
        int rate = 0, channels = 0;
        // Decoding is expected to have converted the samples to the device's rate and channel
        // count already, whatever the file held.
        ASSERT_TRUE(rt::MixerSoundBackend::deviceFormat(rate, channels));
        EXPECT_EQ(r.sound->samples()->rate, rate);
        EXPECT_EQ(r.sound->samples()->channels, channels);
    }
}

TEST(SoundDecode, BadBytesGiveAnError) {
    rt::Bytes mp3 = readFixture("tone_3s.mp3");
    rt::Bytes header(mp3.begin(), mp3.begin() + 40);
    rt::Bytes garbage(5000);
    // A fixed formula, so every run decodes the same bytes. The product is shifted before it is
    // cut to a byte: i = 1 gives 7919 >> 3 = 989, stored as 221.
    for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<std::uint8_t>(i * 7919 >> 3);
    rt::Bytes lyingWav = wav(10);
    lyingWav.resize(44);  // the header promises 40 bytes of samples that are not there
    const struct {
        const char* what;
        rt::Bytes bytes;
    } cases[] = {{"empty", {}}, {"garbage", garbage}, {"cut MP3 header", header}, {"WAV without samples", wav(0)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = Sound::fromBytes(c.bytes);
        EXPECT_FALSE(r);
        EXPECT_FALSE(r.error.empty());
    }
    // Both an error and a shortened sound are accepted here; a sound must not claim more than the
    // 10 frames the header named.
    auto cut = Sound::fromBytes(lyingWav);
    if (cut) {
        EXPECT_LE(cut.sound->frames(), 10u);  // what is there at most, never past the bytes
    }
}

// SoundMixer's backend and transform are static state that outlives a test, so TearDown puts both
// back. It runs before the members are destroyed, so the mixer lets go of the backend while the
// loop still exists.
class SoundPlay : public ::testing::Test {
protected:
    rt::VirtualLoop loop;
    std::shared_ptr<RecordingSoundBackend> backend = std::make_shared<RecordingSoundBackend>();
    void SetUp() override { SoundMixer::setBackend(backend); }
    void TearDown() override {
        SoundMixer::setSoundTransform({});
        SoundMixer::setBackend(nullptr);
    }
};

// Starting at 2500 of 3000 leaves 500 ms: the first 250 reach position 2750, the next 250 the end.
// The last 5000 show that the completion isn't sent again.
TEST_F(SoundPlay, StartOffsetPlaysOnlyTheTail) {
    auto s = sound(3000);
    auto channel = s->play(2500, 0, {0.4, -0.5});
    ASSERT_TRUE(channel);
    ASSERT_EQ(backend->plays.size(), 1u);
    const auto& p = backend->plays[0];
    EXPECT_EQ(p.name, "steam");
    EXPECT_EQ(p.start, 2500);
    EXPECT_EQ(p.loops, 0);
    EXPECT_DOUBLE_EQ(p.volume, 0.4);
    EXPECT_DOUBLE_EQ(p.pan, -0.5);

    int completions = 0;
    channel->soundComplete.add([&] { ++completions; });
    loop.advance(250);
    EXPECT_DOUBLE_EQ(channel->position(), 2750);
    EXPECT_EQ(completions, 0);
    loop.advance(250);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(channel->playing());
    EXPECT_DOUBLE_EQ(channel->position(), 3000);
    loop.advance(5000);
    EXPECT_EQ(completions, 1);
}

TEST_F(SoundPlay, OffsetsAtOrPastTheEndPlayNothing) {
    auto s = sound(3000);
    // The end itself counts as past it, and 1e12 is a start whose frame number would not fit in 32
    // bits.
    for (double start : {3000.0, 3000.5, 1e12}) {
        EXPECT_FALSE(s->play(start)) << start;
    }
    EXPECT_TRUE(backend->plays.empty());
    // A negative start is clamped to 0. It is the first entry in plays because the refused starts
    // never reached the backend.
    auto fromNegative = s->play(-50);
    ASSERT_TRUE(fromNegative);
    EXPECT_EQ(backend->plays[0].start, 0);
}

TEST_F(SoundPlay, LoopsRepeatTheTailAndPositionWraps) {
    auto s = sound(1000);
    // Two loops mean two repeats after the first pass, each starting at 600 again: 3 * 400 = 1200
    // ms in total, reached by 500 + 699 + 1.
    auto channel = s->play(600, 2);
    int completions = 0;
    channel->soundComplete.add([&] { ++completions; });
    loop.advance(500);  // 400 into the first play, then 100 into the second
    EXPECT_DOUBLE_EQ(channel->position(), 700);
    loop.advance(699);
    EXPECT_EQ(completions, 0);
    loop.advance(1);
    EXPECT_EQ(completions, 1);
}

TEST_F(SoundPlay, TwoPlaysGiveTwoChannelsUntilNoneIsFree) {
    // Replaces the backend from SetUp before anything plays, this time with room for two voices.
    backend = std::make_shared<RecordingSoundBackend>(2);
    SoundMixer::setBackend(backend);
    auto s = sound(1000);
    auto a = s->play();
    auto b = s->play();
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(backend->playing(), 2);
    EXPECT_FALSE(s->play());
    // Stopping frees the voice at once, without the loop having to turn.
    a->stop();
    EXPECT_TRUE(s->play());
}

TEST_F(SoundPlay, StopEndsWithoutCompletionAndFreezesPosition) {
    auto s = sound(1000);
    auto channel = s->play();
    int completions = 0;
    channel->soundComplete.add([&] { ++completions; });
    loop.advance(300);
    channel->stop();
    channel->stop();
    // Runs well past the natural end at 1000, so a completion left pending by stop would show up
    // here.
    loop.advance(2000);
    EXPECT_EQ(completions, 0);
    EXPECT_DOUBLE_EQ(channel->position(), 300);
    EXPECT_EQ(backend->playing(), 0);
}

TEST_F(SoundPlay, GlobalVolumeSilencesEveryChannel) {
    auto s = sound(5000);
    auto a = s->play(0, 0, {0.5, 0});
    auto b = s->play(0, -1, {1, 0.3});
    SoundMixer::setSoundTransform({0, 0});
    // The audible volume is the channel's own times the global one, so 0 silences both.
    for (auto id : backend->voices()) EXPECT_EQ(backend->audibleVolume(id), 0);
    auto c = s->play();
    ASSERT_TRUE(c);  // a muted play still gives a channel
    EXPECT_EQ(backend->audibleVolume(backend->voices().back()), 0);
    // Back at full global volume the first voice is at its own 0.5 again: muting did not overwrite
    // it.
    SoundMixer::setSoundTransform({1, 0});
    EXPECT_DOUBLE_EQ(backend->audibleVolume(backend->voices().front()), 0.5);
    a->setSoundTransform({0.25, 0});
    EXPECT_DOUBLE_EQ(backend->audibleVolume(backend->voices().front()), 0.25);
}

TEST_F(SoundPlay, ListenerMayDropTheChannel) {
    auto s = sound(100);
    auto channel = s->play();
    bool called = false;
    // The listener releases the test's pointer while soundComplete is still calling it, so the
    // sender has to keep the channel alive until the call returns.
    channel->soundComplete.add([&] {
        called = true;
        channel.reset();
    });
    loop.advance(100);
    EXPECT_TRUE(called);
}

// The SDL mixer itself (the dummy driver in tests): channels, stop, and the completion that the
// audio thread reports, delivered on the loop.
class MixerPlay : public ::testing::Test {
protected:
    rt::VirtualLoop loop;
    void SetUp() override {
        // A fatal failure here makes gtest skip the test body, so no test plays on a device that
        // did not open.
        ASSERT_EQ(rt::MixerSoundBackend::open(), "");
        SoundMixer::setBackend(std::make_shared<rt::MixerSoundBackend>());
    }
    void TearDown() override { SoundMixer::setBackend(nullptr); }
};

TEST_F(MixerPlay, ChannelsRunOutAndComeBackOnStop) {
    auto r = Sound::fromBytes(readFixture("tone_3s.mp3"));
    ASSERT_TRUE(r);
    std::vector<std::shared_ptr<rt::SoundChannel>> channels;
    // Takes every channel the mixer has, with starts 10 ms apart. The three-second tone keeps them
    // busy, so the next play finds none free until channel 3 is stopped.
    for (int i = 0; i < rt::MixerSoundBackend::CHANNELS; ++i) {
        auto c = r.sound->play(i * 10.0);
        ASSERT_TRUE(c) << i;
        channels.push_back(c);
    }
    EXPECT_FALSE(r.sound->play());
    channels[3]->stop();
    EXPECT_TRUE(r.sound->play());
    for (auto& c : channels) c->stop();
}

TEST_F(MixerPlay, CompletionFromTheAudioThreadArrivesOnTheLoop) {
    auto r = Sound::fromBytes(wav(441));  // 10 ms
    ASSERT_TRUE(r) << r.error;
    auto channel = r.sound->play();
    ASSERT_TRUE(channel);
    const auto loopThread = std::this_thread::get_id();
    std::atomic<bool> done{false};
    // Not atomic itself: the listener writes it before it sets done, and the test reads it after
    // seeing done, which orders the two accesses.
    std::thread::id ranOn;
    channel->soundComplete.add([&] {
        ranOn = std::this_thread::get_id();
        done = true;
    });
    // The audio thread plays in real time; wait for its report, turning the loop meanwhile.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The listener runs from runUntilIdle, so waiting without turning the loop would never see
    // done. The deadline turns a lost completion into a failure instead of a hang.
    while (!done && std::chrono::steady_clock::now() < deadline) {
        loop.runUntilIdle();
        std::this_thread::yield();
    }
    ASSERT_TRUE(done);
    EXPECT_EQ(ranOn, loopThread);
    EXPECT_FALSE(channel->playing());
}

}  // namespace
