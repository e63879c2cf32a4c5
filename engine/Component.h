#pragma once
// A behaviour attached to a scene node. Its life, in order:
//   awake        once, when it is created on an active node (or when its node first becomes active)
//   onEnable     each time its node becomes shown
//   start        once, before its first update
//   update(dt)   each frame while shown, with the frame's duration
//   onDisable    each time its node becomes hidden, and before destruction
//   onDestroy    once, when it or its node is destroyed
//   onApplicationPause(paused)   when the app goes to the background or comes back
// Routines it starts end when it is hidden or destroyed.

#include "Routine.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>

namespace engine {

class Engine;
class Node;

class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    [[nodiscard]] Node& node() const { return *node_; }
    [[nodiscard]] Engine& engine() const;
    [[nodiscard]] bool isActive() const;  // its node is shown in the hierarchy

    using RoutineId = std::uint64_t;
    // Runs the routine's first step at once; later steps run once per frame.
    // Returns 0 (and logs an error) when the node is hidden: a hidden component runs nothing.
    RoutineId startRoutine(Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();
    [[nodiscard]] std::size_t runningRoutines() const;

    // Wraps a callback so that it does nothing once this component is gone: for answers that
    // may arrive after a scene change.
    template <typename F>
    auto guard(F callback) const {
        return [alive = std::weak_ptr<const char>(alive_), callback](auto&&... args) {
            if (alive.lock()) callback(std::forward<decltype(args)>(args)...);
        };
    }

    // Expires when this component is gone: for holders of a pointer they do not own.
    [[nodiscard]] std::weak_ptr<const char> lifetime() const { return alive_; }

    // A shown value changed (a Watched field, a toggle's state): the engine counts it, once attached.
    void valueChanged() const;

    // Templates carry UI components; a behaviour that may be cloned returns its copy here.
    [[nodiscard]] virtual std::unique_ptr<Component> clone() const { return nullptr; }

protected:
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update(float /*deltaTime*/) {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onApplicationPause(bool /*paused*/) {}

private:
    friend class Node;
    friend class Engine;
    struct Running {
        RoutineId id;
        Routine routine;
        bool finished;
    };
    void stepRoutines();
    void stepOne(Running& running);
    void pruneRoutines();

    Node* node_ = nullptr;
    bool awoken_ = false;
    bool enabled_ = false;   // onEnable called and not yet onDisable
    bool started_ = false;
    bool destroyed_ = false;
    std::list<Running> routines_;
    RoutineId nextRoutineId_ = 1;
    int stepping_ = 0;
    bool anyFinished_ = false;  // a routine finished since the last prune: many may wait a frame at once
    std::shared_ptr<const char> alive_ = std::make_shared<const char>('\0');
};

}  // namespace engine
