#!/usr/bin/env python3
"""Puts the CalculiX test decks of Debian's calculix-ccx-test through the importer
and back out, and compares the solver's displacements.

For every deck: vykainp imports it (accepted, or refused with the reason from its
log); an accepted deck is exported again with "vykaexp 2", and ccx solves both the
original deck and the exported one. The difference is the largest displacement
difference over all nodes divided by the largest displacement of the original. The
original is solved as the project runs it (the element types the import's warnings
name: 8-node bricks with incompatible modes, other types as their full-integration
ones at the import's integration order), and a set of all its nodes is printed. Decks
of which the import drops anything a static step reads are shown but not held to
the 1e-6 aim.

    scripts/calculix_decks_roundtrip.py --vykainp build/src/vykainp/vykainp \
        --vykaexp build/src/vykaexp/vykaexp [--decks DIR] [--jobs 2] [--only NAME...]

It prints one line per deck and the counts at the end; it takes a while (every
accepted deck is solved twice), so it is no part of the test suite.
"""
import argparse
import collections
import concurrent.futures
import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile

DIMENSIONS = """DYNAMIC START
  LANGUAGE        ENGLISH
  COMMON START
\tMAXKOI          20000000
\tMAXK            2000000
\tMAXE            2000000
\tMAXNEG          10000
\tMAXGP           100
\tMAXNFG          6000000
\tMAXPR           2000000
\tMAXPRT          7
  COMMON END
DYNAMIC END
"""


def deck_text(path):
    if path.endswith(".gz"):
        with gzip.open(path, "rt", errors="replace") as f:
            return f.read()
    with open(path, errors="replace") as f:
        return f.read()


def run(args, cwd, timeout):
    try:
        done = subprocess.run(args, cwd=cwd, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, timeout=timeout)
        return done.returncode, done.stdout.decode(errors="replace")
    except subprocess.TimeoutExpired:
        return None, "timeout"


ALL_NODES = "ROUNDTRIPALL"
# The importer's warning lines, in either language.
WARNINGS = ("Warnung: ", "Warning: ")
# Warnings that leave the static displacements as they are once the original is
# solved as the project runs it: another element type or integration than the deck's
# (the original is solved with the project's types too), a density, which a
# static step does not read (a load that would, such as gravity, is warned of itself),
# a load on a held DOF, which the support carries in ccx as well, and an OP=NEW after
# the step's first block, which removes nothing in ccx either.
ALIKE = (re.compile(r"type=C3D\d+\w*: (der Solver des Projekts rechnet|the project's solver runs) ", re.IGNORECASE),
         re.compile(r": \*DENSITY (wird nicht uebernommen|is not imported)", re.IGNORECASE),
         re.compile(r"(das Lager nimmt die Last auf|the support takes the load)"),
         re.compile(r"OP=NEW (entfernt nichts|removes nothing)"))
# Wedges the import splits into tetrahedra are another mesh than the original's.
SPLIT = re.compile(r"^\d+ (Keile in \d+ Tetraeder geteilt|wedges split into \d+ tetrahedra)", re.MULTILINE)
INCLUDE = re.compile(r"^\s*\*INCLUDE\s*,[^\n]*?INPUT\s*=\s*\"?([^\s,\"]+)", re.IGNORECASE | re.MULTILINE)


def copy_included(deck_path, text, folders):
    """Puts the files the deck includes (and those they include) beside it in each
    folder, under the names it gives, as its own folder holds them."""
    source = os.path.dirname(deck_path)
    pending = list(INCLUDE.findall(text))
    seen = set()
    while pending:
        name = pending.pop()
        if name in seen or os.path.isabs(name) or ".." in name.split("/"):
            continue
        seen.add(name)
        path = os.path.join(source, name)
        if not os.path.exists(path) and os.path.exists(path + ".gz"):
            path += ".gz"
        if not os.path.exists(path):
            continue
        included = deck_text(path)
        pending.extend(INCLUDE.findall(included))
        for folder in folders:
            target = os.path.join(folder, name)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            with open(target, "w") as f:
                f.write(included)


def as_imported(text):
    """The deck with the element types that the project runs for the deck's (8-node
    bricks with incompatible modes, every other type with the full integration of the
    import's order), solved by the direct solver: an iterative solver's tolerance is
    no part of the model, and the import takes no solver choice."""
    text = re.sub(r"^(\s*\*ELEMENT\b[^\n]*TYPE\s*=\s*C3D\d+)[A-Z]+", r"\1", text,
                  flags=re.IGNORECASE | re.MULTILINE)
    text = re.sub(r"^(\s*\*ELEMENT\b[^\n]*TYPE\s*=\s*C3D8)\b", r"\1I", text,
                  flags=re.IGNORECASE | re.MULTILINE)
    return re.sub(r"^(\s*\*STATIC\b[^\n]*?),\s*SOLVER\s*=[^,\n]*", r"\1", text,
                  flags=re.IGNORECASE | re.MULTILINE)


def node_numbers(text):
    """The numbers of the nodes that the deck's *NODE blocks define."""
    numbers = []
    in_block = False
    for line in text.splitlines():
        stripped = line.strip()
        if stripped.startswith("**"):
            continue
        if stripped.startswith("*"):
            in_block = re.match(r"\*NODE\s*(,|$)", stripped, re.IGNORECASE) is not None
            continue
        if in_block and stripped:
            try:
                numbers.append(int(stripped.split(",")[0]))
            except ValueError:
                pass
    return numbers


def with_displacement_print(text):
    """The deck with a set of all its nodes and their displacements printed at the
    end of its first step: a deck need not define a set of all nodes itself."""
    step = re.search(r"^\s*\*STEP", text, re.IGNORECASE | re.MULTILINE)
    end = re.search(r"^\s*\*END\s*STEP", text, re.IGNORECASE | re.MULTILINE)
    numbers = node_numbers(text)
    if not step or not end or not numbers:
        return None
    rows = [", ".join(str(n) for n in numbers[k:k + 16]) for k in range(0, len(numbers), 16)]
    node_set = "*NSET,NSET=%s\n%s\n" % (ALL_NODES, "\n".join(rows))
    return (text[:step.start()] + node_set + text[step.start():end.start()] +
            "*NODE PRINT,NSET=%s\nU\n" % ALL_NODES + text[end.start():])


def displacements(dat_path, node_set):
    """Node -> (ux, uy, uz) of the first displacement block of the set in a .dat file."""
    result = {}
    if not os.path.exists(dat_path):
        return result
    with open(dat_path, errors="replace") as f:
        lines = f.read().splitlines()
    header = re.compile(r"^\s*displacements \(vx,vy,vz\) for set " + re.escape(node_set) + r" ", re.IGNORECASE)
    for i, line in enumerate(lines):
        if header.match(line):
            for row in lines[i + 1:]:
                words = row.split()
                if not words:
                    if result:
                        break
                    continue
                if len(words) != 4:
                    break
                try:
                    result[int(words[0])] = tuple(float(w) for w in words[1:])
                except ValueError:
                    break
            break
    return result


def import_reason(log_text):
    """The first "###" line of the log, which names the cause."""
    lines = [l.strip() for l in log_text.splitlines() if l.strip()]
    for i, line in enumerate(lines):
        if line.startswith("###"):
            # An importer that logs its cause without "###" has it on the line before
            # the code's line, which names only the part of the deck.
            generic = line.startswith(("### Fehler beim Auslesen", "### Unbekannter Fehler", "### Error reading",
                                       "### Unknown error"))
            before = lines[i - 1] if generic and i > 0 and not lines[i - 1].startswith(WARNINGS) else ""
            return (before + " " + line).strip()
    return lines[-1] if lines else "no log"


def renumbering(log_text):
    """Original node number -> structure-file number, from the map the log holds."""
    mapping = {}
    for line in log_text.splitlines():
        m = re.match(r"^\s*(?:Knoten|Node)\s+(\d+)\s*->\s*(\d+)\s*$", line)
        if m:
            mapping[int(m.group(1))] = int(m.group(2))
    return mapping


def one_deck(path, tools, timeout):
    name = os.path.basename(path)
    text = deck_text(path)
    work = tempfile.mkdtemp(prefix="roundtrip-")
    try:
        imp = os.path.join(work, "import")
        os.mkdir(imp)
        with open(os.path.join(imp, "vyk.inp"), "w") as f:
            f.write(text)
        orig = os.path.join(work, "original")
        os.mkdir(orig)
        copy_included(path, text, [imp, orig])
        with open(os.path.join(imp, "vyk.dyn"), "w") as f:
            f.write(DIMENSIONS)
        status, _ = run([tools.vykainp], imp, timeout)
        log_path = os.path.join(imp, "vykainp.log")
        log_text = open(log_path, errors="replace").read() if os.path.exists(log_path) else ""
        if status != 0 or "###" in log_text or not os.path.exists(os.path.join(imp, "vyki1.txt")):
            return name, "refused", import_reason(log_text) if status is not None else "import timeout", None
        if not tools.vykaexp:
            return name, "accepted", "", None
        # A deck without pressures leaves no surface-load file; the export reads an empty one.
        if not os.path.exists(os.path.join(imp, "vyki5.txt")):
            with open(os.path.join(imp, "vyki5.txt"), "w") as f:
                f.write("0\n")
        status, out = run([tools.vykaexp, "2"], imp, timeout)
        if status != 0:
            line = next((l for l in out.splitlines() if l.startswith("###")), out.strip().splitlines()[0:1])
            return name, "export failed", str(line), None
        original = with_displacement_print(as_imported(text))
        if original is None:
            return name, "accepted", "no *STEP, *END STEP or *NODE to compare", None
        with open(os.path.join(orig, "job.inp"), "w") as f:
            f.write(original)
        status, _ = run([tools.ccx, "job"], orig, timeout)
        reference = displacements(os.path.join(orig, "job.dat"), ALL_NODES)
        if status != 0 or not reference:
            return name, "accepted", "ccx gives no displacements for the original", None
        shutil.copy(os.path.join(imp, "vyk.inp"), os.path.join(imp, "job.inp"))
        status, _ = run([tools.ccx, "job"], imp, timeout)
        back = displacements(os.path.join(imp, "job.dat"), "KNOTENSET")
        if status != 0 or not back:
            return name, "accepted", "ccx refuses the exported deck", float("inf")
        # A deck whose keywords the import drops (named in the log's warnings) is
        # another model: its difference is shown but not held to the aim.
        dropped = sum(1 for l in log_text.splitlines()
                      if l.startswith(WARNINGS) and not any(a.search(l) for a in ALIKE))
        dropped += len(SPLIT.findall(log_text))
        mapping = renumbering(log_text)
        largest = max(max(abs(c) for c in u) for u in reference.values())
        worst = 0.0
        for node, u in reference.items():
            v = back.get(mapping.get(node, node))
            if v is None:
                continue
            worst = max(worst, max(abs(a - b) for a, b in zip(u, v)))
        difference = worst / largest if largest > 0 else worst
        return name, "accepted", "%d warnings" % dropped if dropped else "", difference
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--vykainp", required=True)
    parser.add_argument("--vykaexp", help="without it, only the import is counted")
    parser.add_argument("--ccx", default=shutil.which("ccx") or "ccx")
    parser.add_argument("--decks", default="/usr/share/doc/calculix-ccx-test/examples/test")
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--timeout", type=float, default=120)
    parser.add_argument("--only", nargs="*")
    tools = parser.parse_args()
    tools.vykainp = os.path.abspath(tools.vykainp)
    tools.vykaexp = os.path.abspath(tools.vykaexp) if tools.vykaexp else None
    decks = sorted(os.path.join(tools.decks, n) for n in os.listdir(tools.decks)
                   if n.endswith(".inp") or n.endswith(".inp.gz"))
    if tools.only:
        decks = [d for d in decks if os.path.basename(d).split(".")[0] in tools.only]
    results = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=tools.jobs) as pool:
        for name, verdict, reason, difference in pool.map(lambda d: one_deck(d, tools, tools.timeout), decks):
            shown = "" if difference is None else " %.3g" % difference
            print("%-24s %-14s%s %s" % (name, verdict, shown, reason), flush=True)
            results.append((name, verdict, reason, difference))
    reasons = collections.Counter()
    for _, verdict, reason, _ in results:
        if verdict != "accepted":
            # Line numbers and names differ from deck to deck; the kind of reason counts.
            reasons[verdict + ": " + re.sub(r"\d+", "N", reason)[:110]] += 1
    accepted = [r for r in results if r[1] == "accepted"]
    compared = [r for r in accepted if r[3] is not None]
    print("\n%d decks: %d accepted, %d refused or not exported" % (len(results), len(accepted),
                                                                      len(results) - len(accepted)))
    for reason, count in reasons.most_common():
        print("%5d  %s" % (count, reason))
    if tools.vykaexp:
        whole = [r for r in compared if not r[2]]
        within = [r for r in whole if r[3] <= 1e-6]
        print("compared with ccx on the original (solved with the element types the project runs): %d, of them "
              "%d with nothing dropped that a static step reads; within 1e-6: %d"
              % (len(compared), len(whole), len(within)))
        for name, _, reason, difference in sorted(compared, key=lambda r: -r[3]):
            if difference > 1e-6:
                print("  %-24s %.3g %s" % (name, difference, reason))
        uncompared = collections.Counter(r[2] for r in accepted if r[3] is None)
        for reason, count in uncompared.most_common():
            print("  not compared (%s): %d" % (reason, count))
    return 0


if __name__ == "__main__":
    sys.exit(main())
