# SPDX-License-Identifier: MIT
"""Ground shared by the hostile-device and host-fault lab tests: which CLI
they run, how long each command may take, and what a run must never show.

LUMISCAN_SANITIZED_CLI, when set, names the lumiscan-cli these tests run in
place of LUMISCAN_CLI, so CI can run them against the build made with
-DLUMISCAN_SANITIZE=ON while ctest itself runs from an ordinary build.

The cases of each test file are module-level tables (lab layout, simulator
options, what the utility must do), so test_window_hostile drives the
window against the same misbehaving boxes and expects the same outcomes."""

from __future__ import annotations

import dataclasses
import os
import subprocess
import time
import unittest

import lab_test_support as support
from lab_test_support import Lab
from lumiscan_lab.user_command import user_command

if os.environ.get("LUMISCAN_SANITIZED_CLI"):
    os.environ["LUMISCAN_CLI"] = os.environ["LUMISCAN_SANITIZED_CLI"]

# Nominal longest waits, in seconds, when nothing acceptable arrives: the
# counted cycles of 10 ms with 100 ms pauses between them, plus 10 ms per
# pre-send cycle. The network layer ends every exchange at twice its own.
DISCOVERY_PER_ENTRY = 1.04
EXCHANGE = {
    "login": 1.11,
    "device-detail": 2.32,
    "share-name": 2.32,
    "disk-state": 2.32,
    "codepage": 1.22,
    "set-static": 11.01,
    "set-dhcp": 11.01,
    "set-codepage": 1.11,
    "command10": 1.11,
    "command13": 1.11,
}
# Process start, namespace entry and a loaded CI machine: generous on
# purpose. These bounds are there to catch a hang, not to time anything.
SLACK = 3.0

# What a sanitizer or a crash leaves on standard error.
CRASH_MARKS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "Segmentation fault",
               "terminate called", "Aborted")


def bound(entries: int, exchanges: list[str] = (), discoveries: int = 1, pauses: float = 0.0) -> float:
    """The longest a command may take: its discoveries at their nominal
    time, each exchange at twice its nominal wait, fixed pauses as given."""
    return (discoveries * entries * DISCOVERY_PER_ENTRY + 2 * sum(EXCHANGE[kind] for kind in exchanges)
            + pauses + SLACK)


@dataclasses.dataclass
class Run:
    done: subprocess.CompletedProcess  # stdout and stderr as text, odd bytes kept as surrogates
    raw_stdout: bytes
    raw_stderr: bytes
    seconds: float

    @property
    def code(self) -> int:
        return self.done.returncode

    @property
    def output(self) -> str:
        return self.done.stdout + self.done.stderr


def run_timed(lab: Lab, *args: str, input_text: str = "", env: dict[str, str] | None = None,
              unset: tuple[str, ...] = (), user: str | None = None, node: str = "pc",
              timeout: float = support.CLI_TIMEOUT) -> Run:
    """Runs the CLI to its end and keeps its output as bytes too: a box's
    texts may hold anything, and the test must see exactly what went out.
    `unset` names environment variables the CLI must not see; `user` runs
    it as that user, from a copy that user can reach."""
    program, program_env = support.cli_binary(), {}
    if user is not None:
        program, program_env = support.program_for_user(lab, program, user)
    argv = [program, *args]
    if unset:
        argv = ["env", *[f"--unset={name}" for name in unset], *argv]
    if user is not None:
        # The variables are unset inside, after the user's own are set.
        argv = user_command(argv, user, False, lab.workdir)
    start = time.monotonic()
    done = lab.namespace(node).run(argv, input=input_text.encode(), capture_output=True,
                                   timeout=timeout, env={**os.environ, **program_env, **(env or {})}, check=False)
    seconds = time.monotonic() - start
    text = subprocess.CompletedProcess(done.args, done.returncode,
                                       done.stdout.decode("utf-8", "surrogateescape"),
                                       done.stderr.decode("utf-8", "surrogateescape"))
    return Run(text, done.stdout, done.stderr, seconds)


def assert_clean(case: unittest.TestCase, run: Run) -> None:
    """No crash, no sanitizer report, no signal."""
    case.assertGreaterEqual(run.code, 0, f"ended by signal {-run.code}: {run.done.stderr[-2000:]}")
    for mark in CRASH_MARKS:
        case.assertNotIn(mark, run.done.stderr, run.done.stderr[-4000:])
    case.assertIn(run.code, (0, 1, 2, 3), run.done.stderr[-2000:])


def assert_within(case: unittest.TestCase, run: Run, limit: float) -> None:
    case.assertLessEqual(run.seconds, limit, f"took {run.seconds:.2f} s, bound {limit:.2f} s")


def assert_survived(case: unittest.TestCase, name: str, run: Run, limit: float) -> None:
    """The figure of a run against hostile boxes or a failing host, then the
    two things every such run must show whatever it answered: it ended by
    itself, uncrashed (assert_clean), and within its bound."""
    figure(name, run, limit)
    assert_clean(case, run)
    assert_within(case, run, limit)


def printable(data: bytes) -> bool:
    """True when output holds no control character but line ends, in ASCII
    or as a UTF-8 C1 code: nothing a box sent can move the cursor, clear the
    screen or retitle the user's terminal."""
    if any((b < 0x20 and b != 0x0A) or b == 0x7F for b in data):
        return False
    return not any(data[i] == 0xC2 and 0x80 <= data[i + 1] <= 0x9F for i in range(len(data) - 1))


def figure(name: str, run: Run, limit: float) -> None:
    """One line of the figures the reliability table is made from."""
    print(f"figure: {name}: exit {run.code}, {run.seconds:.2f} s (bound {limit:.2f} s)", flush=True)
