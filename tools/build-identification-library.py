#!/usr/bin/env python3
"""Builds the large minor-planet library that the identification benchmark
scans: 162-byte records of layout A (number, name, epoch JD, H, G, M, argument
of perihelion, node, inclination, e, n, a, mark, note, CR LF), made from the
minor planets of an element table (data/elements.csv), each repeated with its mean anomaly and node
shifted until the library holds the number of records asked for.

Usage: build-identification-library.py ELEMENTS_CSV OUTPUT [RECORDS]
RECORDS defaults to 1,400,000. The output belongs in the build tree.
"""
import csv
import os
import sys

RECORD_LENGTH = 162
DEFAULT_RECORDS = 1_400_000
# Shifts of one copy to the next, degrees: the copies of an orbit spread
# along it and around the ecliptic.
MEAN_ANOMALY_STEP = 360.0 / 197.0
NODE_STEP = 7.3


def fit(value, width, decimals):
    """value right-aligned in width columns with as many of decimals as fit."""
    for d in range(decimals, -1, -1):
        text = "%*.*f" % (width, d, value)
        if len(text) <= width:
            return text
    raise ValueError("%r does not fit %d columns" % (value, width))


def layout_a_record(number, name, epoch, h, g, m, peri, node, inc, e, n, a, note):
    fields = [
        "%6.6s" % number,
        "%-16.16s" % name,
        fit(epoch, 10, 1),
        " ",
        fit(h, 6, 2),
        fit(g, 5, 2),
        fit(m, 10, 5),
        fit(peri, 10, 5),
        fit(node, 10, 5),
        fit(inc, 10, 5),
        fit(e, 10, 7),
        fit(n, 11, 8),
        fit(a, 11, 7),
        " ",
        "%-43.43s" % note,
        "\r\n",
    ]
    record = "".join(fields)
    assert len(record) == RECORD_LENGTH, (len(record), record)
    return record.encode("ascii")


def minor_planets(path):
    with open(path, newline="") as f:
        for row in csv.DictReader(f):
            if row["kind"] != "minor" or not row["a"]:
                continue
            e = float(row["e"])
            a = float(row["a"])
            if not (0.0 <= e < 1.0) or a <= 0.0:
                continue
            n = float(row["n"]) if row["n"] else 0.0
            if row["M"]:
                m = float(row["M"])
            elif row["T_jd"] and n > 0.0:
                m = (n * (float(row["epoch_jd"]) - float(row["T_jd"]))) % 360.0
            else:
                continue
            number = row["number"].strip()
            name = row["name"].strip() or row["designation"].strip()
            yield dict(
                number=number, name=name.encode("ascii", "replace").decode("ascii"),
                epoch=float(row["epoch_jd"]), h=float(row["H"] or 14.0),
                g=float(row["G"] or 0.15), m=m, peri=float(row["peri"]),
                node=float(row["node"]), inc=float(row["i"]), e=e,
                n=n, a=a)


def main(argv):
    if len(argv) < 3:
        sys.stderr.write(__doc__)
        return 2
    source, output = argv[1], argv[2]
    records = int(argv[3]) if len(argv) > 3 else DEFAULT_RECORDS
    orbits = list(minor_planets(source))
    os.makedirs(os.path.dirname(os.path.abspath(output)), exist_ok=True)
    written = 0
    copy = 0
    with open(output + ".part", "wb") as out:
        while written < records:
            for o in orbits:
                if written >= records:
                    break
                out.write(layout_a_record(
                    o["number"], o["name"], o["epoch"], o["h"], o["g"],
                    (o["m"] + copy * MEAN_ANOMALY_STEP) % 360.0, o["peri"],
                    (o["node"] + copy * NODE_STEP) % 360.0, o["inc"], o["e"], o["n"], o["a"],
                    "copy %d" % copy))
                written += 1
            copy += 1
    os.replace(output + ".part", output)
    print("%s: %d records of %d bytes" % (output, written, RECORD_LENGTH))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
