/*
 * Plays effects while hasFX is on and keeps the player's choice in the preferences. start replaces
 * the default hasFX with the stored choice; after that playEffect looks only at hasFX, so
 * setAudioKey alone does not change what is heard until a later start.
 */
#include "AudioManager.h"

#include "engine/Audio.h"
#include "engine/Engine.h"
#include "table/Speakerphone.h"

#include <exception>
#include <stdexcept>

void AudioManager::start() {
    hasFX = isFXOn();
    ToggleSpeaker(true);
}

void AudioManager::setHasFX(bool on) {
    hasFX = on;
    store(on);
}

bool AudioManager::isFXOn() const { return engine().preferences().getInt(FXAUDIOKEY, 1) != 0; }

void AudioManager::setAudioKey(bool isOn) { store(isOn); }

void AudioManager::store(bool on) {
    auto& preferences = engine().preferences();
    preferences.setInt(FXAUDIOKEY, on ? 1 : 0);
    preferences.save();
}

void AudioManager::playEffect(const std::string& clip) {
    if (!hasFX) return;
    engine::AudioSource* first = references.effect1Player;
    engine::AudioSource* second = references.effect2Player;
    engine::AudioSource* chosen = nullptr;
    // The second player is taken only while the first is busy and the second idle. When both are
    // playing, the first is cut off for the new clip.
    if (first && second && first->isPlaying() && !second->isPlaying()) {
        chosen = second;
    } else if (first) {
        first->stop();
        chosen = first;
    } else {
        chosen = second;
    }
    if (!chosen) return;
    chosen->clip = clip;
    chosen->play();
}

void AudioManager::ToggleSpeaker(bool state) {
    auto& log = engine().log();
    try {
        // Thrown to share the catch below: a missing speakerphone ends as a log line and start
        // carries on.
        if (!references.speakerphone) throw std::runtime_error("This device has no speakerphone to switch");
        references.speakerphone->setSpeakerphoneOn(state);
        log.info(std::string("Speakers are now set to: ") +
                 (references.speakerphone->isSpeakerphoneOn() ? "True" : "False"));
    } catch (const std::exception& e) {
        log.info(e.what());
    }
}
