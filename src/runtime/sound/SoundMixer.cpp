/*
 * Keeps the process-wide backend and global volume, and hands the volume to whichever backend
 * becomes current. The default backend is made on first use.
 */
#include "runtime/sound/SoundMixer.h"

#include "runtime/sound/MixerSoundBackend.h"

namespace rt {

namespace {

std::shared_ptr<SoundBackend>& installed() {
    static std::shared_ptr<SoundBackend> backend;
    return backend;
}

SoundTransform& global() {
    static SoundTransform transform;
    return transform;
}

}  // namespace

SoundBackend& SoundMixer::backend() {
    auto& b = installed();
    if (!b) {
        b = std::make_shared<MixerSoundBackend>();
        b->setMasterVolume(global().volume);
    }
    return *b;
}

void SoundMixer::setBackend(std::shared_ptr<SoundBackend> backend) {
    // The previous backend is released here and destroyed if nothing else holds it.
    installed() = std::move(backend);
    if (installed()) installed()->setMasterVolume(global().volume);
}

const SoundTransform& SoundMixer::soundTransform() {
    return global();
}

void SoundMixer::setSoundTransform(const SoundTransform& transform) {
    global() = transform;
    // With no backend installed, this call creates the SDL one.
    backend().setMasterVolume(transform.volume);
}

}  // namespace rt
