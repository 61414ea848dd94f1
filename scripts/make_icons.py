#!/usr/bin/env python3
"""Draws the application's four 32 x 32 RGBA tool icons into resources/ (standard library only)."""

import os
import struct
import zlib

SIZE = 32


def png_bytes(pixels):
    """Encodes rows of (r, g, b, a) tuples as an 8-bit RGBA PNG."""

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + b"".join(bytes(p) for p in row) for row in pixels)
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def canvas():
    return [[(0, 0, 0, 0) for _ in range(SIZE)] for _ in range(SIZE)]


def rect(img, x0, y0, x1, y1, colour):
    for y in range(max(0, y0), min(SIZE, y1 + 1)):
        for x in range(max(0, x0), min(SIZE, x1 + 1)):
            img[y][x] = colour


def frame(img, x0, y0, x1, y1, colour):
    rect(img, x0, y0, x1, y0, colour)
    rect(img, x0, y1, x1, y1, colour)
    rect(img, x0, y0, x0, y1, colour)
    rect(img, x1, y0, x1, y1, colour)


INK = (40, 40, 60, 255)
PAPER = (250, 250, 245, 255)


def new_icon():
    """A sheet of paper with a folded corner."""
    img = canvas()
    rect(img, 7, 3, 24, 28, PAPER)
    frame(img, 7, 3, 24, 28, INK)
    for i in range(7):
        rect(img, 18 + i, 3, 24, 3 + i, (0, 0, 0, 0))
        img[3 + i][18 + i] = INK
    rect(img, 18, 9, 24, 9, INK)
    rect(img, 18, 3, 18, 9, INK)
    return img


def print_icon():
    """A printer with a sheet coming out of it."""
    img = canvas()
    rect(img, 10, 4, 21, 12, PAPER)
    frame(img, 10, 4, 21, 12, INK)
    rect(img, 4, 12, 27, 22, (150, 155, 165, 255))
    frame(img, 4, 12, 27, 22, INK)
    rect(img, 22, 15, 24, 16, (60, 200, 80, 255))
    rect(img, 9, 19, 22, 28, PAPER)
    frame(img, 9, 19, 22, 28, INK)
    for y in (22, 25):
        rect(img, 11, y, 20, y, (120, 120, 140, 255))
    return img


def save_icon():
    """A floppy disk."""
    img = canvas()
    rect(img, 4, 4, 27, 27, (40, 80, 170, 255))
    frame(img, 4, 4, 27, 27, INK)
    rect(img, 9, 5, 22, 13, (220, 220, 225, 255))
    rect(img, 18, 7, 20, 11, (40, 80, 170, 255))
    rect(img, 8, 17, 23, 26, PAPER)
    for y in (19, 22, 25):
        rect(img, 10, y, 21, y, (170, 170, 190, 255))
    return img


def undo_icon():
    """A curved arrow turning back to the left."""
    img = canvas()
    colour = (200, 110, 30, 255)
    centre_x, centre_y = 17.0, 18.0
    for y in range(SIZE):
        for x in range(SIZE):
            r2 = (x - centre_x) ** 2 + (y - centre_y) ** 2
            if 49 <= r2 <= 100 and (y <= centre_y or x >= centre_x):
                img[y][x] = colour
    for i in range(8):
        rect(img, 3 + i, 18 - i, 3 + i, 18 + i, colour)
    return img


def main():
    out_dir = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources")
    for name, draw in (("new.png", new_icon), ("print.png", print_icon), ("save.png", save_icon),
                       ("undo.png", undo_icon)):
        with open(os.path.join(out_dir, name), "wb") as out:
            out.write(png_bytes(draw()))


if __name__ == "__main__":
    main()
