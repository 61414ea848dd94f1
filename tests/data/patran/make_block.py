#!/usr/bin/python3
"""Writes block_4x2x2.out: a steel block of 4 x 2 x 2 unit hexahedra (45 nodes, 16 elements) as a
Patran neutral file in its fixed columns: title and summary packets, nodes, elements whose
property 1 names the isotropic material 1 (E = 2.1e11 at constant 28, nu = 0.3 at constant 31),
the material and property packets and the end packet.
Writes block_wedge.out too: the same block followed by element 998, a wedge (shape 7, six nodes
on the block's first corner) at line 188, which the reader leaves out; its summary announces
the 16 hexahedra alone.
Usage: tests/data/patran/make_block.py   (writes into the script's own folder)"""
import os

SIZE = (4, 2, 2)


def header(it, id_, iv, kc, n1=0, n2=0, n3=0, n4=0, n5=0):
    return "%2d%8d%8d%8d%8d%8d%8d%8d%8d\n" % (it, id_, iv, kc, n1, n2, n3, n4, n5)


def reals(values):
    return "".join("%16.9E" % v for v in values) + "\n"


def node_id(i, j, k):
    nx, ny = SIZE[0] + 1, SIZE[1] + 1
    return 1 + i + nx * (j + ny * k)


def block(wedge):
    nx, ny, nz = SIZE
    nodes = [(i, j, k) for k in range(nz + 1) for j in range(ny + 1) for i in range(nx + 1)]
    elements = [(i, j, k) for k in range(nz) for j in range(ny) for i in range(nx)]
    text = header(25, 0, 0, 1) + "Steel block of 4 x 2 x 2 hexahedra\n"
    text += header(26, 0, 0, 1, len(nodes), len(elements), 1, 1) + "16-Dec-26   12:00:00         3.0\n"
    for i, j, k in nodes:
        text += header(1, node_id(i, j, k), 0, 2) + reals((float(i), float(j), float(k)))
        text += "1G       6       0       0  000000\n"
    for number, (i, j, k) in enumerate(elements, start=1):
        # Bottom face counter-clockwise seen from above, then the top face: the node order of
        # an 8-node hexahedron.
        corners = [(0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0), (0, 0, 1), (1, 0, 1), (1, 1, 1), (0, 1, 1)]
        ids = [node_id(i + di, j + dj, k + dk) for di, dj, dk in corners]
        text += header(2, number, 8, 2)
        text += "%8d%8d%8d%8d" % (8, 0, 1, 0) + reals((0.0, 0.0, 0.0))
        text += "".join("%8d" % n for n in ids + [0, 0]) + "\n"
    if wedge:
        # Two triangles of the first cube's faces y = 0 and y = 1 (bottom edge, then up).
        ids = [node_id(0, 0, 0), node_id(1, 0, 0), node_id(0, 0, 1),
               node_id(0, 1, 0), node_id(1, 1, 0), node_id(0, 1, 1)]
        text += header(2, 998, 7, 2)
        text += "%8d%8d%8d%8d" % (6, 0, 1, 0) + reals((0.0, 0.0, 0.0))
        text += "".join("%8d" % n for n in ids + [0, 0, 0, 0]) + "\n"
    constants = [0.0] * 96
    constants[27] = 2.1e11
    constants[30] = 0.3
    cards = [constants[at:at + 5] for at in range(0, 96, 5)]
    text += header(3, 1, 1, len(cards)) + "".join(reals(card) for card in cards)
    text += header(4, 1, 1, 1, 5, 1) + "%8d%8d%8d%8d\n" % (0, 0, 0, 0)
    text += header(99, 0, 0, 1)
    return text


def main():
    folder = os.path.dirname(os.path.abspath(__file__))
    for name, wedge in (("block_4x2x2.out", False), ("block_wedge.out", True)):
        with open(os.path.join(folder, name), "w", newline="\n") as out:
            out.write(block(wedge))


if __name__ == "__main__":
    main()
