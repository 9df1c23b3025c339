#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The window's start-up and memory on the lab LAN, and the cost of one
paint-time refresh. Figures only, nothing is asserted:

  * wall time from starting lumiscan (offscreen, in the PC's namespace) to
    the end of its first discovery and to the window's first draw, read
    from lumiscan-window-driver's report (ui/driver/driven_main_dialog.h), beside the wall
    time of "lumiscan-cli discover" on the same LAN: the discovery alone,
    with one, two and eight local addresses;
  * the window's resident memory (VmRSS, and its peak VmHWM) once it is up;
  * lumiscan-window-bench: one paint-time refresh, over drive letters in
    memory and over the Linux drive store.

Needs root (network namespaces). Run: sudo bench/window_bench.py --build build
"""

from __future__ import annotations

import argparse
import json
import os
import pathlib
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

REPO = pathlib.Path(__file__).resolve().parents[1]
sys.path.insert(0, str(REPO / "tools" / "lab"))

from lumiscan_lab import Lab  # noqa: E402  pylint: disable=wrong-import-position


def lans(boxes_per_lan: int, lan_count: int) -> dict:
    return {
        "lans": [{"name": f"lan{n}", "subnet": f"198.18.{90 + n}.0/24"} for n in range(lan_count)],
        "pc": {"interfaces": [{"lan": f"lan{n}", "addresses": [f"198.18.{90 + n}.1/24"]} for n in range(lan_count)]},
        "devices": [{"name": f"box{n}-{b}", "interfaces": [{"lan": f"lan{n}", "addresses": [f"198.18.{90 + n}.{20 + b}/24"]}],
                     "simulator": {"name": f"BOX-{n}-{b}"}}
                    for n in range(lan_count) for b in range(boxes_per_lan)],
    }


def read_status(pid: int) -> dict[str, int]:
    figures = {}
    try:
        for line in pathlib.Path(f"/proc/{pid}/status").read_text().splitlines():
            key, _, value = line.partition(":")
            if key in ("VmRSS", "VmHWM"):
                figures[key] = int(value.split()[0])
    except OSError:
        pass
    return figures


def window_run(lab: Lab, window: str) -> tuple[float, float, dict[str, int]]:
    scratch = tempfile.mkdtemp(prefix="lumiscan-window-bench-")
    report = os.path.join(scratch, "report.jsonl")
    env = {"QT_QPA_PLATFORM": "offscreen", "HOME": scratch, "XDG_CONFIG_HOME": os.path.join(scratch, "config"),
           "DBUS_SESSION_BUS_ADDRESS": "", "LUMISCAN_WINDOW_REPORT": report, "LUMISCAN_WINDOW_STEP_MS": "1500"}
    started = time.monotonic()
    process = lab.start("pc", [window], env=env, label="window-bench")
    seen: dict[str, float] = {}
    memory: dict[str, int] = {}
    try:
        while time.monotonic() - started < 60 and "shown" not in seen:
            if os.path.exists(report):
                with open(report, encoding="utf-8") as handle:
                    for line in handle:
                        if line.strip():
                            seen.setdefault(json.loads(line)["event"], time.monotonic() - started)
            if process.popen.poll() is not None:
                break
            time.sleep(0.002)
        time.sleep(0.5)  # settled, the refresh of its first draw done
        memory = read_status(process.pid)
        process.popen.wait(timeout=30)
    finally:
        lab.stop(process)
        shutil.rmtree(scratch, ignore_errors=True)
    return seen.get("discovered", float("nan")), seen.get("shown", float("nan")), memory


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--refreshes", type=int, default=1000)
    args = parser.parse_args()
    if os.geteuid() != 0:
        print("window_bench: network namespaces need root; run it with sudo", file=sys.stderr)
        return 2
    bin_dir = REPO / args.build / "bin"
    window, cli, bench = str(bin_dir / "lumiscan-window-driver"), str(bin_dir / "lumiscan-cli"), str(bin_dir / "lumiscan-window-bench")
    os.environ.setdefault("LUMISCAN_DEVICE", str(bin_dir / "lumiscan-device"))

    print(f"start-up, median of {args.runs} runs")
    print(f"{'LAN':<22} {'cli discover':>13} {'window: discovered':>19} {'- cli':>8} {'window: drawn':>14} "
          f"{'VmRSS':>9} {'VmHWM':>9}")
    for boxes, lan_count in ((4, 1), (2, 2), (2, 8)):
        with Lab(lans(boxes, lan_count)) as lab:
            cli_times, discovered, shown, rss, hwm = [], [], [], [], []
            for _ in range(args.runs):
                begin = time.monotonic()
                lab.run("pc", [cli, "discover"], timeout=60)
                cli_times.append(time.monotonic() - begin)
                found, drawn, memory = window_run(lab, window)
                discovered.append(found)
                shown.append(drawn)
                rss.append(memory.get("VmRSS", 0))
                hwm.append(memory.get("VmHWM", 0))
            label = f"{boxes * lan_count} boxes, {lan_count} address{'es' if lan_count > 1 else ''}"
            print(f"{label:<22} {statistics.median(cli_times):>11.3f} s {statistics.median(discovered):>17.3f} s "
                  f"{statistics.median(discovered) - statistics.median(cli_times):>6.3f} s "
                  f"{statistics.median(shown):>12.3f} s {statistics.median(rss) / 1024:>6.1f} MB "
                  f"{statistics.median(hwm) / 1024:>6.1f} MB")
            # The refresh bench sends nothing (its window has no address),
            # but it runs where the window runs all the same.
            if lan_count == 2:
                done = lab.run("pc", [bench, str(args.refreshes)], timeout=300, env={"QT_QPA_PLATFORM": "offscreen"})
    print()
    print(done.stdout, end="")
    if done.returncode != 0:
        print(done.stderr, file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
