// How many CPUs this process may keep busy at once, for sizing a pool of
// worker threads: the machine's CPU count says nothing of a narrower
// affinity mask (taskset, a container's cpuset) or of a container's CPU
// quota, under which extra threads only take turns on the same CPUs.
#pragma once

#include <string>

namespace zor {

// The CPUs of the calling thread's affinity mask (sched_getaffinity); the
// online CPUs when the mask cannot be read. At least 1.
int affinity_cpu_count();

// The CPU quota of the process's control group, in whole CPUs rounded down
// and at least 1, or 0 when no quota is set. Every group from the process's
// own up to the root of its hierarchy counts, the tightest winning: cgroup
// v2 cpu.max ("max" or quota and period), and the cgroup v1 cpu controller's
// cpu.cfs_quota_us (-1 for none) over cpu.cfs_period_us. The groups are
// found from proc/self/cgroup and proc/self/mountinfo under root: "" for the
// running system; tests pass a directory laid out like one.
int cgroup_cpu_limit(const std::string& root);

// The CPUs the process may use: the affinity mask, lowered to the quota
// where one is set. At least 1.
int usable_cpu_count();

}  // namespace zor
