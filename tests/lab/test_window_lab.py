# SPDX-License-Identifier: MIT
"""The window (lumiscan) on a lab LAN: the real window, offscreen in the
PC's namespace, run by its driver lumiscan-window-driver (LUMISCAN_WINDOW_REPORT,
see ui/driver/driven_main_dialog.h): the rows of its first discovery over real
multicast, what a click on a row shows, that the window still opens on
a PC without a network or with the protocol's port taken, and that it names
a firewall rule that drops the replies.

Run by ctest (label lab); needs root. Skipped when the window is not built.
"""

from __future__ import annotations

import json
import os
import shutil
import sys
import tempfile
import time
import unittest

import lab_test_support as support
from lab_test_support import Lab
from test_firewall_hint import DROP_RULE, firewall_of_this_machine

PC1, PC2 = "198.18.81.1", "198.18.82.1"
LAN_CONFIG = {
    "lans": [{"name": "lan1", "subnet": "198.18.81.0/24"}, {"name": "lan2", "subnet": "198.18.82.0/24"}],
    "pc": {"interfaces": [{"lan": "lan1", "addresses": [f"{PC1}/24"]},
                          {"lan": "lan2", "addresses": [f"{PC2}/24"]}]},
    "devices": [
        {"name": "office", "interfaces": [{"lan": "lan1", "addresses": ["198.18.81.20/24"]}],
         "simulator": {"name": "OFFICE-NAS", "gateway": "198.18.81.254", "shares": "HDD_1:PUBLIC"}},
        {"name": "backup", "interfaces": [{"lan": "lan1", "addresses": ["198.18.81.57/24"]}],
         "simulator": {"name": "BACKUP-BOX", "dhcp": True, "gateway": "198.18.81.254"}},
        {"name": "far", "interfaces": [{"lan": "lan2", "addresses": ["198.18.83.40/24"]}],
         "simulator": {"name": "FAR-STORE", "gateway": "198.18.83.254"}},
    ],
}
# A window that never gets to its report is a failure, not a hang.
WINDOW_TIMEOUT = 60


window_binary = support.window_driver_binary


class WindowRun:
    """One run of the window with a report file in a scratch folder that
    also serves as its home (drive letters, settings)."""

    def __init__(self, lab: Lab, steps: list[str], step_ms: int = 300, timeout: float = WINDOW_TIMEOUT):
        self.scratch = tempfile.mkdtemp(prefix="lumiscan-window-lab-")
        self.report = os.path.join(self.scratch, "report.jsonl")
        self.env = {"QT_QPA_PLATFORM": "offscreen", "HOME": self.scratch,
                    "XDG_CONFIG_HOME": os.path.join(self.scratch, "config"),
                    "DBUS_SESSION_BUS_ADDRESS": "",
                    "LUMISCAN_WINDOW_REPORT": self.report,
                    "LUMISCAN_WINDOW_STEPS": " ".join(steps),
                    "LUMISCAN_WINDOW_STEP_MS": str(step_ms)}
        self.lab = lab
        self.timeout = timeout

    def run(self) -> tuple[int, list[dict], str]:
        done = self.lab.run("pc", [window_binary()], timeout=self.timeout, env=self.env)
        events = []
        if os.path.exists(self.report):
            with open(self.report, encoding="utf-8") as handle:
                events = [json.loads(line) for line in handle if line.strip()]
        shutil.rmtree(self.scratch, ignore_errors=True)
        return done.returncode, events, done.stderr


def by_event(events: list[dict], name: str) -> list[dict]:
    return [event for event in events if event["event"] == name]


class WindowOnTheLabLan(support.LabTestCase):
    LAB_CONFIG = LAN_CONFIG

    def test_first_discovery_rows_and_what_a_click_shows(self):
        for box in ("office", "backup", "far"):
            self.lab.clear_log(box)
        code, events, stderr = WindowRun(self.lab, ["198.18.81.20", "198.18.81.57", "198.18.83.40"]).run()
        self.assertEqual(code, 0, stderr)
        self.assertEqual([e["event"] for e in events], ["discovered", "shown", "clicked", "clicked", "clicked", "done"])

        rows = events[0]["rows"]
        self.assertEqual(sorted(rows), sorted([
            ["OFFICE-NAS", "198.18.81.20", "255.255.255.0", "198.18.81.254"],
            ["BACKUP-BOX", "198.18.81.57", "255.255.255.0", "198.18.81.254"],
            ["FAR-STORE", "198.18.83.40", "255.255.255.0", "198.18.83.254"]]))
        self.assertEqual(rows[-1][0], "FAR-STORE", "the second interface's boxes come after the first's")

        office, backup, far = (event["panel"] for event in by_event(events, "clicked"))
        self.assertEqual((office["ip"], office["netmask"], office["gateway"], office["dhcp"]),
                         ("198.18.81.20", "255.255.255.0", "198.18.81.254", "Disable"))
        self.assertTrue(office["addressControlsEnabled"])
        self.assertEqual(office["shares"], [["HDD_1", ""], ["PUBLIC", ""]])
        self.assertEqual(set(office["buttons"].values()), {True})
        self.assertTrue(office["deviceSelected"])
        self.assertEqual(office["driveLetter"], "D:")

        self.assertEqual(backup["dhcp"], "Enable")
        self.assertFalse(backup["addressControlsEnabled"])
        self.assertEqual(backup["shares"], [["HDD_1", ""]], "the simulator's default share")

        self.assertEqual(far["buttons"], {"Connect": False, "Disconnect": False, "Configuration": False,
                                          "Language": False}, "outside the PC's subnet on its LAN")

        # One detail query per click, each for its own box (a box reads the
        # group's requests for its neighbours too).
        for box, address in (("office", "198.18.81.20"), ("backup", "198.18.81.57"), ("far", "198.18.83.40")):
            mine = [r for r in self.lab.requests(box, kind="device-detail") if r["bytes"][17:21] == support.octets(address)]
            self.assertEqual(len(mine), 1, box)
            self.assertGreaterEqual(len(self.lab.requests(box, kind="discovery")), 2, box)

    def test_the_language_button_opens_the_language_flow_over_the_window(self):
        self.lab.clear_log("office")
        code, events, stderr = WindowRun(self.lab, ["198.18.81.20", "language", "look", "cancel"],
                                         step_ms=2500).run()
        self.assertEqual(code, 0, stderr)
        self.assertEqual([e["event"] for e in events],
                         ["discovered", "shown", "clicked", "pressed", "opened", "top", "released", "done"])
        self.assertEqual(events[4]["template"], 139, "the LanguageDialog runs over the window")
        self.assertEqual(events[5]["template"], 139)
        mine = support.octets("198.18.81.20")
        for kind in ("disk-state", "codepage"):
            self.assertTrue([r for r in self.lab.requests("office", kind=kind) if r["bytes"][17:21] == mine], kind)
        # Cancelled: no rediscovery after the flow, only the first one.
        self.assertEqual(len(self.lab.requests("office", kind="discovery")), 2)

    def test_the_window_opens_with_the_protocols_port_taken(self):
        # Another program holds the port on every address, without sharing it.
        holder = self.lab.start("pc", [sys.executable, "-c",
                                       "import socket, time\n"
                                       "s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)\n"
                                       "s.bind(('0.0.0.0', 13579))\n"
                                       "time.sleep(120)\n"], label="port-holder")
        try:
            time.sleep(0.3)
            self.assertIsNone(holder.popen.poll(), holder.stderr())
            code, events, stderr = WindowRun(self.lab, []).run()
        finally:
            self.lab.stop(holder)
        self.assertEqual(code, 0, stderr)
        # Said once, as the window opens; the window is otherwise the same.
        self.assertEqual([e["event"] for e in events], ["message", "discovered", "shown", "done"])
        self.assertEqual((events[0]["caption"], events[0]["text"]),
                         ("Warning", "port 13579 is in use by another program; close it and try again"))
        self.assertEqual(events[1]["rows"], [], "no reply can be read without the port")

    def test_a_firewall_that_drops_the_replies_is_named_once_with_the_command_that_lets_them_in(self):
        if not shutil.which("nft") or firewall_of_this_machine():
            self.skipTest(firewall_of_this_machine() or "nft is not installed (scripts/install-deps)")
        pc = self.lab.namespace("pc")
        done = pc.run(["nft", "-f", "-"], input=DROP_RULE, capture_output=True, text=True, timeout=20)
        self.assertEqual(done.returncode, 0, done.stderr)
        try:
            code, events, stderr = WindowRun(self.lab, ["refresh"]).run()
        finally:
            pc.run(["nft", "flush", "ruleset"], capture_output=True, timeout=20)
        self.assertEqual(code, 0, stderr)
        # Told at the first empty discovery, not again at Refresh's.
        self.assertEqual([e["event"] for e in events], ["message", "discovered", "shown", "pressed", "released",
                                                        "done"])
        self.assertEqual(events[0]["caption"], "Warning")
        self.assertIn("the nftables chain inet pcwall input drops", events[0]["text"])
        self.assertIn("sudo nft insert rule inet pcwall input udp dport 13579 accept", events[0]["text"])
        self.assertEqual(events[1]["rows"], [])


class WindowWithoutANetwork(unittest.TestCase):
    def test_a_pc_with_only_loopback_opens_the_window_with_an_empty_list(self):
        config = {"lans": [{"name": "lan1", "subnet": "198.18.84.0/24"}], "pc": {"interfaces": []},
                  "devices": [{"name": "box", "interfaces": [{"lan": "lan1", "addresses": ["198.18.84.20/24"]}],
                               "simulator": {"name": "UNSEEN"}}]}
        with Lab(config) as lab:
            code, events, stderr = WindowRun(lab, []).run()
            self.assertEqual(lab.requests("box"), [])
        self.assertEqual(code, 0, stderr)
        self.assertEqual([e["event"] for e in events], ["discovered", "shown", "done"])
        self.assertEqual(events[0]["rows"], [])


if __name__ == "__main__":
    if window_binary() is None and os.geteuid() == 0:
        print("skipped: the window's driver (lumiscan-window-driver) is not built")
        sys.exit(support.SKIP_EXIT_CODE)
    support.main()
