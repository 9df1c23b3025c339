#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The window of lumiscan.exe (the Win32 backend) under Wine and Xvfb in the lab PC's
namespace against simulated boxes on two LANs, over real multicast: the
rows the window lists are the boxes the Linux CLI finds on the same lab,
the native list shows them, the title-bar system menu ends with a
separator and the About item (command 0x10), and that command opens the
About box over the disabled main window. A screenshot of the window is
kept in the lab's folder, and copied to LUMISCAN_WINDOW_SCREENSHOT when
that names a file (docs/window-windows.png is made that way).

  tests/windows/test_wine_window.py   (root; LUMISCAN_WINDOWS_BUILD, LUMISCAN_CLI)
"""

from __future__ import annotations

import json
import os
import pathlib
import shutil
import subprocess
import sys
import time

REPO = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(REPO / "tests" / "lab"))
sys.path.insert(0, str(REPO / "tests" / "windows"))

import lab_test_support as support  # noqa: E402  pylint: disable=wrong-import-position
from test_wine_lab import DROP_WEB_PORT, WINE64, WINESERVER, copy_prefix  # noqa: E402  pylint: disable=wrong-import-position
from lumiscan_lab.lab_state import end_child  # noqa: E402  pylint: disable=wrong-import-position

WINDOWS_BUILD = pathlib.Path(os.environ.get("LUMISCAN_WINDOWS_BUILD", REPO / "build-windows"))
# The program's window driving itself (never installed; ui/windows/).
WINDOW_EXE = WINDOWS_BUILD / "bin" / "lumiscan-window-driver.exe"
PROBE_EXE = WINDOWS_BUILD / "bin" / "lumiscan_win32_window_probe.exe"
TEMPLATE_PREFIX = WINDOWS_BUILD / "wine"
ABOUT_ITEM = "About Network Storage Adapter(&A)..."
ABOUT_COMMAND = 0x10
# Generous: Wine's first window of a prefix loads fonts and the theme.
WINDOW_TIMEOUT = 120

# Far above the probe's own 3-second deadline, far below the two minutes
# of connect retries a probe without one waited for.
ENDING_BOUND = 30

CONFIG = {
    "lans": [{"name": "lan1", "subnet": "198.18.1.0/24"}, {"name": "lan2", "subnet": "198.18.2.0/24"}],
    "pc": {"interfaces": [{"lan": "lan1", "addresses": ["198.18.1.1/24"]},
                          {"lan": "lan2", "addresses": ["198.18.2.1/24"]}]},
    "devices": [
        {"name": "alpha", "interfaces": [{"lan": "lan1", "addresses": ["198.18.1.10/24"]}],
         "simulator": {"name": "ALPHA", "gateway": "198.18.1.254"}},
        {"name": "beta", "interfaces": [{"lan": "lan2", "addresses": ["198.18.2.20/24"]}],
         "simulator": {"name": "BETA", "dhcp": True}},
        {"name": "gamma", "interfaces": [{"lan": "lan2", "addresses": ["198.18.2.21/24"]}],
         "simulator": {"name": "GAMMA"}},
    ],
}


def start_xvfb() -> tuple[subprocess.Popen, str]:
    """An X server on a display number it picks itself (-displayfd), so
    labs running at the same time do not collide. Its socket is a file in
    /tmp/.X11-unix, reachable from the lab's namespaces."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                              pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as numbers:
        number = numbers.readline().strip()
    if not number:
        server.kill()
        raise RuntimeError("Xvfb did not start")
    return server, ":" + number


def read_lines(path: pathlib.Path) -> list[dict]:
    if not path.exists():
        return []
    return [json.loads(line) for line in path.read_text(encoding="utf-8").splitlines() if line.strip()]


class WineWindowLabTest(support.LabTestCase):
    LAB_CONFIG = CONFIG

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.xvfb, cls.display = start_xvfb()
        cls.addClassCleanup(cls.stop_xvfb)
        prefix = pathlib.Path(cls.lab.workdir) / "wine-pc"
        copy_prefix(TEMPLATE_PREFIX, prefix)
        # DISPLAY before anything starts the wineserver.
        cls.wine_env = {"WINEPREFIX": str(prefix), "WINEDEBUG": "-all", "WINEDLLOVERRIDES": "mscoree,mshtml=",
                        "DISPLAY": cls.display}
        cls.lab.start("pc", [WINESERVER, "-f", "-p"], env=cls.wine_env, label="wineserver")
        # Without a window manager Wine would wait 2 s on each window that
        # closes; unmanaged windows need none.
        # This is also the prefix's first program, which starts Wine's own
        # services; they keep its output open while the server runs, so its
        # output goes to the lab's log file rather than to a pipe.
        first = cls.lab.start("pc", [WINE64, "reg", "add", r"HKCU\Software\Wine\X11 Driver", "/v", "Managed",
                                     "/d", "N", "/f"], env=cls.wine_env, label="wine-unmanaged")
        if first.popen.wait(timeout=support.CLI_TIMEOUT) != 0:
            raise RuntimeError("could not set Wine's X11 driver to unmanaged: " +
                               pathlib.Path(first.stderr_path).read_text(errors="replace"))

    @classmethod
    def stop_xvfb(cls):
        end_child(cls.xvfb, grace=10)

    def linux_rows(self) -> list[list[str]]:
        records = support.discover(self, self.lab)
        return sorted([record["name"], record["ip"], record["netmask"], record["gateway"]] for record in records)

    def screenshot(self, target: pathlib.Path) -> None:
        subprocess.run(["import", "-display", self.display, "-window", "root", "-trim", str(target)],
                       check=True, timeout=60)

    def test_window_lists_the_boxes_the_cli_finds_and_shows_them(self):
        report = pathlib.Path(self.lab.workdir) / "window-report.jsonl"
        env = {**self.wine_env, "LUMISCAN_WINDOW_REPORT": str(report), "LUMISCAN_WINDOW_STEPS": "look",
               # Time to take the picture; then the window ends by itself.
               "LUMISCAN_WINDOW_STEP_MS": "4000"}
        started = time.monotonic()
        window = self.lab.start("pc", [WINE64, str(WINDOW_EXE)], env=env, label="window-driver")
        shown = support.wait_until(lambda: any(line["event"] == "shown" for line in read_lines(report)),
                                   timeout=WINDOW_TIMEOUT, step=0.1)
        seconds_to_shown = time.monotonic() - started
        self.assertTrue(shown, f"the window never asked to be drawn; report: {read_lines(report)}")
        # A moment for the controls to paint after the first paint request.
        time.sleep(1.0)
        picture = pathlib.Path(self.lab.workdir) / "window-windows.png"
        self.screenshot(picture)
        if os.environ.get("LUMISCAN_WINDOW_SCREENSHOT"):
            shutil.copyfile(picture, os.environ["LUMISCAN_WINDOW_SCREENSHOT"])
        window.popen.wait(timeout=WINDOW_TIMEOUT)
        self.assertEqual(window.popen.returncode, 0, pathlib.Path(window.stderr_path).read_text(errors="replace"))
        lines = read_lines(report)
        discovered = next(line for line in lines if line["event"] == "discovered")
        self.assertEqual(sorted(discovered["rows"]), self.linux_rows())
        self.assertEqual({row[0] for row in discovered["rows"]}, {"ALPHA", "BETA", "GAMMA"})
        self.assertEqual(lines[-1]["event"], "done")
        print(f"\nthe window under Wine: first discovery {discovered['ms']} ms, "
              f"start to first paint {seconds_to_shown:.2f} s", file=sys.stderr)

    def test_window_ends_at_once_after_a_box_whose_web_port_drops(self):
        """Configuration on a box whose port 80 drops every packet: the
        check gives up at its 2-second looks, and the program, ended right
        after, is not held by the probe it started."""
        alpha = self.lab.namespace("alpha")
        dropped = alpha.run(["nft", "-f", "-"], input=DROP_WEB_PORT, capture_output=True, text=True, timeout=20)
        self.assertEqual(dropped.returncode, 0, dropped.stderr)
        self.addCleanup(alpha.run, ["nft", "delete", "table", "inet", "boxwall"], capture_output=True, timeout=20)
        report = pathlib.Path(self.lab.workdir) / "dropped-web-report.jsonl"
        env = {**self.wine_env, "LUMISCAN_WINDOW_REPORT": str(report),
               "LUMISCAN_WINDOW_STEPS": "198.18.1.10 configuration", "LUMISCAN_WINDOW_STEP_MS": "300"}
        window = self.lab.start("pc", [WINE64, str(WINDOW_EXE)], env=env, label="window-dropped-web")
        released = support.wait_until(
            lambda: any(line["event"] == "released" for line in read_lines(report)), timeout=WINDOW_TIMEOUT, step=0.1)
        self.assertTrue(released, f"Configuration never returned; report: {read_lines(report)}")
        after_release = time.monotonic()
        try:
            window.popen.wait(timeout=ENDING_BOUND)
        except subprocess.TimeoutExpired:
            self.fail(f"the window's process was still there {ENDING_BOUND} s after Configuration returned")
        ending_seconds = time.monotonic() - after_release
        self.assertEqual(window.popen.returncode, 0, pathlib.Path(window.stderr_path).read_text(errors="replace"))
        lines = read_lines(report)
        messages = [line["text"] for line in lines if line["event"] == "message"]
        self.assertEqual(messages, ["Device is no longer available."])
        self.assertEqual(lines[-1]["event"], "done")
        pressed = next(line for line in lines if line["event"] == "released")
        print(f"\nConfiguration on a box whose port 80 drops: {pressed['ms']} ms; the process ended "
              f"{ending_seconds:.2f} s after it returned", file=sys.stderr)

    def test_system_menu_ends_with_the_about_item_whose_command_opens_about(self):
        report = pathlib.Path(self.lab.workdir) / "probe-report.jsonl"
        probe = self.lab.start("pc", [WINE64, str(PROBE_EXE), str(report)], env=self.wine_env, label="window-probe")
        returncode = probe.popen.wait(timeout=WINDOW_TIMEOUT)
        lines = read_lines(report)
        self.assertEqual(returncode, 0, f"{pathlib.Path(probe.stderr_path).read_text(errors='replace')}\n"
                                        f"report: {lines}")
        main = next(line for line in lines if line["event"] == "main")
        menu = main["menu"]
        # Below the system's own items: a separator, then the About item.
        self.assertGreaterEqual(len(menu), 3, menu)
        self.assertEqual(menu[-2][0], 0, menu)
        self.assertEqual(menu[-1], [ABOUT_COMMAND, ABOUT_ITEM])
        self.assertNotIn(ABOUT_COMMAND, [item[0] for item in menu[:-1]])
        # The native list shows what discovery found, as the list control holds it.
        self.assertEqual(sorted(main["rows"]), self.linux_rows())
        about = next((line for line in lines if line["event"] == "about"), None)
        self.assertIsNotNone(about, f"command 0x10 did not open the About box; report: {lines}")
        self.assertTrue(about["owner_disabled"], "the main window stays usable under the modal About box")
        self.assertEqual(lines[-1]["event"], "done")


if __name__ == "__main__":
    missing = [str(path) for path in (WINDOW_EXE, PROBE_EXE, TEMPLATE_PREFIX) if not path.exists()]
    if missing:
        print(f"cannot run the window under Wine: missing {', '.join(missing)}; run scripts/build-windows --test first")
        sys.exit(1)
    if shutil.which("Xvfb") is None or shutil.which("import") is None:
        print("skipped: needs Xvfb (package xvfb) and import (package imagemagick)")
        sys.exit(support.SKIP_EXIT_CODE)
    support.main()
