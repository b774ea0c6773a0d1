// Motions and variations: a second position of the object, with T, M or the
// date changed, compared with the caller's reference position in one frame.
#include "astro/motions.h"

#include "astro/constants.h"
#include "astro/frames.h"
#include "astro/observer.h"
#include "shell/settings.h"

namespace zor {

namespace {

constexpr double one_day = 1.0;
constexpr double per_minute_of_hour = 0.016666666666666666;  // 1/60

// The variations and the hourly motion take the Sun the switches choose; the
// daily motion always the standard one with the parallax.
constexpr sun_choice sun_standard_with_parallax = {false, true};

// The light-time corrected geocentric vector at t, element frame, with the
// Sun of choice seen from the site; site_sun, when not null, is that Sun
// already computed by the caller.
vector3 position_at(double t, const orbit_element& element, gauss_vectors gauss,
                    sun_choice choice, double longitude, double latitude, double height,
                    const vector3* site_sun = nullptr) {
    const vector3 sun = site_sun != nullptr
                            ? *site_sun
                            : compute_site_sun(t, choice, longitude, latitude, height, nullptr);
    vector3 object{};
    double ra = 0.0;
    double dec = 0.0;
    double delta = 0.0;
    double r = 0.0;
    compute_geocentric_position(t, element, gauss, sun, &object, &ra, &dec, &delta, &r);
    return object;
}

double frame_epoch(int16_t frame, double jd) {
    switch (frame) {
        case MOTION_FRAME_J2000:
            return jd_j2000;
        case MOTION_FRAME_OF_DATE:
            return jd;
        default:
            return jd_b1950;
    }
}

// The change of R.A. (wrapped) and Decl. from the reference to the new position.
void difference(double ra, double dec, double ra_new, double dec_new, double* out1,
                double* out2) {
    *out1 = wrap_plus_minus_pi(ra_new - ra);
    *out2 = dec_new - dec;
}

// A variation: the position at jd of the changed element, in the row's frame,
// minus the reference.
void variation(double jd, const orbit_element& element, gauss_vectors gauss, double ra,
               double dec, double longitude, double latitude, double height, double* out1,
               double* out2, const vector3* site_sun) {
    const vector3 object = position_at(jd, element, gauss, sun_choice_by_switches(), longitude,
                                       latitude, height, site_sun);
    double ra_new = 0.0;
    double dec_new = 0.0;
    radec_in_row_frame(object, jd, &ra_new, &dec_new);
    difference(ra, dec, ra_new, dec_new, out1, out2);
}

}  // namespace

int16_t select_row_frame() {
    if (switch_on(switch_block.out_of_date)) return MOTION_FRAME_OF_DATE;
    if (switch_on(switch_block.out_j2000)) return MOTION_FRAME_J2000;
    return MOTION_FRAME_B1950;
}

int16_t element_frame() {
    return elements_are_j2000() ? MOTION_FRAME_J2000 : MOTION_FRAME_B1950;
}

void radec_in_frame(vector3 v, int16_t frame, double jd, double* ra, double* dec) {
    const int16_t own = element_frame();
    if (frame != MOTION_FRAME_OF_DATE && frame == own) {
        rectangular_to_radec(v, ra, dec);
        return;
    }
    vector3 moved{};
    precess_vector(frame_epoch(own, jd), frame_epoch(frame, jd), v, &moved);
    rectangular_to_radec(moved, ra, dec);
}

void radec_in_row_frame(vector3 v, double jd, double* ra, double* dec) {
    radec_in_frame(v, select_row_frame(), jd, ra, dec);
}

int16_t compute_variation_t_plus_one_day(double jd, orbit_element element, gauss_vectors gauss,
                                         double ra, double dec, double longitude,
                                         double latitude, double height, double* out1,
                                         double* out2, const vector3* site_sun) {
    element.perihelion_time += one_day;
    variation(jd, element, gauss, ra, dec, longitude, latitude, height, out1, out2, site_sun);
    return MOTION_OK;
}

int16_t compute_variation_m_plus_one_degree(double jd, orbit_element element,
                                            gauss_vectors gauss, double ra, double dec,
                                            double longitude, double latitude, double height,
                                            double* out1, double* out2, const vector3* site_sun) {
    // Without a positive mean motion the orbit has no mean anomaly to change
    // (e of 1 or more), and T = epoch - M / n would divide by zero.
    if (!(element.mean_motion > 0.0)) {
        *out1 = 0.0;
        *out2 = 0.0;
        return MOTION_NOT_APPLICABLE;
    }
    element.mean_anomaly += radians_per_degree;
    element.perihelion_time = element.epoch - element.mean_anomaly / element.mean_motion;
    variation(jd, element, gauss, ra, dec, longitude, latitude, height, out1, out2, site_sun);
    return MOTION_OK;
}

int16_t compute_hourly_motion(double jd, orbit_element element, gauss_vectors gauss, double ra,
                              double dec, double longitude, double latitude, double height,
                              double* out1, double* out2, const vector3* site_sun) {
    const double t = jd + days_per_hour;
    const vector3 object = position_at(t, element, gauss, sun_choice_by_switches(), longitude,
                                       latitude, height, site_sun);
    // Referred to the equinox of jd, like the reference position: the motion
    // against the stars, without the hour's turn of the equinox.
    double ra_new = 0.0;
    double dec_new = 0.0;
    radec_in_frame(object, MOTION_FRAME_OF_DATE, jd, &ra_new, &dec_new);
    double separation = 0.0;
    double position_angle = 0.0;
    compute_separation_and_pa(ra, dec, ra_new, dec_new, &separation, &position_angle);
    *out1 = separation * per_minute_of_hour;
    *out2 = position_angle;
    return MOTION_OK;
}

int16_t compute_daily_motion(double jd, orbit_element element, gauss_vectors gauss, double ra,
                             double dec, double longitude, double latitude, double height,
                             double* out1, double* out2) {
    const double t = jd + one_day;
    const vector3 object =
        position_at(t, element, gauss, sun_standard_with_parallax, longitude, latitude, height);
    // The scan's positions, and the QIB file that carries them with these
    // rates, are in the element frame.
    double ra_new = 0.0;
    double dec_new = 0.0;
    rectangular_to_radec(object, &ra_new, &dec_new);
    difference(ra, dec, ra_new, dec_new, out1, out2);
    return MOTION_OK;
}

}  // namespace zor
