/*
 * Checks which of six known comets and minor planets pass the search conditions typed into the
 * form. A test puts texts into the shared search_condition_table, compiles them, and compares the
 * names that match_search_conditions lets through with an expected list. The matcher is given only
 * the element and its extra data, so the conditions must be entered and compiled before it is
 * called. Because that table outlives a test, entering conditions first clears the earlier ones,
 * and the fixture clears them again at the end. The last test checks how menu items, input fields
 * and condition texts are tied together.
 */
#include "elements/search_condition_form.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "forms/menu.h"
#include "shell/settings.h"
#include "support/saved_settings.h"

namespace zor {
namespace {

constexpr double deg = 0.017453292519943295;

// Angles are in degrees and n_degrees is in degrees a day, as catalogues print them; make turns
// them into the radians that the element record holds.
struct sample {
    const char* designation;
    const char* provisional;
    const char* name;
    double perihelion_time, q, e, i, node, peri, n_degrees;
    const char* note;
};

// Public elements of three comets and three minor planets (JPL), with notes
// in Shift-JIS for two of them.
const sample samples[] = {
    {"1P", "", "Halley", 2446467.395317051, 0.585978111516909, 0.967142908462304, 162.262690579161,
     58.42008097656843, 111.3324851045177, 0.0130865647924, "\x83\x6E\x83\x8C\x81\x5B" " 1986"},
    {"2P", "", "Encke", 2457822.536683652, 0.335949506931661, 0.8483394575302023, 11.78141839678284,
     334.5677847501931, 186.5472789415125, 0.29895234849, "\x82\x83\x8C\x41"},
    {"", "C/1995 O1", "Hale-Bopp", 2450538.437848276, 0.9174143409263262, 0.9949607008417696,
     89.21708989130315, 282.9487539423989, 130.662020526416, 0.000401246260936, ""},
    {"", "1", "Ceres", 2459920.36536609, 2.549063861972717, 0.07863575691875528, 10.58679512153367,
     80.2664361119415, 73.53162522557164, 0.214180550572, "dwarf planet"},
    {"", "4", "Vesta", 2459575.12330514, 2.153183058247678, 0.08840189374260063, 7.140782834645754,
     103.800809741353, 151.2577798334132, 0.271511209455, ""},
    {"", "2688", "Halley", 2459730.51751258, 2.712625534703009, 0.1437919054209858, 3.44958786291701,
     95.22987159671881, 188.9145613974231, 0.174778617413, ""},
};

struct record {
    orbit_element element;
    element_extra extra;
};

// Starts from the empty records, so whatever the sample does not give, such as the epoch or the
// semi-major axis, keeps its empty value and is not derived.
record make(const sample& s) {
    record r{make_empty_element(), make_empty_extra()};
    set_fixed_text(r.element.designation, s.designation);
    set_fixed_text(r.element.provisional, s.provisional);
    set_fixed_text(r.element.name, s.name);
    r.element.perihelion_time = s.perihelion_time;
    r.element.perihelion_distance = s.q;
    r.element.eccentricity = s.e;
    r.element.inclination = s.i * deg;
    r.element.node = s.node * deg;
    r.element.arg_perihelion = s.peri * deg;
    r.element.mean_motion = s.n_degrees * deg;
    set_fixed_text(r.extra.note, s.note);
    return r;
}

struct typed_condition {
    int index;  // into search_condition_table
    const char* text;
};

// What the form does around the user's typing: reset every condition, take
// the texts, compile each with its item's enabled state.
void enter_conditions(std::initializer_list<typed_condition> typed, int16_t disabled_kind_from = -1) {
    for (int i = 0; i < search_condition_count; ++i) {
        search_condition_menu[i].kind = ITEM_FIELD;
        // Despite its name, disabled_kind_from is the one type that stays enabled: VT_STRING
        // disables every condition that is not text, and the default -1 disables none.
        if (disabled_kind_from >= 0 && search_condition_table[i].type != disabled_kind_from) {
            search_condition_menu[i].kind = ITEM_DISABLED;
        }
        reset_condition(&search_condition_table[i]);
        search_condition_table[i].text.fill('\0');
    }
    // The text and its NUL must fit the condition's text array, as strcpy does not check. When an
    // index is given twice the later text replaces the earlier one, so Halley followed by nobody
    // searches for nobody.
    for (const typed_condition& t : typed) std::strcpy(search_condition_table[t.index].text.data(), t.text);
    for (int i = 0; i < search_condition_count; ++i) {
        // All conditions are compiled, also the blank ones, and only after every text is in place.
        compile_condition(&search_condition_table[i], search_condition_menu[i].kind == ITEM_FIELD);
    }
}

std::string passing_names() {
    std::string names;
    for (const sample& s : samples) {
        const record r = make(s);
        if (match_search_conditions(&r.element, &r.extra)) {
            if (!names.empty()) names += ",";
            // The slash marks an object known only by its provisional field, which keeps the two
            // Halleys apart: the comet becomes Halley1P and the minor planet Halley/2688.
            names += std::string(s.name) + (s.provisional[0] != '\0' && s.designation[0] == '\0' ? "/" : "") +
                     (s.designation[0] == '\0' ? s.provisional : s.designation);
        }
    }
    return names;
}

class SearchConditionRecords : public ::testing::Test {
  protected:
    // The empty list enables every item again and clears all texts, so no condition reaches the
    // next test.
    void TearDown() override { enter_conditions({}); }
    test::saved_settings keep_;
};

TEST_F(SearchConditionRecords, RecordTest) {
    switch_block.time_system = 3;  // dates typed on TT
    struct record_case {
        std::initializer_list<typed_condition> conditions;
        const char* passing;
    };
    // The indexes used are 1 provisional, 2 name, 5 perihelion time, 6 argument of perihelion, 7
    // node, 8 inclination, 9 perihelion distance, 10 eccentricity, 12 daily motion in degrees and
    // 14 note. An object must meet all conditions of a case: Halley with e below 0.5 leaves only
    // 2688, since the comet's e is 0.967.
    const record_case cases[] = {
        {{}, "Halley1P,Encke2P,Hale-Bopp/C/1995 O1,Ceres/1,Vesta/4,Halley/2688"},
        {{{2, "Halley"}}, "Halley1P,Halley/2688"},
        {{{2, "^H"}, {1, "^[0-9]"}}, "Halley/2688"},
        {{{1, "/"}}, "Hale-Bopp/C/1995 O1"},
        {{{8, "<20"}}, "Encke2P,Ceres/1,Vesta/4,Halley/2688"},
        // The node from 270 through 0 to 90 degrees.
        {{{7, "270:90"}}, "Halley1P,Encke2P,Hale-Bopp/C/1995 O1,Ceres/1"},
        {{{7, "90:270"}}, "Vesta/4,Halley/2688"},
        {{{10, ">=0.9"}}, "Halley1P,Hale-Bopp/C/1995 O1"},
        {{{9, "0.3:0.6"}}, "Halley1P,Encke2P"},
        {{{2, "Halley"}, {10, "<0.5"}}, "Halley/2688"},
        {{{5, "<=1992/01/01"}}, "Halley1P"},
        {{{12, ">0.2"}}, "Encke2P,Ceres/1,Vesta/4"},
        {{{6, "100:160"}, {8, ">=5"}}, "Halley1P,Hale-Bopp/C/1995 O1,Vesta/4"},
        // Notes: a Shift-JIS character only where it stands whole.
        {{{14, "\x83\x8C"}}, "Halley1P"},
        {{{14, "planet\\|1986"}}, "Halley1P,Ceres/1"},
        // Blank texts and texts that do not compile pass everything.
        {{{2, "   "}, {14, "[x"}}, "Halley1P,Encke2P,Hale-Bopp/C/1995 O1,Ceres/1,Vesta/4,Halley/2688"},
        {{{2, "Halley"}, {2, "nobody"}}, ""},
    };
    for (const record_case& c : cases) {
        enter_conditions(c.conditions);
        // The first text labels a failure; the case without conditions has none, so begin() is not
        // read there.
        EXPECT_EQ(passing_names(), c.passing) << (c.conditions.size() > 0 ? c.conditions.begin()->text : "");
    }
}

TEST_F(SearchConditionRecords, DisabledItemsAreIgnored) {
    // Outside the library search only text conditions are in force: the
    // inclination bound is ignored although it has a text.
    enter_conditions({{8, "<20"}, {2, "Hal"}}, VT_STRING);
    // With the bound in force, the comets at 162 and 89 degrees would drop out, so their presence
    // shows that it is ignored.
    EXPECT_EQ(passing_names(), "Halley1P,Hale-Bopp/C/1995 O1,Halley/2688");
    // Compiling a disabled condition must leave its text alone, or the user would have to type it
    // again.
    EXPECT_STREQ(search_condition_table[8].text.data(), "<20");
    // Back in force with the item enabled again.
    enter_conditions({{8, "<20"}, {2, "Hal"}});
    EXPECT_EQ(passing_names(), "Halley/2688");
}

TEST_F(SearchConditionRecords, ScanGoAndTheMenu) {
    EXPECT_EQ(scan_go(nullptr), MENU_QUIT | MENU_NO_REDRAW);
    EXPECT_STREQ(search_condition_menu[search_condition_scan_item].label, "Scan Go                            ");
    EXPECT_STREQ(search_condition_menu[16].label, "To Upper Menu                      ");
    EXPECT_EQ(search_condition_menu[17].label, nullptr);
    for (int i = 0; i < search_condition_count; ++i) {
        EXPECT_EQ(search_condition_menu[i].argument, &search_condition_fields[i]);
        // The field points at the condition's own text buffer, so what is typed in the form is
        // what compile_condition reads, with no copy between them.
        EXPECT_EQ(search_condition_fields[i].value, search_condition_table[i].text.data());
        EXPECT_EQ(search_condition_fields[i].x, 43);
        // Item i stands on row i + 4, so the fifteen conditions fill rows 4 to 18.
        EXPECT_EQ(search_condition_fields[i].y, i + 4);
        EXPECT_EQ(search_condition_fields[i].width, 30);
    }
}

}  // namespace
}  // namespace zor
