#!/usr/bin/env python3
"""Draws the game's icon, a wrapped striped candy on a rounded tile, as an RGBA PNG.

usage: draw-icon.py SIZE OUT.png

Shapes are laid out on a 256-unit square and sampled 3 x 3 times per pixel, so every size is
drawn from the same picture. Standard library only.
"""

import math
import struct
import sys
import zlib

BACKGROUND_TOP = (255, 214, 228)
BACKGROUND_BOTTOM = (255, 150, 186)
WRAPPER = (255, 206, 64)
WRAPPER_FOLD = (236, 160, 28)
OUTLINE = (122, 30, 58)
BODY = (232, 52, 78)
STRIPE = (255, 248, 240)
HIGHLIGHT = (255, 255, 255)


def rounded_square(x, y, margin, radius):
    lo, hi = margin + radius, 256 - margin - radius
    dx = max(lo - x, 0.0, x - hi)
    dy = max(lo - y, 0.0, y - hi)
    return dx * dx + dy * dy <= radius * radius


def in_triangle(x, y, a, b, c):
    def side(p, q):
        return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])

    s1, s2, s3 = side(a, b), side(b, c), side(c, a)
    return (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0)


def wrapper_end(x, y, grow):
    """The two fans of wrapper paper either side of the sweet; `grow` widens them for the outline."""
    if x > 128:
        x = 256 - x  # the right end mirrors the left
    return in_triangle(x, y, (22 - grow, 62 - grow * 1.6), (22 - grow, 194 + grow * 1.6), (112 + grow, 128))


def sample(x, y):
    """Colour and alpha (0..1) at a point of the 256-unit square (y downwards)."""
    if not rounded_square(x, y, 6, 52):
        return (0, 0, 0), 0.0
    t = y / 256
    colour = tuple(round(a + (b - a) * t) for a, b in zip(BACKGROUND_TOP, BACKGROUND_BOTTOM))

    # A soft shadow under the candy.
    if ((x - 128) / 76) ** 2 + ((y - 204) / 14) ** 2 <= 1:
        colour = tuple(round(c * 0.82) for c in colour)

    dx, dy = x - 128, y - 126
    r = math.hypot(dx, dy)
    if wrapper_end(x, y - 2, 6):
        colour = OUTLINE
    if wrapper_end(x, y - 2, 0):
        # Pleats fanning out from the twist.
        fx = x if x <= 128 else 256 - x
        angle = math.atan2(y - 128, 112 - fx)
        colour = WRAPPER_FOLD if math.sin(angle * 14) > 0.55 else WRAPPER
    if r <= 62:
        colour = OUTLINE
    if r <= 56:
        # Stripes wound round the centre.
        swirl = math.sin(3 * math.atan2(dy, dx) + r * 0.075)
        colour = STRIPE if swirl > 0.35 else BODY
        if ((x - 104) / 18) ** 2 + ((y - 100) / 10) ** 2 <= 1:
            colour = tuple(round(c + (h - c) * 0.6) for c, h in zip(colour, HIGHLIGHT))
    return colour, 1.0


def draw(size):
    rows = []
    n = 3
    step = 256 / size
    for py in range(size):
        row = bytearray([0])  # filter: none
        for px in range(size):
            r = g = b = a = 0.0
            for sy in range(n):
                for sx in range(n):
                    (cr, cg, cb), ca = sample((px + (sx + 0.5) / n) * step, (py + (sy + 0.5) / n) * step)
                    r += cr * ca
                    g += cg * ca
                    b += cb * ca
                    a += ca
            if a > 0:
                row += bytes((round(r / a), round(g / a), round(b / a), round(255 * a / (n * n))))
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return b"".join(rows)


def png(size, pixels):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b"")


def main():
    if len(sys.argv) != 3 or not sys.argv[1].isdigit() or not 16 <= int(sys.argv[1]) <= 1024:
        sys.exit("usage: draw-icon.py SIZE OUT.png  (SIZE 16 to 1024)")
    size = int(sys.argv[1])
    with open(sys.argv[2], "wb") as out:
        out.write(png(size, draw(size)))


if __name__ == "__main__":
    main()
