/*
 * Runs the frame loop and owns the scenes, whose nodes own the components; components_ only lists
 * pointers to them for the passes of a frame. Scene loads and node destruction are asked for at
 * any point but carried out at fixed points of runFrame, so callbacks do not free what a pass is
 * walking. Whatever frees nodes first runs their last callbacks, then drops their components from
 * components_, then frees them. Changes to what is drawn go through changed(), and wake and
 * waitForWork let other threads end the main loop's sleep.
 */
#include "Engine.h"

#include "headless/HeadlessAudio.h"
#include "headless/HeadlessSystem.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

namespace {

// Stands in when no web client is given: it answers at once with a network error, so callers take
// their usual failure path and web() has an object to return.
class NoWeb final : public WebClient {
public:
    AsyncResult<WebResponse> get(const std::string& url) override {
        WebResponse r;
        r.isNetworkError = true;
        r.error = "no web client is set up for " + url;
        return AsyncResult<WebResponse>::ready(std::move(r));
    }
};

}  // namespace

Engine::Engine(DeviceInfo device, std::shared_ptr<WebClient> web)
    : device_(std::move(device)),
      preferences_(device_.dataFolder / "preferences.json", log_),
      web_(web ? std::move(web) : std::make_shared<NoWeb>()),
      audio_(std::make_shared<headless::HeadlessAudio>([this] { return time_; })),
      systemServices_(std::make_shared<headless::HeadlessSystem>(device_.systemLanguage)) {
    // The long-lived scene must be the first entry: longLivedScene returns the front, and loads
    // and unloads leave index 0 alone.
    scenes_.push_back(std::make_unique<Scene>(*this, "DontDestroyOnLoad"));
    log_.setWake([this] { wake(); });
}

Engine::~Engine() {
    // Top scene first, the long-lived one last, like a shutdown.
    while (!scenes_.empty()) {
        // The scene is still in the list while its last callbacks run, so they can find it; it is
        // popped only afterwards.
        destroyScene(*scenes_.back());
        scenes_.pop_back();
    }
    log_.setWake({});
    // A web client's threads may still wake us while they end: let them, while we are whole.
    web_.reset();
}

WebClient& Engine::web() { return *web_; }

void Engine::setWeb(std::shared_ptr<WebClient> web) {
    // A null pointer is ignored, which keeps web_ fit for web() to dereference.
    if (web) web_ = std::move(web);
}

void Engine::setAudio(std::shared_ptr<AudioSystem> audio) {
    if (audio) audio_ = std::move(audio);
}

void Engine::setSystemServices(std::shared_ptr<SystemServices> services) {
    if (services) systemServices_ = std::move(services);
}

void Engine::setScreen(const Screen& screen) {
    // Setting the same screen again is not a change, so a front end may call this every frame
    // without causing a redraw.
    if (screen == screen_) return;
    screen_ = screen;
    changed();
}

void Engine::setRightToLeft(bool rightToLeft) {
    if (rightToLeft == rightToLeft_) return;
    rightToLeft_ = rightToLeft;
    changed();
}

void Engine::runFrame(float deltaTime) {
    ++frame_;
    time_ += deltaTime;
    deltaTime_ = deltaTime;
    log_.flushPending();
    applySceneRequests();

    // Components created during this frame wait for the next one.
    const std::size_t count = components_.size();
    // Walks by index because start may create components, and registerComponent may then
    // reallocate the vector. The flags are checked for each component in turn, as an earlier
    // callback may have hidden or destroyed it.
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (!c->destroyed_ && c->enabled_ && !c->started_) {
            // Set before the call, so start is not called a second time even if it throws.
            c->started_ = true;
            c->start();
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        // A component first shown during this pass has started_ still false: its update waits
        // until start has run in the next frame.
        if (!c->destroyed_ && c->enabled_ && c->started_) c->update(deltaTime);
    }
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (!c->destroyed_ && c->enabled_) c->stepRoutines();
    }
    destroyMarked();
}

void Engine::runFor(double totalSeconds, float frameSeconds) {
    // Only whole frames run, so the end may be overshot: 1 second in frames of 0.3 takes four and
    // ends near 1.2. The small tolerance keeps rounding in the sum from adding a frame.
    // frameSeconds must be large enough to advance time_, or the loop does not end.
    const double end = time_ + totalSeconds - 1e-9;
    while (time_ < end) runFrame(frameSeconds);
}

void Engine::registerScene(const std::string& name, SceneBuilder builder) { builders_[name] = std::move(builder); }

void Engine::loadScene(const std::string& name, LoadSceneMode mode) {
    sceneRequests_.push_back({name, mode, false});
}

void Engine::unloadScene(const std::string& name) { sceneRequests_.push_back({name, LoadSceneMode::Additive, true}); }

Scene* Engine::findScene(const std::string& name) const {
    // Searches from the top, so of two scenes with one name the later loaded is found.
    for (auto it = scenes_.rbegin(); it != scenes_.rend(); ++it)
        if ((*it)->name() == name) return it->get();
    return nullptr;
}

std::vector<std::string> Engine::loadedScenes() const {
    std::vector<std::string> names;
    for (std::size_t i = 1; i < scenes_.size(); ++i) names.push_back(scenes_[i]->name());
    return names;
}

Scene& Engine::activeScene() { return *scenes_.back(); }

Scene& Engine::createScene(const std::string& name) {
    scenes_.push_back(std::make_unique<Scene>(*this, name));
    changed();
    return *scenes_.back();
}

void Engine::buildScene(const std::string& name) {
    auto builder = builders_.find(name);
    if (builder == builders_.end()) {
        log_.error("Scene '" + name + "' couldn't be loaded because it is not registered");
        return;
    }
    Scene& scene = createScene(name);
    scene.building_ = true;
    try {
        builder->second(scene);
    } catch (const std::exception& e) {
        // A scene whose builder throws stays loaded with the nodes made so far, and these are
        // activated below like any others.
        log_.exception(std::string("Scene '") + name + "' failed to build: " + e.what());
    }
    scene.building_ = false;
    // A root's awake may move it to the long-lived scene, so walk a copy of the list.
    std::vector<Node*> roots;
    for (auto& root : scene.roots_) roots.push_back(root.get());
    for (Node* root : roots)
        if (root->activeSelf()) root->refreshActivation(false);
}

void Engine::applySceneRequests() {
    // Takes the queue away first: a load or unload asked for by a callback during this loop waits
    // for the next frame.
    auto requests = std::move(sceneRequests_);
    sceneRequests_.clear();
    for (const auto& request : requests) {
        if (request.unload) {
            // With three scenes i takes the values 2 and 1, never 0. Only the topmost scene of
            // that name goes.
            for (std::size_t i = scenes_.size(); i-- > 1;)
                if (scenes_[i]->name() == request.name) {
                    destroyScene(*scenes_[i]);
                    scenes_.erase(scenes_.begin() + static_cast<std::ptrdiff_t>(i));
                    break;
                }
            continue;
        }
        // Checked before Single clears the scenes, so an unknown name leaves the loaded ones in
        // place.
        if (!hasScene(request.name)) {
            log_.error("Scene '" + request.name + "' couldn't be loaded because it is not registered");
            continue;
        }
        if (request.mode == LoadSceneMode::Single) {
            while (scenes_.size() > 1) {
                destroyScene(*scenes_.back());
                scenes_.pop_back();
            }
        }
        buildScene(request.name);
    }
    destroyMarked();
}

void Engine::destroyScene(Scene& scene) {
    changed();
    // All roots are deactivated before the first is destroyed, so this is a separate loop.
    for (auto& root : scene.roots_) root->deactivateForDestruction();
    for (auto& root : scene.roots_) {
        root->destroy();
        root->destroyComponents();
    }
    std::vector<std::unique_ptr<Node>> roots = std::move(scene.roots_);
    scene.roots_.clear();
    // Forget the components before freeing them.
    std::erase_if(components_, [](Component* c) { return c->destroyed_ && c->node_->destroyed(); });
    // Frees the nodes last, because the filter above reads each component's node.
    roots.clear();
}

void Engine::destroyNode(Node& node) {
    node.deactivateForDestruction();
    node.destroyComponents();
}

void Engine::destroyMarked() {
    if (!destructionPending_) return;
    // Cleared before the callbacks run, so that a node marked by an onDestroy sets it again and is
    // handled by the call at the end.
    destructionPending_ = false;
    // Topmost marked nodes: their subtrees go with them.
    std::vector<Node*> marked;
    auto collect = [&](auto& self, Node& n) -> void {
        // Does not look below a marked node: if a parent and its child are both marked, only the
        // parent is listed and the child is freed with it, not twice.
        if (n.destroyed()) {
            marked.push_back(&n);
            return;
        }
        for (auto& c : n.children_) self(self, *c);
    };
    for (auto& scene : scenes_)
        for (auto& root : scene->roots_) collect(collect, *root);
    changed();
    for (Node* n : marked) destroyNode(*n);
    // Must come before the nodes are freed, as it reads c->node_. A component destroyed on a node
    // that lives on keeps its entry; the frame passes skip it by destroyed_.
    std::erase_if(components_, [](Component* c) { return c->destroyed_ && c->node_->destroyed(); });
    for (Node* n : marked) {
        // The owner of a node is its parent's child list or, for a root, its scene's root list;
        // erasing the entry there frees the subtree.
        auto& siblings = n->parent_ ? n->parent_->children_ : n->scene_->roots_;
        std::erase_if(siblings, [n](const std::unique_ptr<Node>& p) { return p.get() == n; });
    }
    // onDestroy may have marked more.
    if (destructionPending_) destroyMarked();
}

void Engine::keepAlive(Node& node) {
    Node* root = &node;
    while (root->parent_) root = root->parent_;
    Scene& from = root->scene();
    Scene& to = longLivedScene();
    if (&from == &to) return;
    auto it = std::find_if(from.roots_.begin(), from.roots_.end(),
                           [root](const std::unique_ptr<Node>& p) { return p.get() == root; });
    if (it == from.roots_.end()) return;
    // The move leaves an empty pointer in the old list, which the erase removes. The two lists
    // differ here, so the push_back does not invalidate the iterator.
    to.roots_.push_back(std::move(*it));
    from.roots_.erase(it);
    changed();
    // Each node holds its own scene pointer, so the whole subtree must be repointed; destroyMarked
    // uses it to find a root's list.
    auto moveTo = [&to](auto& self, Node& n) -> void {
        n.scene_ = &to;
        for (auto& c : n.children_) self(self, *c);
    };
    moveTo(moveTo, *root);
}

Node& Engine::instantiate(const Node& original, Node& parent) {
    Node& copy = parent.addChild(original.name());
    const bool active = original.activeSelf();
    copy.active_ = false;  // nothing awakes until the whole copy exists
    auto build = [](auto& self, const Node& from, Node& to) -> void {
        to.position = from.position;
        to.rotation = from.rotation;
        to.size = from.size;
        to.anchor = from.anchor;
        to.bleed = from.bleed;
        to.mirror = from.mirror;
        for (const auto& c : from.components_) {
            if (c->destroyed_) continue;
            auto cloned = c->clone();
            if (!cloned)
                throw std::logic_error("node '" + from.path() + "' holds a component that cannot be copied");
            to.attach(std::move(cloned));
        }
        for (const auto& child : from.children_) {
            if (child->destroyed()) continue;
            Node& c = to.addChild(child->name());
            // Writes the flag directly instead of calling setActive, so that building the copy
            // activates nothing; the setActive call on the finished copy does that.
            c.active_ = child->active_;
            self(self, *child, c);
        }
    };
    build(build, original, copy);
    copy.setActive(active);
    return copy;
}

void Engine::setApplicationPaused(bool paused) {
    // Components created by these callbacks lie beyond count and are not told.
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (!c->destroyed_ && c->enabled_) c->onApplicationPause(paused);
    }
}

void Engine::wake() {
    // A burst of work from another thread costs one lock and one notification, not one each.
    if (woken_.exchange(true)) return;
    {
        std::lock_guard lock(wakeMutex_);  // a waiter between its check and its sleep sees the flag
    }
    // Notifies after releasing the lock, so the woken thread does not at once block on it.
    wakeCondition_.notify_all();
}

bool Engine::waitForWork(std::chrono::milliseconds timeout) {
    std::unique_lock lock(wakeMutex_);
    // Returns at once if wake() came before the wait, since the flag is checked before sleeping; a
    // spurious wake-up goes back to sleep.
    wakeCondition_.wait_for(lock, timeout, [this] { return woken_.load(); });
    // Taken before the frame that follows: work handed over after this wakes again.
    return woken_.exchange(false);
}


}  // namespace engine
