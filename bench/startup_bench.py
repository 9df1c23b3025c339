#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Start-up cost of lumiscan-cli as whole processes, beside /bin/true.

Figures only, nothing is asserted: for "lumiscan-cli languages",
"lumiscan-cli --help" and /bin/true, the wall time from fork to reaping,
the CPU time and the peak resident memory the kernel reports for the child
(getrusage's ru_maxrss), over many runs, taken by lumiscan-spawn-bench
(bench/spawn_bench.cpp, a static launcher, so that its own size does not
count); and the number of shared libraries the dynamic loader maps before
main (ldd). Neither command sends anything, so no lab LAN and no root are
needed. The goal is at most 5 ms and 8 MB for each command.

Run: bench/startup_bench.py --build build [--runs 200]
"""

from __future__ import annotations

import argparse
import os
import pathlib
import statistics
import subprocess
import sys

REPO = pathlib.Path(__file__).resolve().parents[1]
GOAL_MS = 5.0
GOAL_MB = 8.0


def runs_of(launcher: str, argv: list[str], runs: int) -> list[tuple[float, float, int]]:
    """(wall s, CPU s, peak resident KB) of each whole process."""
    done = subprocess.run([launcher, str(runs), *argv], capture_output=True, text=True, check=False)
    if done.returncode != 0:
        raise SystemExit(f"startup_bench: {' '.join(argv)}: {done.stderr.strip()}")
    rows = []
    for line in done.stdout.splitlines():
        wall, cpu, peak = (int(field) for field in line.split())
        rows.append((wall / 1e6, cpu / 1e6, peak))
    return rows


def shared_libraries(binary: str) -> int:
    done = subprocess.run(["ldd", binary], capture_output=True, text=True, check=False)
    return sum(1 for line in done.stdout.splitlines() if ".so" in line)


def measure(launcher: str, argv: list[str], runs: int) -> dict:
    runs_of(launcher, argv, 5)  # warm the page cache and the loader's caches
    rows = runs_of(launcher, argv, runs)
    walls = sorted(r[0] for r in rows)
    return {"median": statistics.median(walls), "p10": walls[len(walls) // 10], "p90": walls[(len(walls) * 9) // 10],
            "cpu": statistics.median(r[1] for r in rows), "peak": statistics.median(r[2] for r in rows),
            "libraries": shared_libraries(argv[0])}


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build", help="build folder with bin/lumiscan-cli (default build)")
    parser.add_argument("--runs", type=int, default=200, help="runs per command (default 200)")
    args = parser.parse_args()
    cli = os.environ.get("LUMISCAN_CLI") or str(REPO / args.build / "bin" / "lumiscan-cli")
    launcher = str(REPO / args.build / "bin" / "lumiscan-spawn-bench")
    for needed in (cli, launcher):
        if not os.access(needed, os.X_OK):
            print(f"startup_bench: {needed} is not built; build without sanitizers first "
                  f"(cmake --build {args.build})", file=sys.stderr)
            return 2

    rows = [("/bin/true", ["/bin/true"]), ("lumiscan-cli languages", [cli, "languages"]),
            ("lumiscan-cli --help", [cli, "--help"])]
    figures = {label: measure(launcher, argv, args.runs) for label, argv in rows}
    base = figures["/bin/true"]
    print(f"whole processes, {args.runs} runs each; goal at most {GOAL_MS:.0f} ms and {GOAL_MB:.0f} MB")
    print(f"{'command':<24} {'median':>9} {'p10':>9} {'p90':>9} {'- true':>9} {'CPU':>9} {'peak RSS':>10} {'libraries':>10}")
    for label, _ in rows:
        f = figures[label]
        print(f"{label:<24} {f['median'] * 1000:>6.2f} ms {f['p10'] * 1000:>6.2f} ms {f['p90'] * 1000:>6.2f} ms "
              f"{(f['median'] - base['median']) * 1000:>6.2f} ms {f['cpu'] * 1000:>6.2f} ms {f['peak'] / 1024:>7.1f} MB {f['libraries']:>10}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
