#pragma once
// The game engine: one main thread runs frames; each frame hands on the log messages other
// threads wrote, brings in the scenes asked for in the frame before, starts new components,
// updates every shown component with the frame's duration, steps their routines, and destroys
// what was marked for destruction. Time is handed in by whoever runs the frames: the window
// in the app, the test in tests.

#include "Audio.h"
#include "Device.h"
#include "Log.h"
#include "Node.h"
#include "Placement.h"
#include "Preferences.h"
#include "Scene.h"
#include "SystemServices.h"
#include "WebClient.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

enum class LoadSceneMode { Single, Additive };

// Builds a scene's nodes and components.
using SceneBuilder = std::function<void(Scene&)>;

class Engine {
public:
    explicit Engine(DeviceInfo device, std::shared_ptr<WebClient> web = nullptr);
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();  // destroys every scene, so every component hears onDisable and onDestroy

    // Runs one frame of `deltaTime` seconds.
    void runFrame(float deltaTime);
    // Runs frames of `frameSeconds` until `totalSeconds` of engine time have passed.
    void runFor(double totalSeconds, float frameSeconds = 1.0f / 60);

    [[nodiscard]] FrameTime now() const { return {time_, frame_}; }
    [[nodiscard]] double time() const { return time_; }
    [[nodiscard]] std::uint64_t frameCount() const { return frame_; }
    [[nodiscard]] float deltaTime() const { return deltaTime_; }

    Log& log() { return log_; }
    Preferences& preferences() { return preferences_; }
    [[nodiscard]] const DeviceInfo& device() const { return device_; }
    // The web, sound and the system's services: headless ones (see engine/headless/; a web that
    // reaches nothing) until the front end sets its own. Voices and requests made before a change
    // keep the service that made them.
    WebClient& web();
    void setWeb(std::shared_ptr<WebClient> web);
    AudioSystem& audio() { return *audio_; }
    void setAudio(std::shared_ptr<AudioSystem> audio);
    SystemServices& systemServices() { return *systemServices_; }
    void setSystemServices(std::shared_ptr<SystemServices> services);

    // The window the nodes are shown in (the front end keeps it up to date; headless: the
    // design size) and the way rows run (right to left while such a language is in use). A
    // change of either counts as a change (changeRevision).
    [[nodiscard]] const Screen& screen() const { return screen_; }
    void setScreen(const Screen& screen);
    [[nodiscard]] bool rightToLeft() const { return rightToLeft_; }
    void setRightToLeft(bool rightToLeft);

    // Scenes.
    void registerScene(const std::string& name, SceneBuilder builder);
    [[nodiscard]] bool hasScene(const std::string& name) const { return builders_.count(name) != 0; }
    // Loads at the start of the next frame. Single replaces every loaded scene (long-lived nodes
    // stay); Additive puts the scene on top of those already loaded.
    void loadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    void unloadScene(const std::string& name);  // at the start of the next frame
    [[nodiscard]] Scene* findScene(const std::string& name) const;
    [[nodiscard]] std::vector<std::string> loadedScenes() const;  // bottom first; long-lived scene excluded
    // The scene that new nodes go to by default: the last loaded, or the long-lived one.
    Scene& activeScene();
    // Creates a scene at once, outside the load queue (for tests and start-up wiring).
    Scene& createScene(const std::string& name);

    // Moves a root node into the long-lived scene, which no load replaces.
    void keepAlive(Node& node);
    [[nodiscard]] Scene& longLivedScene() { return *scenes_.front(); }

    // A copy of `original` (its subtree and cloneable components) under `parent`.
    Node& instantiate(const Node& original, Node& parent);

    // Tells every shown component that the app went to the background or came back.
    void setApplicationPaused(bool paused);

    // Counts every change a front end draws: a node made, destroyed, shown or hidden, or moved to
    // the long-lived scene, a component attached, a scene made or destroyed, and any new value of
    // a node's or an element's Watched fields, the screen and the direction. While it stands still there is nothing new to draw
    // (but the pixels of a texture rewritten in place: see Texture::revision), and every node and
    // component a front end holds a pointer to is still there.
    [[nodiscard]] std::uint64_t changeRevision() const { return changeRevision_; }

    // Thread-safe: wakes whoever waits for work (an event-driven main loop, an end-to-end test).
    void wake();
    // Waits until wake() is called or `timeout` passes; true when woken.
    bool waitForWork(std::chrono::milliseconds timeout);

private:
    friend class Node;
    friend class Component;
    friend class Scene;
    void changed() { ++changeRevision_; }
    void registerComponent(Component* c) { components_.push_back(c); }
    void markForDestruction() { destructionPending_ = true; }
    void applySceneRequests();
    void buildScene(const std::string& name);
    void destroyScene(Scene& scene);
    void destroyMarked();
    void destroyNode(Node& node);  // onDisable, onDestroy, then frees it

    struct SceneRequest {
        std::string name;
        LoadSceneMode mode;
        bool unload;
    };

    DeviceInfo device_;
    Log log_;
    Preferences preferences_;
    std::shared_ptr<WebClient> web_;
    std::shared_ptr<AudioSystem> audio_;
    std::shared_ptr<SystemServices> systemServices_;
    std::vector<std::unique_ptr<Scene>> scenes_;  // [0] is the long-lived scene
    std::map<std::string, SceneBuilder> builders_;
    std::vector<SceneRequest> sceneRequests_;
    std::vector<Component*> components_;  // creation order; destroyed ones removed at frame end
    bool destructionPending_ = false;

    double time_ = 0;
    std::uint64_t frame_ = 0;
    float deltaTime_ = 0;

    std::mutex wakeMutex_;
    std::condition_variable wakeCondition_;
    // Set by wake() and taken by waitForWork(); a wake while it is set is already on its way.
    std::atomic<bool> woken_{false};
    std::uint64_t changeRevision_ = 0;
    Screen screen_;
    bool rightToLeft_ = false;
};

}  // namespace engine
