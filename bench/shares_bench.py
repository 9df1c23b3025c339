# SPDX-License-Identifier: MIT
"""Benchmark: Connect's check and record, and the reachability check, beside
the system's own tools against the same lab box, as ratios.

  Connect (libsmbclient share check + drive store record)  vs  smbclient -L
                                                           and gio mount
  the reachability check (probe thread + looks)            vs  curl of the page
  the probe's TCP connection alone                         vs  curl of the page

A lab LAN of a PC and one box running Debian's smbd (guest share HDD_1),
nmbd (the box's NetBIOS name) and the box's web page, built with the lab
tool and torn down at the end. Every tool reaches the share by the box's
name, as Connect does. Connect is timed in one process (each attempt is a
fresh connection) and also as one process per run, like the other tools.
gio mount runs under a session bus of its own. Figures only; nothing is
asserted.

    sudo python3 bench/shares_bench.py [--build build] [--runs 10]

lumiscan-shares-bench comes from bench/CMakeLists.txt; when the build
has none, the script compiles bench/shares_bench.cpp against the build's
libraries into a temporary folder.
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

import netbios  # noqa: E402  pylint: disable=wrong-import-position
import samba  # noqa: E402  pylint: disable=wrong-import-position
import web_page  # noqa: E402  pylint: disable=wrong-import-position
from lumiscan_lab import Lab  # noqa: E402  pylint: disable=wrong-import-position

BOX = "198.18.75.20"
NAME = "BENCH-BOX"
CONFIG = {
    "lans": [{"name": "lan1", "subnet": "198.18.75.0/24"}],
    "pc": {"interfaces": [{"lan": "lan1", "addresses": ["198.18.75.1/24"]}]},
    "devices": [{"name": "box", "interfaces": [{"lan": "lan1", "addresses": [f"{BOX}/24"]}], "simulator": None}],
}


def milliseconds(seconds: float) -> str:
    return f"{seconds * 1000:.2f} ms"


def describe(label: str, seconds: list[float]) -> str:
    return (f"  {label:<44} median {milliseconds(statistics.median(seconds)):>10}"
            f"  (min {milliseconds(min(seconds))}, max {milliseconds(max(seconds))})")


def bench_program(build: str, scratch: str) -> str:
    built = os.path.join(build, "bin", "lumiscan-shares-bench")
    if os.access(built, os.X_OK):
        return built
    libraries = [os.path.join(build, "platform", "linux", "liblumiscan_platform.a"), os.path.join(build, "core", "liblumiscan_core.a")]
    for library in libraries:
        if not os.path.exists(library):
            raise SystemExit(f"cannot find {library}: build the project first (cmake --build {build})")
    flags = subprocess.run(["pkg-config", "--cflags", "--libs", "smbclient", "gio-2.0"], capture_output=True,
                           text=True, check=True).stdout.split()
    program = os.path.join(scratch, "lumiscan-shares-bench")
    subprocess.run(["g++", "-std=c++20", "-O2", f"-I{REPO}", str(REPO / "bench" / "shares_bench.cpp"), *libraries,
                    *flags, "-pthread", "-o", program], check=True, timeout=300)
    return program


def client_home(scratch: str) -> dict[str, str]:
    """HOME for the client tools: SMB client caches under it, not /var."""
    home = os.path.join(scratch, "home")
    samba.write_client_config(os.path.join(home, ".smb", "smb.conf"), os.path.join(home, "samba"))
    runtime = os.path.join(home, "run")
    os.makedirs(runtime, mode=0o700)
    return {"HOME": home, "XDG_CONFIG_HOME": os.path.join(home, "config"), "XDG_RUNTIME_DIR": runtime}


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=str(REPO / "build"), help="build folder with bin/ (default: build)")
    parser.add_argument("--runs", type=int, default=10, help="runs of each tool (default 10, at most 100)")
    args = parser.parse_args()
    runs = max(1, min(args.runs, 100))
    if os.geteuid() != 0:
        print("skipped: needs root for network namespaces")
        return 77
    for tool in ("smbclient", "gio", "curl", "dbus-run-session"):
        if not shutil.which(tool):
            print(f"cannot run {tool}: run scripts/install-deps as root")
            return 1

    with tempfile.TemporaryDirectory(prefix="lumiscan-shares-bench-") as scratch:
        os.chmod(scratch, 0o755)
        program = bench_program(args.build, scratch)
        env = client_home(scratch)
        with Lab(CONFIG) as lab:
            disk = os.path.join(scratch, "disk")
            os.makedirs(disk)
            os.chmod(disk, 0o777)
            workdir = os.path.join(scratch, "smbd")
            # Today's defaults: the gio mount beside it refuses an SMB1-only box.
            smbd = samba.start_smbd(lab.namespace("box").name, workdir, [{"name": "HDD_1", "path": disk}],
                                    kind=samba.CURRENT)
            try:
                netbios.start_nmbd(lab, "box", NAME, os.path.join(scratch, "nmbd"))
                web_page.start_web_page(lab, "box", NAME, BOX)
                figures = measure(lab, program, env, runs)
            finally:
                samba.stop_smbd(smbd)
                samba.end_rpc_helpers(os.path.join(workdir, "smb.conf"))
    report(runs, figures)
    return 0


def measure(lab: Lab, program: str, env: dict[str, str], runs: int) -> dict[str, list[float]]:
    def timed(argv: list[str]) -> float:
        start = time.monotonic()
        done = lab.run("pc", argv, timeout=120, env=env)
        took = time.monotonic() - start
        if done.returncode != 0:
            raise RuntimeError(f"{' '.join(argv)} failed ({done.returncode}): {done.stderr.strip()}")
        return took

    def measured(argv: list[str]) -> dict:
        done = lab.run("pc", argv, timeout=600, env=env)
        if done.returncode != 0:
            raise RuntimeError(f"{' '.join(argv)} failed ({done.returncode}): {done.stderr.strip()}")
        return json.loads(done.stdout.splitlines()[-1])

    remote = f"\\\\{NAME}\\HDD_1"
    url = f"smb://{NAME.lower()}/hdd_1/"
    smbclient = ["smbclient", "-L", NAME, "-N"]
    # Warm-up: page cache, smbd's first fork, the name in the client's cache.
    timed(smbclient)
    measured([program, "connect", "1", remote])

    figures = {"connect_in_process": measured([program, "connect", str(runs), remote])["connect"],
               "connect_per_process": [timed([program, "connect", "1", remote]) for _ in range(runs)],
               "listing": [timed(smbclient) for _ in range(runs)]}
    # Every mount and its unmount in one session, each mount timed by the
    # shell's clock around the command.
    script = "; ".join(f"s=$(date +%s.%N); gio mount -a {url} || exit 1; e=$(date +%s.%N); echo \"$s $e\"; "
                       f"gio mount -u {url} || exit 1" for _ in range(runs))
    done = lab.run("pc", ["dbus-run-session", "--", "sh", "-c", script], timeout=600, env=env)
    if done.returncode != 0:
        raise RuntimeError(f"gio mount failed: {done.stderr.strip()[-500:]}")
    figures["mounts"] = [float(end) - float(start) for start, end in
                         (line.split() for line in done.stdout.splitlines() if len(line.split()) == 2)]
    reach = measured([program, "reachability", str(runs), BOX])
    figures["check"], figures["probe"] = reach["check"], reach["probe"]
    figures["curl"] = [timed(["curl", "-s", "-o", "/dev/null", "--max-time", "5", f"http://{BOX}/"])
                       for _ in range(runs)]
    return figures


def report(runs: int, figures: dict[str, list[float]]) -> None:
    median = {key: statistics.median(values) for key, values in figures.items()}
    print(f"shares: one lab box ({NAME}, Debian smbd + nmbd + web page), {runs} runs each, names by NetBIOS")
    print(f"  box: {samba.KIND_TEXT[samba.CURRENT]}")
    print(describe("Connect check + record, in one process", figures["connect_in_process"]))
    print(describe("Connect check + record, a process per run", figures["connect_per_process"]))
    print(describe("smbclient -L, a process per run", figures["listing"]))
    print(describe("gio mount (GVfs), one session", figures["mounts"]))
    print(f"  ratio Connect (in process) / smbclient -L:   {median['connect_in_process'] / median['listing']:.2f}")
    print(f"  ratio Connect (per process) / smbclient -L:  {median['connect_per_process'] / median['listing']:.2f}")
    print(f"  ratio Connect (in process) / gio mount:      {median['connect_in_process'] / median['mounts']:.2f}")
    print(describe("reachability check (probe + looks)", figures["check"]))
    print(describe("probe's TCP connection alone", figures["probe"]))
    print(describe("curl of the page, a process per run", figures["curl"]))
    print(f"  ratio reachability check / curl:             {median['check'] / median['curl']:.2f}")
    print(f"  ratio probe alone / curl:                    {median['probe'] / median['curl']:.3f}")
    print("  (the check's first look comes before any probe can answer, so it ends at the look after one second)")


if __name__ == "__main__":
    sys.exit(main())
