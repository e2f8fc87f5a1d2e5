#!/usr/bin/env python3
"""Generates the game's ground textures into assets/textures/ (256x256 RGB PNG, tiling).

Everything comes from seeded value noise, stripes and speckles computed here with the
Python standard library alone; running the script again rewrites the same bytes. Every
texture tiles: the noise lattice wraps at the image edge.

Usage: scripts/make_textures.py [output-dir]   (default: assets/textures beside this script)
"""

import math
import os
import random
import struct
import sys
import zlib

SIZE = 256


def write_png(path, pixels):
    """pixels: SIZE*SIZE (r, g, b) tuples of 0..1 floats, top row first."""
    raw = bytearray()
    for y in range(SIZE):
        raw.append(0)  # no filter
        for x in range(SIZE):
            r, g, b = pixels[y * SIZE + x]
            raw += bytes((clamp8(r), clamp8(g), clamp8(b)))

    def chunk(kind, data):
        c = kind + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def clamp8(v):
    return max(0, min(255, int(round(v * 255))))


class Noise:
    """Tiling value noise: a lattice of `cells` per side with smooth interpolation."""

    def __init__(self, seed, cells):
        rnd = random.Random(seed)
        self.cells = cells
        self.values = [rnd.random() for _ in range(cells * cells)]

    def at(self, u, v):
        x, y = u * self.cells, v * self.cells
        ix, iy = int(math.floor(x)), int(math.floor(y))
        fx, fy = x - ix, y - iy
        fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
        c = self.cells

        def val(i, j):
            return self.values[(j % c) * c + (i % c)]

        a = val(ix, iy) + (val(ix + 1, iy) - val(ix, iy)) * fx
        b = val(ix, iy + 1) + (val(ix + 1, iy + 1) - val(ix, iy + 1)) * fx
        return a + (b - a) * fy


def fractal(seed, base_cells, octaves):
    layers = [Noise(seed + i, base_cells * (2 ** i)) for i in range(octaves)]

    def at(u, v):
        total, weight, amp = 0.0, 0.0, 1.0
        for n in layers:
            total += n.at(u, v) * amp
            weight += amp
            amp *= 0.5
        return total / weight

    return at


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def scale(c, k):
    return tuple(x * k for x in c)


def speckles(seed, count, radius):
    """A field of small round spots: returns f(u, v) -> 0..1 coverage."""
    rnd = random.Random(seed)
    grid = {}
    cell = 16
    for _ in range(count):
        x, y, r = rnd.random(), rnd.random(), radius * rnd.uniform(0.5, 1.3)
        grid.setdefault((int(x * cell), int(y * cell)), []).append((x, y, r, rnd.random()))

    def at(u, v):
        cx, cy = int(u * cell), int(v * cell)
        best = 0.0
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                for x, y, r, k in grid.get(((cx + dx) % cell, (cy + dy) % cell), ()):
                    ddx = (u - x + 0.5) % 1.0 - 0.5
                    ddy = (v - y + 0.5) % 1.0 - 0.5
                    d = math.sqrt(ddx * ddx + ddy * ddy)
                    if d < r:
                        best = max(best, (1 - d / r) * (0.5 + 0.5 * k))
        return best

    return at


def texture(fn):
    px = []
    for y in range(SIZE):
        v = y / SIZE
        for x in range(SIZE):
            px.append(fn(x / SIZE, v))
    return px


def grass():
    n = fractal(11, 4, 5)
    blades = fractal(12, 64, 2)
    def at(u, v):
        k = n(u, v)
        c = mix((0.30, 0.50, 0.20), (0.46, 0.62, 0.26), k)
        b = blades(u, v)
        c = mix(c, (0.55, 0.70, 0.30), max(0.0, b - 0.62) * 2.2)
        return scale(c, 0.86 + 0.28 * b)
    return texture(at)


def snow():
    n = fractal(21, 4, 5)
    grain = fractal(22, 64, 2)
    def at(u, v):
        k = n(u, v)
        c = mix((0.82, 0.87, 0.94), (0.97, 0.98, 1.0), k)
        g = grain(u, v)
        return scale(c, 0.95 + 0.08 * g)
    return texture(at)


def dirt():
    n = fractal(31, 4, 5)
    stones = speckles(32, 300, 0.014)
    fine = fractal(33, 64, 2)
    def at(u, v):
        k = n(u, v)
        c = mix((0.44, 0.33, 0.22), (0.58, 0.45, 0.31), k)
        s = stones(u, v)
        c = mix(c, (0.56, 0.50, 0.42), min(1.0, s * 0.9))
        return scale(c, 0.88 + 0.22 * fine(u, v))
    return texture(at)


def rock():
    n = fractal(41, 4, 5)
    strata = fractal(42, 8, 3)
    cracks = fractal(43, 16, 3)
    def at(u, v):
        k = n(u, v)
        # Bands across v, bent by noise: layered stone.
        band = 0.5 + 0.5 * math.sin((v * 10 + strata(u, v) * 3.0) * math.tau)
        c = mix((0.40, 0.38, 0.36), (0.62, 0.60, 0.57), k * 0.6 + band * 0.4)
        crack = abs(cracks(u, v) - 0.5)
        if crack < 0.025:
            c = scale(c, 0.6 + crack * 12)
        return c
    return texture(at)


def sand():
    n = fractal(51, 4, 5)
    wave = fractal(52, 4, 2)
    fine = fractal(53, 64, 2)
    def at(u, v):
        k = n(u, v)
        # Wind ripples: stripes bent by broad noise.
        ripple = 0.5 + 0.5 * math.sin((u * 24 + wave(u, v) * 4.0) * math.tau)
        c = mix((0.78, 0.66, 0.46), (0.90, 0.80, 0.60), k * 0.7 + ripple * 0.3)
        return scale(c, 0.94 + 0.1 * fine(u, v))
    return texture(at)


def detail():
    """Grey around 0.5: multiplied in twice over close to the camera for fine grain."""
    n = fractal(61, 16, 4)
    def at(u, v):
        g = 0.5 + (n(u, v) - 0.5) * 0.9
        return (g, g, g)
    return texture(at)


def road(seed, base, light, rut, edge):
    """A road surface laid across u (0 and 1 are its edges) and along v (tiling): a
    lighter crown, two darker wheel ruts, gravel, and rougher, darker edges."""
    n = fractal(seed, 4, 5)
    along = fractal(seed + 1, 2, 3)
    gravel = speckles(seed + 2, 900, 0.008)
    fine = fractal(seed + 3, 64, 2)

    def at(u, v):
        k = n(u, v)
        c = mix(base, light, k * 0.6 + 0.4 * (1 - abs(u - 0.5) * 2))
        # The ruts wander a little along the road.
        wobble = (along(u * 0.1, v) - 0.5) * 0.05
        for centre in (0.29, 0.71):
            d = abs(u - centre - wobble)
            if d < 0.075:
                c = mix(c, rut, (1 - d / 0.075) ** 1.5 * 0.75)
        s = gravel(u, v)
        c = mix(c, scale(light, 1.08), min(1.0, s * 0.8))
        e = max(0.0, 1 - min(u, 1 - u) / 0.09)
        c = mix(c, edge, e * (0.55 + 0.45 * fine(u, v)))
        return scale(c, 0.9 + 0.2 * fine(u, v))

    return lambda: texture(at)


TEXTURES = {
    "ground_grass": grass,
    "ground_snow": snow,
    "ground_dirt": dirt,
    "ground_rock": rock,
    "ground_sand": sand,
    "ground_detail": detail,
    "road_gravel": road(71, (0.52, 0.48, 0.42), (0.68, 0.64, 0.57), (0.36, 0.32, 0.27), (0.40, 0.35, 0.28)),
    "road_snow": road(81, (0.80, 0.82, 0.86), (0.93, 0.94, 0.97), (0.56, 0.54, 0.52), (0.70, 0.73, 0.79)),
    "road_sand": road(91, (0.74, 0.60, 0.42), (0.86, 0.74, 0.55), (0.58, 0.45, 0.30), (0.66, 0.52, 0.36)),
}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                                                            "assets", "textures")
    os.makedirs(out, exist_ok=True)
    for name, make in TEXTURES.items():
        path = os.path.join(out, name + ".png")
        write_png(path, make())
        print("make_textures: wrote", path)


if __name__ == "__main__":
    main()
