#pragma once
// A label bound to a text id. It sits on a node with an engine::Text; while shown it is registered
// with the LocalizationManager, which sets its font, direction and text on every language change.

#include "engine/Component.h"
#include "engine/Ui.h"

#include <memory>
#include <string>

namespace QuorvexUtilities::Localization {

class LocalizationManager;

class LocalizationText : public engine::Component {
public:
    LocalizationText() = default;
    explicit LocalizationText(std::string textId) : id(std::move(textId)) {}

    engine::Text* textField = nullptr;  // fetched from the node each time the label is shown
    std::string id;
    std::string argument;  // takes the place of "{0}" in the text

    // Applies the current font, direction and the text of `id` to `textField`.
    void setText();
    // Takes effect at the next setText: the next language change or the next time it is shown.
    void switchID(const std::string& textId, std::string textArgument = "") {
        id = textId;
        argument = std::move(textArgument);
    }

    [[nodiscard]] std::unique_ptr<engine::Component> clone() const override {
        auto copy = std::make_unique<LocalizationText>(id);
        copy->argument = argument;
        return copy;
    }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class LocalizationManager;
    LocalizationManager* registeredWith_ = nullptr;
};

}  // namespace QuorvexUtilities::Localization
