/*
 * Plays a source's clip through a voice that is made on the first play() and reused until the
 * component is destroyed. update() passes on volume changes, and hiding the source stops the
 * sound.
 */
#include "Audio.h"

#include "Engine.h"

#include <algorithm>
#include <cmath>

namespace engine {

// NaN is handled first because its comparisons are false, so std::clamp would return it unchanged.
float clampVolume(float volume) { return std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f); }

void AudioSource::play() {
    if (!isActive()) {
        engine().log().warning("Audio source on '" + node().path() + "' cannot play while it is hidden");
        return;
    }
    if (clip.empty()) {
        engine().log().warning("Audio source on '" + node().path() + "' has no clip to play");
        return;
    }
    if (!voice_) voice_ = engine().audio().createVoice();
    voiceVolume_ = clampVolume(volume);
    voice_->play(clip, voiceVolume_, loop);
}

void AudioSource::stop() {
    if (voice_) voice_->stop();
}

bool AudioSource::isPlaying() const { return voice_ && voice_->isPlaying(); }

void AudioSource::update(float /*deltaTime*/) {
    if (!voice_) return;
    const float wanted = clampVolume(volume);
    if (wanted != voiceVolume_) {
        voiceVolume_ = wanted;
        voice_->setVolume(wanted);
    }
}

void AudioSource::onDisable() { stop(); }

void AudioSource::onDestroy() { voice_.reset(); }

}  // namespace engine
