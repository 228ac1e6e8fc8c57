#include "Machine/Cores.hpp"

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <thread>

namespace tavren::machine {

namespace {
namespace fs = std::filesystem;

// The whole of a small file, or nothing where it cannot be read.
std::string textOf(const fs::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The text up to its first line break.
std::string_view firstLine(std::string_view text) { return text.substr(0, text.find('\n')); }

std::optional<std::int64_t> numberIn(std::string_view text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Processors that `quota` microseconds in every `period` grant, rounded up; nothing for no limit ("max", -1)
// or text that is no number.
std::optional<unsigned> coresOf(std::string_view quota, std::string_view period) {
    const auto q = numberIn(quota);
    const auto p = numberIn(period);
    if (!q || !p || *q <= 0 || *p <= 0) return std::nullopt;
    const std::int64_t cores = *q / *p + (*q % *p != 0 ? 1 : 0);
    return static_cast<unsigned>(std::min<std::int64_t>(cores, std::numeric_limits<unsigned>::max()));
}

// cgroup v2: cpu.max holds "QUOTA PERIOD", QUOTA being "max" where the group has no limit.
std::optional<unsigned> cpuMaxCores(const fs::path& group) {
    const std::string text = textOf(group / "cpu.max");
    const std::string_view line = firstLine(text);
    const auto space = line.find(' ');
    if (space == std::string_view::npos) return std::nullopt;
    return coresOf(line.substr(0, space), line.substr(space + 1));
}

// cgroup v1: the quota and the period in two files, the quota -1 where the group has no limit.
std::optional<unsigned> cfsCores(const fs::path& group) {
    return coresOf(firstLine(textOf(group / "cpu.cfs_quota_us")), firstLine(textOf(group / "cpu.cfs_period_us")));
}

// The smallest limit of the group and of each group above it, up to the mount's root.
template <class Limit>
std::optional<unsigned> smallestUpFrom(const fs::path& mount, std::string_view group, Limit limit) {
    fs::path relative = fs::path(std::string(group)).relative_path();
    std::optional<unsigned> smallest;
    for (;;) {
        if (const auto cores = limit(mount / relative)) smallest = std::min(smallest.value_or(*cores), *cores);
        if (relative.empty()) return smallest;
        relative = relative.parent_path();
    }
}

bool listsCpuController(std::string_view controllers) {
    while (!controllers.empty()) {
        const auto comma = controllers.find(',');
        if (controllers.substr(0, comma) == "cpu") return true;
        if (comma == std::string_view::npos) break;
        controllers.remove_prefix(comma + 1);
    }
    return false;
}

unsigned affinityCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // A machine with more processors than a cpu_set_t holds fails here and is counted the plain way.
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
    return std::max(1U, std::thread::hardware_concurrency());
}
}  // namespace

std::optional<unsigned> cgroupQuotaCores(const fs::path& root, std::string_view procSelfCgroup) {
    std::optional<unsigned> smallest;
    const auto keep = [&smallest](std::optional<unsigned> cores) {
        if (cores) smallest = std::min(smallest.value_or(*cores), *cores);
    };
    // Each line: "hierarchy:controllers:path"; v2's has hierarchy 0 and no controllers.
    for (std::string_view rest = procSelfCgroup; !rest.empty();) {
        const std::string_view line = firstLine(rest);
        rest.remove_prefix(std::min(rest.size(), line.size() + 1));
        const auto first = line.find(':');
        const auto second = first == std::string_view::npos ? first : line.find(':', first + 1);
        if (second == std::string_view::npos) continue;
        const std::string_view hierarchy = line.substr(0, first);
        const std::string_view controllers = line.substr(first + 1, second - first - 1);
        const std::string_view group = line.substr(second + 1);
        if (hierarchy == "0" && controllers.empty())
            keep(smallestUpFrom(root, group, cpuMaxCores));
        else if (listsCpuController(controllers))
            keep(smallestUpFrom(root / std::string(controllers), group, cfsCores));
    }
    return smallest;
}

unsigned availableCores() {
    const unsigned affinity = affinityCores();
    const auto quota = cgroupQuotaCores("/sys/fs/cgroup", textOf("/proc/self/cgroup"));
    return std::max(1U, quota ? std::min(affinity, *quota) : affinity);
}

unsigned workerThreads(unsigned most) { return std::clamp(availableCores(), 1U, std::max(most, 1U)); }

}  // namespace tavren::machine
