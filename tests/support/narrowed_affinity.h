// The calling thread's CPU affinity mask narrowed to the first n CPUs of
// its present one for the length of the object (as under taskset), for
// tests of what sizes itself by the CPUs the process may use.
#pragma once

#include <sched.h>

namespace zor::test {

class narrowed_affinity {
public:
    explicit narrowed_affinity(int n) {
        CPU_ZERO(&saved_);
        if (sched_getaffinity(0, sizeof saved_, &saved_) != 0 || CPU_COUNT(&saved_) < n) return;
        cpu_set_t narrow;
        CPU_ZERO(&narrow);
        for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < n; ++cpu) {
            if (!CPU_ISSET(cpu, &saved_)) continue;
            CPU_SET(cpu, &narrow);
            ++taken;
        }
        narrowed_ = sched_setaffinity(0, sizeof narrow, &narrow) == 0;
    }
    ~narrowed_affinity() {
        if (narrowed_) sched_setaffinity(0, sizeof saved_, &saved_);
    }
    narrowed_affinity(const narrowed_affinity&) = delete;
    narrowed_affinity& operator=(const narrowed_affinity&) = delete;

    // False when the mask held fewer than n CPUs (or could not be set).
    bool narrowed() const { return narrowed_; }

private:
    cpu_set_t saved_;
    bool narrowed_ = false;
};

}  // namespace zor::test
