#!/usr/bin/env python3
"""Puts the figures of the last verification run into a document.

    verification_figures.py FIGURES_DIR IN.md OUT.md

Every "@figure:NAME@" of IN.md becomes the line of FIGURES_DIR/NAME.txt that the
verification test wrote ("name | measured | reference | deviation | what"), shown as
"measured (hand calculation or reference: reference, deviation)"; a figure the run has
not measured yet reads "not measured yet".
"""
import pathlib
import re
import sys


def figure_text(folder, name, german):
    path = pathlib.Path(folder) / (name + ".txt")
    if not path.exists():
        return "noch nicht gemessen" if german else "not measured yet"
    fields = [f.strip() for f in path.read_text(encoding="utf-8").split("|")]
    measured, reference, deviation = fields[1], fields[2], fields[3]
    if german:
        measured, reference, deviation = (v.replace(".", ",") for v in (measured, reference, deviation))
        return f"{measured} (Sollwert {reference}, Abweichung {deviation})"
    return f"{measured} (reference {reference}, deviation {deviation})"


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    folder, source, target = sys.argv[1:]
    german = "/de/" in pathlib.Path(source).resolve().as_posix()
    text = pathlib.Path(source).read_text(encoding="utf-8")
    text = re.sub(r"@figure:([A-Za-z0-9_]+)@", lambda m: figure_text(folder, m.group(1), german), text)
    pathlib.Path(target).write_text(text, encoding="utf-8")


if __name__ == "__main__":
    main()
