#pragma once
// The CPU time that each thread of this process has run so far, as the kernel's scheduler
// counts it (nanoseconds, from /proc/self/task/<tid>/schedstat).

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace bench {

using ThreadTimes = std::map<std::string, std::uint64_t>;  // by thread id

inline ThreadTimes threadCpuNs() {
    ThreadTimes cpu;
    std::error_code failed;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", failed)) {
        std::ifstream stat(task.path() / "schedstat");
        std::uint64_t ns = 0;
        if (stat >> ns) cpu[task.path().filename().string()] = ns;
    }
    return cpu;
}

// What the calling thread and all the others ran between two readings.
struct CpuSplit {
    double callerNs = 0;
    double othersNs = 0;
};

inline CpuSplit cpuBetween(const ThreadTimes& before, const ThreadTimes& after) {
    CpuSplit split;
    const std::string caller = std::filesystem::read_symlink("/proc/thread-self").filename().string();
    for (const auto& [tid, ns] : after) {
        const auto earlier = before.find(tid);
        const double ran = static_cast<double>(ns - (earlier == before.end() ? 0 : earlier->second));
        (tid == caller ? split.callerNs : split.othersNs) += ran;
    }
    return split;
}

}  // namespace bench
