#pragma once
// The table's sound effects, on two players so that two can overlap, under the stored switch
// "fxAudioKey" (1 on, 0 off, absent on); and the phone's speakerphone, switched on at every table.

#include "engine/Component.h"
#include "engine/SettingsFields.h"

#include <string>

namespace engine {
class AudioSource;
}
class Speakerphone;

class AudioManager : public engine::Component {
public:
    static constexpr const char* FXAUDIOKEY = "fxAudioKey";

    struct References {
        engine::AudioSource* effect1Player = nullptr;
        engine::AudioSource* effect2Player = nullptr;
        Speakerphone* speakerphone = nullptr;  // none on a machine without one
    };
    // Clip paths, relative to the assets' root.
    struct Settings {
        std::string dealClip = "sounds/deal.wav";
        std::string betClip = "sounds/bet.wav";
        std::string foldClip = "sounds/fold.wav";
        std::string challengeClip = "sounds/challenge.wav";
        std::string offerClip = "sounds/offer.wav";
        std::string acceptOfferClip = "sounds/accept_offer.wav";
        std::string winClip = "sounds/win.wav";
        bool operator==(const Settings&) const = default;
        static constexpr auto fields() {
            using namespace engine::settings;
            return std::tuple{field("dealClip", &Settings::dealClip, Check::nonEmpty),
                              field("betClip", &Settings::betClip, Check::nonEmpty),
                              field("foldClip", &Settings::foldClip, Check::nonEmpty),
                              field("challengeClip", &Settings::challengeClip, Check::nonEmpty),
                              field("offerClip", &Settings::offerClip, Check::nonEmpty),
                              field("acceptOfferClip", &Settings::acceptOfferClip, Check::nonEmpty),
                              field("winClip", &Settings::winClip, Check::nonEmpty)};
        }
    };
    References references;
    Settings settings;

    [[nodiscard]] bool HasFX() const { return hasFX; }
    // Also stores the choice and writes the preferences out.
    void setHasFX(bool on);
    // The stored choice (absent counts as on).
    [[nodiscard]] bool isFXOn() const;
    // Stores the choice without changing what plays now.
    void setAudioKey(bool isOn);

    void playDeal() { playEffect(settings.dealClip); }
    void playBet() { playEffect(settings.betClip); }
    void playFold() { playEffect(settings.foldClip); }
    void playChallenge() { playEffect(settings.challengeClip); }
    void playOffer() { playEffect(settings.offerClip); }
    void playAcceptOffer() { playEffect(settings.acceptOfferClip); }
    void playWin() { playEffect(settings.winClip); }

    void ToggleSpeaker(bool state);

protected:
    void start() override;

private:
    void playEffect(const std::string& clip);
    void store(bool on);

    bool hasFX = true;
};
