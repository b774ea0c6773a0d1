/*
 * Turns one orbit record into a full-screen table of its elements, in one form for comets and
 * another for minor planets. Each form first computes derived quantities, then appends bold labels
 * and underlined values to a list of styled pieces, and only the finished list is drawn. A screen
 * row is usually spread over several pieces: a value without a line feed is followed by a label
 * that carries its unit and perhaps the start of the next row, so the order of the append calls is
 * the layout. Drawing carries the column from piece to piece and resets it at line feeds. The
 * J2000 switch is read while the text is built and selects the equinox and time-scale tags.
 */
#include "elements/element_sheets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string_view>

#include "astro/calendar.h"
#include "astro/constants.h"
#include "astro/frames.h"
#include "astro/orbit.h"
#include "elements/node_passages.h"
#include "platform/sjis.h"
#include "screen/char_output.h"
#include "screen/screen_output.h"
#include "screen/terminal.h"
#include "shell/settings.h"

namespace zor {

namespace {

// The first form is for a value with more text to follow on its row; the second also ends the row,
// standing in for a value and its unit together.
constexpr const char* dash = "   -";
constexpr const char* dash_line = "   -\n";

// Gauss vector components, in the right-hand column from column 68.
constexpr const char* vector_format = "%+10.8lf\n";


// Shared by the two variadic functions, which own va_start and va_end; the arguments are consumed
// here once. The label goes in as its own piece and never passes through the formatter.
void append_value(sheet_text& text, const char* label, const char* format, va_list args) {
    text.push_back({sheet_style::bold, label});
    if (format == nullptr || format[0] == '\0') return;
    char value[sheet_value_limit + 1];
    const int length = std::vsnprintf(value, sizeof value, format, args);
    // A value cut at the limit keeps the line feed its format ends in, so
    // the rows below stay where they belong.
    const std::string_view f(format);
    // vsnprintf returns the length the whole value needed, so more than 199 means it was cut. Of a
    // 250-byte value, bytes 0 to 198 are kept and byte 198 becomes the line feed. The early return
    // above guarantees that f is not empty when back() is called.
    if (length > sheet_value_limit && f.back() == '\n') value[sheet_value_limit - 1] = '\n';
    text.push_back({sheet_style::underline, value});
}

// For text with no value after it, such as a unit that closes a row.
void append_label(sheet_text& text, const char* label) {
    text.push_back({sheet_style::bold, label});
}

// A string of the record (name, designation, ...) as it may be shown.
template <std::size_t N>
std::string field(const std::array<char, N>& f) {
    // The copy gives callers a terminated string for %s. Their temporaries live until the end of
    // the full formatting call, so c_str() may be used directly in its arguments.
    return std::string(fixed_text(f));
}

// A date of the sheet: year, five-character month name and day with its
// fraction, in the given day format ("%8.5lf", "%4.1lf" or "%5.2lf").
void append_date(sheet_text& text, const char* label, double jd, const char* day_format) {
    calendar_date date{};
    const double day = jd_to_date(jd, &date);
    // Without a month name, five blanks take its place, so the day keeps its column.
    const char* month = get_month_name(date.month);
    char format[32];
    // The doubled percent signs survive this first pass: with "%8.5lf" the result is "%4d
    // %s%8.5lf". Month and day have no blank between them; the width of the day format does the
    // spacing.
    std::snprintf(format, sizeof format, "%%4d %%s%s", day_format);
    append_labelled_value(text, label, format, date.year, month != nullptr ? month : "     ", day);
}

struct derived_values {
    gauss_vectors pq;
    double longitude_degrees;  // of perihelion, 0 to 360
    double latitude_degrees;
};

derived_values derive(const orbit_element& element) {
    derived_values d{};
    compute_gauss_vectors(element, &d.pq);
    double l = 0.0;
    double b = 0.0;
    compute_perihelion_longitude_latitude(element, &l, &b);
    // A negative longitude is moved up by one turn: -0.5 rad becomes 5.783 rad, shown as 331.35
    // degrees.
    if (l < 0.0) l += two_pi;
    d.longitude_degrees = l * degrees_per_radian;
    d.latitude_degrees = b * degrees_per_radian;
    return d;
}

// Used by the comet sheet only. The minor-planet sheet writes these two rows itself, because its
// longitude label must first close the period row with its unit.
void append_perihelion_direction(sheet_text& text, const derived_values& d) {
    append_labelled_value(text, "Longitude of perihelion            (L): ", "%6.2lf\n",
                          d.longitude_degrees);
    append_labelled_value(text, "Latitude of perihelion             (B): ", "%+6.2lf\n",
                          d.latitude_degrees);
}

void append_node_passage(sheet_text& text, const char* label, const node_passage& p) {
    // Date and distance are tested separately, since a node can have a known distance but no date,
    // as when the time of perihelion is undefined.
    const bool dated = std::isfinite(p.date);
    if (dated) {
        append_date(text, label, p.date, "%5.2lf");
    } else {
        append_labelled_value(text, label, "%s", dash);
    }
    // The tag belongs to the date; without a date its place stays blank.
    const char* r_label = !dated ? "            r:"
                          : elements_are_j2000() ? " TT         r:"
                                             : " ET         r:";
    if (p.has_distance) {
        append_labelled_value(text, r_label, "%6.3lf\n", p.distance);
    } else {
        append_labelled_value(text, r_label, "%s", dash_line);
    }
}

void append_node_passages(sheet_text& text, const node_passages& n) {
    append_node_passage(text, "Ascending node                  (date): ", n.ascending);
    append_node_passage(text, "Descending node                 (date): ", n.descending);
}

// The rows of the three orientation angles in degrees, each followed by a
// component of the P and Q column under its label.
void append_orientation(sheet_text& text, const orbit_element& element,
                        const std::array<const char*, 3>& labels,
                        const std::array<double, 3>& components) {
    // The four arrays run in parallel: entry i of each belongs to the same row, so a change of
    // order must be made in all of them, including the arguments at both call sites.
    const std::array<const char*, 3> names = {
        "Argument of perihelion         (Peri.): ",
        "Longitude of the ascending node (Node): ",
        "Inclination                    (Incl.): ",
    };
    const std::array<double, 3> angles = {element.arg_perihelion, element.node, element.inclination};
    for (std::size_t i = 0; i < names.size(); ++i) {
        append_labelled_value(text, names[i], "%9.5lf", angles[i] * degrees_per_radian);
        // The label of 40, the angle of 9 and the component label of 19 characters bring the
        // component to column 68. A value such as +0.12345678 takes 11 cells and ends at column
        // 78, the last one drawn on an 80-column screen, so wider text on the left would cost
        // digits here.
        append_labelled_value(text, labels[i], vector_format, components[i]);
    }
}

void append_equinox_line(sheet_text& text, const char* indent) {
    // The blanks are part of the bold tag piece and not of the title, so the title's reverse video
    // stops where the title ends.
    std::string line = indent;
    line += elements_are_j2000() ? "[Equinox:2000.0]\n" : "[Equinox:1950.0]\n";
    append_label(text, line.c_str());
}

// The column at which the comet sheet's equinox tag follows a title of a
// full record (28-character name, 11-character designation, 6-character
// provisional), and the last at which a tag of 16 shows whole on 80 columns
// with the last column left unwritten.
constexpr int equinox_tag_column = 62;

// The blanks before the minor-planet sheet's equinox tag: 38, as after the
// 16-character name of a layout A record, which puts the tag at column 62;
// fewer after a longer title (the 30-character name of a work record), so
// the tag never passes that column and shows whole.
std::string minor_planet_equinox_indent(std::string_view title) {
    constexpr int widest = 38;
    const int room = equinox_tag_column - static_cast<int>(title.size());
    // A 30-character name makes a title of 38, leaving 24 blanks and the tag at column 62. A
    // 10-character name makes 18; the room of 44 is held to 38, and the tag stands at column 56.
    // The lower bound of 1 also keeps a negative room from wrapping in the unsigned conversion.
    return std::string(static_cast<std::size_t>(std::clamp(room, 1, widest)), ' ');
}

// Draws one piece from column on, cutting at limit; returns the column
// reached. A line feed starts the next line at column 0.
int draw_piece(std::string_view text, int column, int limit) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            out += '\n';
            column = 0;
            continue;
        }
        // A lead byte counts as two cells only with a partner in the same piece. One at the end of
        // the piece or before a line feed is taken as a single cell, so the line feed is never
        // swallowed.
        const bool pair = is_sjis_lead(c) && i + 1 < text.size() && text[i + 1] != '\n';
        const int width = pair ? 2 : 1;
        // Characters that do not fit are skipped without leaving the loop, because a line feed
        // further on must still be written and restart the column.
        if (column + width <= limit) {
            out += text.substr(i, width);
            column += width;
        }
        // The second byte is passed over whether or not the pair was drawn; otherwise it would be
        // read as a character of its own, perhaps as another lead byte.
        if (pair) ++i;
    }
    put_string(out.c_str());
    return column;
}

// Must be paired with clear_style for the same piece, or the attribute runs on into the next one.
// A style added to the enum needs a case here.
void set_style(sheet_style style) {
    switch (style) {
        case sheet_style::plain: break;
        case sheet_style::bold: bold_on(); break;
        case sheet_style::underline: underline_on(); break;
        case sheet_style::reverse: reverse_on(); break;
    }
}

// Underline has its own off call; bold and reverse end by switching all attributes off.
void clear_style(sheet_style style) {
    if (style == sheet_style::underline) {
        underline_off();
    } else if (style != sheet_style::plain) {
        attributes_off();
    }
}

}  // namespace

void append_labelled_value(sheet_text& text, const char* label, const char* format, ...) {
    va_list args;
    va_start(args, format);
    append_value(text, label, format, args);
    va_end(args);
}

void print_labelled_value(const char* label, const char* format, ...) {
    sheet_text text;
    va_list args;
    va_start(args, format);
    append_value(text, label, format, args);
    va_end(args);
    draw_sheet_text(text);
}

std::vector<std::string> sheet_lines(const sheet_text& text) {
    // Starting with one empty line keeps back() valid. Empty text therefore gives one empty line,
    // and text ending in a line feed gives an empty last line. Lines are not cut to the screen
    // width here.
    std::vector<std::string> lines(1);
    for (const sheet_piece& piece : text) {
        for (char c : piece.text) {
            if (c == '\n') {
                lines.emplace_back();
            } else {
                lines.back() += c;
            }
        }
    }
    return lines;
}

void draw_sheet_text(const sheet_text& text) {
    const int limit = screen_columns - 1;
    // Counting starts at 0, so the cursor is taken to stand at the left edge. The column then
    // outlives each piece, because the width limit applies to the whole row.
    int column = 0;
    for (const sheet_piece& piece : text) {
        set_style(piece.style);
        column = draw_piece(piece.text, column, limit);
        clear_style(piece.style);
    }
}

// Rows without a meaningful value are filled with a dash and not left out, so each element keeps
// its row whatever the orbit type.
sheet_text format_comet_sheet(int32_t record, const orbit_element& element,
                              const element_extra& extra) {
    const derived_values d = derive(element);
    const double e = element.eccentricity;
    const double q = element.perihelion_distance;
    const double a = element.semi_major_axis;
    sheet_text t;

    append_labelled_value(t, "Rec.No:", "%4d\n", record + 1);

    char title[sheet_value_limit + 1];
    // For a full record the title is 28 + 1 + 11 + 2 + 6 + 1 = 49 characters, and the 13 blanks of
    // the next call bring the equinox tag to column 62.
    std::snprintf(title, sizeof title, "%s %s (%s)", field(element.name).c_str(),
                  field(element.designation).c_str(), field(element.provisional).c_str());
    t.push_back({sheet_style::reverse, title});
    append_equinox_line(t, "             ");

    append_date(t, "Perihelion time                    (T): ", element.perihelion_time, "%8.5lf");
    append_labelled_value(t,
                          elements_are_j2000() ? " TT\nPerihelion distance                (q): "
                                           : " ET\nPerihelion distance                (q): ",
                          "%11.7lf", q);
    append_labelled_value(t, " AU           Px=", vector_format, d.pq.px);
    append_labelled_value(t, "Eccentricity                       (e): ", "%11.7lf", e);
    append_labelled_value(t, "              Py=", vector_format, d.pq.py);
    // 999.99 is the widest period that fills exactly the six cells of the format. Longer periods,
    // open orbits and a NaN period take the dash, padded to the same six cells so that Pz stays at
    // column 68.
    if (e < 1.0 && element.period < 999.99) {
        append_labelled_value(t, "Revolution period                  (P): ", "%6.2lf", element.period);
    } else {
        append_labelled_value(t, "Revolution period                  (P): ", "%s", "   -  ");
    }
    append_labelled_value(t, " years             Pz=", vector_format, d.pq.pz);
    append_orientation(t, element, {"                Qx=", "                Qy=", "                Qz="},
                       {d.pq.qx, d.pq.qy, d.pq.qz});

    // An epoch of exactly 0 means that none is recorded; converting it would show a meaningless
    // calendar date.
    if (element.epoch == 0.0) {
        append_labelled_value(t, "Osculation epoch               (Epoch): ", "%s", dash_line);
    } else {
        append_date(t, "Osculation epoch               (Epoch): ", element.epoch, "%4.1lf");
        append_label(t, elements_are_j2000() ? " TT\n" : " ET\n");
    }

    // These three rows have a meaning only for an ellipse. With a = 2 and e = 0.5 the aphelion
    // distance is 1.5 * 2 = 3 AU.
    if (e < 1.0) {
        append_labelled_value(t, "Semi-major axis                    (a): ", "%11.7lf", a);
        append_labelled_value(t, " AU\nMean daily motion                  (n): ", "%12.8lf\n",
                              element.mean_motion * degrees_per_radian);
        append_labelled_value(t, "Aphelion distance                  (Q): ", "%11.7lf", (1.0 + e) * a);
        append_label(t, " AU\n");
    } else {
        append_labelled_value(t, "Semi-major axis                    (a): ", "%s", dash_line);
        append_labelled_value(t, "Mean daily motion                  (n): ", "%s", dash_line);
        append_labelled_value(t, "Aphelion distance                  (Q): ", "%s", dash_line);
    }

    if (e == 1.0 || q == 0.0) {
        append_labelled_value(t, "Reciprocal semimajor axis        (1/a): ", "%s", dash_line);
    } else {
        // Computed from q and e and not from a, so it also serves hyperbolas: e = 1.2 and q = 0.5
        // give -0.4. A parabola, where the result would be 0, shows the dash.
        append_labelled_value(t, "Reciprocal semimajor axis        (1/a): ", "%+11.7lf", (1.0 - e) / q);
        append_label(t, " /AU\n");
    }

    append_perihelion_direction(t, d);
    append_node_passages(t, compute_node_passages(element, element.perihelion_time, true));

    // The four magnitude values share one row; only the last format ends it.
    append_labelled_value(t, "Magnitude parameters                H1:", "%5.2lf", element.h1);
    append_labelled_value(t, "  K1:", "%5.2lf", element.k1);
    append_labelled_value(t, "  H2:", "%5.2lf", element.h2);
    append_labelled_value(t, "  K2:", "%5.2lf\n", element.k2);

    append_labelled_value(t, "Number of observations:", "%4d", extra.observations);
    append_labelled_value(t, "  Arc:", "%s", field(extra.arc).c_str());
    append_labelled_value(t, "  Number of planets:", "%2d\n", extra.planets);

    // The label holds the line feed and the indent, so the note starts on its own row. No line
    // feed follows the note, unlike on the minor-planet sheet.
    append_labelled_value(t, "[Note]\n    ", "%s", field(extra.note).c_str());
    return t;
}

sheet_text format_minor_planet_sheet(int32_t record, const orbit_element& element,
                                     const element_extra& extra) {
    const derived_values d = derive(element);
    const double e = element.eccentricity;
    const double a = element.semi_major_axis;
    const bool has_t = element.mean_motion != 0.0;
    // The stored elements give the mean anomaly at the epoch, so T lies M / n days before it: 30
    // degrees at 0.25 degrees a day is 120 days. M is not reduced, so 330 degrees gives the
    // passage 1320 days earlier and not the one 120 days ahead. With n = 0 the NaN stands for "no
    // date" and is passed on to the node passages.
    const double perihelion_time = has_t ? element.epoch - element.mean_anomaly / element.mean_motion
                                         : std::nan("");
    sheet_text t;

    append_labelled_value(t, "Rec.No:", "%4d\n", record + 1);

    char title[sheet_value_limit + 1];
    // The designation is both cut and padded to five bytes, so "433" becomes "(433  )" and the
    // name begins at column 8 in every title.
    std::snprintf(title, sizeof title, "(%-5.5s) %s", field(element.provisional).c_str(),
                  field(element.name).c_str());
    t.push_back({sheet_style::reverse, title});
    append_equinox_line(t, minor_planet_equinox_indent(title).c_str());

    append_date(t, "Osculation epoch               (Epoch): ", element.epoch, "%4.1lf");
    append_label(t, elements_are_j2000() ? " TT\n" : " ET\n");

    // A slope of 0 selects the B(1,0) label. Either branch adds 16 cells after the magnitude,
    // blanks or the (G) label with its value, so Px lands at column 68 in both.
    if (element.slope_g == 0.0) {
        append_labelled_value(t, "Absolute magnitude              B(1,0): ", "%5.2lf", element.h2);
        append_label(t, "                ");
    } else {
        append_labelled_value(t, "Absolute mag. & Slope parameter    (H): ", "%5.2lf", element.h2);
        append_labelled_value(t, "      (G): ", "%5.2lf", element.slope_g);
    }
    append_labelled_value(t, "    Px=", vector_format, d.pq.px);
    append_labelled_value(t, "Mean anomaly                       (M): ", "%9.5lf",
                          element.mean_anomaly * degrees_per_radian);
    append_labelled_value(t, "                Py=", vector_format, d.pq.py);
    // Px and Py already stand on the two rows above, so the angles take Pz, Qx and Qy here, and Qz
    // goes beside the eccentricity. The comet sheet has placed all of P by this point and passes Q
    // alone.
    append_orientation(t, element, {"                Pz=", "                Qx=", "                Qy="},
                       {d.pq.pz, d.pq.qx, d.pq.qy});
    append_labelled_value(t, "Eccentricity                       (e): ", "%11.7lf", e);
    append_labelled_value(t, "              Qz=", vector_format, d.pq.qz);
    append_labelled_value(t, "Mean daily motion                  (n): ", "%12.8lf\n",
                          element.mean_motion * degrees_per_radian);
    append_labelled_value(t, "Semi-major axis                    (a): ", "%11.7lf", a);

    if (has_t) {
        append_date(t, " AU\nPerihelion time                    (T): ", perihelion_time, "%8.5lf");
        append_labelled_value(t,
                              elements_are_j2000() ? " TT\nPerihelion distance                (q): "
                                               : " ET\nPerihelion distance                (q): ",
                              "%11.7lf", element.perihelion_distance);
    } else {
        // Without a date there is no time-scale tag either, so the next label opens with a bare
        // line feed to end the row.
        append_labelled_value(t, " AU\nPerihelion time                    (T): ", "%s", dash);
        append_labelled_value(t, "\nPerihelion distance                (q): ", "%11.7lf",
                              element.perihelion_distance);
    }
    append_labelled_value(t, " AU\nAphelion distance                  (Q): ", "%11.7lf", (1.0 + e) * a);
    append_labelled_value(t, " AU\nRevolution period                  (P): ", "%6.2lf", element.period);
    append_labelled_value(t, " years\nLongitude of perihelion            (L): ", "%6.2lf\n",
                          d.longitude_degrees);
    append_labelled_value(t, "Latitude of perihelion             (B): ", "%+6.2lf\n",
                          d.latitude_degrees);
    append_node_passages(t, compute_node_passages(element, perihelion_time, false));

    append_labelled_value(t, "[Note]\n    ", "%s\n", field(extra.note).c_str());
    return t;
}

namespace {

// The text arrives fully built, so the old screen stays up until the new sheet is ready. Clearing
// first removes rows that a longer sheet may have left.
int16_t show_sheet(const sheet_text& text) {
    clear_to_eos(0, 2);
    draw_sheet_text(text);
    return 0;
}

}  // namespace

// Both callbacks take the same parameters, so the browse can call either one; the record length is
// accepted only for that reason.
int16_t show_comet_sheet(int32_t record, int16_t /*record_length*/, orbit_element element,
                         element_extra extra) {
    return show_sheet(format_comet_sheet(record, element, extra));
}

int16_t show_minor_planet_sheet(int32_t record, int16_t /*record_length*/, orbit_element element,
                                element_extra extra) {
    return show_sheet(format_minor_planet_sheet(record, element, extra));
}

}  // namespace zor
