"""Ground shared by the lab tests: the root check, the built programs, the lab
tool, and the request layouts written out from the protocol's byte tables,
so the bytes a box read can be compared with what they must be."""

from __future__ import annotations

import json
import os
import pathlib
import struct
import subprocess
import sys
import time
import unittest

REPO = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(REPO / "tools" / "lab"))

from lumiscan_lab import Lab  # noqa: E402  pylint: disable=wrong-import-position

# ctest counts this exit code as a skipped test (SKIP_RETURN_CODE).
SKIP_EXIT_CODE = 77

# Longest a single CLI run may take in these tests: a discovery on a few
# addresses, an 11 s address change and a second discovery fit well inside.
CLI_TIMEOUT = 90


def main() -> None:
    if os.geteuid() != 0:
        print("skipped: needs root for network namespaces")
        sys.exit(SKIP_EXIT_CODE)
    for program in (cli_binary(), os.environ.get("LUMISCAN_DEVICE", "")):
        if program and not os.access(program, os.X_OK):
            print(f"cannot run {program}: build the project first (cmake --build build)")
            sys.exit(1)
    unittest.main(verbosity=2)


def cli_binary() -> str:
    explicit = os.environ.get("LUMISCAN_CLI")
    if explicit:
        return explicit
    for build in ("build", "build-lab"):
        candidate = REPO / build / "bin" / "lumiscan-cli"
        if candidate.exists():
            return str(candidate)
    return str(REPO / "build" / "bin" / "lumiscan-cli")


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
