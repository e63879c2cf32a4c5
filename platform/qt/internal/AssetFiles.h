#pragma once
// Asset paths ("assets/images/card.svg") turned into files under the asset root, and the
// pictures and fonts read from them. Each problem is logged once per asset, naming the node
// that asked first; the caller then shows a placeholder or the default font.

#include "engine/Log.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace platform::qt {

class AssetFiles {
public:
    AssetFiles(engine::Log& log, std::filesystem::path root) : log_(log), root_(std::move(root)) {}

    // The file of an asset path; none (and a log line) for a path that is absolute or climbs
    // out of the asset root with "..".
    std::optional<std::filesystem::path> resolve(const std::string& asset, const std::string& askedBy);

    // The picture of `asset`, an SVG drawn at `size`, any other format at its own size. A null
    // image when the file is missing or cannot be read.
    QImage image(const std::string& asset, QSize size, const std::string& askedBy);
    // Forgets the SVGs drawn so far (those still shown stay with whoever shows them), for when
    // every picture is about to be drawn at a new scale.
    void forgetDrawings();

    // The family of a font file's asset path, or `font` itself when it names a family; an empty
    // string (the default font) when the file cannot be used.
    QString fontFamily(const std::string& font, const std::string& askedBy);

    // Logs `message` once per `key`.
    void reportOnce(const std::string& key, const std::string& message);

    [[nodiscard]] const std::filesystem::path& root() const { return root_; }

private:
    engine::Log& log_;
    std::filesystem::path root_;
    std::map<std::pair<std::string, std::pair<int, int>>, QImage> images_;
    std::map<std::string, QString> fonts_;
    std::set<std::string> reported_;
};

}  // namespace platform::qt
