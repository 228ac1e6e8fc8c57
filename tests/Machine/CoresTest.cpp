#include "Machine/Cores.hpp"

#include <gtest/gtest.h>
#include <sched.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Support/TempDir.hpp"

namespace tavren::machine::coresTest {
namespace {

// The processors the calling thread may run on now, in order.
std::vector<int> allowedProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    EXPECT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    std::vector<int> processors;
    for (int i = 0; i < CPU_SETSIZE; ++i)
        if (CPU_ISSET(i, &set)) processors.push_back(i);
    return processors;
}

struct Counted {
    unsigned cores = 0;
    unsigned workers = 0;
    unsigned fewWorkers = 0;
};

// The counts on a thread of its own restricted to the first `n` processors this one may use: a process pinned
// to them (taskset, a container's CPU set) sees the same.
Counted countedOn(std::size_t n) {
    const std::vector<int> allowed = allowedProcessors();
    Counted counted;
    std::thread thread([&] {
        cpu_set_t set;
        CPU_ZERO(&set);
        for (std::size_t i = 0; i < n; ++i) CPU_SET(allowed[i], &set);
        if (sched_setaffinity(0, sizeof set, &set) != 0) return;
        counted = Counted{availableCores(), workerThreads(64), workerThreads(2)};
    });
    thread.join();
    return counted;
}

// The quota this test's own process runs under, where its group has one.
std::optional<unsigned> ownQuota() {
    std::ifstream in("/proc/self/cgroup");
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return cgroupQuotaCores("/sys/fs/cgroup", text);
}

// Under a restricted mask the count follows the mask, not the machine: a worker on every core, one core too.
TEST(Cores, FollowTheProcessorsTheThreadMayRunOn) {
    const std::size_t machine = allowedProcessors().size();
    const auto quota = ownQuota();
    for (std::size_t n : {std::size_t{1}, std::size_t{2}, std::size_t{3}, machine}) {
        if (n > machine) continue;
        SCOPED_TRACE(n);
        const unsigned expected = quota ? std::min(static_cast<unsigned>(n), *quota) : static_cast<unsigned>(n);
        const Counted counted = countedOn(n);
        EXPECT_EQ(counted.cores, expected);
        EXPECT_EQ(counted.workers, expected);
        EXPECT_EQ(counted.fewWorkers, std::min(counted.workers, 2u));
    }
}

TEST(Cores, OneWorkerWhereTheLimitAllowsNone) {
    EXPECT_EQ(workerThreads(0), 1u);
    EXPECT_EQ(workerThreads(1), 1u);
}

// A control group tree as the kernel mounts it, written under a temporary directory.
class Groups {
public:
    void write(const std::string& relative, const std::string& text) const {
        const std::filesystem::path path = dir_.path() / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    [[nodiscard]] std::optional<unsigned> quota(const std::string& procSelfCgroup) const {
        return cgroupQuotaCores(dir_.path(), procSelfCgroup);
    }

private:
    testing::TempDir dir_;
};

// Files (relative path, text) of a tree, the process's /proc/self/cgroup, and the quota they give.
struct QuotaCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    const char* cgroup;
    std::optional<unsigned> cores;
};

void expectQuotas(const std::vector<QuotaCase>& cases) {
    for (const QuotaCase& c : cases) {
        SCOPED_TRACE(c.name);
        Groups groups;
        for (const auto& [path, text] : c.files) groups.write(path, text);
        EXPECT_EQ(groups.quota(c.cgroup), c.cores);
    }
}

TEST(CgroupQuota, V2TakesTheSmallestLimitOfTheGroupAndThoseAbove) {
    expectQuotas({
        {"no limit anywhere", {{"cpu.max", "max 100000\n"}, {"a/cpu.max", "max 100000\n"}}, "0::/a\n", std::nullopt},
        {"whole processors", {{"a/cpu.max", "200000 100000\n"}}, "0::/a\n", 2u},
        {"a part rounds up", {{"a/cpu.max", "150000 100000\n"}}, "0::/a\n", 2u},
        {"less than one", {{"a/cpu.max", "1000 100000\n"}}, "0::/a\n", 1u},
        {"the parent's is smaller",
         {{"a/cpu.max", "100000 100000\n"}, {"a/b/cpu.max", "300000 100000\n"}},
         "0::/a/b\n",
         1u},
        {"the child's is smaller",
         {{"a/cpu.max", "400000 100000\n"}, {"a/b/cpu.max", "300000 100000\n"}},
         "0::/a/b\n",
         3u},
        // A container with a namespace of its own sees its group as the root.
        {"the root's", {{"cpu.max", "300000 100000\n"}}, "0::/\n", 3u},
        // Without one, the path names groups the container does not see: the mount's root is its own group.
        {"a path not mounted", {{"cpu.max", "200000 50000\n"}}, "0::/docker/abc\n", 4u},
        {"no cpu.max", {}, "0::/a\n", std::nullopt},
        {"no number", {{"a/cpu.max", "lots 100000\n"}}, "0::/a\n", std::nullopt},
        {"no period", {{"a/cpu.max", "200000\n"}}, "0::/a\n", std::nullopt},
        {"a zero period", {{"a/cpu.max", "200000 0\n"}}, "0::/a\n", std::nullopt},
        {"a named v1 hierarchy is no v2 group", {{"a/cpu.max", "100000 100000\n"}}, "1:name=systemd:/a\n",
         std::nullopt},
    });
}

TEST(CgroupQuota, V1ReadsTheCpuControllersQuotaAndPeriod) {
    expectQuotas({
        {"unlimited", {{"cpu/cpu.cfs_quota_us", "-1\n"}, {"cpu/cpu.cfs_period_us", "100000\n"}}, "3:cpu:/\n",
         std::nullopt},
        {"mounted with cpuacct",
         {{"cpu,cpuacct/g/cpu.cfs_quota_us", "250000\n"}, {"cpu,cpuacct/g/cpu.cfs_period_us", "100000\n"}},
         "4:cpu,cpuacct:/g\n",
         3u},
        {"the root's where the path is not mounted",
         {{"cpu/cpu.cfs_quota_us", "100000\n"}, {"cpu/cpu.cfs_period_us", "100000\n"}},
         "2:cpu:/docker/abc\n",
         1u},
        {"cpuacct or cpuset alone limit nothing",
         {{"cpuacct/cpu.cfs_quota_us", "100000\n"}, {"cpuacct/cpu.cfs_period_us", "100000\n"},
          {"cpuset/cpu.cfs_quota_us", "100000\n"}, {"cpuset/cpu.cfs_period_us", "100000\n"}},
         "2:cpuacct:/\n3:cpuset:/\n",
         std::nullopt},
        {"no period file", {{"cpu/cpu.cfs_quota_us", "100000\n"}}, "1:cpu:/\n", std::nullopt},
        // A hybrid machine lists both; the smaller counts.
        {"beside a v2 line",
         {{"cpu.max", "500000 100000\n"},
          {"cpu/cpu.cfs_quota_us", "200000\n"},
          {"cpu/cpu.cfs_period_us", "100000\n"}},
         "9:name=systemd:/\n1:cpu:/\n0::/\n",
         2u},
        {"a line that is no group", {{"cpu/cpu.cfs_quota_us", "100000\n"}, {"cpu/cpu.cfs_period_us", "100000\n"}},
         "garbage\n\n", std::nullopt},
    });
}

}  // namespace
}  // namespace tavren::machine::coresTest
