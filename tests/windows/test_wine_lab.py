#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""lumiscan-cli.exe under Wine in the lab PC's namespace against simulated
boxes on two LANs, over real multicast, beside the Linux lumiscan-cli on
the same lab: the same records, answers, exit codes and JSON.

Wine's sockets live in the namespace of its wineserver, so the test gives
the lab PC a Wine prefix of its own (a copy of the build's) and starts its
wineserver inside the PC's namespace before any Windows program runs.

  tests/windows/test_wine_lab.py   (root; LUMISCAN_WINDOWS_BUILD, LUMISCAN_CLI)
"""

from __future__ import annotations

import json
import os
import pathlib
import shutil
import subprocess
import sys
import time
import unittest

REPO = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(REPO / "tests" / "lab"))

import lab_test_support as support  # noqa: E402  pylint: disable=wrong-import-position

WINDOWS_BUILD = pathlib.Path(os.environ.get("LUMISCAN_WINDOWS_BUILD", REPO / "build-windows"))
CLI_EXE = WINDOWS_BUILD / "bin" / "lumiscan-cli.exe"
TEMPLATE_PREFIX = WINDOWS_BUILD / "wine"
WINE64 = shutil.which("wine64") or "/usr/lib/wine/wine64"
WINESERVER = shutil.which("wineserver") or "/usr/lib/wine/wineserver"

# An nftables ruleset for a box's namespace in which its port 80 drops
# every packet: no answer, no refusal (the flows' and the window's labs).
DROP_WEB_PORT = """
table inet boxwall {
  chain input {
    type filter hook input priority 0; policy accept;
    tcp dport 80 drop
  }
}
"""

PC_LAN1 = "198.18.1.1"
PC_LAN2 = "198.18.2.1"

CONFIG = {
    "lans": [{"name": "lan1", "subnet": "198.18.1.0/24"}, {"name": "lan2", "subnet": "198.18.2.0/24"}],
    "pc": {"interfaces": [{"lan": "lan1", "addresses": [PC_LAN1 + "/24"]},
                          {"lan": "lan2", "addresses": [PC_LAN2 + "/24"]}]},
    "devices": [
        {"name": "alpha", "interfaces": [{"lan": "lan1", "addresses": ["198.18.1.10/24"]}],
         "simulator": {"name": "ALPHA", "gateway": "198.18.1.254"}},
        {"name": "beta", "interfaces": [{"lan": "lan2", "addresses": ["198.18.2.20/24"]}],
         "simulator": {"name": "BETA", "dhcp": True}},
        {"name": "gamma", "interfaces": [{"lan": "lan2", "addresses": ["198.18.2.21/24"]}],
         "simulator": {"name": "GAMMA", "reply-to": "sender"}},
        # Takes the address a set-static gives it, as a real box does.
        {"name": "movable", "interfaces": [{"lan": "lan2", "addresses": ["198.18.2.40/24"]}],
         "simulator": {"name": "MOVABLE", "move-interface-address": True}},
    ],
}


def copy_prefix(template: pathlib.Path, target: pathlib.Path) -> None:
    """A copy of a Wine prefix, taken once its own server has ended: the
    server writes the registry files when it ends, seconds after the last
    program, and a copy taken meanwhile may hold half of them."""
    subprocess.run([WINESERVER, "-w"], env={**os.environ, "WINEPREFIX": str(template)}, check=False, timeout=60)
    shutil.copytree(template, target, symlinks=True)


def start_wine_pc(lab) -> dict[str, str]:
    """A Wine prefix of the lab's own for its PC, copied from the template,
    with its server running in the PC's namespace (stopped by the lab);
    returns the environment that runs programs in it. The first program of
    a prefix starts Wine's own services, which keep its output open for as
    long as the server runs: a trivial one starts them, with its output in
    the lab's log file."""
    prefix = pathlib.Path(lab.workdir) / "wine-pc"
    copy_prefix(TEMPLATE_PREFIX, prefix)
    env = {"WINEPREFIX": str(prefix), "WINEDEBUG": "-all", "WINEDLLOVERRIDES": "mscoree,mshtml="}
    os.environ.pop("DISPLAY", None)
    # -f: stays in the foreground so the lab stops it; -p: no idle exit.
    lab.start("pc", [WINESERVER, "-f", "-p"], env=env, label="wineserver")
    lab.start("pc", [WINE64, "cmd", "/c", "exit"], env=env, label="wine-first").popen.wait(timeout=60)
    return env


def normalised(text: str) -> str:
    """Console output of a Windows program ends its lines with CRLF."""
    return text.replace("\r\n", "\n")


class WineCliLabTest(support.LabTestCase):
    LAB_CONFIG = CONFIG

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.wine_env = start_wine_pc(cls.lab)

    def windows_cli(self, *args: str, input_text: str = ""):
        done = self.lab.run("pc", [WINE64, str(CLI_EXE), *args], timeout=support.CLI_TIMEOUT,
                            input_text=input_text, env=self.wine_env)
        done.stdout = normalised(done.stdout)
        done.stderr = normalised(done.stderr)
        return done

    def linux_cli(self, *args: str, input_text: str = ""):
        return support.run_cli(self.lab, *args, input_text=input_text)

    def test_discovery_on_two_lans_lists_what_the_linux_cli_lists(self):
        started = time.monotonic()
        windows = self.windows_cli("discover", "--json")
        windows_seconds = time.monotonic() - started
        self.assertEqual(windows.returncode, 0, windows.stderr)
        started = time.monotonic()
        linux = self.linux_cli("discover", "--json")
        linux_seconds = time.monotonic() - started
        self.assertEqual(linux.returncode, 0, linux.stderr)
        records = json.loads(windows.stdout)
        by_name = {record["name"]: record for record in records}
        self.assertEqual(set(by_name), {"ALPHA", "BETA", "GAMMA", "MOVABLE"})
        self.assertEqual(by_name["ALPHA"]["interface"], PC_LAN1)
        self.assertEqual(by_name["ALPHA"]["gateway"], "198.18.1.254")
        self.assertEqual(by_name["BETA"]["interface"], PC_LAN2)
        self.assertTrue(by_name["BETA"]["dhcp"])
        # Sent straight to the PC's address: read on that address's socket.
        self.assertEqual(by_name["GAMMA"]["interface"], PC_LAN2)
        key = lambda record: record["ip"]  # noqa: E731
        self.assertEqual(sorted(records, key=key), sorted(json.loads(linux.stdout), key=key))
        started = time.monotonic()
        one_lan = self.windows_cli("--interface", PC_LAN1, "discover", "--json")
        one_lan_seconds = time.monotonic() - started
        self.assertEqual(one_lan.returncode, 0, one_lan.stderr)
        print(f"\ndiscover, two LANs: lumiscan-cli.exe under Wine {windows_seconds:.2f} s "
              f"(one LAN: {one_lan_seconds:.2f} s), lumiscan-cli {linux_seconds:.2f} s", file=sys.stderr)

    def test_the_two_lans_listen_at_once(self):
        """The adapters' netmasks reach the interface table, so the two LANs
        are two groups, each listening on a thread of its own (the unit
        test reads the real adapters of the lab PC's namespace)."""
        tests = WINDOWS_BUILD / "bin" / "lumiscan_unit_tests.exe"
        done = self.lab.run("pc", [WINE64, str(tests), "--gtest_filter=WindowsNetworkStack.LabAdapters*"],
                            timeout=support.CLI_TIMEOUT,
                            env={**self.wine_env, "LUMISCAN_LAB_PC_ADDRESSES": f"{PC_LAN1}/24 {PC_LAN2}/24"})
        output = normalised(done.stdout)
        self.assertEqual(done.returncode, 0, output)
        self.assertIn("[  PASSED  ] 1 test.", output)
        self.assertNotIn("SKIPPED", output)

    def test_transactions_answer_as_on_linux(self):
        for args in (["status", "198.18.2.20", "--json"], ["shares", "198.18.1.10", "--json"],
                     ["status", "198.18.1.10"]):
            with self.subTest(args=args):
                windows = self.windows_cli(*args)
                linux = self.linux_cli(*args)
                self.assertEqual(windows.returncode, 0, windows.stderr)
                self.assertEqual((windows.returncode, windows.stdout), (linux.returncode, linux.stdout))

    def test_set_static_then_rediscovery_finds_the_new_address(self):
        self.addCleanup(self.lab.reset_addresses, "movable")
        done = self.windows_cli("set-static", "198.18.2.40", "--ip", "198.18.2.41", "--netmask", "255.255.255.0",
                                "--gateway", PC_LAN2)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn("The device answers at 198.18.2.41.", done.stdout + done.stderr)
        found = self.windows_cli("discover", "--json")
        self.assertEqual(found.returncode, 0, found.stderr)
        listed = {record["name"]: record["ip"] for record in json.loads(found.stdout)}
        self.assertEqual(listed["MOVABLE"], "198.18.2.41")
        # A gateway outside the new subnet is refused before anything is sent.
        refused = self.windows_cli("set-static", "198.18.2.41", "--ip", "198.18.2.42", "--netmask", "255.255.255.0",
                                   "--gateway", "198.18.9.1")
        self.assertEqual(refused.returncode, 2, refused.stderr)
        self.assertIn("the gateway 198.18.9.1 is not in the subnet of 198.18.2.42", refused.stderr)

    def test_help_describes_the_windows_side(self):
        # (command, what its help says on Windows, what it says only on Linux)
        rows = [
            ("map", "Windows network drive", "drive store"),
            ("unmap", "user's profile", "drive store"),
            ("drives", "Windows' network drives", "XDG_CONFIG_HOME"),
            ("open-web", "StartMenuInternet", "xdg-open"),
        ]
        for command, windows_text, linux_text in rows:
            with self.subTest(command=command):
                done = self.windows_cli(command, "--help")
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertIn(windows_text, done.stdout)
                self.assertNotIn(linux_text, done.stdout)
                # The host's sentences are set into the command's own text:
                # together they must still fit a console of 80 columns.
                wide = [line for line in done.stdout.splitlines() if len(line) > 80]
                self.assertEqual(wide, [])

    def test_exit_codes_and_messages_match_the_linux_cli(self):
        cases = [
            (["status", "198.18.2.99"], support_exit("not found")),
            (["status", "198.18.2.099"], support_exit("usage")),
            # A word that is no address names a box; none answers with it.
            (["status", "NO-SUCH-BOX"], support_exit("not found")),
            (["frobnicate"], support_exit("usage")),
            (["languages", "--json"], support_exit("ok")),
            (["--version"], support_exit("ok")),
        ]
        for args, code in cases:
            with self.subTest(args=args):
                windows = self.windows_cli(*args)
                linux = self.linux_cli(*args)
                self.assertEqual(windows.returncode, code, windows.stderr)
                self.assertEqual((windows.returncode, windows.stdout, windows.stderr),
                                 (linux.returncode, linux.stdout, linux.stderr))


def support_exit(name: str) -> int:
    return {"ok": 0, "failed": 1, "usage": 2, "not found": 3}[name]


if __name__ == "__main__":
    if not CLI_EXE.exists() or not TEMPLATE_PREFIX.exists():
        print(f"cannot run {CLI_EXE} in a Wine prefix: run scripts/build-windows --test first")
        sys.exit(1)
    support.main()
