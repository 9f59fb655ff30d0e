#!/usr/bin/env python3
"""Attacks the converters with damaged real inputs and counts what goes wrong.

Each converter (vykaexp, vykainp, vykans, vykGeoCon, vykg, vykx) gets the real
inputs it reads: the example project's files, the decks and models of the test
fixtures and a CAD part that Debian ships. Each input is damaged in one of the ways
a file is damaged in the wild (a byte changed, a number replaced by one no reader
expects, a line lost, doubled or moved, bytes inserted, the file cut short) and the
converter is run on it in a folder of its own under a time limit. Counted are:

  crash     the converter ended by a signal
  hang      it was still running at the time limit
  cut short it accepted (status 0) a file that was cut before the end its format
            declares (NASTRAN "ENDDATA", STEP "END-ISO-10303-21;", the IGES
            terminate section, the DXF "EOF", the counts of the structure file)

Inputs that crash, hang or pass cut short are kept under the findings folder with
the converter's output, so that each can become a test. Not run by CI:

  python3 scripts/mutation_run.py [--build build] [--count 200] [--jobs 3] [--limit 30]

With --endless every file each converter (and vykr, vykh, vykei, the TetGen adapter) reads is replaced in turn
by a link to /dev/zero and by a FIFO nobody writes: inputs that never end. Each must
be refused at once: counted are crashes, runs past the limit, and runs that ended
with status 0 (named, to be judged: an optional file refused reads as a missing one).
"""

import argparse
import concurrent.futures
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCREW = "/usr/share/opencascade/data/step/screw.step"

NUMBER = re.compile(rb"[-+]?(?:\d+\.?\d*|\.\d+)(?:[eEdD][-+]?\d+)?")
ODD_NUMBERS = [b"NaN", b"nan", b"inf", b"-inf", b"1e400", b"-1e400", b"1e-400", b"-5", b"0", b"-0",
               b"2147483648", b"-2147483649", b"99999999999999999999", b"0.7", b"", b"x"]
MUTATIONS = ["byte", "number", "delete_line", "duplicate_line", "swap_lines", "insert", "cut"]


def read(path):
    with open(path, "rb") as f:
        return f.read()


def mutate(data, kind, rng):
    """One damage of the given kind; the text stays different from the original."""
    lines = data.splitlines(keepends=True)
    if kind == "byte" and data:
        at = rng.randrange(len(data))
        return data[:at] + bytes([rng.randrange(256)]) + data[at + 1:]
    if kind == "number":
        found = list(NUMBER.finditer(data))
        if found:
            m = rng.choice(found)
            return data[:m.start()] + rng.choice(ODD_NUMBERS) + data[m.end():]
    if kind == "delete_line" and len(lines) > 1:
        del lines[rng.randrange(len(lines))]
        return b"".join(lines)
    if kind == "duplicate_line" and lines:
        at = rng.randrange(len(lines))
        lines.insert(at, lines[at])
        return b"".join(lines)
    if kind == "swap_lines" and len(lines) > 1:
        a, b = rng.randrange(len(lines)), rng.randrange(len(lines))
        lines[a], lines[b] = lines[b], lines[a]
        return b"".join(lines)
    if kind == "insert":
        at = rng.randrange(len(data) + 1)
        return data[:at] + bytes(rng.randrange(256) for _ in range(rng.randrange(1, 16))) + data[at:]
    # Cut somewhere in the text's body: always before the last non-blank byte.
    body = len(data.rstrip())
    at = rng.randrange(max(1, body * 5 // 100), max(2, body * 95 // 100))
    return data[:at]


class Converter:
    """How one converter is run: its program and arguments, the files of its folder
    (one of them is damaged), and whether its format declares where it ends."""

    def __init__(self, name, program, args, seeds, target, declares_end, accepted=(0,), log=None):
        self.name = name
        self.log = log              # a log whose "###" line refuses the input despite status 0
        self.program = program
        self.args = args
        self.seeds = seeds          # list of (folder files {name: bytes})
        self.target = target        # function: files -> list of names that may be damaged
        self.declares_end = declares_end
        self.accepted = accepted


def folder_files(folder, names=None):
    files = {}
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if os.path.isfile(path) and (names is None or name in names):
            files[name] = read(path)
    return files


def make_converters(build):
    prog = lambda *parts: os.path.join(build, *parts)
    fixtures = os.path.join(ROOT, "tests", "fixtures")
    example = os.path.join(ROOT, "examples", "cantilever")
    project_names = ["vyki1.txt", "vyki2.txt", "vyki3.txt", "vyki5.txt", "vykmanage.txt", "vykmat.txt", "mat1.csv"]
    example_files = folder_files(example, project_names)
    # The settings file vykaexp reads beside the model.
    dyn = read(os.path.join(fixtures, "vykaexp", "hexahedron8", "vyk.dyn"))

    aexp_seeds = [dict(example_files, **{"vyk.dyn": dyn})]
    for name in ("hexahedron8", "hexahedron20", "tetrahedron10", "mixed"):
        aexp_seeds.append(folder_files(os.path.join(fixtures, "vykaexp", name),
                                       ["vyki1.txt", "vyki2.txt", "vyki5.txt", "vyk.dyn"]))
    # The settings file of the program folder, without which the converters refuse to run.
    settings = {"vyk.dyn": read(os.path.join(ROOT, "resources", "program", "vyk.dyn"))}
    ainp_seeds = [dict(settings, **{"vyk.inp": read(os.path.join(fixtures, "vykainp", n, "vyk.inp"))})
                  for n in ("hex8", "tet4")]
    for n in ("hexahedron8", "hexahedron20", "tetrahedron10", "mixed"):
        ainp_seeds.append(dict(settings, **{"vyk.inp": read(os.path.join(fixtures, "vykaexp", n, "abaqus.inp"))}))
    ans_seeds = [dict(settings, **{"vyk.ans": read(os.path.join(fixtures, "vykans", "two_materials.ans"))})]
    nas_seeds = [{"vykg.nas": read(os.path.join(fixtures, "outside", "vykg", "block_" + n + ".nas"))}
                 for n in ("small", "large", "free")]
    cad_seeds = [dict(settings, **{"part.step": read(SCREW)})] if os.path.exists(SCREW) else []
    dxf_seeds = [{"vykx.dxf": exported_drawing(prog("src", "outside", "vykx", "vykx"), example_files)}]

    only = lambda *names: (lambda files: [n for n in names if n in files])
    return [
        Converter("vykaexp", prog("src", "vykaexp", "vykaexp"), ["2"], aexp_seeds,
                  only("vyki1.txt", "vyki2.txt", "vyki5.txt", "vykmat.txt", "mat1.csv", "vykmanage.txt"),
                  {"vyki1.txt"}),
        Converter("vykainp", prog("src", "vykainp", "vykainp"), [], ainp_seeds, only("vyk.inp"), set(),
                  log="vykainp.log"),
        Converter("vykans", prog("src", "vykans", "vykans"), ["vyk.ans"], ans_seeds, only("vyk.ans"), set()),
        Converter("vykGeoCon", prog("src", "vykGeoCon", "vykGeoCon"), ["part.step", "part.stl"], cad_seeds,
                  only("part.step"), {"part.step"}, accepted=(0, 2)),
        Converter("vykg", prog("src", "outside", "vykg", "vykg"), ["-nas", "-tetra"], nas_seeds, only("vykg.nas"),
                  {"vykg.nas"}),
        Converter("vykx", prog("src", "outside", "vykx", "vykx"), ["-i1fx"], dxf_seeds, only("vykx.dxf"),
                  {"vykx.dxf"}),
    ]


def exported_drawing(vykx, files):
    """The DXF drawing vykx makes of the example: the real input of its import."""
    with tempfile.TemporaryDirectory() as folder:
        for name, data in files.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
        subprocess.run([vykx, "-i1tx"], cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       stdin=subprocess.DEVNULL, timeout=60, check=True)
        return read(os.path.join(folder, "vykx.dxf"))


def endless_converters(build, converters):
    """The converters of the damage run and the outside programs that read project
    files, each with one folder of real inputs."""
    prog = lambda *parts: os.path.join(build, *parts)
    settings = {"vyk.dyn": read(os.path.join(ROOT, "resources", "program", "vyk.dyn"))}
    example = dict(folder_files(os.path.join(ROOT, "examples", "cantilever")), **settings)
    # The free mesher's adapter on the surface the crank example ships, with the limits beside it.
    surface = dict(settings, **{"vyki1.stl": read(os.path.join(ROOT, "examples", "motorcycle-crank",
                                                              "motorcycle-crank.stl"))})
    extra = [Converter("vykr", prog("src", "outside", "vykr", "vykr"), ["-t", "-choly"], [example],
                       lambda files: sorted(files), set(), log="vykr.log"),
             Converter("vykh", prog("src", "outside", "vykh", "vykh"), [], [example],
                       lambda files: sorted(files), set(), log="vykh.log"),
             Converter("vykei", prog("src", "outside", "vykei", "vykei"), [], [example],
                       lambda files: sorted(files), set(), log="vykei.log"),
             Converter("tetgen", prog("src", "outside", "tetgen", "tetgen"), ["-pa50", "vyki1.stl"], [surface],
                       lambda files: sorted(files), set())]
    return [(c, c.seeds[0]) for c in converters + extra if c.seeds]


def run_endless(converter, files, name, kind, limit):
    """Runs the converter with `name` replaced by an input that never ends."""
    with tempfile.TemporaryDirectory(prefix="vykend-") as folder:
        for other, data in files.items():
            if other != name:
                with open(os.path.join(folder, other), "wb") as f:
                    f.write(data)
        path = os.path.join(folder, name)
        if kind == "dev_zero":
            os.symlink("/dev/zero", path)
        else:
            os.mkfifo(path)
        try:
            done = subprocess.run([converter.program] + converter.args, cwd=folder, stdin=subprocess.DEVNULL,
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=limit,
                                  start_new_session=True)
            outcome = "crash" if done.returncode < 0 else "ok"
            status = done.returncode
        except subprocess.TimeoutExpired:
            outcome, status = "hang", None
        accepted = outcome == "ok" and status in converter.accepted
        if accepted and converter.log:
            log = os.path.join(folder, converter.log)
            accepted = not (os.path.exists(log) and not os.path.islink(log) and b"###" in read(log))
        return outcome, accepted


def endless_main(options):
    runs = endless_converters(os.path.abspath(options.build), make_converters(os.path.abspath(options.build)))
    if options.converters:
        runs = [(c, files) for c, files in runs if c.name in options.converters]
    failed = False
    with concurrent.futures.ThreadPoolExecutor(options.jobs) as pool:
        for converter, files in runs:
            jobs = [(name, kind, pool.submit(run_endless, converter, files, name, kind, options.limit))
                    for name in sorted(files) for kind in ("dev_zero", "fifo")]
            counts = {"crash": 0, "hang": 0, "ok": 0}
            accepted = []
            for name, kind, job in jobs:
                outcome, taken = job.result()
                counts[outcome] += 1
                if taken:
                    accepted.append("%s as %s" % (name, kind))
            print("%-9s %3d endless inputs: %d crashes, %d hangs, %d refused, %d ended with status 0%s" %
                  (converter.name, len(jobs), counts["crash"], counts["hang"], counts["ok"] - len(accepted),
                   len(accepted), (" (" + ", ".join(accepted) + ")") if accepted else ""))
            sys.stdout.flush()
            failed = failed or counts["crash"] or counts["hang"]
    return 1 if failed else 0


def run_one(converter, files, damaged, kind, limit, findings, number):
    with tempfile.TemporaryDirectory(prefix="vykmut-") as folder:
        for name, data in files.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
        try:
            done = subprocess.run([converter.program] + converter.args, cwd=folder, stdin=subprocess.DEVNULL,
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=limit,
                                  start_new_session=True)
            status, output = done.returncode, done.stdout
            outcome = "crash" if status < 0 else "ok"
        except subprocess.TimeoutExpired as e:
            status, output, outcome = None, e.stdout or b"", "hang"
        accepted = outcome == "ok" and status in converter.accepted
        if accepted and converter.log:
            log = os.path.join(folder, converter.log)
            accepted = not (os.path.exists(log) and b"###" in read(log))
        if accepted and kind == "cut" and damaged in converter.declares_end:
            outcome = "cut short"
        if outcome != "ok":
            keep = os.path.join(findings, converter.name, "%s-%04d-%s-%s" % (outcome.replace(" ", "_"), number,
                                                                           kind, damaged))
            os.makedirs(os.path.dirname(keep), exist_ok=True)
            with open(keep, "wb") as f:
                f.write(files[damaged])
            with open(keep + ".output", "wb") as f:
                f.write(output)
        return outcome, accepted


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--count", type=int, default=200, help="damaged inputs per converter")
    parser.add_argument("--jobs", type=int, default=3)
    parser.add_argument("--limit", type=float, default=30.0, help="seconds a run may take")
    parser.add_argument("--seed", type=int, default=39)
    parser.add_argument("--findings", default=os.path.join(ROOT, "build", "mutation-findings"))
    parser.add_argument("--endless", action="store_true",
                        help="replace each input by a link to /dev/zero and by a FIFO instead of damaging it")
    parser.add_argument("converters", nargs="*", help="names of the converters to attack (default: all)")
    options = parser.parse_args()
    if options.endless:
        return endless_main(options)
    shutil.rmtree(options.findings, ignore_errors=True)

    converters = [c for c in make_converters(os.path.abspath(options.build)) if not options.converters or c.name in options.converters]
    totals = {}
    failed = False
    with concurrent.futures.ThreadPoolExecutor(options.jobs) as pool:
        for converter in converters:
            if not converter.seeds:
                print("%-9s no inputs found, skipped" % converter.name)
                failed = True
                continue
            # One stream of damage per converter: a run over some converters damages
            # their inputs as a run over all of them does.
            rng = random.Random("%d-%s" % (options.seed, converter.name))
            runs = []
            for number in range(options.count):
                files = dict(converter.seeds[number % len(converter.seeds)])
                damaged = rng.choice(converter.target(files))
                kind = MUTATIONS[number % len(MUTATIONS)]
                files[damaged] = mutate(files[damaged], kind, rng)
                runs.append(pool.submit(run_one, converter, files, damaged, kind, options.limit,
                                        options.findings, number))
            counts = {"crash": 0, "hang": 0, "cut short": 0, "ok": 0}
            accepted = 0
            for run in runs:
                outcome, taken = run.result()
                counts[outcome] += 1
                accepted += taken
            totals[converter.name] = counts
            print("%-9s %4d inputs: %d crashes, %d hangs, %d accepted cut short (%d accepted in all)" %
                  (converter.name, options.count, counts["crash"], counts["hang"], counts["cut short"], accepted))
            sys.stdout.flush()
            failed = failed or counts["crash"] or counts["hang"] or counts["cut short"]
    if failed:
        print("findings under " + options.findings)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
