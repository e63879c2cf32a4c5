/*
 * Finds, reads and caches the pictures and fonts that nodes name by asset path. Both image and
 * fontFamily look in their cache first, then let resolve turn the path into a file under the root,
 * and store the outcome even when it is a failure. Problems go through reportOnce, which shares
 * one set of keys among them all.
 */
#include "AssetFiles.h"

#include <QFontDatabase>
#include <QImageReader>

namespace platform::qt {

namespace {

constexpr std::size_t kMaxImages = 512;

// Ignores case, so "Card.SVG" counts. The cast to unsigned char is needed because std::tolower is
// undefined for negative values.
bool isSvg(const std::string& asset) {
    const auto dot = asset.rfind('.');
    if (dot == std::string::npos) return false;
    std::string ext = asset.substr(dot + 1);
    for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == "svg" || ext == "svgz";
}

// Tells a font file from a family name by its ending: "fonts/Main.TTF" is a file, "Noto Sans" a
// family.
bool isFontFile(const std::string& font) {
    const auto dot = font.rfind('.');
    if (dot == std::string::npos) return false;
    std::string ext = font.substr(dot + 1);
    for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == "ttf" || ext == "otf" || ext == "ttc";
}

}  // namespace

// The callers here use the asset path as the key, so a second, different problem with the same
// asset is not logged.
void AssetFiles::reportOnce(const std::string& key, const std::string& message) {
    if (reported_.insert(key).second) log_.error(message);
}

// Looks at whole path parts: "a..b.svg" passes, while "images/../card.svg" is refused even though
// it would stay under the root. Absolute paths are refused because joining one to root_ would
// replace the root.
std::optional<std::filesystem::path> AssetFiles::resolve(const std::string& asset, const std::string& askedBy) {
    const std::filesystem::path relative(asset);
    bool climbs = relative.is_absolute() || relative.has_root_name();
    for (const auto& part : relative)
        if (part == "..") climbs = true;
    if (climbs) {
        reportOnce(asset, "Asset '" + asset + "' (node '" + askedBy + "') is outside the assets folder and is not loaded");
        return std::nullopt;
    }
    return root_ / relative;
}

QImage AssetFiles::image(const std::string& asset, QSize size, const std::string& askedBy) {
    const bool svg = isSvg(asset);
    // Only drawings are kept by size. Other formats share the size 0 by 0, so a PNG asked for at
    // two sizes is read once.
    const auto key = std::make_pair(asset, svg ? std::make_pair(size.width(), size.height()) : std::make_pair(0, 0));
    if (auto it = images_.find(key); it != images_.end()) return it->second;

    QImage image;
    if (auto file = resolve(asset, askedBy)) {
        // With an error code the check does not throw; a file that cannot be examined counts as
        // missing.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(*file, ec)) {
            reportOnce(asset, "Missing asset '" + asset + "' (node '" + askedBy + "'): showing a placeholder");
        } else {
            QImageReader reader(QString::fromStdString(file->string()));
            // Without a usable size the SVG is drawn at its own.
            if (svg && size.isValid() && !size.isEmpty()) reader.setScaledSize(size);
            image = reader.read();
            if (image.isNull())
                reportOnce(asset, "Asset '" + asset + "' (node '" + askedBy + "') cannot be read: " +
                                      reader.errorString().toStdString() + "; showing a placeholder");
        }
    }
    // Vectors are drawn again at each new size a resized window asks for: keep the cache bounded.
    if (images_.size() >= kMaxImages) images_.clear();
    // A null image is stored too, so a missing file is not looked for again on each request.
    images_[key] = image;
    return image;
}

// Other formats stay, as their pixels do not depend on the scale. QImage shares its data by
// reference count, so copies held elsewhere remain valid.
void AssetFiles::forgetDrawings() {
    std::erase_if(images_, [](const auto& entry) { return isSvg(entry.first.first); });
}

// A family name is returned unchecked against the installed fonts. A file is registered with Qt
// once, and of several families in it the first is used; a failure is remembered as an empty
// string.
QString AssetFiles::fontFamily(const std::string& font, const std::string& askedBy) {
    if (font.empty()) return {};
    if (!isFontFile(font)) return QString::fromStdString(font);
    if (auto it = fonts_.find(font); it != fonts_.end()) return it->second;
    QString family;
    if (auto file = resolve(font, askedBy)) {
        const int id = QFontDatabase::addApplicationFont(QString::fromStdString(file->string()));
        const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        if (families.isEmpty())
            reportOnce(font, "Font '" + font + "' (node '" + askedBy + "') is missing or cannot be read: using the default font");
        else
            family = families.front();
    }
    fonts_[font] = family;
    return family;
}

}  // namespace platform::qt
