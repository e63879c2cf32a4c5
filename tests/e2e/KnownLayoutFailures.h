#pragma once
// What the layout audit finds on today's screens and who fixes it; the list shrinks as they do.

#include "tests/layout/KnownFailures.h"

#include <vector>

namespace e2e {

const std::vector<layout_audit::KnownFailure>& knownLayoutFailures();

}  // namespace e2e
