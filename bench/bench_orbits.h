// The orbits the benchmarks run on: those of the tests (a main-belt minor
// planet, a near-parabolic comet).
#pragma once

#include "support/test_orbits.h"

namespace zor::bench {

using test::ceres_like_orbit;
using test::near_parabolic_comet;

}  // namespace zor::bench
