#pragma once
// Times from an RPC to the notification it causes, gathered by many players and read as
// percentiles at the end.

#include <chrono>
#include <cstddef>
#include <mutex>
#include <vector>

namespace bench {

class Latencies {
public:
    // Adds a player's samples (microseconds); any thread.
    void add(const std::vector<double>& micros);
    [[nodiscard]] std::size_t count() const;
    // The p-th percentile (0 to 100) in microseconds; 0 when there are none.
    [[nodiscard]] double percentile(double p) const;
    [[nodiscard]] double max() const;

private:
    void sortOnce() const;

    mutable std::mutex mutex_;
    mutable std::vector<double> samples_;
    mutable bool sorted_ = true;
};

}  // namespace bench
