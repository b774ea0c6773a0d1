// The whole zor program, with one addition for the end-to-end tests of the
// point cache: every ephemeris point that a Calculation computes (rather than
// takes from the cache) is counted, and the running count is written to the
// file "points.count" in the working directory, as a decimal number, each
// time it grows. The tests read it between runs.
#include <cstdio>

#include "ephemeris/ephemeris_calculation.h"
#include "ephemeris/ephemeris_point.h"
#include "shell/startup.h"

namespace {

long points_computed = 0;

zor::computed_point counting_point(double jd, zor::gauss_vectors gauss) {
    ++points_computed;
    if (std::FILE* f = std::fopen("points.count", "w")) {
        std::fprintf(f, "%ld\n", points_computed);
        std::fclose(f);
    }
    return zor::compute_ephemeris_point(jd, gauss);
}

}  // namespace

int main(int argc, char** argv) {
    zor::ephemeris_point_source = counting_point;
    zor::run_zor(argc, argv);
}
