#!/usr/bin/env python3
"""Draws r318.ico: a light green tile with a dashed red line (an SXF line)
turned by an arrow into a solid dark line (a normal one). 16, 32 and 48 px,
32-bit with alpha, drawn with 4x4 supersampling; no dependencies.
Run from this folder: python3 make_icon.py"""
import struct

SS = 4  # samples per pixel edge

def seg_dist(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return ((px - ax - t * dx) ** 2 + (py - ay - t * dy) ** 2) ** 0.5

def in_tri(px, py, a, b, c):
    def s(p, q, r):
        return (p[0] - r[0]) * (q[1] - r[1]) - (q[0] - r[0]) * (p[1] - r[1])
    d1, d2, d3 = s((px, py), a, b), s((px, py), b, c), s((px, py), c, a)
    neg = d1 < 0 or d2 < 0 or d3 < 0
    pos = d1 > 0 or d2 > 0 or d3 > 0
    return not (neg and pos)

def sample(x, y):
    """Colour (r, g, b, a) at a point of the unit square."""
    r = 0.16  # corner radius of the tile
    m = 0.04  # margin
    cx = min(max(x, m + r), 1 - m - r)
    cy = min(max(y, m + r), 1 - m - r)
    d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
    if d > r:
        return (0, 0, 0, 0)
    if d > r - 0.05:
        return (48, 96, 48, 255)  # tile border
    # dashed red SXF line, upper left to upper right
    if seg_dist(x, y, 0.2, 0.3, 0.8, 0.3) < 0.055 and (x - 0.2) % 0.24 < 0.12:
        return (220, 30, 30, 255)
    # arrow down the middle
    if seg_dist(x, y, 0.5, 0.4, 0.5, 0.56) < 0.05:
        return (40, 40, 40, 255)
    if in_tri(x, y, (0.36, 0.54), (0.64, 0.54), (0.5, 0.68)):
        return (40, 40, 40, 255)
    # solid normal line
    if seg_dist(x, y, 0.2, 0.78, 0.8, 0.78) < 0.055:
        return (0, 96, 160, 255)
    return (192, 220, 192, 255)

def render(size):
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(SS):
                for sx in range(SS):
                    c = sample((px + (sx + 0.5) / SS) / size, (py + (sy + 0.5) / SS) / size)
                    a = c[3]
                    acc[0] += c[0] * a
                    acc[1] += c[1] * a
                    acc[2] += c[2] * a
                    acc[3] += a
            n = SS * SS
            a = acc[3] / n
            rgb = [int(round(acc[i] / acc[3])) if acc[3] else 0 for i in range(3)]
            row.append((rgb[0], rgb[1], rgb[2], int(round(a))))
        rows.append(row)
    return rows

def bmp_entry(size):
    pixels = render(size)
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    xor = b''.join(bytes((b, g, r, a)) for row in reversed(pixels) for (r, g, b, a) in row)
    mask_stride = ((size + 31) // 32) * 4
    mask = b''
    for row in reversed(pixels):
        bits = bytearray(mask_stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bits)
    return header + xor + mask

def main():
    sizes = [16, 32, 48]
    images = [bmp_entry(s) for s in sizes]
    out = struct.pack('<HHH', 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for s, img in zip(sizes, images):
        out += struct.pack('<BBBBHHII', s, s, 0, 0, 1, 32, len(img), offset)
        offset += len(img)
    out += b''.join(images)
    with open('r318.ico', 'wb') as f:
        f.write(out)

if __name__ == '__main__':
    main()
