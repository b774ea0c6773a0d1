// Numbers of the titles (row 0) and key-help texts (row 1) that the screen
// frame draws (forms/frame.h holds the texts). Here, below the frame, so that
// the pager and every screen name them the same way.
#pragma once

#include <cstdint>

namespace zor {

enum : int16_t {
    TITLE_MAIN_MENU = 0,
    TITLE_EPHEMERIS = 1,
    TITLE_EDIT_ELEMENT = 2,
    TITLE_EDIT_DATE = 3,
    TITLE_EDIT_LOCATION = 4,
    TITLE_EPHEMERIS_OUTPUT = 5,
    TITLE_EPHEMERIS_CALC = 6,
    TITLE_IDENTIFICATION = 7,
    TITLE_EDIT_RANGE = 8,
    TITLE_IDENTIFICATION_CALC = 9,
    TITLE_IDENTIFICATION_OUTPUT = 10,
    TITLE_FILER = 11,
    TITLE_DELETE_RECORDS = 12,
    TITLE_UNDELETE_RECORDS = 13,
    TITLE_SYSTEM_CONTROL = 14,
    TITLE_UTILITY = 15,
    TITLE_LIBRARY_SEARCH = 16,
    TITLE_LOAD_ELEMENT = 17,
    TITLE_COUNT = 18,
};

enum : int16_t {
    HELP_MAIN_MENU = 0,
    HELP_SUB_MENU = 1,
    HELP_CHOICE_FIELD = 2,
    HELP_VALUE_FIELD = 3,
    HELP_RECORD_BROWSER = 4,
    HELP_CANCEL = 5,
    HELP_BLANK = 6,  // an empty reverse bar
    HELP_HIT_ANY_KEY = 7,
    HELP_YES_NO = 8,
    HELP_PAGER = 9,
    HELP_SEARCH_FORM = 10,
    HELP_COUNT = 11,
};

}  // namespace zor
