/*
 * Advances a coroutine by at most one resume of its own per call, first waiting for any child
 * routine or ready condition stored in its promise.
 */
#include "Routine.h"

namespace engine {

bool Routine::step(const FrameTime& now) {
    if (done()) return true;
    auto& promise = handle_.promise();
    promise.now = now;
    if (!started_) {
        started_ = true;
    } else if (promise.child) {
        if (!promise.child->step(now)) return false;
        promise.child = nullptr;
    } else if (promise.ready) {
        if (!promise.ready(now)) return false;
    }
    // Cleared before the resume, because the body may set its next condition there.
    promise.ready = nullptr;
    handle_.resume();
    return handle_.done();
}

}  // namespace engine
