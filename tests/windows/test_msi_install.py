#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The MSI under Wine: installs quietly into Program Files, the installed
lumiscan-cli.exe runs (`languages`, which sends nothing), lumiscan.exe is
there with a Start-menu shortcut showing its icon 128, and uninstalling
leaves nothing behind. As root, the installed window also opens (in a
namespace of its own with only loopback, on an Xvfb). Wine's netsh has no firewall, so the rule's custom
actions fail there; they are marked to be ignored, which this also shows.

  tests/windows/test_msi_install.py   (LUMISCAN_WINDOWS_BUILD, default build-windows)
"""

from __future__ import annotations

import os
import pathlib
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest

REPO = pathlib.Path(__file__).resolve().parents[2]
BUILD = pathlib.Path(os.environ.get("LUMISCAN_WINDOWS_BUILD", REPO / "build-windows"))
WINE64 = shutil.which("wine64") or "/usr/lib/wine/wine64"
WINESERVER = shutil.which("wineserver") or "/usr/lib/wine/wineserver"
SHORTCUT_FOLDER = "Start Menu/Programs/Corvane Lumiscan Utility"


def msi_table(msi: pathlib.Path, table: str) -> list[dict[str, str]]:
    """The rows of one table of the MSI, as msiinfo exports them: a line
    of column names, one of column types, one naming the table, then one
    line per row, fields separated by tabs."""
    msiinfo = shutil.which("msiinfo")
    if not msiinfo:
        raise AssertionError("msiinfo is missing (package msitools; scripts/build-windows installs it)")
    text = subprocess.run([msiinfo, "export", str(msi), table], capture_output=True, text=True, check=True,
                          timeout=60).stdout
    lines = text.replace("\r\n", "\n").split("\n")
    columns = lines[0].split("\t")
    return [dict(zip(columns, line.split("\t"))) for line in lines[3:] if line]


def netsh_words(command: str) -> dict[str, str]:
    """key=value words of a netsh command line; quotes around a value go."""
    return {key.lower(): value.strip('"') for key, value in re.findall(r'(\w+)=("[^"]*"|\S+)', command)}


def built_msi() -> pathlib.Path:
    msis = sorted(BUILD.glob("lumiscan-*-x64.msi"))
    if not msis:
        raise AssertionError(f"no MSI in {BUILD}: cmake --build {BUILD} --target lumiscan_msi")
    return msis[-1]


class MsiFirewallRuleTest(unittest.TestCase):
    """The inbound rule the installer adds, read from its tables: Wine's
    netsh has no firewall, so no install under Wine can show it."""

    def test_each_program_gets_the_replies_from_any_address(self):
        msi = built_msi()
        actions = {row["Action"]: row for row in msi_table(msi, "CustomAction")}
        sequence = {row["Action"]: row for row in msi_table(msi, "InstallExecuteSequence")}
        adding = {name: netsh_words(row["Target"]) for name, row in actions.items()
                  if row["Source"] == "NETSH" and "add rule" in row["Target"]}
        programs = sorted(words.get("program", "") for words in adding.values())
        self.assertEqual(programs, ["[INSTALLDIR]lumiscan-cli.exe", "[INSTALLDIR]lumiscan.exe"])
        for name, words in adding.items():
            with self.subTest(words["program"]):
                self.assertEqual({key: words.get(key) for key in ("dir", "action", "protocol", "localport")},
                                 {"dir": "in", "action": "allow", "protocol": "UDP", "localport": "13579"})
                # A box at its factory address, or left at a wrong one,
                # answers from outside the PC's subnet: those are the boxes
                # whose LAN settings most need fixing.
                self.assertIn(words.get("remoteip", "any"), ("any", "*"), words)
                self.assertEqual(sequence[name]["Condition"], "NOT REMOVE")
        removing = [name for name, row in actions.items()
                    if row["Source"] == "NETSH" and "delete rule" in row["Target"]]
        self.assertEqual([sequence[name]["Condition"] for name in removing], ['REMOVE="ALL"'])
        self.assertEqual({netsh_words(actions[name]["Target"])["name"] for name in [*adding, *removing]},
                         {"Corvane Lumiscan Utility"})


class MsiUnderWineTest(unittest.TestCase):
    def setUp(self):
        self.msi = built_msi()
        self.work = pathlib.Path(tempfile.mkdtemp(prefix="lumiscan-msi-"))
        self.prefix = self.work / "wine"
        # The template's server writes its registry when it ends: wait for it.
        subprocess.run([WINESERVER, "-w"], env={**os.environ, "WINEPREFIX": str(BUILD / "wine")}, check=False,
                       timeout=60)
        shutil.copytree(BUILD / "wine", self.prefix, symlinks=True)
        self.env = {**os.environ, "WINEPREFIX": str(self.prefix), "WINEDEBUG": "-all",
                    "WINEDLLOVERRIDES": "mscoree,mshtml="}
        self.env.pop("DISPLAY", None)
        # Where the Windows programs run: the machine's namespace, unless a
        # test made one of its own.
        self.wine_inside: list[str] = []
        self.addCleanup(shutil.rmtree, self.work, ignore_errors=True)
        self.addCleanup(subprocess.run, [WINESERVER, "-k"], env=self.env, check=False)

    def wine(self, *args: str) -> subprocess.CompletedProcess:
        # Output to files: Wine's services, started by the first program,
        # would hold a pipe open until the server ends.
        with open(self.work / "out", "w+b") as out:
            done = subprocess.run([*self.wine_inside, WINE64, *args], env=self.env, stdout=out, stderr=subprocess.STDOUT,
                                  timeout=120, check=False)
            out.seek(0)
            done.stdout = out.read().decode(errors="replace").replace("\r\n", "\n")
        return done

    def test_install_run_uninstall(self):
        installed = self.prefix / "drive_c" / "Program Files" / "Lumiscan"
        done = self.wine("msiexec", "/i", str(self.msi), "/qn")
        self.assertEqual(done.returncode, 0, done.stdout)
        self.assertTrue((installed / "lumiscan-cli.exe").is_file())
        self.assertTrue((installed / "LICENSE.txt").is_file())
        self.assertEqual((installed / "lumiscan.exe").read_bytes(), (BUILD / "bin" / "lumiscan.exe").read_bytes())
        shortcut = self.start_menu_shortcut()
        self.assertIsNotNone(shortcut, "no Start-menu shortcut")
        link = shortcut.read_bytes()
        self.assertIn(b"C:\\Program Files\\Lumiscan\\lumiscan.exe", link)
        # The header's icon index: a negative one names the icon resource's
        # number, here 128, in the icon file the installer keeps (a copy of
        # the program file).
        self.assertEqual(struct.unpack_from("<i", link, 0x38)[0], -128)

        run = self.wine(str(installed / "lumiscan-cli.exe"), "languages")
        self.assertEqual(run.returncode, 0, run.stdout)
        self.assertIn("Chinese", run.stdout)
        version = self.wine(str(installed / "lumiscan-cli.exe"), "--version")
        self.assertEqual(version.stdout.strip(), "3.8.0.0")

        done = self.wine("msiexec", "/x", str(self.msi), "/qn")
        self.assertEqual(done.returncode, 0, done.stdout)
        self.assertFalse(installed.exists(), list(installed.rglob("*")) if installed.exists() else None)
        self.assertIsNone(self.start_menu_shortcut())
        self.assertEqual(list((self.prefix / "drive_c").rglob(SHORTCUT_FOLDER)), [])

    @unittest.skipUnless(os.geteuid() == 0 and shutil.which("Xvfb") and shutil.which("xwininfo"),
                         "needs root (a namespace), Xvfb and xwininfo")
    def test_installed_window_opens(self):
        """The installed lumiscan.exe opens its window. It
        runs in a network namespace of its own with only loopback, so its
        discovery reaches nothing; Wine's sockets are its server's, so the
        wineserver starts in there, with DISPLAY already set."""
        namespace = f"lumiscan-msi-{os.getpid()}"
        subprocess.run(["ip", "netns", "add", namespace], check=True)
        self.addCleanup(subprocess.run, ["ip", "netns", "delete", namespace], check=False)
        subprocess.run(["ip", "-n", namespace, "link", "set", "lo", "up"], check=True)
        read_end, write_end = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
                                 "-nolisten", "tcp"], pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as numbers:
            self.env["DISPLAY"] = ":" + numbers.readline().strip()
        self.addCleanup(xvfb.wait, 10)
        self.addCleanup(xvfb.terminate)
        inside = ["ip", "netns", "exec", namespace]
        server = subprocess.Popen([*inside, WINESERVER, "-f", "-p"], env=self.env)
        self.addCleanup(server.wait, 30)
        # Runs before the class's own cleanup (wineserver -k outside): the
        # server to end is the one in the namespace.
        self.addCleanup(subprocess.run, [*inside, WINESERVER, "-k"], env=self.env, check=False)
        self.wine_inside = inside
        # The server just started in the namespace may not take the first
        # client yet ("Application could not be started" on a busy machine).
        for _ in range(5):
            done = self.wine("reg", "add", r"HKCU\Software\Wine\X11 Driver", "/v", "Managed", "/d", "N", "/f")
            if done.returncode == 0:
                break
            time.sleep(1)
        self.assertEqual(done.returncode, 0, done.stdout)
        # msiexec itself is sometimes refused the same way while Wine's
        # services start; nothing is installed then, so it is tried again.
        for _ in range(3):
            done = self.wine("msiexec", "/i", str(self.msi), "/qn")
            if done.returncode == 0 or "could not be started" not in done.stdout:
                break
            time.sleep(1)
        self.assertEqual(done.returncode, 0, done.stdout)
        installed = self.prefix / "drive_c" / "Program Files" / "Lumiscan" / "lumiscan.exe"
        with open(self.work / "window.out", "wb") as out:
            window = subprocess.Popen([*inside, WINE64, str(installed)], env=self.env, stdout=out,
                                      stderr=subprocess.STDOUT)
        try:
            # The shipped program has no test driver: its window is looked
            # for on the X server, by the main dialog's caption.
            deadline = time.monotonic() + 60
            shown = False
            while not shown and time.monotonic() < deadline and window.poll() is None:
                tree = subprocess.run(["xwininfo", "-root", "-tree", "-display", self.env["DISPLAY"]],
                                      capture_output=True, text=True, check=False).stdout
                shown = '"Corvane Lumiscan Utility"' in tree
                time.sleep(0.2)
            self.assertTrue(shown, f"no window; exit code {window.poll()}")
        finally:
            window.kill()
            window.wait(timeout=30)
        done = self.wine("msiexec", "/x", str(self.msi), "/qn")
        self.assertEqual(done.returncode, 0, done.stdout)
        self.assertFalse(installed.exists())

    def start_menu_shortcut(self) -> pathlib.Path | None:
        """The shortcut in whichever Start menu Wine put it (the user's one:
        Wine installs for the user unless ALLUSERS is given)."""
        found = sorted((self.prefix / "drive_c").rglob(SHORTCUT_FOLDER + "/Corvane Lumiscan Utility.lnk"))
        return found[0] if found else None


if __name__ == "__main__":
    unittest.main(verbosity=2)
