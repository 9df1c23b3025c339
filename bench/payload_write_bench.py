# SPDX-License-Identifier: MIT
"""Benchmark: the seven Cyrillic generation-2 payload files written to a lab
share with WritePayloadFile (lumiscan-payload-writer, real libsmbclient),
beside smbclient putting the same files in one session ("mput"), as a ratio.

A lab LAN of two namespaces (PC and one box running Debian's smbd with a
guest-writable HDD_1 share), built with the lab tool and torn down at the
end. Each run is one process that connects, writes the seven files and
ends, for both tools; the script also reports the writer with its
connection kept across runs (--repeat), which is what one install costs
once the share is connected. Figures only; nothing is asserted.

    sudo python3 bench/payload_write_bench.py [--build build] [--runs 20]
"""

from __future__ import annotations

import argparse
import json
import os
import pathlib
import statistics
import subprocess
import sys
import tempfile
import time

REPO = pathlib.Path(__file__).resolve().parents[1]
sys.path.insert(0, str(REPO / "tools" / "lab"))

import samba  # noqa: E402  pylint: disable=wrong-import-position
from lumiscan_lab import Lab  # noqa: E402  pylint: disable=wrong-import-position

BOX = "198.18.62.20"
CONFIG = {
    "lans": [{"name": "lan1", "subnet": "198.18.62.0/24"}],
    "pc": {"interfaces": [{"lan": "lan1", "addresses": ["198.18.62.1/24"]}]},
    "devices": [{"name": "box", "interfaces": [{"lan": "lan1", "addresses": [f"{BOX}/24"]}], "simulator": None}],
}
CYRILLIC = 5
FOLDER = rf"\\{BOX}\HDD_1\.systemfile\.codepages"


def milliseconds(seconds: float) -> str:
    return f"{seconds * 1000:.1f} ms"


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=str(REPO / "build"), help="build folder with bin/ (default: build)")
    parser.add_argument("--runs", type=int, default=20, help="runs of each tool (default 20, at most 200)")
    args = parser.parse_args()
    runs = max(1, min(args.runs, 200))
    writer = os.path.join(args.build, "bin", "lumiscan-payload-writer")
    cli = os.path.join(args.build, "bin", "lumiscan-cli")
    if os.geteuid() != 0:
        print("skipped: needs root for network namespaces")
        return 77
    for program in (writer, cli):
        if not os.access(program, os.X_OK):
            print(f"cannot run {program}: build the project first (cmake --build {args.build})")
            return 1

    listing = json.loads(subprocess.run([cli, "payload", "list", "--json"], capture_output=True, text=True,
                                        check=True, timeout=60).stdout)
    files = [e for e in listing if e["language"] == CYRILLIC and e["generation"] in (2, "both")]
    total_bytes = sum(e["bytes"] for e in files)

    with tempfile.TemporaryDirectory(prefix="lumiscan-payload-bench-") as scratch, Lab(CONFIG) as lab:
        os.chmod(scratch, 0o755)
        extracted = os.path.join(scratch, "extracted")
        subprocess.run([cli, "payload", "extract", extracted], capture_output=True, check=True, timeout=60)
        upload = os.path.join(scratch, "upload")
        os.makedirs(upload)
        for e in files:
            os.link(os.path.join(extracted, str(e["id"]), e["target"]), os.path.join(upload, e["target"]))
        disk = os.path.join(scratch, "disk")
        samba.disk_share_folder(disk, "HDD_1")
        workdir = os.path.join(scratch, "smbd")
        os.makedirs(workdir)
        config = samba.write_config(workdir, [{"name": "HDD_1", "path": disk}], samba.SMB1)
        process = lab.start("box", samba.smbd_argv(config), label="box-smbd")
        samba.wait_for_smbd(lab.namespace("box").name, process.popen)

        pairs = [f"{e['id']}={FOLDER}\\{e['target']}" for e in files]
        smbclient = ["smbclient", f"//{BOX}/HDD_1", "--user=lumiscan-guest%guest", "--option=client min protocol=NT1", "-c",
                     rf"cd .systemfile\.codepages; prompt off; lcd {upload}; mput *"]

        def timed(argv: list[str]) -> float:
            start = time.monotonic()
            done = lab.run("pc", argv, timeout=60)
            took = time.monotonic() - start
            if done.returncode != 0:
                raise RuntimeError(f"{argv[0]} failed: {done.stderr}")
            return took

        timed([writer, *pairs])  # warm-up: page cache, smbd's first fork
        timed(smbclient)
        ours = [timed([writer, *pairs]) for _ in range(runs)]
        theirs = [timed(smbclient) for _ in range(runs)]
        kept = lab.run("pc", [writer, "--repeat", str(runs), *pairs], timeout=120)
        summary = json.loads(kept.stdout.splitlines()[-1])

    ours_median, theirs_median = statistics.median(ours), statistics.median(theirs)
    print(f"payload write: the {len(files)} Cyrillic generation-2 files, {total_bytes} bytes, {runs} runs each")
    print(f"  box: {samba.KIND_TEXT[samba.SMB1]}")
    print(f"  WritePayloadFile, one process a run: median {milliseconds(ours_median)}"
          f" (min {milliseconds(min(ours))}, max {milliseconds(max(ours))})")
    print(f"  smbclient mput, one session a run:   median {milliseconds(theirs_median)}"
          f" (min {milliseconds(min(theirs))}, max {milliseconds(max(theirs))})")
    print(f"  ratio WritePayloadFile / smbclient: {ours_median / theirs_median:.2f}")
    print(f"  WritePayloadFile, connection kept:   {milliseconds(summary['seconds'] / runs)} per install"
          f" ({summary['writes']} writes in {summary['seconds']:.3f} s)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
