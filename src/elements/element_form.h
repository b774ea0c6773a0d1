// The element entry form ("Edit Orbital element"): the twenty members of the
// current element, one field a line, editable by target (a comet by T and q,
// a minor planet by epoch, M and a), with hooks that keep q, a, n, P and T
// consistent while the user types. While it is open, dates are typed and
// shown on the element's own time scale (time system ET).
#pragma once

#include <array>
#include <cstdint>

#include "forms/menu.h"
#include "forms/value_field.h"

namespace zor {

inline constexpr int element_form_field_count = 20;

// Field indexes in form order; field i stands on row i + 2.
enum : int16_t {
    FIELD_DESIGNATION = 0,
    FIELD_PROVISIONAL = 1,
    FIELD_NAME = 2,
    FIELD_EPOCH = 3,
    FIELD_MEAN_ANOMALY = 4,
    FIELD_PERIHELION_TIME = 5,
    FIELD_ARG_PERIHELION = 6,
    FIELD_NODE = 7,
    FIELD_INCLINATION = 8,
    FIELD_PERIHELION_DISTANCE = 9,
    FIELD_ECCENTRICITY = 10,
    FIELD_SEMI_MAJOR_AXIS = 11,
    FIELD_MEAN_MOTION = 12,
    FIELD_PERIOD = 13,
    FIELD_H1 = 14,
    FIELD_K1 = 15,
    FIELD_H2 = 16,
    FIELD_K2 = 17,
    FIELD_SLOPE_G = 18,
    FIELD_TAIL_LENGTH = 19,
};

// The twenty fields bound to element_buffer, then an end record whose value
// is null.
extern std::array<value_field, element_form_field_count + 1> element_form_fields;

// Twenty field items (their kinds set at every opening), "Upper-Menu", end.
extern std::array<menu_item, element_form_field_count + 2> element_form_menu;

// Item kind of each field for a comet and for a minor planet.
struct element_field_kind {
    int16_t comet;
    int16_t minor_planet;
};
extern const std::array<element_field_kind, element_form_field_count> element_field_kinds;

// The form: runs until ESC, Ctrl-C or "Upper-Menu"; empties the point cache
// when any edit changed a field's text; makes an element with a name and a
// non-zero q ELEMENT_UNSAVED. Restores time_system. Returns 0 (a menu action:
// the argument is not used).
uint16_t edit_orbit_element_form(void* argument = nullptr);

// The hooks; each works on element_buffer and element_form_fields, ignores
// its argument and redraws the fields it changes.
void on_epoch_edited(value_field* field);               // minor planet: T from the epoch
void on_mean_anomaly_edited(value_field* field);        // T from M
void on_perihelion_distance_edited(value_field* field); // a, P and n from q
void on_eccentricity_edited(value_field* field);        // q (minor planet) or a, P, n (comet)
void on_semi_major_axis_edited(value_field* field);     // P, n, q and T from a

}  // namespace zor
