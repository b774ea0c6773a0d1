/*
 * Prints the elements of one comet or minor planet as a text block on a report stream and tells
 * how many screen lines it took. print_element_block sets the shared report_stream, picks the
 * layout from the target, the stream and the output mode, and passes one block_printer through the
 * helpers. Each piece is printed at once and also collected, and the line count is taken from the
 * collected text at the end. The switch block decides which optional lines appear, and
 * print_listing_element_block changes one of its switches for the length of a call.
 */
#include "ephemeris/element_block.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "astro/calendar.h"
#include "astro/constants.h"
#include "astro/frames.h"
#include "ephemeris/position_cells.h"
#include "shell/settings.h"

namespace zor {

namespace {

// Julian dates beyond this (days from JD 0) have no calendar date that the
// block can show.
constexpr double largest_shown_jd = 1e7;

bool is_on(int16_t value) { return value != 0; }

// The text of one report piece, collected so that the block can count its
// screen lines as printed.
class block_printer {
public:
    // The attribute counts the hidden this pointer as argument 1, so the format is argument 2 and
    // its values start at 3.
    void print(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        va_list args;
        va_start(args, format);
        text_ += report_vprintf(format, args);
        va_end(args);
    }
    // Counts the whole text at once, because one screen line is often built by several print
    // calls, as the Node line of a comet is.
    int16_t lines() const { return screen_lines_of_text(text_); }

private:
    std::string text_;
};

// A number for the block: value in format when it is finite and its text
// takes at most twice width characters, else width blanks.
std::string number(const char* format, double value, int width) {
    char text[64];
    int n = -1;
    if (std::isfinite(value)) n = std::snprintf(text, sizeof text, format, value);
    // snprintf returns the full length even when the text did not fit, so this test also catches a
    // cut text: the widest field here is 12, and 24 characters still fit in the buffer. With width
    // 9, 123456.78901 takes 12 characters and is printed in full, pushing the rest of its line
    // right, while 1e300 gives 9 blanks. A value that is not finite leaves n at -1 and gives
    // blanks too.
    if (n < 0 || n > 2 * width) return std::string(static_cast<std::size_t>(width), ' ');
    return text;
}

std::string degrees(double radians) { return number("%9.5lf", radians * degrees_per_radian, 9); }

// Year, month name and day with its fraction of a stored JD (TT).
struct shown_day {
    std::string year;
    const char* month;
    std::string day;
};

shown_day day_of(double jd, const char* day_format, int day_width) {
    // The test comes before jd_to_date, so that call never gets a date out of range. The blanks
    // keep the columns: 4 for the year, 5 for the month and day_width for the day.
    if (!std::isfinite(jd) || std::fabs(jd) > largest_shown_jd)
        return {"    ", "     ", std::string(static_cast<std::size_t>(day_width), ' ')};
    calendar_date date{};
    // The return value is the day with its fraction, while year and month come back in date. JD
    // 2451545.0 is day 1.5 of January 2000, which "%4.1lf" prints as " 1.5".
    const double day = jd_to_date(jd, &date);
    const char* month = get_month_name(date.month);
    char year[16];
    std::snprintf(year, sizeof year, "%4d", date.year);
    return {year, month != nullptr ? month : "     ", number(day_format, day, day_width)};
}

// Both texts are 9 characters wide, so what follows on the line keeps its column.
const char* equinox_text() { return elements_are_j2000() ? "   2000.0" : "   1950.0"; }

void print_note(block_printer& out, const element_extra& extra) {
    if (!is_on(switch_block.out_comment)) return;
    out.print("\nNote:\n");
    // "%s" needs a terminating NUL, so the text from fixed_text is first copied into a string. The
    // temporary lives until the print call returns.
    out.print("     %s\n", std::string(fixed_text(extra.note)).c_str());
}

void print_comet_block(block_printer& out, const orbit_element& e, const element_extra& extra) {
    // An eccentricity of exactly 1 already counts as not elliptic. Such orbits show no semi-major
    // axis, mean motion or period.
    const bool elliptic = e.eccentricity < 1.0;
    const std::string name(fixed_text(e.name));
    const std::string designation(fixed_text(e.designation));
    const std::string provisional(fixed_text(e.provisional));
    out.print("          %s %s (%s)\n\n", name.c_str(), designation.c_str(), provisional.c_str());
    const shown_day t = day_of(e.perihelion_time, "%8.5lf", 8);
    out.print("          T     = %s %s%s %s\n", t.year.c_str(), t.month, t.day.c_str(),
              elements_are_j2000() ? "TT" : "ET");
    out.print("          Peri. = %s                e = %s\n", degrees(e.arg_perihelion).c_str(),
              number("%11.7lf", e.eccentricity, 11).c_str());
    out.print("          Node  = %s%s", degrees(e.node).c_str(), equinox_text());
    if (elliptic) out.print("       a = %s AU", number("%11.7lf", e.semi_major_axis, 11).c_str());
    // The line end stands outside the condition, so leaving out a value does not change the number
    // of lines.
    out.print("\n");
    out.print("          Incl. = %s", degrees(e.inclination).c_str());
    if (elliptic)
        out.print("                n = %s",
                  number("%12.8lf", e.mean_motion * degrees_per_radian, 12).c_str());
    out.print("\n");
    out.print("          q     = %s AU", number("%11.7lf", e.perihelion_distance, 11).c_str());
    if (elliptic) out.print("           P =%s years", number("%7.2lf", e.period, 7).c_str());
    out.print("\n\n");
    // The two magnitude lines have separate switches, so the block's height varies and callers
    // should use the returned count.
    if (is_on(switch_block.out_m1))
        out.print("          m1 = %s + 5log(delta) + %slog(r)\n", number("%5.2lf", e.h1, 5).c_str(),
                  number("%5.2lf", e.k1, 5).c_str());
    if (is_on(switch_block.out_m2))
        out.print("          m2 = %s + 5log(delta) + %slog(r) + 0.03(phase)\n",
                  number("%5.2lf", e.h2, 5).c_str(), number("%5.2lf", e.k2, 5).c_str());
    print_note(out, extra);
    out.print("\n\n");
}

void print_minor_planet_block(block_printer& out, const orbit_element& e,
                              const element_extra& extra) {
    const std::string number_text(fixed_text(e.provisional));
    const std::string name(fixed_text(e.name));
    // The number is padded or cut to five characters, so 433 appears as "(433  )".
    out.print("          (%-5.5s)  %s\n\n", number_text.c_str(), name.c_str());
    const shown_day epoch = day_of(e.epoch, "%4.1lf", 4);
    // From here to the mean motion line, each print ends with the ten blanks that indent the next
    // line. Moving or dropping a piece therefore shifts its neighbour.
    out.print("          Epoch = %s %s%s ET\n          ", epoch.year.c_str(), epoch.month,
              epoch.day.c_str());
    out.print("Peri. = %s                e = %s\n          ", degrees(e.arg_perihelion).c_str(),
              number("%11.7lf", e.eccentricity, 11).c_str());
    out.print("Node  = %s%s       a = %s AU    \n          ", degrees(e.node).c_str(),
              equinox_text(), number("%11.7lf", e.semi_major_axis, 11).c_str());
    // Mean motion is stored in radians and shown in degrees: 0.01720209895 gives "  0.98560767".
    out.print("Incl. = %s                n = %s\n          ", degrees(e.inclination).c_str(),
              number("%12.8lf", e.mean_motion * degrees_per_radian, 12).c_str());
    out.print("M     = %s                P = %s years\n\n", degrees(e.mean_anomaly).c_str(),
              number("%6.2lf", e.period, 6).c_str());
    if (is_on(switch_block.out_v_b)) {
        // A slope of exactly 0 selects the B formula, and any other value the H and G pair. In
        // both cases h2 supplies the magnitude.
        if (e.slope_g == 0.0)
            out.print("          B = %s + 5log(delta) + 5log(r) + 0.023(phase)\n",
                      number("%5.2lf", e.h2, 5).c_str());
        else
            out.print("          H =%s    G =%s\n", number("%6.2lf", e.h2, 6).c_str(),
                      number("%6.2lf", e.slope_g, 6).c_str());
    }
    print_note(out, extra);
    out.print("\n\n");
}

void print_qib_header(block_printer& out, const orbit_element& e, bool comet) {
    const std::string name(fixed_text(e.name));
    out.print(comet ? "Comet Data for QIB ver%s\n" : "Minor Planet Data for QIB ver%s\n",
              qib_format_version);
    out.print("Calculated by ZOR ver%s\n", zor_version);
    if (comet) {
        out.print("%s %s (%s)\n\n", name.c_str(), std::string(fixed_text(e.designation)).c_str(),
                  std::string(fixed_text(e.provisional)).c_str());
    } else {
        out.print("(%-5.5s)  %s\n\n", std::string(fixed_text(e.provisional)).c_str(), name.c_str());
    }
}

}  // namespace

int16_t print_element_block(const orbit_element& element, const element_extra& extra,
                            report_output* stream) {
    // This has to come before the first print, since the pieces go to the shared report_stream. It
    // stays set after the return.
    report_stream = stream;
    const bool comet = switch_index(switch_block.target, 2) == 0;
    block_printer out;
    // The QIB form is a header without elements. The console is excluded, so a listing shows the
    // full block even when QIB output is selected.
    if (stream != console_stream && switch_block.ephemeris_output_mode == EPHEMERIS_MODE_QIB)
        print_qib_header(out, element, comet);
    else if (comet)
        print_comet_block(out, element, extra);
    else
        print_minor_planet_block(out, element, extra);
    return out.lines();
}

void print_listing_element_block(const orbit_element& element, const element_extra& extra,
                                 bool with_note) {
    // print_note looks at the switch and takes no argument for it, so the listing's choice is put
    // there for the call and the user's setting is then restored.
    const int16_t saved = switch_block.out_comment;
    switch_block.out_comment = with_note ? 1 : 0;
    print_element_block(element, extra, console_stream);
    switch_block.out_comment = saved;
}

}  // namespace zor
