#!/usr/bin/env python3
"""Checks a screenshot of the render test scene: not blank, and known elements where they
belong for the screen size. A tiny PNG reader (8-bit RGB/RGBA, no interlace) on zlib alone.

usage: png_check.py FILE.png
"""
import struct
import sys
import zlib

# The scene's UI panel (canvas reference units, 1080 x 1920 scaled by W/1080),
# kept in step with devscenes/RenderTestScene.h.
PANEL_TOP, PANEL_W, PANEL_H = 60.0, 900.0, 300.0
PANEL_RGB = (0.15, 0.25, 0.75)
FOG_RGB = (0.62, 0.75, 0.88)


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    width, height, depth, color, _, _, interlace = header
    if depth != 8 or color not in (2, 6) or interlace:
        raise ValueError("unsupported PNG layout")
    bpp = 3 if color == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, bpp, rows


def main():
    width, height, bpp, rows = read_png(sys.argv[1])

    def pixel(x, y):
        x, y = int(x), int(y)
        r = rows[y]
        return tuple(r[x * bpp:x * bpp + 3])

    def near(rgb, want, tol=10):
        return all(abs(c - round(w * 255)) <= tol for c, w in zip(rgb, want))

    failures = []
    colours = {pixel(x * width / 16, y * height / 16) for x in range(16) for y in range(16)}
    if len(colours) < 24:
        failures.append(f"looks blank: {len(colours)} colours on a 16x16 grid")

    s = width / 1080.0
    left = width / 2 - PANEL_W / 2 * s
    inside = [(left + 20 * s, (PANEL_TOP + 20) * s), (left + (PANEL_W - 20) * s, (PANEL_TOP + 20) * s),
              (left + 20 * s, (PANEL_TOP + PANEL_H - 20) * s), (left + (PANEL_W - 20) * s, (PANEL_TOP + PANEL_H - 20) * s)]
    for x, y in inside:
        if not near(pixel(x, y), PANEL_RGB):
            failures.append(f"panel colour missing at ({x:.0f}, {y:.0f}): {pixel(x, y)}")
    for x, y in [(left - 20 * s, (PANEL_TOP + 100) * s), (width / 2, (PANEL_TOP - 20) * s),
                 (width / 2, (PANEL_TOP + PANEL_H + 20) * s)]:
        if near(pixel(x, y), PANEL_RGB):
            failures.append(f"panel reaches too far: ({x:.0f}, {y:.0f})")
        elif not near(pixel(x, y), FOG_RGB, 6):   # the sky is cleared to the fog colour
            failures.append(f"sky is not the fog colour at ({x:.0f}, {y:.0f}): {pixel(x, y)}")

    # The near blue capsule stands in the middle of the road; the vertical field of view is
    # fixed, so it keeps its height fraction on every screen.
    r, g, b = pixel(width / 2, height * 0.54)
    if not (b > r + 60 and b > g + 40):
        failures.append(f"blue capsule missing at the screen centre: {(r, g, b)}")

    for f in failures:
        print(f"{sys.argv[1]}: {f}")
    print(f"{sys.argv[1]}: {width}x{height}, {len(colours)} grid colours, {'FAILED' if failures else 'ok'}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
