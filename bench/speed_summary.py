#!/usr/bin/env python3
"""The README's speed table of the best-pet search, from search_matrix's output.

Reads the lines search_matrix prints (standard input or a file) and prints,
per pet choice and mode, the range of seconds over the objectives and caps at
each library size, the worst growth from 250 to 500 templates, the target and
the configurations at 500 that miss it, with the floor of the same run.

    search_matrix --markdown | tee matrix.txt; bench/speed_summary.py matrix.txt
"""

import math
import re
import sys

# Seconds each choice and mode is to stay under; the growth from 250 to 500
# templates is to be no worse than n^2.
TARGETS = {
    ("as-it-comes", "top"): 0.3,
    ("fully", "top"): 0.3,
    ("planned", "top"): 1.0,
    ("as-it-comes", "levels"): 2.0,
    ("fully", "levels"): 2.0,
    ("planned", "levels"): 10.0,
}
NAMES = {"as-it-comes": "as it comes", "fully": "fully experimented",
         "planned": "planned, 12 points", "top": "ten best",
         "levels": "per level"}
LINE = re.compile(r"^(\d+)\s+(\w+)\s+(\d+)\s+([\w-]+)\s+(top|levels)\s+"
                  r"(>\s*[\d.]+|[\d.]+)\s+(\d+)\s+(\d+)\s*$")


def main():
    text = open(sys.argv[1]).read() if len(sys.argv) > 1 else sys.stdin.read()
    runs = {}
    sizes = []
    for line in text.splitlines():
        m = LINE.match(line)
        if not m:
            continue
        n, objective, cap, pet, mode, seconds, leaves, nodes = m.groups()
        n = int(n)
        if n not in sizes:
            sizes.append(n)
        over = seconds.startswith(">")
        value = float(seconds.lstrip("> "))
        runs[(pet, mode, objective, int(cap), n)] = (value, over, int(leaves),
                                                     int(nodes))
    floor = re.search(r"floor: start ([\d.-]+) ms, read ([\d.]+) ms", text)

    def shown(value, over):
        if over:
            return "> %g" % value
        return "%.3f" % value if value < 0.1 else "%.2f" % value

    print("| pet | search | " + " | ".join("%d templates (s)" % n for n in sizes)
          + " | worst growth 250→500 | target | over it at %d |" % sizes[-1])
    print("|---|---|" + "---|" * len(sizes) + "---|---|---|")
    for mode in ("top", "levels"):
        for pet in ("as-it-comes", "fully", "planned"):
            keys = sorted({(o, c) for (p, m, o, c, _) in runs
                           if p == pet and m == mode})
            if not keys:
                continue
            cells = []
            for n in sizes:
                values = [runs[(pet, mode, o, c, n)] for o, c in keys
                          if (pet, mode, o, c, n) in runs]
                low = min(values, key=lambda v: (v[1], v[0]))
                high = max(values, key=lambda v: (v[1], v[0]))
                cells.append(shown(*low[:2]) + "–" + shown(*high[:2]))
            growths = []
            unknown = 0
            for o, c in keys:
                a = runs.get((pet, mode, o, c, 250))
                b = runs.get((pet, mode, o, c, 500))
                if not a or not b:
                    continue
                if a[1] or b[1]:
                    unknown += 1
                    continue
                growths.append(math.log2(b[0] / a[0]))
            growth = ("n^%.1f" % max(growths)) if growths else ""
            if unknown:
                growth += " (%d not measured: over the limit)" % unknown
            target = TARGETS[(pet, mode)]
            missed = [(o, c) for o, c in keys
                      if (pet, mode, o, c, sizes[-1]) in runs and (
                          runs[(pet, mode, o, c, sizes[-1])][1] or
                          runs[(pet, mode, o, c, sizes[-1])][0] >= target)]
            print("| %s | %s | %s | %s | < %g s | %d of %d |" % (
                NAMES[pet], NAMES[mode], " | ".join(cells), growth, target,
                len(missed), len(keys)))
    if floor:
        print("\nThe floor in the same run: starting the program %s ms, "
              "reading the %d-template file %s ms." %
              (floor.group(1), sizes[-1], floor.group(2)))


if __name__ == "__main__":
    main()
