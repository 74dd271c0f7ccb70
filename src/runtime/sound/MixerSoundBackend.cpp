/*
 * Plays voices through SDL_mixer and uses it to decode sound bytes. The device is opened once, on
 * first need, and its rate and channel count then decide what decoding produces and what start
 * accepts. A started voice sits both in the voice map and in its channel's queue. The mixer's
 * finish report is posted to the loop, which takes the queue's front, frees that chunk and runs
 * the voice's callback. Stopping only marks the voice and halts its channel, so its entry stays
 * until that same report arrives.
 */
#include "runtime/sound/MixerSoundBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "runtime/Loop.h"

namespace rt {

namespace {

MixerSoundBackend* g_backend = nullptr;  // the one that receives the mixer's reports
// Counts the backends made, so a report posted for an earlier one is not taken by a later one.
std::atomic<std::uint64_t> g_generation{0};
bool g_closed = false;  // at exit
int g_rate = 0;
int g_channels = 0;

bool openDevice() {
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) return false;
    Uint16 format = 0;
    // Samples are handled as 16-bit throughout, so any other format is refused. The rate and
    // channel count are kept as the device reports them, which may differ from those asked for.
    if (!Mix_QuerySpec(&g_rate, &format, &g_channels) || format != AUDIO_S16SYS) {
        Mix_CloseAudio();
        return false;
    }
    return true;
}

}  // namespace

const std::string& MixerSoundBackend::open() {
    static const std::string error = [] {
        if (openDevice()) return std::string();
        // No device (a headless machine): sounds still decode and play, silently.
        const std::string first = SDL_GetError();
        // The audio subsystem must go down first, because the driver hint is only read when it is
        // initialised again. The first error was copied before this, as later SDL calls can
        // overwrite it.
        if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        if (openDevice()) return std::string();
        return "audio device unavailable: " + first + "; " + SDL_GetError();
    }();
    if (error.empty()) {
        static const bool allocated = [] {
            Mix_AllocateChannels(CHANNELS);
            Mix_ChannelFinished(&MixerSoundBackend::onChannelFinished);
            // Closed at exit, before the statics that still hold a backend go.
            std::atexit([] {
                g_closed = true;
                // Unhooked before the close, so that channels halted by closing post no more
                // reports.
                Mix_ChannelFinished(nullptr);
                Mix_CloseAudio();
                while (Mix_Init(0)) Mix_Quit();
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
            });
            return true;
        }();
        (void)allocated;
    }
    // Once the exit handler has run, callers get this error, so a backend destroyed later makes no
    // halt call on the closed mixer.
    static const std::string closed = "audio device closed";
    return g_closed ? closed : error;
}

bool MixerSoundBackend::deviceFormat(int& rate, int& channels) {
    if (!open().empty()) return false;
    rate = g_rate;
    channels = g_channels;
    return true;
}

SoundResult MixerSoundBackend::decode(const Bytes& bytes, std::string url) {
    if (bytes.empty()) return {nullptr, "empty sound data"};
    if (const std::string& error = open(); !error.empty()) return {nullptr, error};
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return {nullptr, "sound data too large"};
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return {nullptr, SDL_GetError()};
    // Closed here: the mixer leaves it open on some refusals.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 0);
    SDL_RWclose(rw);
    if (!chunk) return {nullptr, std::string("undecodable sound data: ") + Mix_GetError()};
    Sound::Samples samples;
    samples.rate = g_rate;
    samples.channels = g_channels;
    const std::size_t frameBytes = sizeof(std::int16_t) * static_cast<std::size_t>(g_channels);
    // Integer division drops a trailing partial frame: with 16-bit stereo a frame is 4 bytes, so
    // 4410 bytes give 1102 frames and the last 2 bytes are left out.
    const std::size_t frames = chunk->alen / frameBytes;
    if (frames == 0) {
        Mix_FreeChunk(chunk);
        return {nullptr, "sound data holds no samples"};
    }
    samples.data.resize(frames * static_cast<std::size_t>(g_channels));
    std::memcpy(samples.data.data(), chunk->abuf, frames * frameBytes);
    Mix_FreeChunk(chunk);
    return {Sound::fromSamples(std::move(samples), std::move(url)), ""};
}

// Construction succeeds even without a device; start() then returns 0 for every voice.
MixerSoundBackend::MixerSoundBackend() : started_(CHANNELS) {
    open();
    g_backend = this;
    generation_ = ++g_generation;
}

MixerSoundBackend::~MixerSoundBackend() {
    for (auto& [id, v] : voices_) v.stopped = true;
    if (open().empty()) Mix_HaltChannel(-1);
    if (g_backend == this) g_backend = nullptr;
    // The halted chunks point into samples we still hold; free them now that none plays.
    for (auto& [id, v] : voices_) Mix_FreeChunk(v.chunk);
}

void MixerSoundBackend::onChannelFinished(int channel) {
    // On the audio thread (or inside Mix_HaltChannel): only hand the report to the loop.
    Loop::post([channel, generation = g_generation.load()] {
        if (g_backend && g_backend->generation_ == generation) g_backend->finished(channel);
    });
}

// Reports for one channel arrive in play order, so the front id is the one that ended. If voice 8
// starts on channel 3 while the report for voice 7 is still waiting, the queue is {7, 8}; that
// report removes 7 and leaves 8 in place.
void MixerSoundBackend::finished(int channel) {
    if (channel < 0 || channel >= static_cast<int>(started_.size()) || started_[channel].empty()) return;
    const VoiceId id = started_[channel].front();
    started_[channel].pop_front();
    auto it = voices_.find(id);
    if (it == voices_.end()) return;
    // The entry leaves the map before the callback runs, because the callback may start or stop
    // voices and so change the map.
    Playing v = std::move(it->second);
    voices_.erase(it);
    Mix_FreeChunk(v.chunk);
    if (!v.stopped && v.done) v.done();
}

// Volume belongs to the chunk and panning to the channel, so a channel of -1 sets the volume
// alone.
void MixerSoundBackend::applyTransform(int channel, Mix_Chunk* chunk, const SoundTransform& t) {
    const double volume = std::clamp(t.volume, 0.0, 1.0);
    Mix_VolumeChunk(chunk, static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
    if (channel < 0) return;
    const double pan = std::clamp(t.pan, -1.0, 1.0);
    // Panning only lowers the far side: a pan of 0.5 gives left 128 and right 255, and a pan of 0
    // leaves both at 255.
    const auto left = static_cast<Uint8>(std::lround(255 * std::min(1.0, 1 - pan)));
    const auto right = static_cast<Uint8>(std::lround(255 * std::min(1.0, 1 + pan)));
    Mix_SetPanning(channel, left, right);
}

SoundBackend::VoiceId MixerSoundBackend::start(const Voice& voice, std::function<void()> done) {
    if (!open().empty() || !voice.sound) return 0;
    const auto& s = *voice.sound->samples();
    // The samples reach the mixer unconverted, so a sound of another rate or channel count would
    // play wrongly and is refused.
    if (s.rate != g_rate || s.channels != g_channels || voice.startFrame >= voice.sound->frames()) return 0;
    // Counted in samples, not frames or bytes: frame 1000 of a stereo sound is sample 2000.
    const std::size_t offset = voice.startFrame * static_cast<std::size_t>(s.channels);
    auto* mem = reinterpret_cast<Uint8*>(const_cast<std::int16_t*>(s.data.data() + offset));
    const auto len = static_cast<Uint32>((s.data.size() - offset) * sizeof(std::int16_t));
    // A chunk over the samples in place: the mixer neither copies nor frees them.
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(mem, len);
    if (!chunk) return 0;
    // The volume is set before the play so that the first mixed samples already have it. Panning
    // has to wait until the mixer has picked a channel.
    applyTransform(-1, chunk, voice.transform);
    const int channel = Mix_PlayChannel(-1, chunk, voice.loops < 0 ? -1 : voice.loops);
    if (channel < 0 || channel >= static_cast<int>(started_.size())) {
        // The report of this halt names a channel beyond started_, which finished() ignores.
        if (channel >= 0) Mix_HaltChannel(channel);
        Mix_FreeChunk(chunk);
        return 0;
    }
    applyTransform(channel, chunk, voice.transform);
    const VoiceId id = next_++;
    started_[channel].push_back(id);
    voices_[id] = Playing{chunk, voice.sound, std::move(done), channel, false};
    return id;
}

void MixerSoundBackend::stop(VoiceId id) {
    auto it = voices_.find(id);
    if (it == voices_.end() || it->second.stopped) return;
    // The entry stays in the map with its chunk until the channel's report arrives; the mark keeps
    // finished() from running the callback.
    it->second.stopped = true;
    // Only the channel's latest voice can still sound; an earlier one has ended already.
    const int channel = it->second.channel;
    if (started_[channel].back() == id) Mix_HaltChannel(channel);
}

void MixerSoundBackend::setTransform(VoiceId id, const SoundTransform& transform) {
    auto it = voices_.find(id);
    if (it == voices_.end() || it->second.stopped) return;
    const int channel = it->second.channel;
    // When a newer voice has taken the channel, panning would alter that one, so the older voice
    // gets only its chunk volume.
    applyTransform(started_[channel].back() == id ? channel : -1, it->second.chunk, transform);
}

void MixerSoundBackend::setMasterVolume(double volume) {
    if (!open().empty()) return;
    Mix_MasterVolume(static_cast<int>(std::lround(std::clamp(volume, 0.0, 1.0) * MIX_MAX_VOLUME)));
}

}  // namespace rt
