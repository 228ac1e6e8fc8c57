#pragma once
// How many threads work beside the window may take. std::thread::hardware_concurrency() counts the machine's
// processors, not those the process may run on: pinned to two cores (taskset, a container's CPU set) it still
// says eight, and seven workers would then share the window's two cores.
#include <filesystem>
#include <optional>
#include <string_view>

namespace tavren::machine {

/// The processors the calling thread may run on (its affinity mask), fewer where the process's control group
/// grants less processor time than that (a quota of 1.5 processors counts as 2); at least 1.
[[nodiscard]] unsigned availableCores();

/// Threads for work that runs beside the window: availableCores(), between 1 and `most`. They run in the
/// workers' scheduling class (machine::scheduleAsWorker), so the window's thread needs no core of its own.
[[nodiscard]] unsigned workerThreads(unsigned most);

/// The processors a control group's quota grants, rounded up, from the process's /proc/self/cgroup text and the
/// directory where the groups are mounted: cgroup v2's cpu.max, or v1's cpu.cfs_quota_us over cpu.cfs_period_us
/// under `root`/cpu, in the process's group and each group above it (where a container shows its own group as
/// the root, the root's); the smallest of them. Absent where no group limits the time.
[[nodiscard]] std::optional<unsigned> cgroupQuotaCores(const std::filesystem::path& root,
                                                      std::string_view procSelfCgroup);

}  // namespace tavren::machine
