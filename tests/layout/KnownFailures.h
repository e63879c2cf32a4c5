#pragma once
// The layout audit's findings against a list of the failures known today, each with who fixes
// it: what is not listed fails, and so does a listed one that no longer occurs, so the list
// only shrinks.

#include <set>
#include <string>
#include <vector>

namespace layout_audit {

struct Seen {
    std::string shot;  // the screen's name in the tour
    std::string size;  // the size class's name
    std::string rule;
    std::string path;
    std::string detail;
};

struct KnownFailure {
    const char* shot;
    const char* language;  // "English", "Arabic" or "*" for both
    const char* size;      // a size class's name, or "*": at every size
    const char* rule;
    const char* path;
    const char* fixedBy;   // the helper or the item that fixes it
};

struct Verdict {
    std::vector<std::string> unlisted;  // findings on no line of the list
    std::vector<std::string> fixed;     // lines whose failure did not occur
};

// `seen` on the `shots` taken in `language` at each of `sizes`.
Verdict compare(const std::vector<Seen>& seen, const std::set<std::string>& shots, const std::string& language,
                const std::vector<std::string>& sizes, const std::vector<KnownFailure>& known);

}  // namespace layout_audit
