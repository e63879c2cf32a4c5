/*
 * Makes voices that play through Qt Multimedia or, without a device, only keep time. The choice is
 * made once in the constructor, and createVoice follows it for each voice. Both kinds check the
 * clip through the shared AssetFiles, so a missing sound is reported alike. Each voice holds a
 * shared pointer to QtAudio, which keeps those assets alive as long as the voice.
 */
#include "QtAudio.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>

namespace platform::qt {

namespace {

// Keeps its own playing flag, set by play and cleared by stop, by the end of the clip or by an
// error, because the player's state changes asynchronously.
class MediaVoice final : public engine::AudioVoice {
public:
    explicit MediaVoice(std::shared_ptr<QtAudio> audio) : audio_(std::move(audio)) {
        player_.setAudioOutput(&output_);
        QObject::connect(&player_, &QMediaPlayer::mediaStatusChanged, [this](QMediaPlayer::MediaStatus status) {
            if (status == QMediaPlayer::EndOfMedia || status == QMediaPlayer::InvalidMedia) playing_ = false;
        });
        QObject::connect(&player_, &QMediaPlayer::errorOccurred, [this](QMediaPlayer::Error, const QString& text) {
            playing_ = false;
            // Shares its key with the missing-sound message in play, so a clip is reported once
            // whichever problem comes first.
            audio_->assets().reportOnce("sound:" + clip_,
                                        "Sound '" + clip_ + "' cannot be played: " + text.toStdString());
        });
    }

    void play(const std::string& clip, float volume, bool loop) override {
        // Stops before the file is checked, so a request that fails leaves the voice silent
        // instead of continuing the previous clip.
        player_.stop();
        playing_ = false;
        const auto file = audio_->assets().resolve(clip, "audio");
        std::error_code ec;
        if (!file || !std::filesystem::is_regular_file(*file, ec)) {
            // When there is no path at all, resolve has already logged why.
            if (file) audio_->assets().reportOnce("sound:" + clip, "Missing sound '" + clip + "': nothing is played");
            return;
        }
        const QUrl url = QUrl::fromLocalFile(QString::fromStdString(file->string()));
        // Replaying the same clip keeps the loaded source and just rewinds it below.
        if (clip != clip_ || player_.source() != url) {
            clip_ = clip;
            player_.setSource(url);
        }
        output_.setVolume(volume);
        player_.setLoops(loop ? QMediaPlayer::Infinite : 1);
        player_.setPosition(0);
        // Set before the player starts, so an error reported during the call can clear it and the
        // flag stays false.
        playing_ = true;
        player_.play();
    }
    void stop() override {
        playing_ = false;
        player_.stop();
    }
    void setVolume(float volume) override { output_.setVolume(volume); }
    [[nodiscard]] bool isPlaying() const override { return playing_; }

private:
    std::shared_ptr<QtAudio> audio_;
    QAudioOutput output_;
    // Declared after the output it plays to, so it is destroyed first.
    QMediaPlayer player_;
    std::string clip_;
    bool playing_ = false;
};

// A voice without a device: keeps time, and says when its clip is missing like a real one.
class SilentVoice final : public engine::AudioVoice {
public:
    SilentVoice(std::shared_ptr<QtAudio> audio, std::unique_ptr<engine::AudioVoice> timing)
        : audio_(std::move(audio)), timing_(std::move(timing)) {}
    void play(const std::string& clip, float volume, bool loop) override {
        // Ends the old clip's time first, so that isPlaying does not go on answering for it when
        // the new clip is missing.
        timing_->stop();
        const auto file = audio_->assets().resolve(clip, "audio");
        std::error_code ec;
        if (!file || !std::filesystem::is_regular_file(*file, ec)) {
            if (file) audio_->assets().reportOnce("sound:" + clip, "Missing sound '" + clip + "': nothing is played");
            return;
        }
        timing_->play(clip, volume, loop);
    }
    void stop() override { timing_->stop(); }
    void setVolume(float volume) override { timing_->setVolume(volume); }
    [[nodiscard]] bool isPlaying() const override { return timing_->isPlaying(); }

private:
    std::shared_ptr<QtAudio> audio_;
    std::unique_ptr<engine::AudioVoice> timing_;
};

}  // namespace

// The clock goes to the headless audio, which times the silent voices; turning the device off by
// option gives the same result as having none.
QtAudio::QtAudio(engine::Log& log, std::filesystem::path assetRoot, std::function<double()> clock, bool useSoundDevice)
    : log_(log),
      assets_(log, assetRoot),
      hasDevice_(useSoundDevice && !QMediaDevices::defaultAudioOutput().isNull()),
      silent_(std::make_shared<engine::headless::HeadlessAudio>(std::move(clock), assetRoot)) {
    if (!hasDevice_) log_.warning("No sound device: the game runs without sound");
}

std::unique_ptr<engine::AudioVoice> QtAudio::createVoice() {
    // shared_from_this needs this object to be owned by a shared_ptr already, as installServices
    // makes it.
    if (hasDevice_) return std::make_unique<MediaVoice>(shared_from_this());
    return std::make_unique<SilentVoice>(shared_from_this(), silent_->createVoice());
}

}  // namespace platform::qt
