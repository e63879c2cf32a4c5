#pragma once
// A component that lives for the whole run, reachable through T::Instance, and survives scene
// loads. When a later scene brings a second copy, the policy decides:
//   KeepFirst  the newcomer destroys its own node; the first copy goes on serving;
//   TakeOver   the newcomer becomes Instance; the earlier copy stays alive too.
// Derived classes call claimInstance() at the start of their awake().
//
// Instance is per thread: an engine and its services belong to the thread that runs its frames,
// so two engines on two threads (two players of the same process) each see their own.

#include "Component.h"
#include "Engine.h"
#include "Node.h"

namespace engine {

enum class DuplicatePolicy { KeepFirst, TakeOver };

template <typename T, DuplicatePolicy Policy>
class LongLived : public Component {
public:
    inline static thread_local T* Instance = nullptr;

    // By the base's own pointer: by now the T part is gone, and casting to T* would be undefined.
    ~LongLived() override {
        if (claimed_ == this) {
            Instance = nullptr;
            claimed_ = nullptr;
        }
    }

protected:
    // True when this copy is the Instance; false when it is a duplicate being destroyed.
    bool claimInstance() {
        T* self = static_cast<T*>(this);
        if constexpr (Policy == DuplicatePolicy::KeepFirst) {
            if (Instance && Instance != self) {
                node().destroy();
                return false;
            }
        }
        Instance = self;
        claimed_ = this;
        engine().keepAlive(node());
        return true;
    }

private:
    inline static thread_local LongLived* claimed_ = nullptr;
};

}  // namespace engine
