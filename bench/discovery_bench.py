#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Discovery and transaction times of lumiscan-cli on the lab LAN.

Figures only, nothing is asserted:
  * the wall time of the whole process "lumiscan-cli discover", timed in
    the PC's namespace by lumiscan-spawn-bench (bench/spawn_bench.cpp), with 1, 8
    and 32 simulated boxes on one LAN (one interface entry), beside the
    protocol's floor for the traffic that came: 100 ms of sends and pauses,
    31 pauses of 20 ms and a 10 ms wait for each of the 32 cycles that
    found no datagram waiting (0.72 s when one waits in every cycle, 1.04 s
    when none comes; each box answers both sends);
  * the same with 1, 2, 4 and 8 LANs, one local address on each and two
    boxes on each, beside the floor of one entry: the entries run at the
    same time, so the goal is the floor of one, not of their sum;
  * the time of one login query (no pre-send cycles, answered at once),
    taken from the box's own log as the gap between the refused default
    login and the second login that follows it, beside the bare UDP round
    trip of the same query from a small client in the PC's namespace;
  * for scale, the spacing of the status queries, each of which first
    spends 11 pre-send cycles of up to 10 ms.

Needs root (network namespaces). Run: sudo bench/discovery_bench.py
[--part one-lan|interfaces|transactions]
"""

from __future__ import annotations

import argparse
import json
import os
import pathlib
import statistics
import struct
import sys
import tempfile
import time

REPO = pathlib.Path(__file__).resolve().parents[1]
sys.path.insert(0, str(REPO / "tools" / "lab"))

from lumiscan_lab import Lab  # noqa: E402  pylint: disable=wrong-import-position

PC = "198.18.1.1"
SENDS_AND_PAUSES = 0.10   # s per entry: two sends 50 ms apart, 50 ms after the second
CYCLE_PAUSES = 31 * 0.02  # s per entry
CYCLES = 32
CYCLE_WAIT = 0.01         # s, the wait of a cycle that finds nothing waiting
BOX_IDENTITY = "02:00:c6:12:01:64"
BOX_IP = "198.18.1.100"


def entry_floor(datagrams: int) -> float:
    """The shortest one entry can take when `datagrams` arrive right after
    the sends: only the cycles that find nothing waiting wait their 10 ms."""
    return SENDS_AND_PAUSES + CYCLE_PAUSES + CYCLE_WAIT * max(0, CYCLES - datagrams)


def lans(lan_count: int, boxes_per_lan: int) -> dict:
    return {
        "lans": [{"name": f"lan{n}", "subnet": f"198.18.{1 + n}.0/24"} for n in range(lan_count)],
        "pc": {"interfaces": [{"lan": f"lan{n}", "addresses": [f"198.18.{1 + n}.1/24"]} for n in range(lan_count)]},
        "devices": [{"name": f"box{n}-{b}", "interfaces": [{"lan": f"lan{n}", "addresses": [f"198.18.{1 + n}.{100 + b}/24"]}],
                     "simulator": {"name": f"BOX-{n}-{b}"}}
                    for n in range(lan_count) for b in range(boxes_per_lan)],
    }


def cli_binary(build: str) -> str:
    return os.environ.get("LUMISCAN_CLI") or str(REPO / build / "bin" / "lumiscan-cli")


def launcher_binary(build: str) -> str | None:
    launcher = REPO / build / "bin" / "lumiscan-spawn-bench"
    return str(launcher) if os.access(launcher, os.X_OK) else None


def timed_discover(lab: Lab, cli: str, launcher: str | None) -> tuple[float, str]:
    """Wall time and output of one whole "lumiscan-cli discover --json".
    Timed inside the PC's namespace by lumiscan-spawn-bench when it is
    built, so that entering the namespace does not count."""
    if launcher is None:
        start = time.perf_counter()
        done = lab.run("pc", [cli, "discover", "--json"], timeout=60)
        if done.returncode != 0:
            raise SystemExit(f"discover failed: {done.stderr}")
        return time.perf_counter() - start, done.stdout
    with tempfile.NamedTemporaryFile(prefix="lumiscan-discover-", suffix=".json") as output:
        done = lab.run("pc", [launcher, "--stdout", output.name, "1", cli, "discover", "--json"], timeout=60)
        if done.returncode != 0:
            raise SystemExit(f"discover failed: {done.stderr}")
        return int(done.stdout.split()[0]) / 1e6, pathlib.Path(output.name).read_text(encoding="utf-8")


def discover_runs(lab: Lab, cli: str, launcher: str | None, runs: int, config: dict) -> tuple[float, int, int]:
    """Median wall time, boxes found, and the most discovery replies one
    LAN's boxes sent in a run (what one entry reads)."""
    boxes = [d["name"] for d in config["devices"]]
    walls, busiest = [], 0
    for _ in range(runs):
        for box in boxes:
            lab.clear_log(box)
        wall, stdout = timed_discover(lab, cli, launcher)
        walls.append(wall)
        per_lan: dict[str, int] = {}
        for box in boxes:
            lan = box.split("-")[0]
            per_lan[lan] = per_lan.get(lan, 0) + sum(1 for e in lab.device_log(box) if e.get("event") == "reply")
        busiest = max(busiest, max(per_lan.values(), default=0))
    return statistics.median(walls), len(json.loads(stdout)), busiest


def one_lan_times(cli: str, launcher: str | None, runs: int) -> list[tuple[int, float, int, int]]:
    rows = []
    for boxes in (1, 8, 32):
        config = lans(1, boxes)
        with Lab(config) as lab:
            wall, found, replies = discover_runs(lab, cli, launcher, runs, config)
        rows.append((boxes, wall, found, replies))
    return rows


def interface_times(cli: str, launcher: str | None, runs: int, boxes_per_lan: int) -> list[tuple[int, float, int, int]]:
    rows = []
    for lan_count in (1, 2, 4, 8):
        config = lans(lan_count, boxes_per_lan)
        with Lab(config) as lab:
            wall, found, replies = discover_runs(lab, cli, launcher, runs, config)
        rows.append((lan_count, wall, found, replies))
    return rows


# A client that sends the login query the CLI would send and times each
# reply; it runs inside the PC's namespace.
ROUND_TRIP_CLIENT = r"""
import json, os, select, socket, struct, sys, time
pc, box_id, count = sys.argv[1], bytes.fromhex(sys.argv[2]), int(sys.argv[3])
client = os.urandom(6) + bytes(4)
payload = b"admin\x55\xaa"
request = bytes([3]) + client + box_id + bytes([4, 0, 0]) + struct.pack("<I", len(payload)) + payload
group = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
group.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
group.setsockopt(socket.IPPROTO_IP, 49, 0)  # IP_MULTICAST_ALL off
group.bind(("224.0.0.1", 13579))
group.setsockopt(socket.IPPROTO_IP, socket.IP_ADD_MEMBERSHIP, socket.inet_aton("224.0.0.1") + socket.inet_aton(pc))
send = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
send.setsockopt(socket.IPPROTO_IP, socket.IP_MULTICAST_LOOP, 0)
send.setsockopt(socket.IPPROTO_IP, socket.IP_MULTICAST_IF, socket.inet_aton(pc))
samples = []
for _ in range(count):
    start = time.perf_counter()
    send.sendto(request, ("224.0.0.1", 13579))
    while True:
        ready, _, _ = select.select([group], [], [], 1.0)
        if not ready:
            break
        data = group.recv(4096)
        if data[0] == 4 and data[1:7] == client[:6]:
            samples.append(time.perf_counter() - start)
            break
    time.sleep(0.002)
print(json.dumps(samples))
"""


def transaction_times(cli: str, runs: int) -> dict:
    box = {"name": "BOX", "identity": BOX_IDENTITY, "address": BOX_IP, "admin-password": "s3cret"}
    config = {
        "lans": [{"name": "lan1", "subnet": "198.18.1.0/24"}],
        "pc": {"interfaces": [{"lan": "lan1", "addresses": [PC + "/24"]}]},
        "devices": [{"name": "box", "interfaces": [{"lan": "lan1", "addresses": [BOX_IP + "/24"]}],
                     "simulator": box}],
    }
    with Lab(config) as lab:
        login_gaps = []
        for _ in range(runs):
            lab.clear_log("box")
            # The default login is refused, the (wrong) password from stdin is
            # tried next: the gap between the two is one login transaction.
            lab.run("pc", [cli, "set-dhcp", BOX_IP], input_text="wrong\n", timeout=60)
            logins = [r["time"] for r in lab.requests("box", kind="login")]
            login_gaps.append(logins[1] - logins[0])
        lab.clear_log("box")
        lab.run("pc", [cli, "status", BOX_IP], timeout=60)
        queries = [r["time"] for r in lab.requests("box") if r["kind"] != "discovery"]
        spacing = statistics.mean(b - a for a, b in zip(queries, queries[1:]))
        box_id = bytes.fromhex(BOX_IDENTITY.replace(":", "")) + bytes(int(p) for p in BOX_IP.split("."))
        done = lab.run("pc", [sys.executable, "-c", ROUND_TRIP_CLIENT, PC, box_id.hex(), "200"], timeout=60)
        round_trips = json.loads(done.stdout)
    return {"login": statistics.median(login_gaps), "round_trip": statistics.median(round_trips),
            "round_trips": len(round_trips), "status_spacing": spacing}


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build", help="build folder with bin/lumiscan-cli (default build)")
    parser.add_argument("--runs", type=int, default=5, help="runs per figure (default 5)")
    parser.add_argument("--part", choices=("one-lan", "interfaces", "transactions", "all"), default="all",
                        help="which figures to take (default all)")
    parser.add_argument("--boxes-per-lan", type=int, default=2, help="boxes on each LAN of the interfaces part")
    args = parser.parse_args()
    if os.geteuid() != 0:
        print("discovery_bench: the lab LAN needs root for network namespaces; run it with sudo", file=sys.stderr)
        return 2
    cli = cli_binary(args.build)
    launcher = launcher_binary(args.build)
    if launcher is None:
        print("discovery_bench: lumiscan-spawn-bench is not built; timing from outside the namespace",
              file=sys.stderr)
    os.environ.setdefault("LUMISCAN_DEVICE", str(REPO / args.build / "bin" / "lumiscan-device"))

    if args.part in ("one-lan", "all"):
        print(f"discovery on one LAN, one interface entry; median of {args.runs} runs of lumiscan-cli discover")
        print(f"{'boxes':>5} {'found':>5} {'replies':>7} {'wall s':>7} {'floor s':>8} {'ratio':>6} "
              f"{'/ 0.72 s':>9} {'/ 1.04 s':>9}")
        for boxes, wall, found, replies in one_lan_times(cli, launcher, args.runs):
            floor = entry_floor(replies)
            print(f"{boxes:>5} {found:>5} {replies:>7} {wall:>7.3f} {floor:>8.3f} {wall / floor:>6.3f} "
                  f"{wall / entry_floor(CYCLES):>9.2f} {wall / entry_floor(0):>9.2f}")
        print()

    if args.part in ("interfaces", "all"):
        print(f"discovery on several LANs, one local address and {args.boxes_per_lan} boxes on each; "
              f"median of {args.runs} runs")
        print(f"{'LANs':>4} {'found':>5} {'wall s':>7} {'one entry floor s':>18} {'ratio':>6}")
        for lan_count, wall, found, replies in interface_times(cli, launcher, args.runs, args.boxes_per_lan):
            floor = entry_floor(replies)
            print(f"{lan_count:>4} {found:>5} {wall:>7.3f} {floor:>18.3f} {wall / floor:>6.3f}")
        print()

    if args.part in ("transactions", "all"):
        figures = transaction_times(cli, args.runs)
        login = figures["login"] * 1000
        round_trip = figures["round_trip"] * 1000
        print(f"one login query (median of {args.runs}):          {login:8.3f} ms")
        print(f"bare UDP round trip (median of {figures['round_trips']}):       {round_trip:8.3f} ms")
        print(f"ratio:                                    {login / round_trip:8.1f}")
        print(f"status query spacing (11 pre-send cycles): {figures['status_spacing'] * 1000:8.1f} ms")
    return 0


if __name__ == "__main__":
    sys.exit(main())
