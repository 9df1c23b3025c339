#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Prints how long `discover` of 8 boxes takes with lumiscan-cli.exe under
Wine beside the Linux lumiscan-cli on the same lab, and the peak memory of
each (root; the builds in build/ and build-windows/). Figures only."""

from __future__ import annotations

import pathlib
import statistics
import sys
import time

REPO = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(REPO / "tests" / "lab"))
sys.path.insert(0, str(REPO / "tests" / "windows"))

import lab_test_support as support  # noqa: E402
from test_wine_lab import CLI_EXE, WINE64, normalised, start_wine_pc  # noqa: E402

RUNS = 5
CONFIG = {
    "lans": [{"name": "lan1", "subnet": "198.18.1.0/24"}],
    "pc": {"interfaces": [{"lan": "lan1", "addresses": ["198.18.1.1/24"]}]},
    "devices": [{"name": f"box{i}", "interfaces": [{"lan": "lan1", "addresses": [f"198.18.1.{10 + i}/24"]}],
                 "simulator": {"name": f"BOX{i}"}} for i in range(8)],
}


def timed(lab, argv, env=None):
    started = time.monotonic()
    done = lab.run("pc", ["/usr/bin/time", "-f", "maxrss=%M", *argv], timeout=60, env=env)
    seconds = time.monotonic() - started
    rss = [line for line in normalised(done.stderr).splitlines() if line.startswith("maxrss=")]
    assert done.returncode == 0 and normalised(done.stdout).count("\n") >= 8, done.stderr
    return seconds, int(rss[-1].split("=")[1]) if rss else 0


def main() -> None:
    with support.Lab(CONFIG) as lab:
        env = start_wine_pc(lab)
        linux = [timed(lab, [support.cli_binary(), "discover"]) for _ in range(RUNS)]
        windows = [timed(lab, [WINE64, str(CLI_EXE), "discover"], env) for _ in range(RUNS)]
    lin = statistics.median(s for s, _ in linux)
    win = statistics.median(s for s, _ in windows)
    print(f"discover, 8 boxes, median of {RUNS}: lumiscan-cli {lin:.2f} s, lumiscan-cli.exe under Wine "
          f"{win:.2f} s (ratio {win / lin:.2f})")
    print(f"peak resident memory: lumiscan-cli {max(m for _, m in linux) / 1024:.1f} MiB, "
          f"wine64 lumiscan-cli.exe {max(m for _, m in windows) / 1024:.1f} MiB (Wine's loader included)")


if __name__ == "__main__":
    main()
