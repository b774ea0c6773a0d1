// The derived quantities of the element sheets that need some astronomy:
// the ecliptic direction of perihelion, the date at which the Sun reaches an
// ecliptic longitude, and the Earth's passages of the orbit's nodes with the
// orbit's distance from the Sun there.
#pragma once

#include <cstdint>

#include "elements/orbit_element.h"

namespace zor {

// Ecliptic longitude and latitude of perihelion, radians, in the ecliptic
// frame of the element equinox: the unit vector toward perihelion
//   x = cos node cos peri - sin node sin peri cos incl
//   y = sin node cos peri + cos node sin peri cos incl
//   z = sin peri sin incl
// gives longitude = atan2(y, x) (from -pi to pi; callers showing 0 to 360
// degrees add 2 pi to a negative value) and latitude = atan2(z, hypot(x, y)).
void compute_perihelion_longitude_latitude(orbit_element element, double* longitude,
                                           double* latitude);

// The Julian date near reference (JD, the time scale of the element) at
// which the Sun's geocentric ecliptic longitude equals longitude (radians),
// from the short formula, d = t - 2400000.5 days:
//   lambda = 237.039 + d / 1.0146010218452732 + 1.916 sin M + 0.02 sin 2M
//   M = 315.253 + 0.98560027 d                                    (degrees)
// The revolution count k of lambda = L + 360 k starts at 100 (reference at
// or after JD 2000000.0) or 0 and steps one revolution at a time until the
// mean date lies in the year-long window centred on reference; the equation
// is then solved by fixed-point iteration to 0.001 day. Only the mean date
// is held to the window, so the result may lie about two days outside it.
// Accuracy: that of the formula, a few hundredths of a degree of solar
// longitude, referred to a fixed equinox near 1950.
// Returns NaN when reference or longitude is not finite, or when no
// revolution within solar_revolution_limit of the start lands in the window
// (a reference beyond the calendar's 16-bit years).
inline constexpr int solar_revolution_limit = 40000;
double find_date_of_solar_longitude(double reference, double longitude);

// One node passage of the Earth: the date at which the Earth stands at the
// heliocentric longitude of the node (NaN when find_date_of_solar_longitude
// gives none), and the orbit's distance from the Sun at that node, AU.
// has_distance is false where the distance has no finite value (its
// denominator is 0); a hyperbolic orbit that does not reach the node gives a
// negative distance, kept as computed.
struct node_passage {
    double date;
    double distance;
    bool has_distance;
};

struct node_passages {
    node_passage ascending;
    node_passage descending;
};

// The passages near perihelion_time (JD): the ascending node is passed when
// the Sun stands at node + pi, the descending node when it stands at node.
// Distances r = a (1 - e^2) / (1 +- e cos peri), ascending with +; with
// parabolic_rule set and e exactly 1 (the comet sheet), r = q / cos^2(peri/2)
// and q / sin^2(peri/2) instead.
node_passages compute_node_passages(const orbit_element& element, double perihelion_time,
                                    bool parabolic_rule);

}  // namespace zor
