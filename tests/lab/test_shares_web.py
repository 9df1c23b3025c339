# SPDX-License-Identifier: MIT
"""Configuration (lumiscan-cli open-web) in a lab LAN: the reachability check
against a real HTTP server in the box's namespace, the default browser
looked up the way the desktop registers it, and the start of its command.

The PC's desktop is a pair of temporary XDG folders: a desktop entry made
the default handler of http URLs with xdg-mime, like a user's choice of
browser. The browsers are small recorders that write down the arguments
they were started with, and once Debian's Chromium, headless, which takes a
screenshot of the box's page.

Run by ctest (label lab); needs root.
"""

from __future__ import annotations

import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

import lab_test_support as support

sys.path.insert(0, str(support.REPO / "tools" / "lab"))
import web_page  # noqa: E402  pylint: disable=wrong-import-position
from lumiscan_lab.lab_state import group_alive  # noqa: E402  pylint: disable=wrong-import-position

PC = "198.18.74.1"
BOX1, BOX2 = "198.18.74.20", "198.18.74.21"
CONFIG = {
    "lans": [{"name": "lan1", "subnet": "198.18.74.0/24"}],
    "pc": {"interfaces": [{"lan": "lan1", "addresses": [f"{PC}/24"]}]},
    "devices": [
        {"name": "box1", "interfaces": [{"lan": "lan1", "addresses": [f"{BOX1}/24"]}], "simulator": {"name": "BOX-1"}},
        {"name": "box2", "interfaces": [{"lan": "lan1", "addresses": [f"{BOX2}/24"]}],
         "simulator": {"name": "NO-WEB"}},
    ],
}
# The box answers the discovery, so it is not gone: only its web port is shut.
PORT_CLOSED = "answers the discovery, but its web port 80 is closed or gave no connection"
# Long enough for a browser started in the background to have written down
# what it was given; a test waits only as long as it takes.
ARRIVAL_TIMEOUT = 20
CHROMIUM_TIMEOUT = 90


class Desktop:
    """A user's desktop reduced to its XDG folders and a default browser."""

    def __init__(self, scratch: str):
        self.path = tempfile.mkdtemp(prefix="desktop-", dir=scratch)
        os.chmod(self.path, 0o755)
        self.env = {"HOME": self.path,
                    "XDG_DATA_HOME": os.path.join(self.path, "data"),
                    "XDG_CONFIG_HOME": os.path.join(self.path, "config"),
                    "XDG_CURRENT_DESKTOP": "",
                    "BROWSER": ""}
        os.makedirs(os.path.join(self.env["XDG_DATA_HOME"], "applications"))
        os.makedirs(self.env["XDG_CONFIG_HOME"])

    def program(self, name: str, body: str) -> str:
        path = os.path.join(self.path, name)
        with open(path, "w", encoding="utf-8") as handle:
            handle.write(body)
        os.chmod(path, 0o755)
        return path

    def recorder(self, name: str) -> tuple[str, str]:
        """A browser that writes its arguments, one per line, to a file."""
        record = os.path.join(self.path, name + ".args")
        program = self.program(name, f"#!/bin/sh\nprintf '%s\\n' \"$@\" > '{record}.tmp' && mv '{record}.tmp' '{record}'\n")
        return program, record

    def default_browser(self, entry: str, display_name: str, exec_line: str) -> None:
        with open(os.path.join(self.env["XDG_DATA_HOME"], "applications", entry), "w", encoding="utf-8") as handle:
            handle.write(f"[Desktop Entry]\nType=Application\nName={display_name}\nExec={exec_line}\n"
                         "MimeType=x-scheme-handler/http;x-scheme-handler/https;text/html;\n")
        env = {**os.environ, **self.env}
        subprocess.run(["xdg-mime", "default", entry, "x-scheme-handler/http"], env=env, check=True, timeout=30)
        chosen = subprocess.run(["xdg-mime", "query", "default", "x-scheme-handler/http"], env=env,
                                capture_output=True, text=True, check=True, timeout=30)
        assert chosen.stdout.strip() == entry, chosen.stdout


def wait_for_file(path: str, timeout: float) -> bool:
    return support.wait_until(lambda: os.path.exists(path), timeout=timeout, step=0.05)


def read_lines(path: str) -> list[str]:
    with open(path, encoding="utf-8") as handle:
        return handle.read().splitlines()


class SharesWebLab(support.LabTestCase):
    LAB_CONFIG = CONFIG
    SCRATCH_PREFIX = "lumiscan-web-lab-"
    web_log: str

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.web_log = os.path.join(cls.scratch, "box1-web.jsonl")
        web_page.start_web_page(cls.lab, "box1", "BOX-1", BOX1, log=cls.web_log)

    def setUp(self):
        self.desktop = Desktop(self.scratch)

    def open_web(self, ip: str, extra_env: dict | None = None) -> subprocess.CompletedProcess:
        # xdg-open asks the display's handlers first; without a display it
        # goes by $BROWSER, which the fallback cases name.
        argv = ["env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", support.cli_binary(), "open-web", ip]
        return self.lab.run("pc", argv, timeout=support.CLI_TIMEOUT, env={**self.desktop.env, **(extra_env or {})})

    def test_default_browser_gets_the_url(self):
        program, record = self.desktop.recorder("lab-browser")
        self.desktop.default_browser("lab-browser.desktop", "Lab Browser", f"{program} --new-window %u")
        done = self.open_web(BOX1)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn(f"Opened http://{BOX1} with: {program} --new-window http://{BOX1}", done.stdout)
        self.assertTrue(wait_for_file(record, ARRIVAL_TIMEOUT), "the browser was not started")
        self.assertEqual(read_lines(record), ["--new-window", f"http://{BOX1}"])

    def test_browser_named_with_ie_opens_through_the_desktop_handler(self):
        program, record = self.desktop.recorder("ie-browser")
        self.desktop.default_browser("ie-browser.desktop", "IE Lab Browser", f"{program} %u")
        handler, handled = self.desktop.recorder("xdg-handler")
        done = self.open_web(BOX1, {"BROWSER": handler})
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn(f"with: explorer http://{BOX1}", done.stdout)
        self.assertTrue(wait_for_file(handled, ARRIVAL_TIMEOUT), "xdg-open did not pass the URL on")
        self.assertEqual(read_lines(handled), [f"http://{BOX1}"])
        self.assertFalse(os.path.exists(record))

    def test_browser_that_cannot_run_falls_back_to_the_desktop_handler(self):
        # Its interpreter is missing: the program exists, so the desktop
        # lists it, but it cannot be started ("program not found").
        broken = self.desktop.program("broken-browser", "#!/nonexistent/interpreter\n")
        self.desktop.default_browser("broken-browser.desktop", "Broken Browser", f"{broken} %u")
        handler, handled = self.desktop.recorder("xdg-handler")
        done = self.open_web(BOX1, {"BROWSER": handler})
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn("could not run (2)", done.stderr)
        self.assertIn(f"Opened http://{BOX1} with: explorer http://{BOX1}", done.stdout)
        self.assertTrue(wait_for_file(handled, ARRIVAL_TIMEOUT), "xdg-open did not pass the URL on")
        self.assertEqual(read_lines(handled), [f"http://{BOX1}"])

    def test_box_without_a_web_page_is_gone_and_no_browser_starts(self):
        program, record = self.desktop.recorder("lab-browser")
        self.desktop.default_browser("lab-browser.desktop", "Lab Browser", f"{program} %u")
        self.lab.clear_log("box1")
        done = self.open_web(BOX2)
        self.assertEqual(done.returncode, 1, done.stdout)
        self.assertIn(PORT_CLOSED, done.stderr)
        self.assertNotIn("Device is no longer available.", done.stderr)
        self.assertEqual(len(self.lab.requests("box1", kind="discovery")), 4, "no rediscovery after the message")
        time.sleep(0.5)  # a browser started by mistake would have written by now
        self.assertFalse(os.path.exists(record))

    def test_chromium_headless_takes_a_screenshot_of_the_box_page(self):
        chromium = shutil.which("chromium")
        if not chromium:
            self.skipTest("Debian's chromium is not installed (scripts/install-deps installs it)")
        screenshot = os.path.join(self.desktop.path, "page.png")
        group_file = os.path.join(self.desktop.path, "chromium.pgid")
        flags = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--window-size=800,600",
                 f"--user-data-dir={os.path.join(self.desktop.path, 'profile')}", f"--screenshot={screenshot}"]
        if os.geteuid() == 0:
            flags.append("--no-sandbox")
        # A short wrapper keeps the registered command well inside the
        # 127 characters of a command line; it runs Chromium in a process
        # group of its own, so the test can end exactly what it started.
        wrapper = self.desktop.program("headless-chromium", (
            "#!/bin/sh\n"
            f"exec setsid sh -c 'echo $$ > {group_file}; exec \"$0\" \"$@\"' {chromium} "
            + " ".join(f"'{flag}'" for flag in flags) + " \"$@\"\n"))
        self.desktop.default_browser("headless-chromium.desktop", "Headless Chromium", f"{wrapper} %u")
        requests_before = len(web_page.read_log(self.web_log))
        done = self.open_web(BOX1)
        try:
            self.assertEqual(done.returncode, 0, done.stderr)
            self.assertIn(f"with: {wrapper} http://{BOX1}", done.stdout)
            self.assertTrue(support.wait_until(lambda: _png_size(screenshot) is not None, CHROMIUM_TIMEOUT, 0.2),
                            "Chromium wrote no screenshot")
        finally:
            _end_group(group_file)
        self.assertEqual(_png_size(screenshot), (800, 600))
        asked = web_page.read_log(self.web_log)[requests_before:]
        self.assertIn({"client": PC, "method": "GET", "path": "/"},
                      [{key: entry[key] for key in ("client", "method", "path")} for entry in asked])


def _png_size(path: str) -> tuple[int, int] | None:
    try:
        with open(path, "rb") as handle:
            head = handle.read(24)
    except FileNotFoundError:
        return None
    if len(head) < 24 or head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def _end_group(group_file: str) -> None:
    """Ends the process group the wrapper made, by its id: Chromium ends by
    itself once the screenshot is written; one that hangs is stopped."""
    try:
        with open(group_file, encoding="utf-8") as handle:
            group = int(handle.read().strip())
    except (FileNotFoundError, ValueError):
        return
    if support.wait_until(lambda: not group_alive(group), timeout=15):
        return
    for signum in (signal.SIGTERM, signal.SIGKILL):
        try:
            os.killpg(group, signum)
        except ProcessLookupError:
            return
        if support.wait_until(lambda: not group_alive(group), timeout=5):
            return


if __name__ == "__main__":
    support.main()
