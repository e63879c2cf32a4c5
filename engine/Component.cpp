/*
 * Runs a component's routines: each takes its first step inside startRoutine() and later ones in
 * stepRoutines(). Stopping or finishing only marks a routine; pruneRoutines() removes the marked
 * ones once no step is in progress.
 */
#include "Component.h"

#include "Engine.h"
#include "Node.h"

#include <algorithm>

namespace engine {

Component::~Component() = default;

Engine& Component::engine() const { return node_->engine(); }

void Component::valueChanged() const {
    if (node_) node_->valueChanged();
}

bool Component::isActive() const { return node_ && !destroyed_ && node_->activeInHierarchy(); }

Component::RoutineId Component::startRoutine(Routine routine) {
    // Refused with id 0, so the routine never takes its first step.
    if (!enabled_ || destroyed_) {
        engine().log().error("Routine couldn't be started because node '" + node_->path() + "' is hidden");
        return 0;
    }
    const RoutineId id = nextRoutineId_++;
    routines_.push_back(Running{id, std::move(routine), false});
    auto it = std::prev(routines_.end());
    // A counter rather than a flag, because a routine may start another during its own step; only
    // the outermost level may prune.
    ++stepping_;
    stepOne(*it);
    --stepping_;
    pruneRoutines();
    return id;
}

void Component::stopRoutine(RoutineId id) {
    for (auto& r : routines_)
        if (r.id == id) r.finished = anyFinished_ = true;
    pruneRoutines();
}

void Component::stopAllRoutines() {
    for (auto& r : routines_) r.finished = anyFinished_ = true;
    pruneRoutines();
}

void Component::stepOne(Running& running) {
    if (running.finished) return;
    if (!running.routine.step(engine().now())) return;
    running.finished = anyFinished_ = true;
    // An exception that ended the routine is logged here and goes no further, so the component's
    // other routines carry on.
    if (auto error = running.routine.error()) {
        std::string what = "unknown error";
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        engine().log().exception(what, "in a routine of node '" + node_->path() + "'");
    }
}

void Component::stepRoutines() {
    ++stepping_;
    // Routines started during this pass have run their first step already.
    const std::size_t count = routines_.size();
    // With three routines at the start and a fourth added by the second, the pass still ends after
    // three.
    std::size_t i = 0;
    for (auto it = routines_.begin(); it != routines_.end() && i < count; ++it, ++i) {
        // A step may hide or destroy the component; the remaining routines are then not stepped in
        // this pass.
        if (destroyed_ || !enabled_) break;
        stepOne(*it);
    }
    --stepping_;
    pruneRoutines();
}

void Component::pruneRoutines() {
    // A routine's frame is destroyed only when no routine of this component is running,
    // so a routine that stops itself finishes its step first.
    if (stepping_ > 0 || !anyFinished_) return;
    anyFinished_ = false;
    routines_.remove_if([](const Running& r) { return r.finished; });
}

}  // namespace engine

namespace engine {
// Routines marked finished but not yet removed are not counted.
std::size_t Component::runningRoutines() const {
    return static_cast<std::size_t>(
        std::count_if(routines_.begin(), routines_.end(), [](const Running& r) { return !r.finished; }));
}
}  // namespace engine
