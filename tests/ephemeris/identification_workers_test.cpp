// The identification's worker pool is sized by the CPUs the process may
// run on: on one CPU (taskset -c 0, a one-CPU container) no worker starts,
// since it would only take turns with the scan and slow its answer to ESC.
#include <gtest/gtest.h>

#include "ephemeris/identification_ahead.h"
#include "platform/cpu_count.h"
#include "support/narrowed_affinity.h"

namespace zor {
namespace {

TEST(IdentificationWorkers, OneWorkerPerFurtherCpuOfTheAffinityMask) {
    {
        const test::narrowed_affinity one(1);
        ASSERT_TRUE(one.narrowed());
        EXPECT_EQ(identification_ahead::available_threads(), 0);
    }
    const test::narrowed_affinity two(2);
    if (!two.narrowed()) GTEST_SKIP() << "one CPU only";
    // A CPU quota of one CPU, where the tests run under one, leaves none.
    EXPECT_EQ(identification_ahead::available_threads(), usable_cpu_count() - 1);
    EXPECT_LE(identification_ahead::available_threads(), 1);
}

}  // namespace
}  // namespace zor
