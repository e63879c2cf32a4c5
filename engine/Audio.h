#pragma once
// Sound: an AudioSource component plays one clip at a time through a voice that the engine's
// audio system makes. The front end's system plays real sound; the headless one keeps time.

#include "Component.h"

#include <memory>
#include <string>

namespace engine {

// One playing channel.
class AudioVoice {
public:
    virtual ~AudioVoice() = default;
    // Plays `clip` (an asset path) from its beginning, cutting what this voice played before.
    virtual void play(const std::string& clip, float volume, bool loop) = 0;
    virtual void stop() = 0;
    virtual void setVolume(float volume) = 0;
    [[nodiscard]] virtual bool isPlaying() const = 0;
};

class AudioSystem {
public:
    virtual ~AudioSystem() = default;
    virtual std::unique_ptr<AudioVoice> createVoice() = 0;
};

class AudioSource : public Component {
public:
    std::string clip;    // asset path; empty: nothing to play
    float volume = 1;    // 0 to 1
    bool loop = false;

    // Plays the clip from its beginning; nothing (and a warning) without a clip or while hidden.
    void play();
    void stop();
    // True from play() until stop(), until the clip has run out (never for a loop), or until the
    // source is hidden.
    [[nodiscard]] bool isPlaying() const;

    [[nodiscard]] std::unique_ptr<Component> clone() const override { return std::make_unique<AudioSource>(*this); }
    AudioSource() = default;
    AudioSource(const AudioSource& o) : Component(), clip(o.clip), volume(o.volume), loop(o.loop) {}

protected:
    void update(float deltaTime) override;  // hands a changed volume to the playing voice
    void onDisable() override;
    void onDestroy() override;

private:
    std::unique_ptr<AudioVoice> voice_;
    float voiceVolume_ = 1;
};

// `volume` held to 0..1.
float clampVolume(float volume);

}  // namespace engine
