#pragma once
// Sound through Qt Multimedia, one media player per voice. Without a sound device the voices
// keep time like the headless ones (so game code sees the same isPlaying), after one warning.

#include "AssetFiles.h"

#include "engine/Audio.h"
#include "engine/headless/HeadlessAudio.h"

#include <functional>
#include <memory>

namespace platform::qt {

class QtAudio final : public engine::AudioSystem, public std::enable_shared_from_this<QtAudio> {
public:
    // `clock` gives the engine's time (for the silent voices).
    QtAudio(engine::Log& log, std::filesystem::path assetRoot, std::function<double()> clock, bool useSoundDevice);

    std::unique_ptr<engine::AudioVoice> createVoice() override;

    [[nodiscard]] bool hasSoundDevice() const { return hasDevice_; }
    AssetFiles& assets() { return assets_; }

private:
    engine::Log& log_;
    AssetFiles assets_;
    bool hasDevice_;
    std::shared_ptr<engine::headless::HeadlessAudio> silent_;
};

}  // namespace platform::qt
