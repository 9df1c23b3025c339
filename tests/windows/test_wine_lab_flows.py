#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The flows of lumiscan-cli.exe under Wine that need more of the box than
its protocol port, in the lab PC's namespace beside the Linux lumiscan-cli:
the LAN settings with the administrator login (accepted, refused, the
password read from standard input), and the web launch: the reachability
check against the box's port 80 (a real HTTP server in the box's namespace)
and the browser the registry names, a recording batch file.

  tests/windows/test_wine_lab_flows.py   (root; LUMISCAN_WINDOWS_BUILD, LUMISCAN_CLI)
"""

from __future__ import annotations

import os
import pathlib
import subprocess
import sys
import tempfile
import time

HERE = pathlib.Path(__file__).resolve().parent
REPO = HERE.parents[1]
sys.path.insert(0, str(REPO / "tests" / "lab"))
sys.path.insert(0, str(REPO / "tools" / "lab"))
sys.path.insert(0, str(HERE))

import lab_test_support as support  # noqa: E402  pylint: disable=wrong-import-position
import test_wine_lab as wine  # noqa: E402  pylint: disable=wrong-import-position
import samba  # noqa: E402  pylint: disable=wrong-import-position
import web_page  # noqa: E402  pylint: disable=wrong-import-position

PC = "198.18.76.1"
NAS = "198.18.76.10"
WEB = "198.18.76.20"
NO_WEB = "198.18.76.21"
DROPPED_WEB = "198.18.76.22"

CONFIG = {
    "lans": [{"name": "lan1", "subnet": "198.18.76.0/24"}],
    "pc": {"interfaces": [{"lan": "lan1", "addresses": [PC + "/24"]}]},
    "devices": [
        # Each LAN-settings case starts this box's simulator afresh.
        {"name": "nas", "interfaces": [{"lan": "lan1", "addresses": [NAS + "/24"]}], "simulator": None},
        {"name": "web", "interfaces": [{"lan": "lan1", "addresses": [WEB + "/24"]}], "simulator": {"name": "WEB"}},
        {"name": "noweb", "interfaces": [{"lan": "lan1", "addresses": [NO_WEB + "/24"]}],
         "simulator": {"name": "NO-WEB"}},
        # Port 80 drops every packet: no answer, no refusal.
        {"name": "dropweb", "interfaces": [{"lan": "lan1", "addresses": [DROPPED_WEB + "/24"]}],
         "simulator": {"name": "DROPPED-WEB"}},
    ],
}

# Far above what the check takes on Linux (its 2-second looks, then a
# rediscovery) and far below the minutes a connect left to the system's
# own retries takes: the bound a command that hangs overruns.
DROPPED_PORT_BOUND = 20

# Where the browser's batch file writes its command line, in the prefix's C:.
RECORD_NAME = "labweb.txt"
BROWSER_BATCH = "labweb.bat"
# Long enough for a browser started in the background to have written what
# it was given; the test waits only as long as that takes.
ARRIVAL_TIMEOUT = 30


def browser_registry_file(browser: str, command: str) -> str:
    """The .reg text that makes `browser` the default one with `command`."""
    escaped = command.replace("\\", "\\\\")
    return ("REGEDIT4\r\n\r\n"
            "[HKEY_LOCAL_MACHINE\\Software\\Clients\\StartMenuInternet]\r\n"
            f"@=\"{browser}\"\r\n\r\n"
            f"[HKEY_LOCAL_MACHINE\\Software\\Clients\\StartMenuInternet\\{browser}\\shell\\open\\command]\r\n"
            f"@=\"{escaped}\"\r\n")


class WineFlowsLabTest(support.LabTestCase):
    LAB_CONFIG = CONFIG

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.wine_env = wine.start_wine_pc(cls.lab)
        cls.prefix = pathlib.Path(cls.wine_env["WINEPREFIX"])
        cls.drive_c = cls.prefix / "drive_c"
        cls.record = cls.drive_c / RECORD_NAME
        (cls.drive_c / BROWSER_BATCH).write_bytes(
            f"@echo off\r\necho %*> C:\\{RECORD_NAME}.tmp\r\nmove /y C:\\{RECORD_NAME}.tmp C:\\{RECORD_NAME} >nul\r\n"
            .encode("ascii"))
        with tempfile.NamedTemporaryFile("w", suffix=".reg", dir=cls.lab.workdir, delete=False,
                                         encoding="ascii", newline="") as reg:
            reg.write(browser_registry_file("LabBrowser", f"C:\\{BROWSER_BATCH}"))
        imported = cls.lab.run("pc", [wine.WINE64, "reg", "import", reg.name], timeout=60, env=cls.wine_env)
        assert imported.returncode == 0, imported.stdout + imported.stderr
        dropped = cls.lab.namespace("dropweb").run(["nft", "-f", "-"], input=wine.DROP_WEB_PORT,
                                                   capture_output=True, text=True, timeout=20)
        assert dropped.returncode == 0, dropped.stderr
        cls.web_log = os.path.join(cls.lab.workdir, "web.jsonl")
        web_page.start_web_page(cls.lab, "web", "WEB", WEB, log=cls.web_log)

    def windows_cli(self, *args: str, input_text: str = "", timeout: float = support.CLI_TIMEOUT
                    ) -> subprocess.CompletedProcess:
        done = self.lab.run("pc", [wine.WINE64, str(wine.CLI_EXE), *args], timeout=timeout,
                            input_text=input_text, env=self.wine_env)
        done.stdout = wine.normalised(done.stdout)
        done.stderr = wine.normalised(done.stderr)
        return done

    def linux_cli(self, *args: str, input_text: str = "") -> subprocess.CompletedProcess:
        return support.run_cli(self.lab, *args, input_text=input_text)

    def test_set_dhcp_logs_in_as_the_linux_cli_does(self):
        # (why, simulator options, standard input, exit code, message, passwords the box reads)
        rows = [
            ("default login accepted", [], "", 0, "DHCP client enabled.", [""]),
            ("refused, then the password from standard input", ["--admin-password", "s3cret"], "s3cret\n", 0,
             "DHCP client enabled.", ["", "s3cret"]),
            ("refused, then a wrong password", ["--admin-password", "s3cret"], "guess\n", 1,
             "Wrong administrator password input!", ["", "guess"]),
        ]
        for why, options, stdin, code, message, passwords in rows:
            with self.subTest(why):
                answers = {}
                for name, cli in (("windows", self.windows_cli), ("linux", self.linux_cli)):
                    self.lab.start_device("nas", ["--name", "NAS", *options])
                    done = cli("set-dhcp", NAS, input_text=stdin)
                    answers[name] = (done.returncode, done.stdout, done.stderr)
                    self.assertEqual(done.returncode, code, f"{name}: {done.stdout}{done.stderr}")
                    self.assertIn(message, done.stdout + done.stderr, name)
                    logins = self.lab.requests("nas", kind="login")
                    self.assertEqual(len(logins), len(passwords), name)
                    for login, password in zip(logins, passwords):
                        self.assertIn(b"admin", login["bytes"], name)
                        if password:
                            self.assertIn(password.encode(), login["bytes"], name)
                    sent = self.lab.requests("nas", kind="set-dhcp")
                    self.assertEqual(len(sent), 1 if code == 0 else 0, name)
                self.assertEqual(answers["windows"], answers["linux"])

    def test_open_web_starts_the_registry_browser_with_the_box_url(self):
        self.record.unlink(missing_ok=True)
        done = self.windows_cli("open-web", WEB)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        self.assertIn(f"Opened http://{WEB} with: C:\\{BROWSER_BATCH} http://{WEB}", done.stdout)
        self.assertTrue(support.wait_until(self.record.exists, timeout=ARRIVAL_TIMEOUT, step=0.05),
                        "the browser was not started")
        self.assertEqual(self.record.read_text(encoding="ascii").strip(), f"http://{WEB}")
    def test_open_web_of_a_box_without_a_web_page_says_what_the_linux_cli_says(self):
        self.record.unlink(missing_ok=True)
        windows = self.windows_cli("open-web", NO_WEB)
        linux = support.run_cli(self.lab, "open-web", NO_WEB)
        # It answers the discovery: its web port is shut, it is not gone.
        self.assertEqual(windows.returncode, 1, windows.stdout + windows.stderr)
        self.assertIn("answers the discovery, but its web port 80 is closed", windows.stderr)
        self.assertEqual((windows.returncode, windows.stdout, windows.stderr),
                         (linux.returncode, linux.stdout, linux.stderr))
        time.sleep(0.5)  # a browser started by mistake would have written by now
        self.assertFalse(self.record.exists())

    def test_open_web_of_a_box_whose_web_port_drops_ends_as_on_linux(self):
        """The probe gives up on its own: neither the check nor the end of
        the program waits for the system's connect retries."""
        self.record.unlink(missing_ok=True)
        started = time.monotonic()
        linux = support.run_cli(self.lab, "open-web", DROPPED_WEB)
        linux_seconds = time.monotonic() - started
        started = time.monotonic()
        try:
            windows = self.windows_cli("open-web", DROPPED_WEB, timeout=DROPPED_PORT_BOUND)
        except subprocess.TimeoutExpired:
            self.fail(f"lumiscan-cli.exe open-web was still running after {DROPPED_PORT_BOUND} s "
                      f"(lumiscan-cli: {linux_seconds:.2f} s)")
        windows_seconds = time.monotonic() - started
        # The box answers the discovery: its web port gave no connection,
        # the box is not gone.
        self.assertEqual(windows.returncode, 1, windows.stdout + windows.stderr)
        self.assertIn("its web port 80 is closed or gave no connection", windows.stderr)
        self.assertEqual((windows.returncode, windows.stdout, windows.stderr),
                         (linux.returncode, linux.stdout, linux.stderr))
        self.assertFalse(self.record.exists())
        print(f"\nopen-web, port 80 dropped: lumiscan-cli.exe under Wine {windows_seconds:.2f} s, "
              f"lumiscan-cli {linux_seconds:.2f} s", file=sys.stderr)

    def test_map_fails_cleanly_as_wines_drive_connections_always_do(self):
        # Wine's WNetAddConnection2A fails (no network) before anything
        # reaches the box: the flow ends in its failure message, and the
        # box's smbd never sees a login. Real Windows must show the rest.
        share_root = os.path.join(self.lab.workdir, "web-hdd1")
        os.makedirs(share_root)
        os.chmod(share_root, 0o777)
        smbd_dir = os.path.join(self.lab.workdir, "smbd")
        smbd = samba.start_smbd(self.lab.namespace("web").name, smbd_dir, [{"name": "HDD_1", "path": share_root}])
        self.addCleanup(samba.stop_smbd, smbd)
        # Wine's networking answers as a PC that cannot reach the share, and
        # that is what the user is told: not a refused guest, not SMB1.
        failed = ("Error: Failed to map drive.\n"
                  "The box or its share \\\\WEB\\HDD_1 could not be reached. Check that the box is switched on "
                  "and on this LAN, and the share's name, then try again.\n")
        rows = [
            ("guest, then no login to try", [], "", failed),
            ("guest, then the named user with the password from standard input", ["--user", "lumi"], "secret\n",
             failed),
        ]
        for why, options, stdin, messages in rows:
            with self.subTest(why):
                done = self.windows_cli("map", WEB, "HDD_1", "Z", *options, input_text=stdin)
                self.assertEqual((done.returncode, done.stdout, done.stderr), (1, "", messages))
                self.assertEqual(samba.login_forms(smbd_dir), [], "the box's smbd saw a login")
        # Nothing half-made is left behind.
        drives = self.windows_cli("drives")
        self.assertEqual((drives.returncode, drives.stdout), (0, "No drive letter is connected to a share "
                                                                 "('lumiscan-cli map IP SHARE LETTER' connects one).\n"))


if __name__ == "__main__":
    if not wine.CLI_EXE.exists() or not wine.TEMPLATE_PREFIX.exists():
        print(f"cannot run {wine.CLI_EXE} in a Wine prefix: run scripts/build-windows --test first")
        sys.exit(1)
    support.main()
