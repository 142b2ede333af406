#!/usr/bin/env python3
"""Times Crelix from launch to its first idle main window against a bare Qt
main window built in the same tree, and compares their peak memory with a
full library of 500 templates loaded at start. Prints medians and ratios.
The same figures for a bare window showing one line of text tell how much
of the difference is the font machinery that any text brings in."""
import os
import resource
import statistics
import subprocess
import sys
import tempfile
import time

RUNS = int(os.environ.get("RUNS", "30"))


def dna_line(i):
    stats = [100 + (i * 37 + s * 91) % 900 for s in range(10)]
    fields = [str(v) for v in stats] + [f"Template {i}", str(i % 60),
                                        str(i % 12), str(i % 2), str(i % 7)]
    return ",".join(fields) + "\r\n"


def run(command, env):
    before = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    start = time.perf_counter()
    subprocess.run(command, env=env, check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    elapsed = time.perf_counter() - start
    peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    return elapsed, max(peak, before)


def measure(command, env):
    times = []
    for _ in range(RUNS):
        elapsed, _ = run(command, env)
        times.append(elapsed)
    return statistics.median(times)


def peak_memory(command, env):
    # ru_maxrss of the children is the largest so far, so each figure is
    # taken in a fresh child interpreter.
    code = ("import resource, subprocess, sys; "
            "subprocess.run(sys.argv[1:], check=True, "
            "stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL); "
            "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)")
    out = subprocess.run([sys.executable, "-c", code] + command, env=env,
                         check=True, capture_output=True, text=True)
    return int(out.stdout.strip())


def main():
    probe = sys.argv[1] if len(sys.argv) > 1 else "build-bench/tools/startup_probe"
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    with tempfile.TemporaryDirectory() as folder:
        empty = os.path.join(folder, "empty")
        full = os.path.join(folder, "full")
        os.makedirs(empty)
        os.makedirs(full)
        library = os.path.join(full, "library.txt")
        with open(library, "w", newline="") as f:
            f.writelines(dna_line(i) for i in range(1, 501))
        with open(os.path.join(full, "crelix.cfg"), "w", newline="") as f:
            f.write(f"Load\r\n{library}\r\nExp\r\n 3 \r\n")

        bare = [probe, "bare"]
        text = [probe, "text"]
        crelix = [probe, "crelix", empty]
        crelix_full = [probe, "crelix", full]
        t_bare = measure(bare, env)
        t_text = measure(text, env)
        t_crelix = measure(crelix, env)
        m_bare = statistics.median(peak_memory(bare, env) for _ in range(5))
        m_text = statistics.median(peak_memory(text, env) for _ in range(5))
        m_full = statistics.median(peak_memory(crelix_full, env) for _ in range(5))

    print(f"start-up, median of {RUNS}: bare Qt window {t_bare * 1000:.1f} ms, "
          f"Crelix {t_crelix * 1000:.1f} ms, ratio {t_crelix / t_bare:.2f}; "
          f"bare window with text {t_text * 1000:.1f} ms, "
          f"ratio {t_crelix / t_text:.2f}")
    print(f"peak memory: bare Qt window {m_bare / 1024:.1f} MiB, Crelix with "
          f"500 templates {m_full / 1024:.1f} MiB, ratio {m_full / m_bare:.2f}; "
          f"bare window with text {m_text / 1024:.1f} MiB, "
          f"ratio {m_full / m_text:.2f}")


if __name__ == "__main__":
    main()
