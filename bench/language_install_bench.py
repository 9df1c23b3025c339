#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Benchmark: the whole language install of the largest list (Cyrillic on a
second-generation box, seven files) by lumiscan-cli on the lab LAN, beside
the device transactions inside it and smbclient uploading the same seven
files.

A PC and one box: the box runs lumiscan-device and Debian's smbd with a
guest-writable HDD_1 share (tests/lab/language_lab.py sets both up). All
install figures come from the box's request log, so they leave out process
start, discovery and the pre-checks:

  * install: from command 10 "rw" reaching the box to set-codepage reaching it;
  * transactions: the part of that spent on the device protocol, from
    command 10 to the box's answer to the share-name query (command 10's
    exchange and the 11 pre-send cycles of the share-name query);
  * copies: the rest, from the share-name answer to set-codepage, which is
    the seven connection requests, writes and existence tests over
    libsmbclient, the first connection's login included;
  * smbclient: one process that logs in as guest and puts the seven files
    ("mput"), and the same process logging in and putting nothing, so that
    its own start and login can be told apart from the puts.

Figures and ratios only; nothing is asserted.

    sudo python3 bench/language_install_bench.py [--build build] [--runs 10]
"""

from __future__ import annotations

import argparse
import os
import pathlib
import statistics
import sys
import tempfile
import time

REPO = pathlib.Path(__file__).resolve().parents[1]
sys.path.insert(0, str(REPO / "tests" / "lab"))

import language_lab  # noqa: E402  pylint: disable=wrong-import-position
from lab_test_support import Lab  # noqa: E402  pylint: disable=wrong-import-position
import samba  # noqa: E402  pylint: disable=wrong-import-position

PC, BOX = "198.18.65.1", "198.18.65.20"
CONFIG = {
    "lans": [{"name": "lan1", "subnet": "198.18.65.0/24"}],
    "pc": {"interfaces": [{"lan": "lan1", "addresses": [PC + "/24"]}]},
    "devices": [{"name": "box", "interfaces": [{"lan": "lan1", "addresses": [f"{BOX}/24"]}], "simulator": None}],
}
CYRILLIC_GEN2 = ["codepage.866", "nls_cp866.ko", "nls_koi8-r.ko", "nls_cp866_12.ko", "nls_koi8-r_12.ko",
                 "unicode_map.866", "unicode_map.KOI8-R"]


def ms(seconds: float) -> str:
    return f"{seconds * 1000:8.1f} ms"


def install_times(log: list[dict]) -> dict[str, float]:
    """Times from one install's box log: command 10, the share-name query
    and its answer, set-codepage."""
    marks: dict[str, float] = {}
    waiting_for_answer = False
    for entry in log:
        event, kind = entry.get("event"), entry.get("kind")
        if event == "request" and kind in ("command10", "share-name", "set-codepage") and kind not in marks:
            marks[kind] = entry["time"]
            waiting_for_answer = kind == "share-name"
        elif event == "reply" and waiting_for_answer:
            marks["share-name answer"] = entry["time"]
            waiting_for_answer = False
    missing = {"command10", "share-name", "share-name answer", "set-codepage"} - marks.keys()
    if missing:
        raise RuntimeError(f"the box's log lacks {', '.join(sorted(missing))}: the install did not run through")
    return {
        "install": marks["set-codepage"] - marks["command10"],
        "transactions": marks["share-name answer"] - marks["command10"],
        "copies": marks["set-codepage"] - marks["share-name answer"],
    }


def summary(values: list[float]) -> str:
    return f"median {ms(statistics.median(values))}  (min {ms(min(values))}, max {ms(max(values))})"


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=str(REPO / "build"), help="build folder with bin/ (default: build)")
    parser.add_argument("--runs", type=int, default=10, help="runs of each (default 10, at most 100)")
    args = parser.parse_args()
    runs = max(1, min(args.runs, 100))
    if os.geteuid() != 0:
        print("skipped: needs root for network namespaces")
        return 77
    os.environ.setdefault("LUMISCAN_CLI", os.path.join(args.build, "bin", "lumiscan-cli"))
    os.environ.setdefault("LUMISCAN_DEVICE", os.path.join(args.build, "bin", "lumiscan-device"))
    for program in (os.environ["LUMISCAN_CLI"], os.environ["LUMISCAN_DEVICE"]):
        if not os.access(program, os.X_OK):
            print(f"cannot run {program}: build the project first (cmake --build {args.build})")
            return 1
    if reason := samba.smbd_missing():
        print(reason)
        return 1

    with tempfile.TemporaryDirectory(prefix="lumiscan-language-bench-") as scratch, Lab(CONFIG) as lab:
        os.chmod(scratch, 0o755)
        payload = language_lab.Payload(os.environ["LUMISCAN_CLI"], scratch)
        upload = os.path.join(scratch, "upload")
        os.makedirs(upload)
        for name in CYRILLIC_GEN2:
            os.link(payload.path(name, 2), os.path.join(upload, name))
        total_bytes = sum(os.path.getsize(os.path.join(upload, name)) for name in CYRILLIC_GEN2)

        box = language_lab.LanguageBox(lab, "box", BOX, scratch)
        box.serve(share="HDD_1", codepage="850", kind=samba.SMB1)

        def install() -> tuple[dict[str, float], float]:
            lab.clear_log("box")
            started = time.monotonic()
            done = box.install("Cyrillic", interface=PC)
            wall = time.monotonic() - started
            if done.returncode != 0:
                raise RuntimeError(f"the install failed ({done.returncode}): {done.stderr}")
            return install_times(box.log()), wall

        def smbclient(commands: str) -> float:
            argv = ["smbclient", f"//{BOX}/HDD_1", "-U", "guest%", "--option=client min protocol=NT1", "-c", commands]
            started = time.monotonic()
            done = lab.run("pc", argv, timeout=60)
            took = time.monotonic() - started
            if done.returncode != 0 or "NT_STATUS" in done.stdout + done.stderr:
                raise RuntimeError(f"smbclient failed ({done.returncode}): {done.stdout}{done.stderr}")
            return took

        mput = f"cd .systemfile/.codepages; prompt off; lcd {upload}; mput {' '.join(CYRILLIC_GEN2)}"
        login_only = "cd .systemfile/.codepages"

        install()  # warm-up: page cache, smbd's first fork
        smbclient(mput)
        installs = [install() for _ in range(runs)]
        uploads = [smbclient(mput) for _ in range(runs)]
        logins = [smbclient(login_only) for _ in range(runs)]

    whole = [times["install"] for times, _ in installs]
    transactions = [times["transactions"] for times, _ in installs]
    copies = [times["copies"] for times, _ in installs]
    walls = [wall for _, wall in installs]
    m = statistics.median
    # Two noisy process runs apart: only their medians are worth subtracting.
    puts = m(uploads) - m(logins)

    print(f"language install: Cyrillic on generation 2, {len(CYRILLIC_GEN2)} files, {total_bytes} bytes, "
          f"{runs} runs each")
    print(f"  box: {samba.KIND_TEXT[samba.SMB1]}")
    print(f"  install, command 10 to set-codepage: {summary(whole)}")
    print(f"    device transactions in it:         {summary(transactions)}")
    print(f"    copies (WritePayloadFile x 7):     {summary(copies)}")
    print(f"  whole CLI run (discovery, pre-checks with their two 1 s pauses, install): {summary(walls)}")
    print(f"  smbclient mput of the same files:    {summary(uploads)}")
    print(f"    smbclient logging in, no puts:     {summary(logins)}")
    print(f"    so the seven puts alone:           {ms(puts)}  (difference of the medians)")
    print(f"  ratio install / smbclient mput:      {m(whole) / m(uploads):.2f}")
    print(f"  ratio copies / smbclient mput:       {m(copies) / m(uploads):.2f}")
    if puts > 0:
        print(f"  ratio copies / smbclient puts alone: {m(copies) / puts:.2f}")
    print(f"  share of the install spent on device transactions: {m(transactions) / m(whole):.0%}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
