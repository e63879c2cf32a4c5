#pragma once
// Binds the main menu's controller, header and panels to the nodes of the "MainMenu" layout.
// Throws std::out_of_range naming the first element the layout lacks.

#include "app/settings/Settings.h"

#include <memory>
#include <optional>
#include <string>

class CameraSource;
class MainMenuManager;
namespace engine {
class Scene;
}

namespace app {

// `cameras`: the system's cameras for the menu's background; none leaves it without a picture.
MainMenuManager& wireMainMenuScene(engine::Scene& scene, const Settings& settings,
                                   std::shared_ptr<std::optional<std::string>> joinCode,
                                   std::shared_ptr<CameraSource> cameras = nullptr);

}  // namespace app
