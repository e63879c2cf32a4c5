#pragma once
// Small operations that several screens share: the short form of coin amounts, the form of a
// countdown, a player's picture from a web address, sharing a private table's code, and the
// flag that tells whether onboarding has been completed on this installation.

#include "engine/Routine.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {
class AvatarPainter;
class Preferences;
class RawImage;
struct Texture;
}  // namespace engine

class ShareSheet;

class MyUtilities {
public:
    MyUtilities() = delete;

    // Present once onboarding has been completed; its value is never read.
    static constexpr const char* FIRSTENTRY = "firstEntry";

    // 999 -> "999", 1001 -> "1.0K", 2345678 -> "2.3M": tenths cut, never rounded up. Up to
    // 1000 (and any negative amount) the plain number, with at most seven significant digits.
    // The decimal separator is always '.', whatever the locale.
    static std::string coinsToString(float amount);
    // 1200 -> "1,200", 1234567.8 -> "1,234,567": whole coins, every digit, for a sum the player
    // must be able to check.
    static std::string groupedCoins(float amount);
    // 3661 -> "01:01:01", 90061 -> "1d 01:01:01". A negative duration shows as "00:00:00".
    static std::string TimeToString(std::int32_t seconds);

    // Downloads a picture into `image`; start it on the component that wants it. An empty address
    // or no image makes no request. A failed request, or a body that is not a PNG or JPEG, is
    // logged and leaves the image as it was; so does an image destroyed before the answer.
    static engine::Routine downloadImage(engine::RawImage* image, std::string url);
    // The generated avatar of a player, where the picture at `url` is not to be had: there is no
    // address, or nothing is shown yet (a download that then succeeds replaces it).
    static void showAvatar(engine::RawImage* image, const engine::AvatarPainter* painter, const std::string& playerId,
                           const std::string& name, const std::string& url);

    // Hands the share text for a private table's code to the share sheet and sends the design
    // event SHARECODE. `shareNote` is the product's note with the link to the app stores.
    static void shareCode(const std::string& code, const std::string& shareNote, ShareSheet& sheet);
    // "My private table code is 123456, please join me on Zembrik now! " followed by the note.
    static std::string shareText(const std::string& code, const std::string& shareNote);

    // Marks onboarding as completed and saves the preferences at once.
    static void setFirstEntry(engine::Preferences& preferences);
    // True until setFirstEntry has run on this installation.
    static bool isFirstEntry(const engine::Preferences& preferences);

private:
    static constexpr const char* LOBBY_CODE_NATIVE_SHARE_TEMPLATE = "My private table code is {0}, please join me on Zembrik now! ";

    // The picture that an image shows: the whole texture; nullptr for one without pixels.
    static std::shared_ptr<const engine::Texture> textureToSprite(engine::Texture texture);
};
