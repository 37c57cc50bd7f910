#!/usr/bin/env python3
"""Contrast of the actors against the road, from two screenshots of the same view: the lineup
(`--scene models:lineup@N`: the two enemy kinds further down the road, an ally and a squad member
near the camera, each in its quarter of the picture) and the road alone (`models:lineup_road@N`).
An actor's pixels are those that differ from the road picture (its own shadow left out: a
darker road of the same hue); its colour is their mean, the road's the mean of the same pixels
in the road picture. Relative luminance and contrast ratio as WCAG defines them, in normal
vision (which is also the grayscale view) and simulated protanopia, deuteranopia and tritanopia
(Machado, Oliveira and Fernandes 2009, severity 1.0, on linear RGB).

usage: contrast_check.py LINEUP.png ROAD.png NAME
Prints a line per vision; exits 1 when an actor is under 3:1 against the road or the two enemy
kinds are under 1.5:1 apart.
"""
import sys

from png_check import read_png

MACHADO = {
    "protanopia": ((0.152286, 1.052583, -0.204868), (0.114503, 0.786281, 0.099216), (-0.003882, -0.048116, 1.051998)),
    "deuteranopia": ((0.367322, 0.860646, -0.227968), (0.280085, 0.672501, 0.047413), (-0.011820, 0.042940, 0.968881)),
    "tritanopia": ((1.255528, -0.076749, -0.178779), (-0.078411, 0.930809, 0.147602), (0.004733, 0.691367, 0.303900)),
}
VISIONS = ("normal", "protanopia", "deuteranopia", "tritanopia")
# Each actor's quarter of the picture: (x0, y0, x1, y1) as shares of the width and height.
ACTORS = {"brute": (0.0, 0.0, 0.5, 0.5), "knight": (0.5, 0.0, 1.0, 0.5),
          "ally": (0.0, 0.5, 0.5, 0.85), "squad": (0.5, 0.5, 1.0, 0.85)}


def linear(c):
    c /= 255.0
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


LUT = [linear(float(i)) for i in range(256)]


def luminance(rgb, vision):
    r, g, b = rgb
    if vision != "normal":
        m = MACHADO[vision]
        r, g, b = (min(1.0, max(0.0, m[i][0] * r + m[i][1] * g + m[i][2] * b)) for i in range(3))
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def ratio(a, b):
    hi, lo = max(a, b), min(a, b)
    return (hi + 0.05) / (lo + 0.05)


def is_shadow(actor, road):
    """A darker copy of the road's own colour."""
    shares = [a / r for a, r in zip(actor, road) if r > 1e-4]
    return len(shares) == 3 and 0.3 < min(shares) and max(shares) < 0.97 and max(shares) - min(shares) < 0.08


def measure(lineup_path, road_path):
    w, h, bpp, rows = read_png(lineup_path)
    w2, h2, bpp2, road_rows = read_png(road_path)
    if (w, h) != (w2, h2):
        raise ValueError("the two pictures differ in size")
    means = {}
    for name, (x0, y0, x1, y1) in ACTORS.items():
        sums = {v: [0.0, 0.0] for v in VISIONS}   # actor, road
        count = 0
        for y in range(int(y0 * h), int(y1 * h)):
            row, road_row = rows[y], road_rows[y]
            for x in range(int(x0 * w), int(x1 * w)):
                p = row[x * bpp:x * bpp + 3]
                q = road_row[x * bpp2:x * bpp2 + 3]
                if max(abs(p[i] - q[i]) for i in range(3)) < 12:
                    continue
                actor = tuple(LUT[c] for c in p)
                road = tuple(LUT[c] for c in q)
                if is_shadow(actor, road):
                    continue
                count += 1
                for v in VISIONS:
                    sums[v][0] += luminance(actor, v)
                    sums[v][1] += luminance(road, v)
        if count < 200:
            raise ValueError(f"{name}: only {count} pixels found")
        means[name] = {v: (sums[v][0] / count, sums[v][1] / count) for v in VISIONS}
    return means


def main():
    lineup, road, label = sys.argv[1:4]
    means = measure(lineup, road)
    failed = False
    for v in VISIONS:
        parts = []
        for name in ACTORS:
            actor, road_l = means[name][v]
            r = ratio(actor, road_l)
            failed |= r < 3.0
            parts.append(f"{name} {r:.2f}{'!' if r < 3.0 else ''}")
        kinds = ratio(means["brute"][v][0], means["knight"][v][0])
        failed |= kinds < 1.5
        parts.append(f"brute/knight {kinds:.2f}{'!' if kinds < 1.5 else ''}")
        print(f"{label} {v:12s} " + ", ".join(parts))
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
