#include "KnownLayoutFailures.h"

namespace e2e {

// Each line: the shot, "English"/"Arabic"/"*", a size class or "*" (every size), the rule, the
// node's path as the audit names it, and who fixes it.
const std::vector<layout_audit::KnownFailure>& knownLayoutFailures() {
    static const std::vector<layout_audit::KnownFailure> known{
    };
    return known;
}

}  // namespace e2e
