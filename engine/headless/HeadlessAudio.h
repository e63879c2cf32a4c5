#pragma once
// Sound without a sound device: every play and stop is recorded, and a voice plays for as long
// as its clip lasts on the engine's clock. A clip's length is the one set with setClipLength,
// else the one read from its WAV file, else defaultClipLength.

#include "engine/Audio.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace engine::headless {

struct AudioCall {
    enum class Kind { Play, Stop };
    Kind kind;
    int voice;           // which voice, numbered from 0 in order of creation
    std::string clip;    // the clip played (Play only)
    float volume = 0;
    bool loop = false;
    double time = 0;     // engine time of the call
};

// Made with std::make_shared: its voices share it.
class HeadlessAudio final : public AudioSystem, public std::enable_shared_from_this<HeadlessAudio> {
public:
    // Keeps `engine`'s time; clips' WAV files are looked up under `assetRoot`.
    explicit HeadlessAudio(const Engine& engine, std::filesystem::path assetRoot = {});
    // `clock` gives the time; it is also asked while the engine destroys its scenes.
    explicit HeadlessAudio(std::function<double()> clock, std::filesystem::path assetRoot = {});

    std::unique_ptr<AudioVoice> createVoice() override;

    void setClipLength(const std::string& clip, double seconds) { lengths_[clip] = seconds; }
    double defaultClipLength = 1.0;
    // The length a clip plays for (see above).
    [[nodiscard]] double clipLength(const std::string& clip);

    [[nodiscard]] const std::vector<AudioCall>& calls() const { return calls_; }
    [[nodiscard]] double now() const { return clock_(); }

private:
    class Voice;
    std::function<double()> clock_;
    std::filesystem::path assetRoot_;
    std::map<std::string, double> lengths_;
    std::vector<AudioCall> calls_;
    int voices_ = 0;
};

// The playing time of a PCM WAV file, or a negative number when the file is not one.
double wavDuration(const std::filesystem::path& file);

}  // namespace engine::headless
