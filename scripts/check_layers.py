#!/usr/bin/env python3
"""Checks the layering that the README's layout table promises, from the includes of
every source under src/:

- src/vykorvane/model/ includes nothing of the other folders of src/vykorvane/;
- GTK, GDK and GL headers are included only in gui/ folders, widgets/ and shell/;
- the headers of src/vykorvane/shell/ are included only inside shell/;
- no two folders of src/ include each other, directly or through others (a cycle);
  a feature of src/vykorvane/ counts together with its gui/ folder (vykorvane/X/gui
  is vykorvane/X there), so no feature reaches another through its gui/ folder while
  that one reaches it back;

and that clang-format (the repository's .clang-format) would change no source of
src/, tests/ and bench/. Every offence is printed with file and line (a cycle with
one include per arrow), and the script exits 1; it exits 0 when all hold.

    python3 scripts/check_layers.py [--root DIR] [--no-format]
"""

import argparse
import os
import re
import shutil
import subprocess
import sys

SOURCE_SUFFIXES = (".cpp", ".cc", ".c", ".h", ".hpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
TOOLKIT = re.compile(r"^(gtk|gdk|gdk-pixbuf|gtkgl|GL|GLES\d?|glib|glib-object|gio|pango|cairo|atk)/|^(gtk|gdk)\w*\.h$")


def sources(top):
    for folder, dirs, files in os.walk(top):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.join(folder, name)


def includes(path):
    """(line number, '<' or '"', included name) of each include of `path`."""
    with open(path, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                yield number, m.group(1), m.group(2)


def resolve(src, including, name):
    """The file under src/ that a quoted include names, relative to src/, or None
    for a header from outside the tree. The build puts src/ and src/outside/ on the
    include path; a name is first looked for beside the including file."""
    for base in (os.path.dirname(including), src, os.path.join(src, "outside")):
        candidate = os.path.normpath(os.path.join(base, name))
        if os.path.isfile(candidate):
            return os.path.relpath(candidate, src)
    return None


def cycle_node(rel_folder):
    """The node of the cycle check that a folder of src/ belongs to: a feature of
    src/vykorvane/ with its gui/ folder (and what lies under it) is one node."""
    parts = rel_folder.split("/")
    if len(parts) >= 3 and parts[0] == "vykorvane" and parts[2] == "gui":
        return "/".join(parts[:2])
    return rel_folder


def allowed_toolkit(rel_folder):
    parts = rel_folder.split("/")
    return "gui" in parts or rel_folder.startswith(("vykorvane/widgets", "vykorvane/shell"))


def folder_cycles(edges):
    """The strongly connected components of more than one folder (Tarjan)."""
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    counter = [0]
    nodes = sorted(set(edges) | {b for targets in edges.values() for b in targets})

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in sorted(edges.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            component = set()
            while True:
                w = stack.pop()
                on_stack.discard(w)
                component.add(w)
                if w == v:
                    break
            if len(component) > 1:
                found.append(component)

    sys.setrecursionlimit(10000)
    for v in nodes:
        if v not in index:
            visit(v)
    return found


def check_includes(root):
    src = os.path.join(root, "src")
    offences = []
    # node -> {included node: first (file, line, name) that includes it}; a node is a
    # folder, a feature of src/vykorvane/ taken with its gui/ folder (cycle_node)
    edges = {}
    for path in sources(src):
        rel = os.path.relpath(path, src)
        folder = os.path.dirname(rel)
        for line, kind, name in includes(path):
            where = f"src/{rel}:{line}: #include {'<' if kind == '<' else chr(34)}{name}{'>' if kind == '<' else chr(34)}"
            if TOOLKIT.match(name) and not allowed_toolkit(folder):
                offences.append(f"{where}: GTK and GL belong in gui/ folders, widgets/ and shell/")
            if kind != '"':
                continue
            target = resolve(src, path, name)
            if target is None:
                continue
            target_folder = os.path.dirname(target)
            if folder == "vykorvane/model" or folder.startswith("vykorvane/model/"):
                if target_folder.startswith("vykorvane/") and not target_folder.startswith("vykorvane/model"):
                    offences.append(f"{where}: model/ includes nothing of src/vykorvane/ above it")
            if target_folder.startswith("vykorvane/shell") and not folder.startswith("vykorvane/shell"):
                offences.append(f"{where}: shell headers are included only inside shell/")
            node, target_node = cycle_node(folder), cycle_node(target_folder)
            if target_node != node:
                edges.setdefault(node, {}).setdefault(target_node, (rel, line, name))
    for cycle in folder_cycles(edges):
        arrows = []
        for a in sorted(cycle):
            for b, (rel, line, name) in sorted(edges.get(a, {}).items()):
                if b in cycle:
                    arrows.append(f"  src/{rel}:{line}: #include \"{name}\" ({a} -> {b})")
        offences.append("folders include each other in a cycle: " + ", ".join(sorted(cycle)) + "\n" + "\n".join(arrows))
    return offences


def check_format(root):
    tool = shutil.which("clang-format") or shutil.which("clang-format-14")
    if tool is None:
        return ["clang-format is not installed (bash scripts/install-deps.sh lint)"]
    files = []
    for top in ("src", "tests", "bench"):
        files += [os.path.relpath(p, root) for p in sources(os.path.join(root, top))]
    offences = []
    # Batches of a hundred files, run side by side: short command lines, a few seconds in all.
    batches = [files[start:start + 100] for start in range(0, len(files), 100)]
    runs = [subprocess.Popen([tool, "--dry-run", "--Werror", "--style=file", *batch], cwd=root,
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True) for batch in batches]
    for run in runs:
        _, errors = run.communicate()
        if run.returncode != 0:
            names = sorted(set(re.findall(r"^(\S+?):\d+:\d+: (?:error|warning)", errors, re.M)))
            offences += [f"{name}: not formatted (clang-format -i {name})" for name in names] or [errors.strip()]
    return offences


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    parser.add_argument("--no-format", action="store_true", help="check the includes only")
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    offences = check_includes(root)
    if not args.no_format:
        offences += check_format(root)
    for offence in offences:
        print(offence)
    if offences:
        print(f"check_layers: {len(offences)} offences")
        return 1
    print("check_layers: the layering holds and every source is formatted")
    return 0


if __name__ == "__main__":
    sys.exit(main())
