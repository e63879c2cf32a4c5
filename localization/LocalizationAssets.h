#pragma once
// The language documents and the fonts of the localized texts, as paths inside the assets.

#include "engine/SettingsFields.h"

#include <string>
#include <vector>

struct FontAssets {
    std::string LTRFont = "Noto Sans";
    std::string RTLFont = "Noto Sans Arabic";
    // Font files of the initials on a generated avatar, tried in order for each letter.
    std::vector<std::string> avatarFonts{"/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf",
                                         "/usr/share/fonts/truetype/noto/NotoSansArabic-Bold.ttf"};
    bool operator==(const FontAssets&) const = default;
    static constexpr auto fields() {
        using namespace engine::settings;
        return std::tuple{field("LTRFont", &FontAssets::LTRFont, Check::nonEmpty),
                          field("RTLFont", &FontAssets::RTLFont, Check::nonEmpty),
                          field("avatarFonts", &FontAssets::avatarFonts)};
    }
};

struct LocalizationAssets {
    // Order matters: LocalizationSettings takes its first document as the fallback, which is the
    // English one in this list.
    std::vector<std::string> languagesJson{"localization/english.json", "localization/arabic.json"};
    std::string ids = "localization/ids.txt";
    bool operator==(const LocalizationAssets&) const = default;
    static constexpr auto fields() {
        using namespace engine::settings;
        return std::tuple{field("languagesJson", &LocalizationAssets::languagesJson, Check::nonEmpty),
                          field("ids", &LocalizationAssets::ids, Check::nonEmpty)};
    }
};
