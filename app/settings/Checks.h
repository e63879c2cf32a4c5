#pragma once
// Whether a setting's value passes its field's check; the reason when it does not.

#include "app/settings/SettingsFields.h"

#include <optional>
#include <string>
#include <vector>

namespace app::fields {

std::optional<std::string> problemWith(Check check, bool value);
std::optional<std::string> problemWith(Check check, int value);
std::optional<std::string> problemWith(Check check, double value);
std::optional<std::string> problemWith(Check check, const std::string& value);
std::optional<std::string> problemWith(Check check, const std::vector<std::string>& value);

}  // namespace app::fields
