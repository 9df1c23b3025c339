# SPDX-License-Identifier: MIT
"""The window as a user meets it: a real X server (Xvfb) with a window
manager (openbox), the mouse and keyboard of XTest, and screenshots.

The window runs in the lab's PC namespace on Qt's xcb platform
(lumiscan-window-driver with LUMISCAN_WINDOW_STAY, so nothing drives it but
the pointer and keys here; LUMISCAN_WINDOW_MESSAGES=show, so message boxes
are real windows too). Its report tells where each control lies and which
dialog opened; the box's log tells which requests a click sent.

Run by ctest (label lab); needs root. Skipped when the window is not built
or a tool of x_display.TOOLS is missing.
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
import x_display

PC, BOX = "198.18.86.1", "198.18.86.20"
LAB_CONFIG = support.one_box_config(PC, BOX, {"name": "OFFICE-NAS", "gateway": "198.18.86.254", "shares": "HDD_1",
                                              "admin-password": "not-the-default"},
                                    subnet="198.18.86.0/24")
ABOUT, MAIN, LOGIN, LANGUAGE = 100, 102, 134, 139
DEVICE_LIST, REFRESH, CONFIGURATION, APPLY, CONNECT, DISCONNECT, EXIT = 1000, 1002, 1008, 1007, 1003, 1004, 1009
DRIVE_LETTERS, RECEIVE_DHCP, ABOUT_BUTTON, LANGUAGE_BUTTON = 1013, 1015, 1021, 1022
# The colours of ui/resources/program_colors.h: white text on the blue.
BACKGROUND, TEXT = (0x00, 0x40, 0x80), (0xFF, 0xFF, 0xFF)
# Longest a click may take to show its answer before the test calls it dead.
ANSWER_TIMEOUT = 10.0
# Within a report list: below the column headers, on the first row.
FIRST_ROW_Y = 30
PICTURE_DIR = os.environ.get("LUMISCAN_SCREENSHOT_DIR", "")


class Window:
    """One run of the window on the X server, driven only from outside."""

    def __init__(self, lab, display: x_display.XDisplay):
        self.lab, self.display = lab, display
        self.scratch = tempfile.mkdtemp(prefix="lumiscan-window-x11-")
        self.report = os.path.join(self.scratch, "report.jsonl")
        env = {"QT_QPA_PLATFORM": "xcb", "HOME": self.scratch, "XDG_CONFIG_HOME": os.path.join(self.scratch, "config"),
               "XDG_RUNTIME_DIR": self.scratch, "DBUS_SESSION_BUS_ADDRESS": "",
               "LUMISCAN_WINDOW_REPORT": self.report, "LUMISCAN_WINDOW_STEPS": "",
               "LUMISCAN_WINDOW_STAY": "1", "LUMISCAN_WINDOW_MESSAGES": "show"}
        self.process = lab.start("pc", [support.window_driver_binary()], display=True, env=env, label="window")
        shown = self.wait_for(lambda: [e for e in self.events() if e["event"] == "shown"], "the window to show")[0]
        self.controls = shown["controls"]
        self.rects = {c["id"]: c["rect"] for c in self.controls if c["id"] != -1}
        self.main = self.wait_for(lambda: self.display.visible_windows(self.process.pid), "the main window")[0]

    def close(self) -> None:
        self.lab.stop(self.process)
        shutil.rmtree(self.scratch, ignore_errors=True)

    def events(self) -> list[dict]:
        if not os.path.exists(self.report):
            return []
        with open(self.report, encoding="utf-8") as handle:
            return [json.loads(line) for line in handle if line.endswith("\n")]

    def wait_for(self, found, what: str, timeout: float = ANSWER_TIMEOUT):
        deadline = time.monotonic() + timeout
        while True:
            result = found()
            if result:
                return result
            if self.process.popen.poll() is not None:
                raise AssertionError(f"the window ended (code {self.process.popen.returncode}) waiting for {what}:\n"
                                     + self.process.stderr()[-3000:])
            if time.monotonic() > deadline:
                raise AssertionError(f"no answer within {timeout} s: {what}")
            time.sleep(0.1)

    def click(self, control: int, y_offset: int | None = None) -> None:
        x, y, width, height = self.rects[control]
        self.display.click(self.main, x + width // 2, y + (height // 2 if y_offset is None else y_offset))

    def others(self) -> list[str]:
        return [w for w in self.display.visible_windows(self.process.pid) if w != self.main]

    def click_opens(self, control: int, what: str) -> tuple[str, list[dict]]:
        """Clicks a control and waits for a window of ours over the main one;
        returns it and the report's events since the click."""
        before = len(self.events())
        self.click(control)
        window = self.wait_for(self.others, what)[0]
        # The report line comes before the window maps; read it after.
        return window, self.events()[before:]

    def gone(self, window: str) -> None:
        self.wait_for(lambda: window not in self.display.visible_windows(self.process.pid), f"window {window} to close")


class WindowOnARealXServer(support.LabTestCase):
    LAB_CONFIG = LAB_CONFIG

    @classmethod
    def setUpClass(cls):
        cls.display = x_display.XDisplay()
        cls.display.start()
        cls.addClassCleanup(cls.display.stop)
        saved = os.environ.get("DISPLAY")
        os.environ["DISPLAY"] = cls.display.name
        cls.addClassCleanup(lambda: os.environ.__setitem__("DISPLAY", saved) if saved else os.environ.pop("DISPLAY"))
        super().setUpClass()

    def setUp(self):
        self.lab.clear_log("nas")
        self.window = Window(self.lab, self.display)
        self.addCleanup(self.window.close)

    def detail_queries(self) -> int:
        return len(self.lab.requests("nas", kind="device-detail"))

    def select_the_box(self) -> None:
        before = self.detail_queries()
        # The first row, under the column headers.
        self.window.click(DEVICE_LIST, FIRST_ROW_Y)
        self.window.wait_for(lambda: self.detail_queries() > before, "the row's detail query")

    def test_every_control_answers_a_real_click_before_and_after_each_dialog(self):
        window = self.window
        self.select_the_box()

        def opens(template: int, close_key: str):
            def probe(control: int, name: str):
                opened, events = window.click_opens(control, f"{name} to open its dialog")
                self.assertIn({"event": "opened", "template": template}, events, name)
                window.display.key(close_key)
                window.gone(opened)
            return probe

        def message(control: int, name: str):
                opened, events = window.click_opens(control, f"{name} to show a message box")
                self.assertEqual(len([e for e in events if e["event"] == "message"]), 1, (name, events))
                window.display.key("Return")
                window.gone(opened)

        def asks_for_the_password(control: int, name: str):
            # The box refuses the stored login: the login dialog asks, and
            # when cancelled the window says the password was wrong.
            opens(LOGIN, "Escape")(control, name)
            said = window.wait_for(window.others, "the wrong password's message")[0]
            window.display.key("Return")
            window.gone(said)

        def drops_down(control: int, name: str):
            opened, _ = window.click_opens(control, f"the list of {name} to drop down")
            window.display.key("Escape")
            window.gone(opened)

        def rediscovers(control: int, name: str):
            before = len(self.lab.requests("nas", kind="discovery"))
            window.click(control)
            window.wait_for(lambda: len(self.lab.requests("nas", kind="discovery")) > before, f"{name} to rediscover")
            # The list is filled anew: the row's click is read once it is.
            self.select_the_box()

        probes = [
            (ABOUT_BUTTON, "About", opens(ABOUT, "Return")),
            (LANGUAGE_BUTTON, "Language", opens(LANGUAGE, "Escape")),
            (RECEIVE_DHCP, "Receive DHCP", drops_down),
            (APPLY, "Apply", asks_for_the_password),
            # No web page on this box: the window says so.
            (CONFIGURATION, "Configuration", message),
            (DRIVE_LETTERS, "Available Drive Letters", drops_down),
            (CONNECT, "Connect", message),
            (DISCONNECT, "Disconnect", message),
            (REFRESH, "Refresh", rediscovers),
        ]
        # The second round finds every control after every kind of dialog.
        for round_number in (1, 2):
            for control, name, probe in probes:
                with self.subTest(round=round_number, control=name):
                    probe(control, name)
        window.click(EXIT)
        window.wait_for(lambda: window.process.popen.poll() is not None, "Exit to end the program")
        self.assertEqual(window.process.popen.returncode, 0)


if __name__ == "__main__":
    if os.geteuid() == 0:
        if support.window_driver_binary() is None:
            print("skipped: the window's driver (lumiscan-window-driver) is not built")
            sys.exit(support.SKIP_EXIT_CODE)
        if x_display.missing_tools():
            print("skipped: missing " + ", ".join(x_display.missing_tools()) + " (scripts/install-deps)")
            sys.exit(support.SKIP_EXIT_CODE)
    support.main()
