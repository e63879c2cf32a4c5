/*
 * Simulates playback by arithmetic on a clock. Voices append their plays and stops to one call
 * list held by the shared system, and each works out its end time when play starts. Nothing runs
 * in the background: whether a voice still plays is decided when asked, by comparing the clock
 * with that end. Clip lengths come from a cache filled on first use from the WAV header or the
 * default.
 */
#include "HeadlessAudio.h"

#include "engine/Engine.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace engine::headless {

class HeadlessAudio::Voice final : public AudioVoice {
public:
    Voice(std::shared_ptr<HeadlessAudio> system, int number) : system_(std::move(system)), number_(number) {}

    void play(const std::string& clip, float volume, bool loop) override {
        const double now = system_->now();
        system_->calls_.push_back({AudioCall::Kind::Play, number_, clip, volume, loop, now});
        playing_ = true;
        loop_ = loop;
        // Fixed at the start: a 1.5 second clip played at 2 ends at 3.5, whatever length is set
        // later.
        endsAt_ = now + system_->clipLength(clip);
    }
    void stop() override {
        // playing_ stays true when a clip runs out, so a first stop after that is still recorded,
        // but a repeated one is not.
        if (!playing_) return;
        system_->calls_.push_back({AudioCall::Kind::Stop, number_, {}, 0, false, system_->now()});
        playing_ = false;
    }
    void setVolume(float /*volume*/) override {}
    [[nodiscard]] bool isPlaying() const override { return playing_ && (loop_ || system_->now() < endsAt_); }

private:
    std::shared_ptr<HeadlessAudio> system_;
    int number_;
    bool playing_ = false;
    bool loop_ = false;
    double endsAt_ = 0;
};

HeadlessAudio::HeadlessAudio(const Engine& engine, std::filesystem::path assetRoot)
    : HeadlessAudio([&engine] { return engine.time(); }, std::move(assetRoot)) {}

HeadlessAudio::HeadlessAudio(std::function<double()> clock, std::filesystem::path assetRoot)
    : clock_(std::move(clock)), assetRoot_(std::move(assetRoot)) {}

std::unique_ptr<AudioVoice> HeadlessAudio::createVoice() {
    // shared_from_this needs a shared_ptr to own this object already; the voice's copy then keeps
    // the system alive.
    return std::make_unique<Voice>(shared_from_this(), voices_++);
}

double HeadlessAudio::clipLength(const std::string& clip) {
    if (auto it = lengths_.find(clip); it != lengths_.end()) return it->second;
    const double fromFile = wavDuration(assetRoot_ / clip);
    const double length = fromFile >= 0 ? fromFile : defaultClipLength;
    // The default is stored as well, so changing defaultClipLength later does not affect a clip
    // already looked up.
    lengths_[clip] = length;
    return length;
}

namespace {

std::uint32_t le32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace

double wavDuration(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::array<unsigned char, 12> riff{};
    if (!in.read(reinterpret_cast<char*>(riff.data()), riff.size())) return -1;
    if (std::memcmp(riff.data(), "RIFF", 4) != 0 || std::memcmp(riff.data() + 8, "WAVE", 4) != 0) return -1;
    std::uint32_t byteRate = 0;
    // Chunks in any order; the format chunk must come before the data.
    for (int chunks = 0; chunks < 64; ++chunks) {
        std::array<unsigned char, 8> header{};
        if (!in.read(reinterpret_cast<char*>(header.data()), header.size())) return -1;
        const std::uint32_t size = le32(header.data() + 4);
        if (std::memcmp(header.data(), "fmt ", 4) == 0) {
            std::array<unsigned char, 16> fmt{};
            if (size < fmt.size() || !in.read(reinterpret_cast<char*>(fmt.data()), fmt.size())) return -1;
            byteRate = le32(fmt.data() + 8);
            // Skips the rest of the chunk and the pad byte that follows an odd size: 18 skips 2,
            // 19 skips 4.
            in.seekg(static_cast<std::streamoff>(size - fmt.size() + (size & 1)), std::ios::cur);
        } else if (std::memcmp(header.data(), "data", 4) == 0) {
            if (byteRate == 0) return -1;
            // Data bytes over bytes per second: 176400 / 88200 gives 2 seconds.
            return static_cast<double>(size) / byteRate;
        } else {
            in.seekg(static_cast<std::streamoff>(size + (size & 1)), std::ios::cur);
        }
    }
    return -1;
}

}  // namespace engine::headless
