#!/usr/bin/env python3
"""Measures a campaign's difficulty curve from whole-stage traces of the game binary.

For every chapter document and both of its maps, plays one stage per seed with three players
(idle: never touches the screen; random: the balance report's seeded holds and slides;
built-in: --autoplay) and reads from the trace: the outcome, the live members at the boss,
the boss battle's length, the enemies felled on the road and the stage's seconds from its
start banner to the next one.

usage: measure.py BINARY SEEDS CHAPTER.json [CHAPTER.json ...]
"""
import json, os, statistics, subprocess, sys, tempfile
from concurrent.futures import ThreadPoolExecutor

MASK = (1 << 64) - 1

class Draw:
    def __init__(self, seed): self.state = (seed ^ 0x5851f42d4c957f2d) & MASK
    def next(self):
        self.state = (self.state + 0x9e3779b97f4a7c15) & MASK
        z = self.state
        z = ((z ^ (z >> 30)) * 0xbf58476d1ce4e5b9) & MASK
        z = ((z ^ (z >> 27)) * 0x94d049bb133111eb) & MASK
        return z ^ (z >> 31)
    def range(self, lo, hi): return lo + self.next() % (hi - lo + 1)

def random_script(seed, frames, width=540, height=960):
    d = Draw(seed); out = []; slide = width // 9; frame = 0
    while frame < frames:
        out.append(f"{frame} 0 {width // 2} {height * 3 // 4}")
        frame += d.range(3, 30)
        x = d.range(slide, width - slide); y = d.range(height // 2, height - 20)
        out.append(f"{frame} 1 {x} {y}"); frame += 1
        hold_end = frame + d.range(10, 120)
        while frame < hold_end:
            side = d.range(-1, 1) - 0
            out.append(f"{frame} 1 {x + side * slide} {y}")
            frame += d.range(5, 45)
    return "\n".join(out) + "\n"

FRAMES = 2400

def play(binary, doc, map_index, seed, player):
    args = [binary, "--headless", "--frames", str(FRAMES), "--seed", str(seed),
            "--map-index", str(map_index), "--map-data", doc, "--trace", "/dev/stdout"]
    tmp = None
    if player == "built-in": args.append("--autoplay")
    if player == "random":
        tmp = tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False)
        tmp.write(random_script(seed, FRAMES)); tmp.close()
        args += ["--input", tmp.name]
    proc = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                            cwd=os.path.dirname(binary), text=True)
    r = {"win": False, "boss": False, "live_at_boss": 0, "boss_secs": 0.0, "felled": 0,
         "enemies": 0, "secs": None}
    start = None; prev = None; boss_steps = 0; run_enemies = None
    for line in proc.stdout:
        if not line.startswith("{"): continue
        t = json.loads(line)
        ph = t["phase"]
        if ph == "START" and prev != "START":
            if start is not None:
                r["secs"] = (t["step"] - start) / 60.0
                break
            start = t["step"]
        if ph == "RUN":
            run_enemies = t["enemies"]
        if ph == "BOSS_BATTLE_START" and prev == "RUN":
            r["boss"] = True; r["live_at_boss"] = t["live"]
        if ph == "BOSS_BATTLE": boss_steps += 1
        if ph.startswith("BOSS_BATTLE_WIN"): r["win"] = True
        prev = ph
    proc.kill(); proc.wait()
    if tmp: os.unlink(tmp.name)
    if run_enemies is not None:
        r["enemies"] = len(run_enemies)
        r["felled"] = sum(1 for e in run_enemies if e["hp"] <= 0)
    r["boss_secs"] = boss_steps / 60.0
    return r

def med(xs): return statistics.median(xs) if xs else 0

def main():
    binary = os.path.abspath(sys.argv[1]); seeds = int(sys.argv[2]); docs = sys.argv[3:]
    jobs = [(d, m, s, p) for d in docs for m in (0, 1) for p in ("idle", "random", "built-in")
            for s in range(1, seeds + 1)]
    with ThreadPoolExecutor(int(os.environ.get("JOBS", "6"))) as pool:
        results = list(pool.map(lambda j: (j, play(os.path.abspath(sys.argv[1]), os.path.abspath(j[0]), j[1], j[2], j[3])), jobs))
    table = {}
    for (d, m, s, p), r in results: table.setdefault((d, m), {}).setdefault(p, []).append(r)
    stage = 0; total = 0.0
    for d in docs:
        for m in (0, 1):
            stage += 1
            row = table[(d, m)]
            def w(p): return 100 * sum(r["win"] for r in row[p]) // len(row[p])
            bi = row["built-in"]
            secs = med([r["secs"] or FRAMES / 30 for r in bi]); total += secs
            rnd = row["random"]
            fel = med([r["felled"] / r["enemies"] if r["enemies"] else 0 for r in rnd])
            print(f"stage {stage:2d} {os.path.basename(d)}:{m}  idle {w('idle'):3d}%  random {w('random'):3d}%  "
                  f"built-in {w('built-in'):3d}%  at boss {med([r['live_at_boss'] for r in bi]):4.1f}  "
                  f"boss {med([r['boss_secs'] for r in bi if r['boss']]):4.1f}s  stage {secs:4.1f}s  "
                  f"random fells {fel:4.0%} of {bi[0]['enemies']}  idle at boss {med([r['live_at_boss'] for r in row['idle']]):4.1f}")
    print(f"built-in median stage seconds summed: {total:.0f}")

main()
