#pragma once
// What the layout audit finds today and who fixes it; the list shrinks as they do.

#include <vector>

namespace e2e {

struct KnownLayoutFailure {
    const char* shot;      // the screen's name in the tour
    const char* language;  // "English", "Arabic" or "*" for both
    const char* size;      // a size class's name, or "*" for every size
    const char* rule;
    const char* path;      // as the audit names it
    const char* fixedBy;   // the helper or the item that fixes it
};

const std::vector<KnownLayoutFailure>& knownLayoutFailures();

}  // namespace e2e
