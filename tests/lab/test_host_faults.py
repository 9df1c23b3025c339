# SPDX-License-Identifier: MIT
"""Faults of the PC rather than of the boxes: no usable interface, an
interface that goes down or loses its address while lumiscan-cli waits,
the protocol's port held by another program, no $HOME, and a drive store
that is not a store. Each must end in the exit code and message that tell
the user what happened, within the waits the command allows.

Nine addresses on one interface (only eight used) are covered by
test_discovery."""

from __future__ import annotations

import dataclasses
import json
import os
import pathlib
import subprocess
import sys
import threading
import time
import unittest

import hostile_support as hostile
import lab_test_support as support
from lab_test_support import PC_LAN1, Lab, box_entry, two_lans_config

NAS_IP = "198.18.1.20"
CALM_IP = "198.18.2.20"
NEW_IP = "198.18.1.30"
STATIC = ["set-static", NAS_IP, "--ip", NEW_IP, "--netmask", "255.255.255.0", "--gateway", PC_LAN1]
PORT_IN_USE = "port 13579 is in use by another program; close it and try again"

TWO_LANS = two_lans_config([box_entry("nas", "lan1", NAS_IP, {"name": "NAS"}),
                            box_entry("calm", "lan2", CALM_IP, {"name": "CALM"})])
# The first LAN alone: the PC's first interface and the nas.
FIRST_LAN = {**TWO_LANS, "devices": TWO_LANS["devices"][:1], "pc": {"interfaces": TWO_LANS["pc"]["interfaces"][:1]}}


class NoUsableInterfaceTest(unittest.TestCase):
    """Every command that talks to boxes says there is no interface, and
    sends nothing (discover and status are in test_discovery)."""

    COMMANDS = [["shares", NAS_IP], ["codepage", NAS_IP, "950"], ["set-dhcp", NAS_IP], STATIC,
                ["install-language", NAS_IP, "866", "--no-wait"]]

    def test_every_device_command(self):
        with Lab({"lans": [], "pc": {"interfaces": []}, "devices": []}) as lab:
            for args in self.COMMANDS:
                with self.subTest(args[0]):
                    run = hostile.run_timed(lab, *args)
                    hostile.assert_survived(self, f"host: no usable interface: {args[0]}", run, hostile.SLACK)
                    self.assertEqual(run.code, 1, run.done.stderr)
                    self.assertIn("no network interface with an IPv4 address is up", run.done.stderr)
                    self.assertEqual(run.done.stdout, "")


@dataclasses.dataclass
class Outage:
    why: str
    args: list[str]
    nas: list[str]
    after: float             # seconds into the run, or after the box read a request of kind `on`
    action: list[list[str]]  # "ip" commands run in the PC's namespace then
    code: int
    message: str | None
    limit: float
    listed: list[str] = dataclasses.field(default_factory=list)  # for discover --json
    on: str | None = None    # a request kind the box logs; the strike follows it


OUTAGES = [
    # A second into the wait that follows the set-DHCP-client request, however
    # long a loaded machine took to get there.
    Outage("the PC's link goes down during a 101-cycle wait", ["set-dhcp", NAS_IP], ["--silent-for", "set-dhcp"], 1.0,
           [["link", "set", "eth0", "down"]], 3, "gave no answer to the DHCP setting",
           hostile.bound(2, ["login", "set-dhcp"]),
           on="set-dhcp"),
    Outage("the PC's address is removed during a 101-cycle wait", ["set-dhcp", NAS_IP], ["--silent-for", "set-dhcp"],
           1.0, [["addr", "flush", "dev", "eth0"]], 3, "gave no answer to the DHCP setting",
           hostile.bound(2, ["login", "set-dhcp"]), on="set-dhcp"),
    Outage("one of two links goes down during discovery", ["discover", "--json"], [], 0.5,
           [["link", "set", "eth0", "down"]], 0, None, hostile.bound(2), [CALM_IP]),
]


class InterfaceOutageTest(support.LabTestCase):
    LAB_CONFIG = TWO_LANS

    def restore(self) -> None:
        pc = self.lab.namespace("pc")
        for name in self.lab.interfaces["pc"]:
            pc.ip("link", "set", name, "up")
        self.lab.reset_addresses("pc")

    def test_outages(self):
        for outage in OUTAGES:
            with self.subTest(outage.why):
                self.restore()
                self.lab.start_device("nas", ["--name", "NAS", *outage.nas])
                pc = self.lab.namespace("pc")

                self.lab.clear_log("nas")

                def strike(outage=outage):
                    if outage.on:
                        # Bounded: a run that never gets there fails on
                        # its message, not by hanging here.
                        deadline = time.monotonic() + support.CLI_TIMEOUT
                        while not self.lab.requests("nas", outage.on) and time.monotonic() < deadline:
                            time.sleep(0.05)
                    time.sleep(outage.after)
                    for command in outage.action:
                        pc.ip(*command)

                striker = threading.Thread(target=strike)
                striker.start()
                run = hostile.run_timed(self.lab, *outage.args)
                striker.join()
                self.restore()
                hostile.assert_survived(self, f"host: {outage.why}", run, outage.limit)
                self.assertEqual(run.code, outage.code, run.done.stderr)
                if outage.message:
                    self.assertIn(outage.message, run.output)
                if outage.listed:
                    ips = [r["ip"] for r in json.loads(run.done.stdout)]
                    for ip in outage.listed:
                        self.assertIn(ip, ips)


# A program that holds UDP port 13579 on one address, with or without
# SO_REUSEADDR, until it is stopped. It says "bound" once it holds it.
HOLDER = """
import socket, sys, time
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
if sys.argv[2] == "shared":
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind((sys.argv[1], 13579))
print("bound", flush=True)
time.sleep(120)
"""


@dataclasses.dataclass
class Holder:
    why: str
    address: str
    sharing: str
    nas: list[str]
    args: list[str]
    code: int
    messages: list[str]
    nas_listed: bool | None = None


HOLDERS = [
    Holder("another program holds the port on every address", "0.0.0.0", "exclusive", [], ["discover"], 1,
           [PORT_IN_USE]),
    Holder("the same, for a command on one box", "0.0.0.0", "exclusive", [], ["status", NAS_IP], 1, [PORT_IN_USE]),
    Holder("the same, for a login", "0.0.0.0", "exclusive", [], ["set-dhcp", NAS_IP], 1, [PORT_IN_USE]),
    Holder("a program that shares the port (SO_REUSEADDR) is no obstacle", "0.0.0.0", "shared", [],
           ["discover", "--json"], 0, [], True),
    Holder("another program holds the group's port", "224.0.0.1", "exclusive", [], ["discover", "--json"], 0,
           ["replies sent to the group 224.0.0.1 cannot be heard"], False),
    Holder("another program holds the port on the PC's address", PC_LAN1, "exclusive", ["--reply-to", "sender"],
           ["discover", "--json"], 0, [f"replies sent straight to {PC_LAN1} cannot be heard"], False),
]


class PortInUseTest(support.LabTestCase):
    LAB_CONFIG = FIRST_LAN

    def hold(self, address: str, sharing: str):
        holder = self.lab.start("pc", [sys.executable, "-c", HOLDER, address, sharing], label="port-holder")
        self.assertTrue(support.wait_until(lambda: "bound" in holder.stderr(), timeout=10), holder.stderr())
        return holder

    def test_holders(self):
        for case in HOLDERS:
            with self.subTest(case.why):
                self.lab.start_device("nas", ["--name", "NAS", *case.nas])
                holder = self.hold(case.address, case.sharing)
                try:
                    run = hostile.run_timed(self.lab, *case.args)
                finally:
                    self.lab.stop(holder)
                limit = hostile.bound(1, ["login", "login"])
                hostile.assert_survived(self, f"host: {case.why}", run, limit)
                self.assertEqual(run.code, case.code, run.done.stderr)
                for message in case.messages:
                    self.assertIn(message, run.done.stderr)
                if case.code == 1:
                    self.assertEqual(self.lab.requests("nas"), [], "nothing is sent when nothing can be heard")
                if case.nas_listed is not None:
                    ips = [r["ip"] for r in json.loads(run.done.stdout)]
                    self.assertEqual(NAS_IP in ips, case.nas_listed, ips)


class HomeAndDriveStoreTest(support.LabTestCase):
    """No $HOME, odd $HOME and $XDG_CONFIG_HOME, and drive stores that are
    not stores: the commands work as with nothing configured."""

    LAB_CONFIG = FIRST_LAN

    def test_without_home(self):
        rows = [
            ("HOME unset", {}, ("HOME", "XDG_CONFIG_HOME"), None),
            ("HOME empty", {"HOME": ""}, ("XDG_CONFIG_HOME",), None),
            ("HOME and XDG_CONFIG_HOME relative", {"HOME": "relative", "XDG_CONFIG_HOME": "also/relative"}, (), None),
            ("HOME unset for a user whose home does not exist", {}, ("HOME", "XDG_CONFIG_HOME"), "nobody"),
        ]
        for why, env, unset, user in rows:
            for args, code, message in ((["discover"], 0, "NAS"), (["set-dhcp", NAS_IP], 0, "DHCP client enabled."),
                                        (["drives"], 0, None)):
                with self.subTest(why, command=args[0]):
                    self.lab.start_device("nas", ["--name", "NAS"])
                    run = hostile.run_timed(self.lab, *args, env=env, unset=unset, user=user)
                    limit = hostile.bound(1, ["login", "login", "set-dhcp"])
                    hostile.assert_survived(self, f"host: {why}: {args[0]}", run, limit)
                    self.assertEqual(run.code, code, run.done.stderr)
                    if message:
                        self.assertIn(message, run.output)

    def test_drive_stores_that_are_not_stores(self):
        good = "Z: \\\\NAS\\HDD_1\n"
        rows = [
            ("a folder in its place", lambda p: p.mkdir(), []),
            ("a named pipe nobody writes to", lambda p: os.mkfifo(p), []),
            ("a link to /dev/zero", lambda p: p.symlink_to("/dev/zero"), []),
            ("binary garbage", lambda p: p.write_bytes(bytes(range(256)) * 8), []),
            ("a megabyte of good lines", lambda p: p.write_text(good * (1024 * 1024 // len(good) + 1)), []),
            ("one good line among garbage", lambda p: p.write_bytes(b"\x00\xff\n" + good.encode() + b"\x01\n"), ["Z:"]),
        ]
        for number, (why, make, letters) in enumerate(rows):
            with self.subTest(why):
                config = pathlib.Path(self.lab.workdir) / f"config-{number}"
                (config / "lumiscan").mkdir(parents=True)
                make(config / "lumiscan" / "drives")
                try:
                    run = hostile.run_timed(self.lab, "drives", "--json", env={"XDG_CONFIG_HOME": str(config)},
                                            timeout=20)
                except subprocess.TimeoutExpired:
                    self.fail("reading the drive store does not end")
                hostile.assert_survived(self, f"host: drive store: {why}", run, hostile.SLACK)
                self.assertEqual(run.code, 0, run.done.stderr)
                self.assertEqual([entry["letter"] for entry in json.loads(run.done.stdout)], letters)


if __name__ == "__main__":
    support.main()
