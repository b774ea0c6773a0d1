// The CPUs the process may use: the affinity mask of the running thread,
// and CPU quotas of control groups laid out in a directory as the proc and
// cgroup file systems show them (v2 and v1, nested groups, containers).
#include "platform/cpu_count.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "support/narrowed_affinity.h"
#include "support/vterm_harness.h"

namespace zor {
namespace {

TEST(CpuCount, TheAffinityMaskCounts) {
    {
        const test::narrowed_affinity one(1);
        ASSERT_TRUE(one.narrowed());
        EXPECT_EQ(affinity_cpu_count(), 1);
        EXPECT_EQ(usable_cpu_count(), 1);
    }
    const test::narrowed_affinity two(2);
    if (!two.narrowed()) GTEST_SKIP() << "one CPU only";
    EXPECT_EQ(affinity_cpu_count(), 2);
    EXPECT_GE(usable_cpu_count(), 1);
    EXPECT_LE(usable_cpu_count(), 2);
}

constexpr const char* v2_mount =
    "24 30 0:22 / /sys/fs/cgroup rw,nosuid,nodev,noexec,relatime shared:9 - cgroup2 cgroup2 rw,nsdelegate\n";
constexpr const char* v1_mounts =
    "30 24 0:26 / /sys/fs/cgroup/memory rw,relatime shared:12 - cgroup cgroup rw,memory\n"
    "31 24 0:27 / /sys/fs/cgroup/cpu,cpuacct rw,relatime shared:13 - cgroup cgroup rw,cpu,cpuacct\n";

struct cgroup_case {
    const char* name;
    std::string cgroup;     // proc/self/cgroup
    std::string mountinfo;  // proc/self/mountinfo
    std::vector<std::pair<std::string, std::string>> files;
    int want;
};

const std::vector<cgroup_case> cgroup_cases = {
    {"no cgroup files", "", "", {}, 0},
    {"v2 without a quota", "0::/user.slice/session-1.scope\n", v2_mount,
     {{"/sys/fs/cgroup/user.slice/session-1.scope/cpu.max", "max 100000\n"}}, 0},
    {"v2 one and a half CPUs round down", "0::/app\n", v2_mount,
     {{"/sys/fs/cgroup/app/cpu.max", "150000 100000\n"}}, 1},
    {"v2 half a CPU is still one", "0::/app\n", v2_mount,
     {{"/sys/fs/cgroup/app/cpu.max", "50000 100000\n"}}, 1},
    {"v2 a parent's quota holds below it", "0::/outer/inner\n", v2_mount,
     {{"/sys/fs/cgroup/outer/inner/cpu.max", "max 100000\n"},
      {"/sys/fs/cgroup/outer/cpu.max", "250000 100000\n"},
      {"/sys/fs/cgroup/cpu.max", "800000 100000\n"}},
     2},
    {"v2 the tighter of own and parent", "0::/outer/inner\n", v2_mount,
     {{"/sys/fs/cgroup/outer/inner/cpu.max", "300000 100000\n"},
      {"/sys/fs/cgroup/outer/cpu.max", "600000 100000\n"}},
     3},
    {"v2 in a container with its own namespace", "0::/\n", v2_mount,
     {{"/sys/fs/cgroup/cpu.max", "200000 100000\n"}}, 2},
    {"v2 in a container that sees the host's path", "0::/docker/abc\n",
     "24 30 0:22 /docker/abc /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n",
     {{"/sys/fs/cgroup/cpu.max", "400000 100000\n"}}, 4},
    {"v1 quota over period", "5:memory:/user.slice\n4:cpu,cpuacct:/user.slice\n0::/user.slice\n",
     v1_mounts,
     {{"/sys/fs/cgroup/cpu,cpuacct/user.slice/cpu.cfs_quota_us", "300000\n"},
      {"/sys/fs/cgroup/cpu,cpuacct/user.slice/cpu.cfs_period_us", "100000\n"}},
     3},
    {"v1 without a quota", "4:cpu,cpuacct:/user.slice\n", v1_mounts,
     {{"/sys/fs/cgroup/cpu,cpuacct/user.slice/cpu.cfs_quota_us", "-1\n"},
      {"/sys/fs/cgroup/cpu,cpuacct/user.slice/cpu.cfs_period_us", "100000\n"}},
     0},
    {"v1 in a container that sees the host's path", "4:cpu,cpuacct:/docker/abc\n",
     "31 24 0:27 /docker/abc /sys/fs/cgroup/cpu,cpuacct rw - cgroup cgroup rw,cpu,cpuacct\n",
     {{"/sys/fs/cgroup/cpu,cpuacct/cpu.cfs_quota_us", "200000\n"},
      {"/sys/fs/cgroup/cpu,cpuacct/cpu.cfs_period_us", "100000\n"}},
     2},
    {"a mount point with a blank", "0::/app\n",
     "24 30 0:22 / /sys/fs/my\\040cgroup rw - cgroup2 cgroup2 rw\n",
     {{"/sys/fs/my cgroup/app/cpu.max", "100000 100000\n"}}, 1},
};

void write_file(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

TEST(CpuCount, ControlGroupQuotas) {
    for (const cgroup_case& c : cgroup_cases) {
        SCOPED_TRACE(c.name);
        const test::temp_dir root;
        if (!c.cgroup.empty()) write_file(root.path() + "/proc/self/cgroup", c.cgroup);
        if (!c.mountinfo.empty()) write_file(root.path() + "/proc/self/mountinfo", c.mountinfo);
        for (const auto& [path, text] : c.files) write_file(root.path() + path, text);
        EXPECT_EQ(cgroup_cpu_limit(root.path()), c.want);
    }
}

}  // namespace
}  // namespace zor
