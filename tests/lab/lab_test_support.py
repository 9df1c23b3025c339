# SPDX-License-Identifier: MIT
"""Ground shared by the lab tests: the root check, the built programs, the lab
tool, and the request layouts written out from the protocol's byte tables,
so the bytes a box read can be compared with what they must be."""

from __future__ import annotations

import json
import os
import pathlib
import pwd
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest

REPO = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(REPO / "tools" / "lab"))

from lumiscan_lab import Lab  # noqa: E402  pylint: disable=wrong-import-position
import samba  # noqa: E402  pylint: disable=wrong-import-position
from lumiscan_lab.built_program import built_program  # noqa: E402  pylint: disable=wrong-import-position

# ctest counts this exit code as a skipped test (SKIP_RETURN_CODE).
SKIP_EXIT_CODE = 77

# For programs built with the sanitizers (ignored by the others): leaks are
# errors too, LeakSanitizer runs at exit and fails the run. What libsmbclient
# keeps for the whole process is suppressed (see the file); matching it
# needs full stacks, the library has no frame pointers.
os.environ.setdefault("ASAN_OPTIONS", "detect_leaks=1:abort_on_error=0:fast_unwind_on_malloc=0")
# use_tls=0: with libsmbclient opened by dlopen, GCC 12's LeakSanitizer
# reads a bogus dynamic TLS block of glibc 2.36 and its tracer crashes at
# exit ("Tracer caught signal 11"); leaks held only from thread-local
# storage are then not seen, everything else still is.
os.environ.setdefault("LSAN_OPTIONS", f"suppressions={pathlib.Path(__file__).with_name('lsan_libsmbclient.supp')}"
                                      ":print_suppressions=0:use_tls=0")
os.environ.setdefault("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1")

# Longest a single CLI run may take in these tests: a discovery on a few
# addresses, an 11 s address change and a second discovery fit well inside.
CLI_TIMEOUT = 90


class LabTestCase(unittest.TestCase):
    """Tests that share one lab, built from LAB_CONFIG before the class's
    first test and torn down after its last.

    With SCRATCH_PREFIX the class also gets a folder, `scratch`, made before
    the lab and removed after it, for the boxes' disks and servers and the
    files the tests copy. Anything a subclass's setUpClass starts after this
    one goes with addClassCleanup, so it is stopped before the lab goes
    down, also when that set-up fails half-way."""

    LAB_CONFIG: dict
    SCRATCH_PREFIX: str | None = None
    lab: Lab
    scratch: str

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        if cls.SCRATCH_PREFIX:
            cls.scratch = tempfile.mkdtemp(prefix=cls.SCRATCH_PREFIX)
            # The boxes' servers serve it as their guest account.
            os.chmod(cls.scratch, 0o755)
            cls.addClassCleanup(shutil.rmtree, cls.scratch, ignore_errors=True)
        cls.lab = Lab(cls.LAB_CONFIG)
        cls.lab.up()
        cls.addClassCleanup(cls.lab.down)


# The PC's addresses in two_lans_config.
PC_LAN1 = "198.18.1.1"
PC_LAN2 = "198.18.2.1"


def box_entry(name: str, lan: str, address: str, simulator: dict | None = None) -> dict:
    """A box with one interface (`address` of a /24) on `lan`; without
    `simulator` each test starts the box's simulator with its own options."""
    return {"name": name, "interfaces": [{"lan": lan, "addresses": [address + "/24"]}], "simulator": simulator}


def two_lans_config(devices: list[dict]) -> dict:
    """Two LANs, lan1 198.18.1.0/24 and lan2 198.18.2.0/24, the PC on both
    (PC_LAN1 and PC_LAN2), and the boxes `devices` (box_entry, or any
    device of lumiscan_lab/lab_config.py)."""
    return {
        "lans": [{"name": "lan1", "subnet": "198.18.1.0/24"}, {"name": "lan2", "subnet": "198.18.2.0/24"}],
        "pc": {"interfaces": [{"lan": "lan1", "addresses": [PC_LAN1 + "/24"]},
                              {"lan": "lan2", "addresses": [PC_LAN2 + "/24"]}]},
        "devices": devices,
    }


def one_box_config(pc: str, box: str, simulator: dict | None = None, subnet: str = "198.18.1.0/24") -> dict:
    """One LAN with the PC and one box called "nas"; without `simulator`
    each test starts the box's simulator with its own options."""
    return {
        "lans": [{"name": "lan1", "subnet": subnet}],
        "pc": {"interfaces": [{"lan": "lan1", "addresses": [pc + "/24"]}]},
        "devices": [{"name": "nas", "interfaces": [{"lan": "lan1", "addresses": [box + "/24"]}],
                     "simulator": simulator}],
    }


def exit_unless_ready(programs: list[tuple[str, str]], smbd: bool = False) -> None:
    """What a lab test program checks before its first test: root, or it
    counts as skipped; then each of `programs` (a path and what to do when
    it cannot be run) and, with `smbd`, Debian's smbd, or it fails saying
    what to do."""
    if os.geteuid() != 0:
        print("skipped: needs root for network namespaces")
        sys.exit(SKIP_EXIT_CODE)
    for program, remedy in programs:
        if not program or not os.access(program, os.X_OK):
            print(f"cannot run {program!r}: {remedy}")
            sys.exit(1)
    if smbd and (reason := samba.smbd_missing()):
        print(reason)
        sys.exit(1)


def main(smbd: bool = False) -> None:
    """Runs the tests of a lab test program over the CLI (and the simulator
    LUMISCAN_DEVICE names, if any; else the lab finds its own)."""
    remedy = "build the project first (cmake --build build)"
    programs = [(cli_binary(), remedy)]
    if os.environ.get("LUMISCAN_DEVICE"):
        programs.append((os.environ["LUMISCAN_DEVICE"], remedy))
    exit_unless_ready(programs, smbd)
    unittest.main(verbosity=2)


def window_driver_binary() -> str | None:
    """The window driving itself from LUMISCAN_WINDOW_REPORT and _STEPS
    (lumiscan-window-driver, built beside lumiscan and never installed).
    Under ctest, the one of the build being tested or none: a build without
    the window (the sanitizer build) must not test another's."""
    bin_dir = os.environ.get("LUMISCAN_BIN_DIR")
    if bin_dir:
        candidates = [pathlib.Path(bin_dir) / "lumiscan-window-driver"]
    else:
        candidates = [REPO / build / "bin" / "lumiscan-window-driver" for build in ("build", "build-win")]
    for candidate in candidates:
        if candidate.exists():
            return str(candidate)
    return None


def cli_binary() -> str:
    """LUMISCAN_CLI, else the CLI of the usual build folders; the path it
    would have in build/ when there is none, for main()'s message."""
    return built_program("lumiscan-cli", "LUMISCAN_CLI") or str(REPO / "build" / "bin" / "lumiscan-cli")


# The sanitizers' options that name a file the program reads at run time.
_SANITIZER_OPTIONS = ("ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS")


def program_for_user(lab: Lab, program: str, user: str) -> tuple[str, dict[str, str]]:
    """A copy of `program` that `user` can run, and the environment it needs.

    The checkout may be anywhere, root's own home (mode 700) included, where
    another user cannot even reach the build folder. So the program, the
    shared libraries it links that the user cannot read (a build's own
    libraries, found through its run path), and the sanitizers' suppression
    files go into a folder of the user's own in the lab's work folder, which
    the lab removes when it goes down. Returns the copy's path and the
    variables to run it with (the library path, the sanitizer options
    naming the copied files)."""
    entry = pwd.getpwnam(user)
    folder = pathlib.Path(tempfile.mkdtemp(prefix=f"as-{user}-", dir=lab.workdir))
    libraries = folder / "lib"
    libraries.mkdir()
    copy = folder / pathlib.Path(program).name
    shutil.copy2(program, copy)
    env: dict[str, str] = {}

    unreadable = _unreadable_by(user, _linked_libraries(program))
    for library in unreadable:
        shutil.copy2(library, libraries / pathlib.Path(library).name)
    if unreadable:
        env["LD_LIBRARY_PATH"] = str(libraries)

    for name in _SANITIZER_OPTIONS:
        options = os.environ.get(name)
        if not options:
            continue

        def copied(match: re.Match, name: str = name) -> str:
            target = folder / f"{name.lower()}-{pathlib.Path(match.group(2)).name}"
            shutil.copy2(match.group(2), target)
            return f"{match.group(1)}suppressions={target}"

        # "suppressions=FILE" as an option of its own, not "print_suppressions=0".
        rewritten = re.sub(r"(^|:)suppressions=([^:]+)", copied, options)
        if rewritten != options:
            env[name] = rewritten

    for path in [folder, libraries, *folder.rglob("*")]:
        os.chown(path, entry.pw_uid, entry.pw_gid)
    folder.chmod(0o700)
    return str(copy), env


def _linked_libraries(program: str) -> list[str]:
    done = subprocess.run(["ldd", program], capture_output=True, text=True, timeout=30, check=False)
    found = []
    for line in done.stdout.splitlines():
        # "libfoo.so.1 => /path/libfoo.so.1 (0x...)" or "/lib64/ld-linux-x86-64.so.2 (0x...)"
        match = re.search(r"(?:=>\s*)?(/\S+)\s+\(0x", line)
        if match:
            found.append(match.group(1))
    return found


def _unreadable_by(user: str, paths: list[str]) -> list[str]:
    if not paths:
        return []
    entry = pwd.getpwnam(user)
    check = 'for f do [ -r "$f" ] || printf "%s\\n" "$f"; done'
    done = subprocess.run(["setpriv", f"--reuid={entry.pw_uid}", f"--regid={entry.pw_gid}", "--init-groups",
                           "sh", "-c", check, "sh", *paths], capture_output=True, text=True, timeout=30, check=True)
    return done.stdout.splitlines()


def run_cli(lab: Lab, *args: str, input_text: str | None = None, node: str = "pc"
            ) -> subprocess.CompletedProcess:
    # A password prompt must never wait for a terminal: standard input is
    # always a pipe, empty unless the test gives a line.
    return lab.run(node, [cli_binary(), *args], timeout=CLI_TIMEOUT, input_text=input_text or "")


def discover(case: unittest.TestCase, lab: Lab) -> list[dict]:
    done = run_cli(lab, "discover", "--json")
    case.assertEqual(done.returncode, 0, done.stderr)
    return json.loads(done.stdout)


def wait_until(predicate, timeout: float = 5.0, step: float = 0.02) -> bool:
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if predicate():
            return True
        time.sleep(step)
    return predicate()


# -- request layouts -----------------------------------------------------------

def octets(address: str) -> bytes:
    return bytes(int(part) for part in address.split("."))


def device_id(identity: str, address: str) -> bytes:
    return bytes.fromhex(identity.replace(":", "")) + octets(address)


def field16(text: str) -> bytes:
    return text.encode().ljust(16, b"\0")[:16]


def query(client: bytes, device: bytes, sub_code: int, payload: bytes = b"") -> bytes:
    return bytes([3]) + client + device + bytes([sub_code, 0, 0]) + struct.pack("<I", len(payload)) + payload


def command(client: bytes, device: bytes, sub_code: int, netmask: str = "", gateway: str = "",
            payload: bytes = b"") -> bytes:
    return (bytes([5]) + client + device + bytes([sub_code, 0, 0]) + field16(netmask) + field16(gateway)
            + struct.pack("<I", len(payload)) + payload)


def login_payload(user: str, password: str) -> bytes:
    return user.encode() + b"\x55\xaa" + password.encode()


def client_ids(requests: list[dict]) -> list[bytes]:
    """The ClientIds of the requests, in the order first seen."""
    seen: list[bytes] = []
    for request in requests:
        client = request["bytes"][1:11]
        if client not in seen:
            seen.append(client)
    return seen
