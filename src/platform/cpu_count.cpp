// CPU count from the affinity mask and the control group's CPU quota.
#include "platform/cpu_count.h"

#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace zor {

namespace {

// Affinity masks are tried up to this many CPUs.
constexpr int most_cpus_in_mask = 1 << 16;
// Groups looked at above the process's own, at most: a bound on the walk.
constexpr int most_group_levels = 64;

// The whole of a small text file (the proc and cgroup files), or "" when
// it cannot be read.
std::string read_small_file(const std::string& path) {
    std::string text;
    std::FILE* f = std::fopen(path.c_str(), "r");
    if (f == nullptr) return text;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    std::fclose(f);
    return text;
}

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

bool has_word(std::string_view list, std::string_view word) {
    for (std::string_view w : split(list, ',')) {
        if (w == word) return true;
    }
    return false;
}

// A path field of mountinfo, whose blanks, tabs, newlines and backslashes
// are written as a backslash and three octal digits.
std::string unescape_mount_path(std::string_view field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (c == '\\' && i + 3 < field.size() && field[i + 1] >= '0' && field[i + 1] <= '3' &&
            field[i + 2] >= '0' && field[i + 2] <= '7' && field[i + 3] >= '0' && field[i + 3] <= '7') {
            out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        } else {
            out += c;
        }
    }
    return out;
}

// The hierarchy of one kind: cgroup v2 (the unified one), or the v1
// hierarchy that carries the cpu controller.
enum class hierarchy { unified, cpu_controller };

// The process's group in the hierarchy, from proc/self/cgroup
// ("id:controllers:path" per line); false when it has none there.
bool find_group(const std::string& cgroup_text, hierarchy kind, std::string* group) {
    for (std::string_view line : split(cgroup_text, '\n')) {
        const std::size_t first = line.find(':');
        if (first == std::string_view::npos) continue;
        const std::size_t second = line.find(':', first + 1);
        if (second == std::string_view::npos) continue;
        const std::string_view id = line.substr(0, first);
        const std::string_view controllers = line.substr(first + 1, second - first - 1);
        const bool wanted = kind == hierarchy::unified ? id == "0" && controllers.empty()
                                                       : has_word(controllers, "cpu");
        if (!wanted) continue;
        *group = std::string(line.substr(second + 1));
        return true;
    }
    return false;
}

// Where the hierarchy is mounted: the mount point and the group it shows
// at that point (its root), from proc/self/mountinfo; false when it is not
// mounted.
bool find_mount(const std::string& mountinfo_text, hierarchy kind, std::string* mount_point,
                std::string* mount_root) {
    for (std::string_view line : split(mountinfo_text, '\n')) {
        const std::size_t dash = line.find(" - ");
        if (dash == std::string_view::npos) continue;
        const std::vector<std::string_view> fields = split(line.substr(0, dash), ' ');
        const std::vector<std::string_view> tail = split(line.substr(dash + 3), ' ');
        if (fields.size() < 5 || tail.size() < 3) continue;
        const bool wanted = kind == hierarchy::unified
                                ? tail[0] == "cgroup2"
                                : tail[0] == "cgroup" && has_word(tail[2], "cpu");
        if (!wanted) continue;
        *mount_root = unescape_mount_path(fields[3]);
        *mount_point = unescape_mount_path(fields[4]);
        return true;
    }
    return false;
}

// The group's directory under the mount: its path below the mount's root.
// A group outside that root (a container that sees its host's paths) is
// taken as the root itself, the group the container was given.
std::string group_directory(const std::string& mount_point, const std::string& mount_root,
                            const std::string& group) {
    std::string below;
    if (mount_root == "/") {
        below = group;
    } else if (group.compare(0, mount_root.size(), mount_root) == 0 &&
               (group.size() == mount_root.size() || group[mount_root.size()] == '/')) {
        below = group.substr(mount_root.size());
    }
    while (!below.empty() && below.back() == '/') below.pop_back();
    return mount_point + below;
}

bool parse_number(std::string_view text, double* value) {
    const std::string s(text);
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(s.c_str(), &end);
    if (end == s.c_str() || errno != 0 || !(v > 0.0)) return false;
    *value = v;
    return true;
}

// The quota of one group in CPUs (quota over period); false for none.
bool group_quota(const std::string& directory, hierarchy kind, double* cpus) {
    double quota = 0.0;
    double period = 0.0;
    if (kind == hierarchy::unified) {
        // "max 100000" or "150000 100000".
        const std::string text = read_small_file(directory + "/cpu.max");
        const std::size_t blank = text.find(' ');
        if (blank == std::string::npos) return false;
        if (!parse_number(std::string_view(text).substr(0, blank), &quota) ||
            !parse_number(std::string_view(text).substr(blank + 1), &period))
            return false;
    } else {
        if (!parse_number(read_small_file(directory + "/cpu.cfs_quota_us"), &quota) ||
            !parse_number(read_small_file(directory + "/cpu.cfs_period_us"), &period))
            return false;
    }
    *cpus = quota / period;
    return true;
}

// The tightest quota of the groups from the process's own up to the mount
// point, in CPUs; 0 for none.
double hierarchy_quota(const std::string& root, const std::string& cgroup_text,
                       const std::string& mountinfo_text, hierarchy kind) {
    std::string group;
    std::string mount_point;
    std::string mount_root;
    if (!find_group(cgroup_text, kind, &group) ||
        !find_mount(mountinfo_text, kind, &mount_point, &mount_root))
        return 0.0;
    while (mount_point.size() > 1 && mount_point.back() == '/') mount_point.pop_back();
    std::string directory = group_directory(mount_point, mount_root, group);
    double tightest = 0.0;
    for (int level = 0; level < most_group_levels; ++level) {
        double cpus = 0.0;
        if (group_quota(root + directory, kind, &cpus) && (tightest == 0.0 || cpus < tightest)) {
            tightest = cpus;
        }
        if (directory.size() <= mount_point.size()) break;
        directory.erase(directory.rfind('/'));
        if (directory.size() < mount_point.size()) break;
    }
    return tightest;
}

}  // namespace

int affinity_cpu_count() {
    for (int cpus = 1024; cpus <= most_cpus_in_mask; cpus *= 2) {
        cpu_set_t* set = CPU_ALLOC(cpus);
        if (set == nullptr) break;
        const std::size_t size = CPU_ALLOC_SIZE(cpus);
        CPU_ZERO_S(size, set);
        const int result = ::sched_getaffinity(0, size, set);
        const int error = errno;
        const int count = CPU_COUNT_S(size, set);
        CPU_FREE(set);
        if (result == 0) return count > 0 ? count : 1;
        if (error != EINVAL) break;  // EINVAL: the kernel's mask is larger
    }
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<int>(online) : 1;
}

int cgroup_cpu_limit(const std::string& root) {
    const std::string cgroup_text = read_small_file(root + "/proc/self/cgroup");
    const std::string mountinfo_text = read_small_file(root + "/proc/self/mountinfo");
    double tightest = 0.0;
    for (hierarchy kind : {hierarchy::unified, hierarchy::cpu_controller}) {
        const double cpus = hierarchy_quota(root, cgroup_text, mountinfo_text, kind);
        if (cpus > 0.0 && (tightest == 0.0 || cpus < tightest)) tightest = cpus;
    }
    if (tightest == 0.0) return 0;
    // Rounded down: threads past the quota would be throttled, and the
    // thread that answers the keyboard with them.
    const double whole = std::floor(tightest);
    if (whole < 1.0) return 1;
    return whole < most_cpus_in_mask ? static_cast<int>(whole) : most_cpus_in_mask;
}

int usable_cpu_count() {
    const int cpus = affinity_cpu_count();
    const int limit = cgroup_cpu_limit("");
    return limit > 0 && limit < cpus ? limit : cpus;
}

}  // namespace zor
