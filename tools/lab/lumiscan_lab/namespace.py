# SPDX-License-Identifier: MIT
"""One network namespace that the lab made, addressed by its exact name."""

from __future__ import annotations

import os
import signal
import subprocess
import time


class LabCommandError(RuntimeError):
    """An "ip" or other set-up command failed; the message shows it and its output."""


def run_checked(argv: list[str], timeout: float = 20) -> str:
    try:
        done = subprocess.run(argv, capture_output=True, text=True, timeout=timeout, check=False)
    except FileNotFoundError as error:
        raise LabCommandError(f"{argv[0]} is not installed; run scripts/install-deps as root") from error
    except subprocess.TimeoutExpired as error:
        raise LabCommandError(f"{' '.join(argv)} did not finish within {timeout} s") from error
    if done.returncode != 0:
        raise LabCommandError(f"{' '.join(argv)} failed ({done.returncode}): {done.stderr.strip()}")
    return done.stdout


class Namespace:
    """Every command goes through "ip -n NAME" or "ip netns exec NAME", so the
    machine's own namespace is never changed."""

    def __init__(self, name: str):
        self.name = name
        self.created = False

    def create(self) -> None:
        run_checked(["ip", "netns", "add", self.name])
        self.created = True
        # Before any interface exists, so each new one inherits these:
        # no IPv6 chatter on the lab LANs, and no reverse-path filter, which
        # would drop replies of a box whose address is outside the PC's subnet.
        self.run_checked(["sysctl", "-q", "-w",
                          "net.ipv6.conf.default.disable_ipv6=1",
                          "net.ipv6.conf.all.disable_ipv6=1",
                          "net.ipv4.conf.default.rp_filter=0",
                          "net.ipv4.conf.all.rp_filter=0"])
        self.ip("link", "set", "lo", "up")

    def pids(self) -> list[int]:
        listed = subprocess.run(["ip", "netns", "pids", self.name], capture_output=True, text=True, timeout=20,
                                check=False)
        return [int(word) for word in listed.stdout.split() if word.isdigit()]

    def end_processes(self, grace: float = 2.0) -> None:
        """Ends whatever still runs inside: helpers that servers start in a
        session of their own (smbd's samba-dcerpcd) outlive the server they
        came from, and a namespace lives on while anything is inside it."""
        for signal_number in (signal.SIGTERM, signal.SIGKILL):
            pids = self.pids()
            if not pids:
                return
            for pid in pids:
                try:
                    os.kill(pid, signal_number)
                except ProcessLookupError:
                    pass
            deadline = time.monotonic() + grace
            while self.pids() and time.monotonic() < deadline:
                time.sleep(0.05)

    def delete(self) -> None:
        if self.created:
            self.end_processes()
            subprocess.run(["ip", "netns", "delete", self.name], capture_output=True, timeout=20, check=False)
            self.created = False

    def ip(self, *args: str) -> str:
        return run_checked(["ip", "-n", self.name, *args])

    def exec_argv(self, argv: list[str]) -> list[str]:
        return ["ip", "netns", "exec", self.name, *argv]

    def run_checked(self, argv: list[str], timeout: float = 20) -> str:
        return run_checked(self.exec_argv(argv), timeout)

    def run(self, argv: list[str], **kwargs) -> subprocess.CompletedProcess:
        return subprocess.run(self.exec_argv(argv), **kwargs)  # pylint: disable=subprocess-run-check

    def popen(self, argv: list[str], **kwargs) -> subprocess.Popen:
        # "ip netns exec" replaces itself with the command, so the pid is the command's.
        return subprocess.Popen(self.exec_argv(argv), **kwargs)  # pylint: disable=consider-using-with
