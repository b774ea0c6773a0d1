#!/usr/bin/env python3
"""Writes the bundled sample element files into samples/.

    tools/make_samples.py [ELEMENTS_CSV [OUTPUT_DIR]]

ELEMENTS_CSV is the table of real comets and minor planets (kind, number,
designation, name, full_name, epoch_jd, T_jd, q, a, e, i, node, peri, M, n,
P_years, H, G, H1, K1, H2, K2, orbit_id, orbit_class, ...); it defaults to
data/elements.csv and OUTPUT_DIR to samples/, both at the top of the tree.
Four files come out, each of a few hundred objects in the CSV's order:

    comet.dat      comet work form, 257-byte records
    comet_lib.dat  comet library form, 162-byte records
    mpla.dat       minor-planet work form, 192-byte records
    mpla_lib.dat   minor-planet library form (layout A), 118-byte records

The work records are byte for byte what the program's own save writes for
the same element; the library records put every field in the columns the
program reads. Plain python3, no packages.
"""

import csv
import math
import os
import sys

COMET_COUNT = 300
MINOR_PLANET_COUNT = 300

# The month names of the comet records, five characters each.
MONTHS = ["Jan. ", "Feb. ", "Mar. ", "Apr. ", "May  ", "June ",
          "July ", "Aug. ", "Sept.", "Oct. ", "Nov. ", "Dec. "]


def jd_to_date(jd):
    """(year, month, day with fraction) of a JD: Julian calendar before
    1582 October 15, Gregorian from then on."""
    z = math.floor(jd + 0.5)
    f = jd + 0.5 - z
    if z < 2299161:
        a = z
    else:
        alpha = math.floor((z - 1867216.25) / 36524.25)
        a = z + 1 + alpha - math.floor(alpha / 4)
    b = a + 1524
    c = math.floor((b - 122.1) / 365.25)
    d = math.floor(365.25 * c)
    e = math.floor((b - d) / 30.6001)
    day = b - d - math.floor(30.6001 * e) + f
    month = e - 1 if e < 14 else e - 13
    year = c - 4716 if month > 2 else c - 4715
    return year, month, day


def number(text, default=None):
    text = text.strip()
    return float(text) if text else default


def fixed(record, length):
    assert len(record) == length, (len(record), record)
    assert record.endswith("\r\n")
    return record


# ---------------------------------------------------------------------------
# Comets.

def comet_fields(row):
    """The values both comet forms are built from, or None for an object
    whose values do not fit the records."""
    q = number(row["q"])
    e = number(row["e"])
    t = number(row["T_jd"])
    if q is None or e is None or t is None or not (0 < q < 100) or not (0 <= e < 10):
        return None
    year, month, day = jd_to_date(t)
    if not (1000 <= year <= 9999):
        return None
    angles = [number(row[k], 0.0) for k in ("peri", "node", "i")]
    if any(not (0 <= x < 360) for x in angles):
        return None
    # The epoch takes the century of T in the records: keep it only when
    # it lies in T's century at 0 h, else use T's date at 0 h.
    epoch = number(row["epoch_jd"], t)
    epoch_year, epoch_month, epoch_day = jd_to_date(epoch)
    if epoch_year // 100 != year // 100 or epoch % 1 != 0.5:
        epoch_year, epoch_month, epoch_day = year, month, math.floor(day)
    # Designation: the year of perihelion, a blank and the periodic number
    # or the designation's own letters.
    designation = row["designation"].strip()
    tag = row["number"].strip() or designation.split(" ")[-1]
    # P as the program derives it from q and e as the records hold them.
    q_held, e_held = float("%.7f" % q), float("%.7f" % e)
    a = q_held / (1 - e_held) if e_held < 1 else 0.0
    p = a * math.sqrt(a) if e_held < 1 else 0.0
    h1 = number(row["H1"])
    magnitudes = (h1 if h1 is not None else 10.0,
                  number(row["K1"], 10.0),
                  number(row["H2"], 15.0),
                  number(row["K2"], 5.0))
    if any(not (-10 < m < 100) for m in magnitudes):
        return None
    return {
        "designation": ("%4d %s" % (year, tag))[:11],
        "year": year, "month": month, "day": day,
        "q": q, "e": e, "p": p, "peri": angles[0], "node": angles[1], "incl": angles[2],
        "epoch_year": epoch_year, "epoch_month": epoch_month, "epoch_day": epoch_day,
        "name": row["full_name"].strip()[:28],
        "magnitudes": magnitudes,
        "note": ("%s %s" % (row["orbit_class"].strip(), row["orbit_id"].strip())).strip(),
    }


def period_text(c):
    text = "%6.2f" % c["p"]
    return text if c["e"] < 1 and float(text) < 1000 else "      "


def library_epoch_text(c):
    """Columns 84-93: the epoch's year in its century, month and day."""
    return ("%02d" % (c["epoch_year"] % 100) + " " + MONTHS[c["epoch_month"] - 1]
            + "%2d" % int(c["epoch_day"]))


def comet_library_record(c):
    r = ("%-11.11s" % c["designation"]
         + "%02d" % (c["year"] % 100)
         + " " + MONTHS[c["month"] - 1]
         + "%8.5f" % c["day"]
         + " " + "%-10.7f" % c["q"]
         + "%9.7f" % c["e"]
         + period_text(c) + " "
         + "%10.5f" % c["peri"] + "%10.5f" % c["node"] + "%10.5f" % c["incl"]
         + library_epoch_text(c)
         + " " * 38
         + "%-28.28s" % c["name"]
         + "\r\n")
    return fixed(r, 162)


def comet_work_record(c):
    h1, k1, h2, k2 = c["magnitudes"]
    r = ("%4d" % c["year"]
         + "%-7s" % c["designation"][4:11]
         + "%02d" % (c["year"] % 100)
         + " " + MONTHS[c["month"] - 1]
         + "%8.5f" % c["day"]
         + " " + "%-10.7f" % c["q"]
         + "%9.7f" % c["e"]
         + period_text(c)
         + "%10.5f" % c["peri"] + "%10.5f" % c["node"] + "%10.5f" % c["incl"]
         + " %02d" % (c["epoch_year"] % 100)
         + " " + MONTHS[c["epoch_month"] - 1]
         + "%2.0f" % c["epoch_day"]
         + "%6d" % 0 + "   " + "%-23.23s" % "" + "%2d" % 0 + " " + "   "
         + "%-28.28s" % c["name"]
         + " "
         + "%5.2f%5.2f%5.2f%5.2f" % (h1, k1, h2, k2)
         + " %-73.73s" % c["note"]
         + "\r\n")
    return fixed(r, 257)


# ---------------------------------------------------------------------------
# Minor planets.

def minor_planet_fields(row):
    n_text = row["number"].strip()
    if not n_text.isdigit() or not (0 < int(n_text) <= 99999):
        return None
    h = number(row["H"])
    a = number(row["a"])
    e = number(row["e"])
    epoch = number(row["epoch_jd"])
    n = number(row["n"])
    if h is None or a is None or e is None or epoch is None or n is None:
        return None
    if not (0 < a < 1000 and 0 <= e < 1 and -10 < h < 100 and epoch % 1 == 0.5):
        return None
    angles = [number(row[k], 0.0) for k in ("M", "peri", "node", "i")]
    if any(not (0 <= x < 360) for x in angles):
        return None
    year, month, day = jd_to_date(epoch)
    return {
        "number": int(n_text), "name": row["name"].strip(), "epoch": epoch,
        "year": year, "month": month, "day": int(day),
        "h": h, "g": number(row["G"], 0.15), "m": angles[0], "peri": angles[1],
        "node": angles[2], "incl": angles[3], "e": e, "n": n, "a": a,
        "note": ("%s %s" % (row["orbit_class"].strip(), row["orbit_id"].strip())).strip(),
    }


def minor_planet_library_record(m):
    # The number right-aligned in five columns and a blank before the name:
    # the sheets and the element block show the first five characters of
    # the number field.
    r = ("%5d " % m["number"]
         + "%-16.16s" % m["name"]
         + "%10.1f" % m["epoch"] + " "
         + "%6.2f" % m["h"] + "%5.2f" % m["g"]
         + "%10.5f" % m["m"] + "%10.5f" % m["peri"] + "%10.5f" % m["node"] + "%10.5f" % m["incl"]
         + "%10.7f" % m["e"] + "%11.8f" % m["n"] + "%11.7f" % m["a"]
         + "\r\n")
    return fixed(r, 118)


def minor_planet_work_record(m):
    year = m["year"] - 1900 if 1900 <= m["year"] <= 1999 else m["year"]
    # Five columns, right-aligned: read back, such a number is five
    # characters long and the save writes it again the same way.
    r = ("%5d" % m["number"]
         + "%7.4f" % m["h"] + "%9.5f" % m["m"] + "%10.5f" % m["peri"] + "%10.5f" % m["node"]
         + "%9.5f" % m["incl"] + "%10.7f" % m["e"] + "%11.8f" % m["n"] + "%11.7f" % m["a"]
         + "%6.2f" % m["g"]
         + "%4d%02d%02d" % (year, m["month"], m["day"])
         + " " * 11
         + "%-30.30s" % m["name"]
         + "%-53.53s" % m["note"]
         + "\r\n")
    return fixed(r, 192)


TOP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")


def main(argv):
    if len(argv) > 3 or (len(argv) > 1 and argv[1] in ("-h", "--help")):
        sys.exit(__doc__)
    source = argv[1] if len(argv) > 1 else os.path.join(TOP, "data", "elements.csv")
    out_dir = argv[2] if len(argv) > 2 else os.path.join(TOP, "samples")
    comets, minor_planets = [], []
    with open(source, newline="", encoding="utf-8") as f:
        for row in csv.DictReader(f):
            if row["kind"] == "comet" and len(comets) < COMET_COUNT:
                c = comet_fields(row)
                if c:
                    comets.append(c)
            elif row["kind"] == "minor" and len(minor_planets) < MINOR_PLANET_COUNT:
                m = minor_planet_fields(row)
                if m:
                    minor_planets.append(m)
    os.makedirs(out_dir, exist_ok=True)
    files = {
        "comet.dat": [comet_work_record(c) for c in comets],
        "comet_lib.dat": [comet_library_record(c) for c in comets],
        "mpla.dat": [minor_planet_work_record(m) for m in minor_planets],
        "mpla_lib.dat": [minor_planet_library_record(m) for m in minor_planets],
    }
    for name, records in files.items():
        # Names are Latin-1 safe in the source; anything else becomes '?'.
        data = "".join(records).encode("ascii", "replace")
        with open(os.path.join(out_dir, name), "wb") as f:
            f.write(data)
        print("%s: %d records" % (name, len(records)))


if __name__ == "__main__":
    main(sys.argv)
