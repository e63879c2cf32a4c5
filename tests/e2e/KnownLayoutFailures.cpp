#include "KnownLayoutFailures.h"

namespace e2e {

const std::vector<KnownLayoutFailure>& knownLayoutFailures() {
    static const std::vector<KnownLayoutFailure> known{
    };
    return known;
}

}  // namespace e2e
