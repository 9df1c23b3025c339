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

import lab_test_support as support
import x_display

PC = "198.18.86.1"
LAB_CONFIG = {
    "lans": [{"name": "lan1", "subnet": "198.18.86.0/24"}],
    "pc": {"interfaces": [{"lan": "lan1", "addresses": [f"{PC}/24"]}]},
    "devices": [
        # A password the window does not know, so Apply asks for one.
        {"name": "nas", "interfaces": [{"lan": "lan1", "addresses": ["198.18.86.20/24"]}],
         "simulator": {"name": "OFFICE-NAS", "gateway": "198.18.86.254", "shares": "HDD_1:PUBLIC",
                       "admin-password": "not-the-default"}},
        # Its replies come a little later: it is always the second row.
        {"name": "backup", "interfaces": [{"lan": "lan1", "addresses": ["198.18.86.57/24"]}],
         "simulator": {"name": "BACKUP-BOX", "dhcp": True, "gateway": "198.18.86.254", "reply-delay-ms": 150}},
    ],
}
ADDRESSES = {"nas": "198.18.86.20", "backup": "198.18.86.57"}
ABOUT, MAIN, LOGIN, LANGUAGE = 100, 102, 134, 139
DEVICE_LIST, SHARE_LIST, REFRESH, CONFIGURATION, APPLY = 1000, 1001, 1002, 1008, 1007
CONNECT, DISCONNECT, EXIT = 1003, 1004, 1009
DRIVE_LETTERS, RECEIVE_DHCP, ABOUT_BUTTON, LANGUAGE_BUTTON = 1013, 1015, 1021, 1022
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

    def click_opens(self, control: int, what: str, reported: bool = True) -> tuple[str, list[dict]]:
        """Clicks a control and waits for a window of ours over the main one
        (and, when `reported`, for the report's line of it); returns the
        window and the report's events since the click."""
        before = len(self.events())
        self.click(control)
        window = self.wait_for(self.others, what)[0]
        if reported:
            self.wait_for(lambda: self.events()[before:], f"the report of {what}")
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
        for box in ADDRESSES:
            self.lab.clear_log(box)
        self.window = Window(self.lab, self.display)
        self.addCleanup(self.window.close)

    def detail_queries(self, box: str = "nas") -> int:
        """The detail queries for that box (every box reads the group's
        requests for its neighbours too)."""
        mine = support.octets(ADDRESSES[box])
        return len([r for r in self.lab.requests(box, kind="device-detail") if r["bytes"][17:21] == mine])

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
            opened, _ = window.click_opens(control, f"the list of {name} to drop down", reported=False)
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

    def test_each_window_tells_the_window_manager_what_its_template_has(self):
        window = self.window
        # What the window manager is told (the motif hints' functions and
        # decorations, the window type, the owner) and what it makes of it
        # (the allowed actions): fixed sizes, no maximise anywhere, a
        # minimise box on the main window only, a close box where the
        # template has a system menu, the template's caption.
        main = hints_of(window.display, window.main)
        self.assertEqual(main["type"], "_NET_WM_WINDOW_TYPE_NORMAL")
        self.assertEqual(main["title"], "Corvane Lumiscan Utility")
        self.assertEqual(main["functions"] & {"minimize", "maximize", "close"}, {"minimize", "close"})
        self.assertEqual(main["decorations"] & {"title", "menu", "minimize", "maximize"},
                         {"title", "menu", "minimize"})
        self.assertFalse(main["actions"] & {"MAXIMIZE_HORZ", "MAXIMIZE_VERT", "RESIZE"}, main["actions"])

        def after_login():
            # Cancelling the login leaves the wrong password's message box.
            said = window.wait_for(window.others, "the wrong password's message")[0]
            window.wait_for(lambda: [e for e in window.events() if e["event"] == "message"], "its report")
            return said, [e for e in window.events() if e["event"] == "message"][-1:]

        # What opens it, the report's line of it, the title, the motif
        # functions and decorations among minimise, maximise, close, title
        # and menu, and the key that closes it.
        cases = [
            ("About", lambda: window.click_opens(ABOUT_BUTTON, "About"), {"event": "opened", "template": ABOUT},
             "Corvane Lumiscan Utility", {"close"}, {"title", "menu"}, "Escape"),
            ("Language", lambda: window.click_opens(LANGUAGE_BUTTON, "Language"),
             {"event": "opened", "template": LANGUAGE}, "", set(), {"title"}, "Escape"),
            ("Login", lambda: window.click_opens(APPLY, "Apply"), {"event": "opened", "template": LOGIN},
             "Login", {"close"}, {"title", "menu"}, "Escape"),
            ("message box", after_login, {"event": "message", "text": "Wrong administrator password input!",
                                          "caption": "Error", "owner": MAIN},
             "Error", {"close"}, {"title", "menu"}, "Return"),
        ]
        self.select_the_box()
        for name, open_it, reported, title, functions, decorations, close_key in cases:
            with self.subTest(window=name):
                opened, events = open_it()
                self.assertIn(reported, events)
                dialog = hints_of(window.display, opened)
                self.assertEqual(dialog["type"], "_NET_WM_WINDOW_TYPE_DIALOG")
                self.assertEqual(dialog["owner"], int(window.main))
                self.assertEqual(dialog["title"].strip(), title, "never the program's name")
                self.assertEqual(dialog["functions"] & {"minimize", "maximize", "close"}, functions)
                # None: Qt leaves the decorations to the window manager for
                # a title bar without a system menu.
                if dialog["decorations"] is not None:
                    self.assertEqual(dialog["decorations"] & {"title", "menu", "minimize", "maximize"}, decorations)
                self.assertFalse(dialog["actions"] & {"MAXIMIZE_HORZ", "MAXIMIZE_VERT", "RESIZE"}, dialog["actions"])
                window.display.key(close_key)
                window.gone(opened)

    def test_a_keyboard_user_picks_a_box_and_acts_on_it(self):
        window = self.window
        queries = lambda: {box: self.detail_queries(box) for box in ADDRESSES}  # noqa: E731
        # The list, first in the template, has the focus as the window
        # opens; BACKUP-BOX is its last row.
        window.display.key("End")
        window.wait_for(lambda: sum(queries().values()) == 1, "End to load the last row")
        self.assertEqual(queries(), {"nas": 0, "backup": 1})
        # End again moves nothing and asks nothing: the next query is
        # Home's, for the first row.
        window.display.key("End", "Home")
        window.wait_for(lambda: sum(queries().values()) == 2, "Home to load the first row")
        self.assertEqual(queries(), {"nas": 1, "backup": 1})
        window.display.key("Down")
        window.wait_for(lambda: sum(queries().values()) == 3, "Down to load the second row again")
        self.assertEqual(queries(), {"nas": 1, "backup": 2})

        # Shift+Tab goes back round to the last tab stop, Language; the
        # focus shows on it.
        x, y, width, height = window.rects[LANGUAGE_BUTTON]
        left, top, _, _ = window.display.geometry(window.main)
        unfocused = window.display.screenshot().crop(left + x, top + y, width, height)
        window.display.key("shift+Tab")
        # A dotted rectangle in the text's colour inside the face, three
        # pixels in: a third of that ring dark at least, where it was light.
        self.assertLess(dark_on_ring(unfocused), ring_length(unfocused) // 10)
        window.wait_for(lambda: dark_on_ring(window.display.screenshot().crop(left + x, top + y, width, height))
                        >= ring_length(unfocused) // 3, "the focus to show on Language")
        before = len(window.events())
        window.display.key("space")
        opened = window.wait_for(window.others, "Space on Language to open the language dialog")[0]
        self.assertIn({"event": "opened", "template": LANGUAGE}, window.events()[before:])
        window.display.key("Escape")
        window.gone(opened)

    def test_captions_and_labels_are_white_on_the_blue(self):
        window = self.window
        left, top, width, height = window.display.geometry(window.main)
        # OFFICE-NAS loaded, its LAN panel and shares shown, for the picture.
        x, y, w, h = window.rects[SHARE_LIST]
        empty = window.display.screenshot().crop(left + x, top + y, w, h).pixels
        self.select_the_box()
        window.wait_for(lambda: window.display.screenshot().crop(left + x, top + y, w, h).pixels != empty,
                        "the box's shares to show")
        shot = window.display.screenshot()
        if PICTURE_DIR:
            frame_left, frame_right, frame_top, frame_bottom = window.display.frame_extents(window.main)
            shot.crop(left - frame_left, top - frame_top, width + frame_left + frame_right,
                      height + frame_top + frame_bottom).save_png(os.path.join(PICTURE_DIR, "window.png"))
        client = shot.crop(left, top, width, height)
        background = max(client.colours(), key=client.pixels.count)
        self.assertEqual(background[0], 0, f"the window's blue, not {background}")
        texts = [c for c in window.controls if c["id"] == -1 and c["text"]]
        self.assertGreaterEqual({c["text"] for c in texts}, {"Network Storage Device", "LAN", "Drive Mapping",
                                                             "I P :", "Receive DHCP :"})
        for control in texts:
            with self.subTest(text=control["text"]):
                x, y, w, _ = control["rect"]
                # The text's line: a group box's caption sits on its top
                # edge, over the frame's lines (grey and white, both
                # lighter than the blue). White text, smoothed, only ever
                # lightens the blue; dark text darkens it.
                strip = client.crop(x, y, w, 13)
                darker = [p for p in strip.pixels if sum(p) < sum(background) - 60]
                white = [p for p in strip.pixels if min(p) >= 0xE0]
                self.assertTrue(white, "the text is drawn")
                self.assertLessEqual(len(darker), len(strip.pixels) // 50, f"dark text: {sorted(set(darker))[:6]}")


def ring_points(image: x_display.Image, inset: int = 3) -> list[tuple[int, int]]:
    right, bottom = image.width - 1 - inset, image.height - 1 - inset
    return ([(x, y) for x in range(inset, right + 1) for y in (inset, bottom)]
            + [(x, y) for y in range(inset + 1, bottom) for x in (inset, right)])


def ring_length(image: x_display.Image) -> int:
    return len(ring_points(image))


def dark_on_ring(image: x_display.Image) -> int:
    return sum(1 for x, y in ring_points(image) if sum(image.pixel(x, y)) < 200)


MOTIF_FUNCTIONS = {2: "resize", 4: "move", 8: "minimize", 16: "maximize", 32: "close"}
MOTIF_DECORATIONS = {2: "border", 4: "resizeh", 8: "title", 16: "menu", 32: "minimize", 64: "maximize"}


def hints_of(display: x_display.XDisplay, window: str) -> dict:
    """What a window tells the window manager, and what that allows it."""
    properties = display.properties(window)
    motif = [int(part, 16) for part in properties.get("_MOTIF_WM_HINTS", "0, 0, 0").split(",")]
    flags, functions, decorations = motif[0], motif[1], motif[2]
    owner = properties.get("WM_TRANSIENT_FOR", "")
    return {
        "type": properties.get("_NET_WM_WINDOW_TYPE", "").split(",")[0].strip(),
        "title": properties.get("_NET_WM_NAME", properties.get("WM_NAME", "")).strip('"'),
        "owner": int(owner.split("#")[-1].strip(), 16) if "#" in owner else None,
        "functions": {name for bit, name in MOTIF_FUNCTIONS.items() if functions & bit} if flags & 1 else None,
        "decorations": {name for bit, name in MOTIF_DECORATIONS.items() if decorations & bit} if flags & 2 else None,
        "actions": {action.strip().removeprefix("_NET_WM_ACTION_")
                    for action in properties.get("_NET_WM_ALLOWED_ACTIONS", "").split(",") if action.strip()},
    }


if __name__ == "__main__":
    if os.geteuid() == 0:
        if support.window_driver_binary() is None:
            print("skipped: the window's driver (lumiscan-window-driver) is not built")
            sys.exit(support.SKIP_EXIT_CODE)
        if x_display.missing_tools():
            print("skipped: missing " + ", ".join(x_display.missing_tools()) + " (scripts/install-deps)")
            sys.exit(support.SKIP_EXIT_CODE)
    support.main()
