/*
 * Compares the audit's findings with the known list in both directions. One predicate decides
 * whether a finding and a list entry belong together; the first pass looks for findings without an
 * entry, the second for entries without a finding. Both passes write readable lines into one
 * Verdict.
 */
#include "KnownFailures.h"

#include <algorithm>

namespace layout_audit {

namespace {

bool matches(const char* listed, const std::string& value) { return std::string(listed) == "*" || value == listed; }

}  // namespace

Verdict compare(const std::vector<Seen>& seen, const std::set<std::string>& shots, const std::string& language,
                const std::vector<std::string>& sizes, const std::vector<KnownFailure>& known) {
    const auto listed = [&](const Seen& f, const KnownFailure& k) {
        return f.shot == k.shot && matches(k.language, language) && matches(k.size, f.size) && f.rule == k.rule &&
               f.path == k.path;
    };
    Verdict verdict;
    for (const Seen& f : seen)
        if (std::none_of(known.begin(), known.end(), [&](const auto& k) { return listed(f, k); }))
            verdict.unlisted.push_back(f.shot + " at " + f.size + " in " + language + ": " + f.rule + ": " + f.path + ": " +
                                       f.detail);
    for (const auto& k : known) {
        // An entry for a screen not taken, or for the other language, proves nothing in this run
        // and must not be reported as fixed.
        if (!shots.count(k.shot) || !matches(k.language, language)) continue;
        for (const auto& size : sizes) {
            if (!matches(k.size, size)) continue;
            // Asked for each size, so a "*" entry seen only at "small" is still reported for
            // "wide".
            const bool occurred =
                std::any_of(seen.begin(), seen.end(), [&](const Seen& f) { return f.size == size && listed(f, k); });
            if (!occurred)
                verdict.fixed.push_back(std::string(k.shot) + " at " + size + " in " + language + ": " + k.rule + ": " +
                                        k.path + " (" + k.fixedBy + ")");
        }
    }
    return verdict;
}

}  // namespace layout_audit
