#!/usr/bin/env python3
"""Draws the game's application icon into packaging/icons/ (RGBA PNG, one per size).

A rounded tile with an evening sky, two hills, a dirt track and a wheel in front, drawn
from signed distances with four-by-four supersampling, standard library only. Running it
again rewrites the same bytes.

Usage: scripts/make_icon.py [output-dir]   (default: packaging/icons beside this script)
"""

import math
import os
import struct
import sys
import zlib

SIZES = (16, 32, 48, 64, 128, 256, 512)
SAMPLES = 4


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def rounded_box(x, y, half, radius):
    """Signed distance to a square of half-size `half` centred on 0, corners rounded."""
    qx, qy = abs(x) - half + radius, abs(y) - half + radius
    outside = math.hypot(max(qx, 0), max(qy, 0))
    return outside + min(max(qx, qy), 0) - radius


SKY_TOP = (0.16, 0.24, 0.42)
SKY_LOW = (0.96, 0.62, 0.30)
HILL_FAR = (0.30, 0.42, 0.30)
HILL_NEAR = (0.20, 0.32, 0.18)
TRACK = (0.62, 0.46, 0.30)
TYRE = (0.10, 0.10, 0.11)
RIM = (0.86, 0.86, 0.84)


def colour(x, y):
    """The picture at (x, y) in -1..1, y downwards; None outside the tile."""
    if rounded_box(x, y, 0.92, 0.22) > 0:
        return None
    c = mix(SKY_TOP, SKY_LOW, min(max((y + 0.9) / 1.2, 0), 1))
    if y > 0.05 + 0.18 * math.sin(x * 2.2 + 0.8):
        c = HILL_FAR
    if y > 0.30 + 0.12 * math.sin(x * 3.1 - 0.6):
        c = HILL_NEAR
    # The track: a band that narrows towards the far hill.
    width = 0.08 + 0.30 * max(y - 0.3, 0)
    if y > 0.32 and abs(x - 0.25 * (y - 0.3)) < width:
        c = TRACK
    r = math.hypot(x + 0.38, y - 0.52)
    if r < 0.30:
        c = TYRE
    if r < 0.15:
        c = RIM
    if r < 0.05:
        c = TYRE
    return c


def render(size):
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = ((px + (sx + 0.5) / SAMPLES) / size) * 2 - 1
                    y = ((py + (sy + 0.5) / SAMPLES) / size) * 2 - 1
                    c = colour(x, y)
                    if c is None:
                        continue
                    for k in range(3):
                        acc[k] += c[k]
                    acc[3] += 1
            n = SAMPLES * SAMPLES
            a = acc[3] / n
            rgb = [acc[k] / acc[3] if acc[3] else 0 for k in range(3)]
            row += bytes(int(round(min(max(v, 0), 1) * 255)) for v in (*rgb, a))
        rows.append(row)
    return rows


def write_png(path, size, rows):
    raw = b"".join(b"\x00" + bytes(r) for r in rows)

    def chunk(kind, data):
        c = kind + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "packaging", "icons")
    os.makedirs(out, exist_ok=True)
    for size in SIZES:
        write_png(os.path.join(out, f"offroad-{size}.png"), size, render(size))


if __name__ == "__main__":
    main()
