#!/usr/bin/env python3
"""Draws the node-order figures of the element library as SVG files into
docs/pictures/elements/: one per element family, the nodes numbered as in the
element's node line of the structure file "vyki1.txt" (node 1 first). Re-run it
when an element family changes:  python3 scripts/element_figures.py"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "docs", "pictures", "elements")


def project(p):
    # An oblique view: x to the right, y into the page (up and right), z up.
    x, y, z = (list(p) + [0, 0])[:3]
    return 60 + 160 * x + 70 * y, 230 - 160 * z - 55 * y


def mid(a, b, t=0.5):
    return tuple(a[i] + t * (b[i] - a[i]) for i in range(3))


def svg(name, nodes, lines, plane=False):
    """nodes: positions in node order; lines: pairs of node numbers (from 1) to join."""
    pts = [project(p) if not plane else (60 + 220 * p[0], 250 - 220 * p[1]) for p in nodes]
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="320" height="280" viewBox="0 0 320 280">',
           '<rect width="320" height="280" fill="white"/>']
    for a, b in lines:
        (x1, y1), (x2, y2) = pts[a - 1], pts[b - 1]
        out.append('<line x1="%.1f" y1="%.1f" x2="%.1f" y2="%.1f" stroke="#214a87" stroke-width="2"/>'
                   % (x1, y1, x2, y2))
    for i, (x, y) in enumerate(pts, 1):
        out.append('<circle cx="%.1f" cy="%.1f" r="4" fill="#c00"/>' % (x, y))
        out.append('<text x="%.1f" y="%.1f" font-family="DejaVu Sans" font-size="13">%d</text>' % (x + 5, y - 5, i))
    out.append('</svg>')
    with open(os.path.join(OUT, name + ".svg"), "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")


def loop(ids):
    return [(ids[i], ids[(i + 1) % len(ids)]) for i in range(len(ids))]


def main():
    os.makedirs(OUT, exist_ok=True)
    c = [(0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0), (0, 0, 1), (1, 0, 1), (1, 1, 1), (0, 1, 1)]
    hexa_edges = loop([1, 2, 3, 4]) + loop([5, 6, 7, 8]) + [(1, 5), (2, 6), (3, 7), (4, 8)]
    svg("hexahedron8", c, hexa_edges)
    # Mid-side nodes 9 to 20: bottom loop, top loop, then the four upright edges.
    pairs = [(1, 2), (2, 3), (3, 4), (4, 1), (5, 6), (6, 7), (7, 8), (8, 5), (1, 5), (2, 6), (3, 7), (4, 8)]
    svg("hexahedron20", c + [mid(c[a - 1], c[b - 1]) for a, b in pairs], hexa_edges)
    t = [(0, 0, 0), (1, 0, 0), (0.35, 1, 0), (0.4, 0.35, 1)]
    tet_edges = [(1, 2), (2, 3), (3, 1), (1, 4), (2, 4), (3, 4)]
    svg("tetrahedron4", t, tet_edges)
    # Mid-side nodes 5 to 10: the base edges, then 2-4, 3-4 and 1-4.
    tpairs = [(1, 2), (2, 3), (3, 1), (2, 4), (3, 4), (1, 4)]
    svg("tetrahedron10", t + [mid(t[a - 1], t[b - 1]) for a, b in tpairs], tet_edges)
    svg("line2", [(0, 0, 0.5), (1.2, 0, 0.8)], [(1, 2)])
    q = [(0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0)]
    svg("quadrilateral8", q + [mid(q[a], q[b]) for a, b in [(0, 1), (1, 2), (2, 3), (3, 0)]],
        loop([1, 2, 3, 4]), plane=True)
    cubic = []
    for a, b in [(0, 1), (1, 2), (2, 3), (3, 0)]:
        cubic += [mid(q[a], q[b], 1 / 3), mid(q[a], q[b], 2 / 3)]
    svg("quadrilateral12", q + cubic, loop([1, 2, 3, 4]), plane=True)
    tr = [(0, 0, 0), (1, 0, 0), (0, 1, 0)]
    svg("triangle3", tr, loop([1, 2, 3]), plane=True)
    svg("triangle6", tr + [mid(tr[0], tr[1]), mid(tr[1], tr[2]), mid(tr[0], tr[2])], loop([1, 2, 3]), plane=True)
    grid = [(i / 3, j / 3, 0) for j in range(4) for i in range(4)]
    svg("plate16", grid, loop([1, 4, 16, 13]), plane=True)
    layer = q + [mid(q[a], q[b]) for a, b in [(0, 1), (1, 2), (2, 3), (3, 0)]]
    top = [(p[0], p[1], 0.6) for p in layer]
    svg("shell16", layer + top, loop([1, 2, 3, 4]) + loop([9, 10, 11, 12]) + [(1, 9), (2, 10), (3, 11), (4, 12)])
    tri6 = tr + [mid(tr[0], tr[1]), mid(tr[1], tr[2]), mid(tr[0], tr[2])]
    svg("wedge12", tri6 + [(p[0], p[1], 0.8) for p in tri6],
        loop([1, 2, 3]) + loop([7, 8, 9]) + [(1, 7), (2, 8), (3, 9)])


if __name__ == "__main__":
    main()
