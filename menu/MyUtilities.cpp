/*
 * Turns amounts and durations into short texts, loads pictures into images, and shares table
 * codes. The text helpers keep no state and lean on the small formatters above them. For pictures,
 * showAvatar can fill the image at once, while downloadImage waits for the web answer, decodes it
 * and replaces the texture only if every step succeeds. The onboarding flag lives in the
 * preferences as the mere presence of a key.
 */
#include "menu/MyUtilities.h"

#include "diagnostics/AnalyticsManager.h"
#include "diagnostics/DesignEventsManager.h"
#include "engine/Avatar.h"
#include "engine/Engine.h"
#include "engine/ImageDecode.h"
#include "engine/Preferences.h"
#include "engine/Ui.h"
#include "menu/ShareSheet.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

// Locale-independent on purpose: the app's front end may switch the C locale.
std::string tenths(double value) {
    char text[64];
    // to_chars writes no terminating zero, so the string ends at result.ptr. The largest float in
    // millions has 33 digits before the point, which fits the buffer.
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 1);
    return std::string(text, result.ptr);
}

std::string general(double value) {
    char text[64];
    // Seven significant digits, with an exponent once the number needs more: -12345678 becomes
    // -1.234568E+07. Positive amounts above 1000 do not come here.
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 7);
    std::string s(text, result.ptr);
    std::replace(s.begin(), s.end(), 'e', 'E');
    return s;
}

std::string twoDigits(std::int32_t n) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", static_cast<int>(n));
    return text;
}

std::string failureText(const engine::WebResponse& response) {
    // The transport's own error text comes first; the status code stands in when there is none.
    if (!response.error.empty()) return response.error;
    return "HTTP error " + std::to_string(response.responseCode);
}

}  // namespace

std::string MyUtilities::coinsToString(float amount) {
    const double value = amount == 0 ? 0.0 : static_cast<double>(amount);  // no "-0"
    // Cutting to tenths before formatting keeps the formatter from rounding up: 2345678 / 100000
    // is floored to 23, then 23 / 10 gives 2.3M. The comparison is strict, so exactly 1000000
    // falls to the next line and reads 1000.0K.
    if (value > 1000000) return tenths(std::floor(value / 100000) / 10) + "M";
    if (value > 1000) return tenths(std::floor(value / 100) / 10) + "K";
    return general(value);
}

std::string MyUtilities::groupedCoins(float amount) {
    const auto whole = static_cast<long long>(std::trunc(static_cast<double>(amount)));
    // The sign is taken off here and put back at the end, so that comma positions count digits
    // alone.
    std::string digits = std::to_string(whole < 0 ? -whole : whole);
    // Goes from right to left, so an insertion does not shift the positions still to come: 1234567
    // becomes 1234,567 and then 1,234,567. The index is signed because a one-digit number starts
    // at -2.
    for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<std::size_t>(at), ",");
    return whole < 0 ? "-" + digits : digits;
}

std::string MyUtilities::TimeToString(std::int32_t seconds) {
    // A countdown that has run past its end shows zero rather than negative parts.
    const std::int32_t s = std::max<std::int32_t>(seconds, 0);
    // For 90061 the remainder of the day is 3661 seconds, giving 01:01:01; the whole day is put in
    // front below.
    const std::string clock = twoDigits((s % 86400) / 3600) + ":" + twoDigits((s % 3600) / 60) + ":" + twoDigits(s % 60);
    if (s < 86400) return clock;
    return std::to_string(s / 86400) + "d " + clock;
}

std::shared_ptr<const engine::Texture> MyUtilities::textureToSprite(engine::Texture texture) {
    const auto pixels = static_cast<std::size_t>(texture.width) * static_cast<std::size_t>(texture.height);
    // The buffer must hold exactly four bytes per pixel. The sizes are tested first, so a negative
    // one is refused before the product counts.
    if (texture.width <= 0 || texture.height <= 0 || texture.rgba.size() != pixels * 4) return nullptr;
    return std::make_shared<const engine::Texture>(std::move(texture));
}

engine::Routine MyUtilities::downloadImage(engine::RawImage* image, std::string url) {
    if (url.empty() || !image) co_return;
    // The engine and the guarded setter are taken before the wait, because the image must not be
    // touched directly after it.
    engine::Engine& engine = image->engine();
    // The image may be destroyed while the request runs; then the picture goes nowhere.
    auto show = image->guard([image](std::shared_ptr<const engine::Texture> picture) { image->texture = std::move(picture); });

    const engine::WebResponse response = co_await engine.web().get(url);
    if (response.isNetworkError || response.isHttpError) {
        engine.log().info(failureText(response));
        co_return;
    }
    auto texture = engine::decodeImage(response.text);
    auto picture = texture ? textureToSprite(std::move(*texture)) : nullptr;
    if (!picture) {
        engine.log().warning("The downloaded picture is not a PNG or JPEG image (" + std::to_string(response.text.size()) +
                             " bytes); the image is left as it was");
        co_return;
    }
    show(std::move(picture));
}

void MyUtilities::showAvatar(engine::RawImage* image, const engine::AvatarPainter* painter, const std::string& playerId,
                             const std::string& name, const std::string& url) {
    // With an address, a picture already shown stays until the download replaces it; without one,
    // the generated avatar replaces whatever is there.
    if (image && painter && (url.empty() || !image->texture)) image->texture = painter->paint(playerId, name);
}

std::string MyUtilities::shareText(const std::string& code, const std::string& shareNote) {
    std::string text = LOBBY_CODE_NATIVE_SHARE_TEMPLATE;
    const auto placeholder = text.find("{0}");
    // The template contains the placeholder, so the search succeeds; 3 is the length of {0}.
    text.replace(placeholder, 3, code);
    return text + shareNote;
}

void MyUtilities::shareCode(const std::string& code, const std::string& shareNote, ShareSheet& sheet) {
    sheet.share(shareText(code, shareNote));
    // share returns no result, so the event counts the text being handed over, not a message being
    // sent.
    AnalyticsManager::sendDesignEvent(sheet.engine().log(), DesignEventsManager::SHARECODE);
}

void MyUtilities::setFirstEntry(engine::Preferences& preferences) {
    preferences.setInt(FIRSTENTRY, 0);
    preferences.save();
}

bool MyUtilities::isFirstEntry(const engine::Preferences& preferences) { return !preferences.hasKey(FIRSTENTRY); }
