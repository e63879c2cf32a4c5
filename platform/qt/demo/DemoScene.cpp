/*
 * Builds the demo scene from its layout file and brings it to life with one controller component.
 * registerDemo gives the engine a builder, which loads the layout and then adds the controller to
 * the "Background" node. The controller looks up its elements by path when constructed, subscribes
 * to their events in awake, and animates the timer and the coin in update.
 */
#include "DemoScene.h"

#include "engine/Audio.h"
#include "engine/Layout.h"
#include "engine/Ui.h"

#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace platform::qt::demo {

namespace {

constexpr float turnSeconds = 20;
constexpr float coinFlightSeconds = 1.2f;

// Binds the demo's elements: the bet slider sets the amount, the button counts bets and plays
// the bet sound, the switch names the sound's state, the name field greets, the turn timer
// runs down, and a coin flies to and fro.
class DemoController final : public engine::Component {
public:
    // Runs after the layout is loaded, as each path below must already exist under `root`. The
    // elements are kept as references, so they must live as long as this component.
    explicit DemoController(engine::Node& root)
        : amount_(root.child("Controls/Amount").require<engine::Text>()),
          slider_(root.child("Controls/BetSlider").require<engine::Slider>()),
          button_(root.child("Controls/BetButton").require<engine::Button>()),
          clicks_(root.child("Controls/Clicks").require<engine::Text>()),
          soundToggle_(root.child("Sound/SoundToggle").require<engine::Toggle>()),
          soundLabel_(root.child("Sound/SoundLabel").require<engine::Text>()),
          nameInput_(root.child("Name/NameInput").require<engine::InputField>()),
          greeting_(root.child("Name/Greeting").require<engine::Text>()),
          timer_(root.child("Seat/Timer").require<engine::Image>()),
          coin_(root.child("Coin")),
          coinTarget_(root.child("CoinTarget")),
          camera_(root.child("Camera").require<engine::RawImage>()) {}

protected:
    void awake() override {
        // Turns the slider's value into a whole number by cutting off the fraction: 0.256 shows
        // 25. Until the slider first moves, the layout's own text stands.
        subscriptions_.on(slider_.onValueChanged, [this](float v) { amount_.text = std::to_string(static_cast<int>(v * 100)); });
        subscriptions_.on(button_.onClick, [this] { bet(); });
        subscriptions_.on(soundToggle_.onValueChanged, [this](bool on) { soundLabel_.text = on ? "Sound on" : "Sound off"; });
        subscriptions_.on(nameInput_.onEndEdit, [this](const std::string& name) {
            greeting_.text = name.empty() ? "" : "Hello, " + name;
        });
        camera_.texture = gradient();
        // Taken before update first moves the coin, so the flight starts from the place the layout
        // gave it.
        coinStart_ = coin_.position;
    }

    void update(float deltaTime) override {
        turnTime_ += deltaTime;
        // Full at the start of each turn and falling evenly: 5 s into a turn of 20 gives 0.75. At
        // 20 s the remainder is 0 again, so the timer refills.
        timer_.fillAmount = std::max(0.0f, 1 - std::fmod(turnTime_, turnSeconds) / turnSeconds);
        flight_ += deltaTime;
        // t runs from 0 to 2 over 2.4 s, and the part above 1 is folded back. At 0.6 s it is 0.5
        // on the way out; at 1.8 s it is 1.5, which becomes 0.5 on the way back.
        float t = std::fmod(flight_, 2 * coinFlightSeconds) / coinFlightSeconds;
        if (t > 1) t = 2 - t;
        // The target's position is read on each frame, so a target that moves is followed, while
        // the start stays fixed.
        coin_.position = {coinStart_.x + (coinTarget_.position->x - coinStart_.x) * t,
                          coinStart_.y + (coinTarget_.position->y - coinStart_.y) * t};
    }

private:
    // Takes the amount from the label's text, so the line repeats what the player sees, such as "1
    // bet of 50". Without an "Audio" node, or with the switch off, the bet still counts but makes
    // no sound.
    void bet() {
        ++bets_;
        clicks_.text = std::to_string(bets_) + (bets_ == 1 ? " bet" : " bets") + " of " + amount_.text.value();
        if (auto* sound = node().scene().find("Audio"); sound && soundToggle_.isOn())
            sound->require<engine::AudioSource>().play();
    }

    // Draws a picture in code, so the camera element needs no file: four bytes a pixel, row by
    // row. Red grows to the right and green downwards.
    static std::shared_ptr<const engine::Texture> gradient() {
        auto texture = std::make_shared<engine::Texture>();
        texture->width = 64;
        texture->height = 48;
        texture->rgba.resize(static_cast<std::size_t>(texture->width * texture->height * 4));
        for (int y = 0; y < texture->height; ++y)
            for (int x = 0; x < texture->width; ++x) {
                auto* p = &texture->rgba[static_cast<std::size_t>((y * texture->width + x) * 4)];
                // The factors suit the size: the largest values are 63 * 4 = 252 and 47 * 5 = 235,
                // both within a byte. A wider or taller picture would wrap round to dark again.
                p[0] = static_cast<std::uint8_t>(x * 4);
                p[1] = static_cast<std::uint8_t>(y * 5);
                p[2] = 160;
                p[3] = 255;
            }
        return texture;
    }

    engine::Text& amount_;
    engine::Slider& slider_;
    engine::Button& button_;
    engine::Subscriptions subscriptions_;
    engine::Text& clicks_;
    engine::Toggle& soundToggle_;
    engine::Text& soundLabel_;
    engine::InputField& nameInput_;
    engine::Text& greeting_;
    engine::Image& timer_;
    engine::Node& coin_;
    engine::Node& coinTarget_;
    engine::RawImage& camera_;
    engine::Vec2 coinStart_;
    float turnTime_ = 0;
    float flight_ = 0;
    int bets_ = 0;
};

}  // namespace

void buildDemo(engine::Scene& scene, const std::filesystem::path& assetRoot) {
    engine::loadLayout(scene, assetRoot / "assets/layouts/Demo.json");
    // The layout has to define this node, with the child paths the controller asks for beneath it.
    engine::Node& root = *scene.find("Background");
    root.add<DemoController>(root);
}

void registerDemo(engine::Engine& engine, const std::filesystem::path& assetRoot) {
    // The builder keeps its own copy of the path, so it does not depend on the caller's still
    // existing when the scene is loaded.
    engine.registerScene("Demo", [assetRoot](engine::Scene& scene) { buildDemo(scene, assetRoot); });
}

}  // namespace platform::qt::demo
