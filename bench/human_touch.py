#!/usr/bin/env python3
"""A human-like finger as an --input script: touch moves at 60 Hz with tremor, read once a
rendered frame (30 a second headless).

    bench/human_touch.py SEED [FRAMES [WIDTH HEIGHT]] > steer.txt

The finger presses for 0.3 to 3 s with gaps of 0.1 to 1 s, slides towards a target up to a
third of the screen to a side of where it pressed (turning to a new one now and then), and
shakes by about a pixel (a hand's tremor at 8-12 Hz plus noise). Positions keep their
fractions, as a phone's touch positions in device pixels do."""
import math
import random
import sys


def finger(seed, frames, width, height):
    rng = random.Random(seed)
    samples = frames * 2  # 60 Hz
    x, y = width / 2, height * 0.7
    held, until = False, rng.randint(20, 60)
    target, anchor = x, x
    tremor_hz = rng.uniform(8, 12)
    phase = rng.uniform(0, 2 * math.pi)
    out = []
    for i in range(samples):
        if i >= until:
            held = not held
            until = i + (rng.randint(18, 180) if held else rng.randint(6, 60))
            if held:
                x = min(max(x + rng.gauss(0, 30), 20), width - 20)
                anchor = x
                target = anchor + rng.uniform(-width / 3, width / 3)
        if held and rng.random() < 0.02:
            target = anchor + rng.uniform(-width / 3, width / 3)
        t = i / 60.0
        shake = 0.7 * math.sin(2 * math.pi * tremor_hz * t + phase) + rng.gauss(0, 0.5)
        if held:
            x += (target - x) * rng.uniform(0.08, 0.25) + shake
            y += rng.gauss(0, 0.6)
        x = min(max(x, 0.0), width - 1.0)
        y = min(max(y, 0.0), height - 1.0)
        if i % 2 == 1:  # the frame reads the latest touch move
            out.append((i // 2, 1 if held else 0, x, y))
    return out


def main():
    seed = int(sys.argv[1]) if len(sys.argv) > 1 else 1
    frames = int(sys.argv[2]) if len(sys.argv) > 2 else 3600
    width = int(sys.argv[3]) if len(sys.argv) > 3 else 540
    height = int(sys.argv[4]) if len(sys.argv) > 4 else 960
    last = None
    print(f"# a human-like finger, seed {seed}")
    for frame, held, x, y in finger(seed, frames, width, height):
        line = (held, round(x, 3), round(y, 3)) if held else (0,)
        if line == last:
            continue
        last = line
        print(f"{frame} {held} {x:.3f} {y:.3f}")


if __name__ == "__main__":
    main()
