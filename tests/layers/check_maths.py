#!/usr/bin/env python3
"""Holds the simulation to the engine's own trigonometry (engine/math/Trig.h): the platforms'
maths libraries round differently, so a call to one in code a stage runs through would make the
desktop's and the browser's runs part. Prints one line per call found and exits 1; a line that
must keep one says why after "platform maths:".

usage: check_maths.py SRC_DIR"""
import re
import sys
from pathlib import Path

# What a stage runs through (the head-up display, feedback, rendering and sound only read it).
SIMULATED = ['engine/anim', 'engine/input', 'engine/math', 'engine/physics', 'engine/scene', 'engine/ui',
             'core', 'startup', 'stage', 'actors', 'presentation', 'content', 'session', 'autoplay']
OWN = {'engine/math/Trig.cpp'}

LIBM = r'(?:sin|cos|tan|asin|acos|atan|atan2|sinh|cosh|tanh|asinh|acosh|atanh|exp|exp2|expm1|log|log2|log10|log1p|pow|cbrt|hypot|erf|erfc|tgamma|lgamma)'
CALL = re.compile(r'(?:\bstd::' + LIBM + r'f?|(?<![\w:.>])' + LIBM + r'f|\bglm::(?:' + LIBM +
                  r'|angleAxis|slerp|rotate|eulerAngles|angle|axis|pitch|yaw|roll|perspective|quat|qua))\s*[(<]')
EULER = re.compile(r'\b(?:Quat|glm::quat)\s*\w*\s*[({]\s*glm::radians')


def problems(src):
    for folder in SIMULATED:
        for path in sorted((src / folder).rglob('*')):
            rel = path.relative_to(src).as_posix()
            if path.suffix not in ('.h', '.cpp') or rel in OWN:
                continue
            for number, line in enumerate(path.read_text().splitlines(), 1):
                code = line.split('//', 1)[0]
                if 'platform maths:' in line:
                    continue
                if CALL.search(code) or EULER.search(code):
                    yield f'{rel}:{number}: the platform\'s maths in the simulation (use engine/math/Trig.h): {line.strip()}'


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    found = list(problems(Path(sys.argv[1])))
    for p in found:
        print(p)
    sys.exit(1 if found else 0)


if __name__ == '__main__':
    main()
