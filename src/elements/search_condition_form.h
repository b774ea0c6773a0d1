// The search-condition form that precedes every browse of an element file,
// and the test of one record against its conditions.
//
//   if (edit_search_conditions(record_length) == 0) {   // 0: scan
//       for each record read into element and extra:
//           if (match_search_conditions(&element, &extra)) show it;
//   }
//
// Outside the library search only the text conditions can be used; the Note
// condition only for files whose records carry a note.
#pragma once

#include <array>
#include <cstdint>

#include "elements/orbit_element.h"
#include "forms/menu.h"
#include "forms/search_condition.h"
#include "forms/value_field.h"

namespace zor {

// One value field per condition: its text as VT_STRING at column 43, row
// i + 4, 30 wide.
extern std::array<value_field, search_condition_count> search_condition_fields;

// The fifteen condition fields, "Scan Go", "To Upper Menu" and the end. The
// form makes each condition item a field item or disables it.
inline constexpr int search_condition_scan_item = search_condition_count;
extern std::array<menu_item, search_condition_count + 3> search_condition_menu;

// Runs the form for a file of records of record_length bytes. Returns 0 to
// scan ("Scan Go", or Ctrl-C in a condition field), else the menu result it
// was left with (ESC or "To Upper Menu": do not scan). Every condition is
// compiled when the form ends, a disabled one as switched off.
int16_t edit_search_conditions(int16_t record_length);

// The action of "Scan Go": MENU_QUIT | MENU_NO_REDRAW.
uint16_t scan_go(void* argument);

// Copies the record into candidate_element and candidate_extra and tests
// the conditions whose items are enabled, in form order, up to the first that
// fails. 1 when all hold, else 0.
int16_t match_search_conditions(const orbit_element* element, const element_extra* extra);

}  // namespace zor
