// The System filer: keeps the work element file of the current target. It
// loads a record into the current element, edits the element and its note,
// appends the element as a new record, marks records deleted or active
// again, and packs the file. Every write is checked; none of them loses an
// active record or reports success after a failure.
#pragma once

#include <cstdint>

#include "elements/element_file.h"
#include "elements/orbit_element.h"
#include "forms/menu.h"

namespace zor {

// The filer menu: Load, Edit, Comment, Save, Delete, Undelete, Pack, Back.
extern menu_item filer_menu[];

// The main-menu action: runs the filer menu with current_function set to
// FUNC_FILER (the work file, opened for update) and puts it back after.
// Returns 0x2800, the value of leave_menu.
uint16_t run_filer_menu(void* argument);

// The result of a save whose element does not fit the record: every result
// bit set, so the filer menu ends without a redraw.
inline constexpr uint16_t SAVE_VALUE_ERROR = 0xFFFF;

// "Save   Orbit element": appends the current element to the work file after
// its last whole record (over a final Ctrl-Z). Returns 1 after a write, 0
// when nothing was written, MENU_LEAVE when the file does not open or is no
// work file, SAVE_VALUE_ERROR when the element does not fit the record. The
// write, the flush to disk and the close are checked; on a failure the file
// is cut back to its old size (a final Ctrl-Z that was overwritten written
// back), element_state stays as it was and "Write error !!" is shown.
uint16_t save_element_to_work_file(void* argument);

// "Edit Comment field  ": edits the note of element_extra_buffer in a frame
// on rows 13 to 15, 74 wide for comets and 53 for minor planets. Returns 0
// when the edit ended with ESC, else 1. The element's state is unchanged.
uint16_t edit_element_note(void* argument);

// The action of the load browses: after "Break element buffer ? (y/n)" for
// an unsaved element ('n', 'N' or ESC keeps it and gives 0), copies the record
// into the current element, empties the point cache and marks the element
// unsaved. Returns 1 when loaded.
int16_t load_record_into_buffer(element_file& file, int32_t record, int16_t record_length,
                                orbit_element element, element_extra extra);

// The actions of the delete and undelete browses: write the mark ('*' or a
// blank) into the record in place and flush it to disk. Return the number
// of records written, 1, or 0 after "Can't delete Library!!" / "Can't
// Un-delete Library!!" (a layout without a mark column) or "Delete error !!".
int16_t delete_record(element_file& file, int32_t record, int16_t record_length,
                      orbit_element element, element_extra extra);
int16_t undelete_record(element_file& file, int32_t record, int16_t record_length,
                        orbit_element element, element_extra extra);

// "Pack   Orbit file   ": after "Pack file.Sure ?(y/n)" (n, N or ESC cancel
// and give 0) writes the active records, in order, to a new file beside the
// work file, flushes it to disk and renames it over the work file (under
// the name found, with its permissions; through a symbolic link the file it
// points to). A file with a partial record or a bad record is refused
// ("Bad file structure. Sorry."), one without deleted records too ("No
// deleted record."). Any failed step shows "Write error !!"; a failure or
// a kill before the rename leaves the work file byte for byte, and a
// failed flush of the directory after it leaves the packed file in place.
// Returns 0x2800 once begun.
uint16_t pack_work_file(void* argument);

}  // namespace zor
