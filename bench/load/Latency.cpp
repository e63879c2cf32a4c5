/*
 * Gathers samples under one mutex and sorts them in place at the first percentile or maximum asked
 * for after an add.
 */
#include "bench/load/Latency.h"

#include <algorithm>
#include <cmath>

namespace bench {

void Latencies::add(const std::vector<double>& micros) {
    const std::lock_guard lock(mutex_);
    samples_.insert(samples_.end(), micros.begin(), micros.end());
    sorted_ = false;
}

std::size_t Latencies::count() const {
    const std::lock_guard lock(mutex_);
    return samples_.size();
}

// The caller must already hold the mutex, which cannot be locked twice.
void Latencies::sortOnce() const {
    if (!sorted_) std::sort(samples_.begin(), samples_.end());
    sorted_ = true;
}

double Latencies::percentile(double p) const {
    const std::lock_guard lock(mutex_);
    if (samples_.empty()) return 0;
    sortOnce();
    // Nearest rank.
    const auto rank = static_cast<std::size_t>(std::ceil(p / 100.0 * static_cast<double>(samples_.size())));
    // Ten samples at p = 95 give rank 10, index 9; p = 0 gives rank 0, raised to 1, the smallest
    // sample.
    return samples_[std::clamp<std::size_t>(rank, 1, samples_.size()) - 1];
}

double Latencies::max() const {
    const std::lock_guard lock(mutex_);
    if (samples_.empty()) return 0;
    sortOnce();
    return samples_.back();
}

}  // namespace bench
