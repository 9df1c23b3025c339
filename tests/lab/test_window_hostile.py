# SPDX-License-Identifier: MIT
"""The window (lumiscan, offscreen) against the misbehaving boxes the CLI's
hostile tests use: lying discovery replies, lying and silent answers to a
click, to Apply and to the Language button, a box answering twice, floods
from a neighbour during discovery and during a click, and forty boxes at
once. The cases come from the same tables where they can (see
hostile_support); each run must end on its own with exit 0, the window
must have shown, every step must have run, and the list, the panel and the
message boxes must be what the outcome calls for. The times the report
gives (discovery, a click, a button) must stay within the waits the steps
allow.

Run by ctest (label lab); needs root. Skipped when the window is not built.
"""

from __future__ import annotations

import dataclasses
import os
import sys

import hostile_support as hostile
import lab_test_support as support
import test_hostile_crowd as crowd
import test_hostile_floods as floods
import test_hostile_replies as replies
from lab_test_support import Lab
from test_window_lab import WindowRun, by_event, window_binary

NAS_IP = replies.NAS_IP
LOGIN_DIALOG, LANGUAGE_DIALOG, LOADING_DIALOG = 134, 139, 180
STEP_MS = 300


def ms_bound(exchanges: list[str] = (), entries: int = 0, pauses: float = 0.0) -> float:
    """What a step may take, in milliseconds: hostile.bound without the
    process start, which the report's own times leave out."""
    return 1000 * (hostile.bound(entries, exchanges, pauses=pauses) - hostile.SLACK + 1.0)


# A whole install with every wait used up, and the steps around it.
INSTALL_TIMEOUT = 150


def window(lab: Lab, steps: list[str], step_ms: int = STEP_MS,
           timeout: float = 60) -> tuple[int, list[dict], str]:
    run = WindowRun(lab, steps, step_ms=step_ms, timeout=timeout)
    code, events, stderr = run.run()
    return code, events, stderr


class WindowCase(support.LabTestCase):
    """One lab per class, and the checks every window run shares."""

    def assert_ran(self, code: int, events: list[dict], stderr: str, steps: int) -> None:
        for mark in hostile.CRASH_MARKS:
            self.assertNotIn(mark, stderr, stderr[-3000:])
        self.assertEqual(code, 0, stderr[-3000:])
        names = [event["event"] for event in events]
        self.assertEqual(names[:2], ["discovered", "shown"], names)
        self.assertEqual(names[-1], "done", f"the window did not end on its own: {names}")
        self.assertNotIn("unknown step", names)
        # Each step left its mark (or a panel field changed, which leaves none).
        acted = [e for e in events if e["event"] in ("clicked", "missing", "pressed", "top")]
        self.assertLessEqual(len(acted), steps)


# -- discovery replies that lie ---------------------------------------------

class WindowDiscoveryLies(WindowCase):
    LAB_CONFIG = replies.discovery_config()

    def test_rows_are_cut_or_left_out_and_each_row_can_be_clicked(self):
        listed = [lie for lie in replies.DISCOVERY_LIES if lie.record is not None]
        code, events, stderr = window(self.lab, [lie.address for lie in listed])
        self.assert_ran(code, events, stderr, len(listed))
        discovered = events[0]
        print(f"figure: window: discovery of {len(replies.DISCOVERY_LIES)} lying boxes: {discovered['ms']} ms",
              flush=True)
        self.assertLessEqual(discovered["ms"], ms_bound(entries=1))
        rows = {row[1]: row for row in discovered["rows"]}
        for lie in replies.DISCOVERY_LIES:
            with self.subTest(lie.why):
                if lie.record is None:
                    self.assertNotIn(lie.address, rows)
                    continue
                row = rows[lie.address]
                # Shown as the CLI's JSON lists it: bytes that are not UTF-8
                # as their Latin-1 characters, everything else as sent.
                self.assertEqual(row[0], lie.record["name"])
                for field in ("netmask", "gateway"):
                    if field in lie.record:
                        self.assertEqual(row[2 if field == "netmask" else 3], lie.record[field])
        clicked = {event["ip"]: event for event in by_event(events, "clicked")}
        self.assertEqual(set(clicked), {lie.address for lie in listed})
        # The unterminated fields were cut to 15 characters, which are no
        # address: the panel shows what the address control can take.
        for event in clicked.values():
            self.assertEqual(event["panel"]["selectedIp"], event["ip"])


# -- one box: lies, silence and repeats at a click, Apply and Language -------

@dataclasses.dataclass
class Case:
    why: str
    options: list[str]             # the simulator's, after --name NAS
    steps: list[str]
    shares: list[str] | None = None      # the share list after the click
    messages: list[str] = dataclasses.field(default_factory=list)  # message boxes, in order
    opened: list[int] = dataclasses.field(default_factory=list)    # dialogs over the window, in order
    exchanges: list[str] = dataclasses.field(default_factory=list)  # the waits the button may use up
    pauses: float = 0.0
    step_ms: int = STEP_MS


def share_lies() -> list[Case]:
    """The share-list lies of the CLI's table, clicked in the window."""
    return [Case(lie.why, lie.options, [NAS_IP], shares=lie.json_out) for lie in replies.LIES
            if lie.exchanges == ["device-detail"] and isinstance(lie.json_out, list)]


DHCP = [NAS_IP, "dhcp=Enable", "apply"]
# Apply runs the login, set-DHCP-client and its message box inside the
# step; the login dialog it may open stays until the next step cancels it.
LOGIN_WAIT_MS = 3000
# A discovery sends its request twice and a click sends one: a box gone
# after 2 requests leaves the click unanswered, one gone after 4 answers
# the login of Apply and nothing after it.
SILENCE_AFTER_DISCOVERY = ["--vanish-after", "2"]

# The install's requests: its pre-checks, command 10, the share name asked
# for up to ten times a second apart, and command 13 to end it.
INSTALL_EXCHANGES = ["disk-state", "codepage", "command10"] + ["share-name"] * 10 + ["command13"]
# Those of the language dialog opening again afterwards.
REOPEN_EXCHANGES = ["disk-state", "codepage"]

CASES = [
    *share_lies(),
    Case("device-detail replies of 1 byte: no shares", ["--lie-for", "device-detail", "--reply-size", "1"],
         [NAS_IP], shares=[]),
    Case("device-detail replies of 20 bytes: no shares", ["--lie-for", "device-detail", "--reply-size", "20"],
         [NAS_IP], shares=[]),
    Case("device-detail unanswered: the list stays empty", ["--silent-for", "device-detail"], [NAS_IP], shares=[]),
    Case("gone after discovery: the click shows no shares", SILENCE_AFTER_DISCOVERY, [NAS_IP], shares=[]),
    Case("a box answering twice: the click shows its shares once", replies.TWICE + ["--shares", "HDD_1:USB_1"],
         [NAS_IP], shares=["HDD_1", "USB_1"]),
    Case("set-DHCP-client on a box answering twice", replies.TWICE, DHCP, messages=["DHCP client enabled."],
         exchanges=["login", "set-dhcp"]),
    Case("logins unanswered: the login dialog, then the refusal", ["--silent-for", "login"], DHCP + ["cancel"],
         messages=["Wrong administrator password input!"], opened=[LOGIN_DIALOG], exchanges=["login", "login"],
         step_ms=LOGIN_WAIT_MS),
    Case("login replies without the verdict byte read as refusals", ["--lie-for", "login", "--reply-size", "28"],
         DHCP + ["cancel"], messages=["Wrong administrator password input!"], opened=[LOGIN_DIALOG],
         exchanges=["login", "login"], step_ms=LOGIN_WAIT_MS),
    Case("a login reply of 4,097 bytes: the verdict is the byte at 28", ["--lie-for", "login", "--reply-size", "4097"],
         DHCP, messages=["DHCP client enabled."], exchanges=["login", "set-dhcp"]),
    Case("set-DHCP-client unanswered", ["--silent-for", "set-dhcp"], DHCP, messages=["Set to dhcp client fail."],
         exchanges=["login", "set-dhcp"]),
    Case("a set-DHCP-client reply without the address to move to", ["--lie-for", "set-dhcp", "--reply-size", "20"],
         DHCP, messages=["Set to dhcp client fail."], exchanges=["login", "set-dhcp"]),
    Case("gone after the login", ["--vanish-after", "4"], DHCP, messages=["Set to dhcp client fail."],
         exchanges=["login", "set-dhcp"]),
    # Ten tries a second apart, then the message, before the language
    # dialog would open.
    Case("Language: disk-state unanswered ten times", ["--silent-for", "disk-state"], [NAS_IP, "language"],
         messages=["Multi-language options are not supported on this device."],
         exchanges=["disk-state"] * 10, pauses=10),
    Case("Language on a box answering twice: the language dialog opens", replies.TWICE,
         [NAS_IP, "language", "cancel"], opened=[LANGUAGE_DIALOG], exchanges=["disk-state", "codepage"], pauses=2,
         step_ms=2500),
    # OK in the language dialog starts the install with the language the
    # box's codepage preselected; none of these boxes serves a share, so
    # nothing could be copied anyway. After the failure ending the
    # language dialog opens again for another try, and is cancelled.
    *(Case(f"Language install: {why}", options, [NAS_IP, "language", "ok", "look", f"await={LANGUAGE_DIALOG}",
                                                 "cancel"],
           opened=[LANGUAGE_DIALOG, LOADING_DIALOG, LANGUAGE_DIALOG], messages=["Please check hard drives."],
           exchanges=INSTALL_EXCHANGES + REOPEN_EXCHANGES, pauses=2 + 10 + 2, step_ms=2500)
      for why, options in [
          ("a share name with path separators never becomes a path", ["--share-name", "HDD_a\\..\\../x"]),
          ("command 13 unanswered", ["--share-name", "XYZ", "--silent-for", "command13"]),
      ]),
    # No share name: the first generation's folder, whose first copy is
    # refused at once with no share served (5 s allowed for it). The
    # language dialog does not open again: its pre-checks find no box.
    Case("Language install: gone after the pre-checks", ["--vanish-after", "5"], [NAS_IP, "language", "ok"],
         opened=[LANGUAGE_DIALOG, LOADING_DIALOG],
         # The box is gone, its SMB server with it, and the failure says so.
         messages=["Please check hard drives.\nNo file sharing (SMB) server answers for \\\\198.18.1.20\\HDD_a "
                   "on port 139 or 445. Check that the box is switched on and its disk is ready, then try again.",
                   "Multi-language options are not supported on this device."],
         exchanges=INSTALL_EXCHANGES + ["disk-state"] * 10, pauses=2 + 10 + 5 + 10, step_ms=2500),
]


class WindowOnOneMisbehavingBox(WindowCase):
    LAB_CONFIG = replies.NAS_CONFIG

    def test_cases(self):
        for case in CASES:
            with self.subTest(case.why):
                self.lab.reset_addresses("nas")
                self.lab.start_device("nas", ["--name", "NAS", *case.options])
                code, events, stderr = window(self.lab, case.steps, case.step_ms, timeout=INSTALL_TIMEOUT)
                self.assert_ran(code, events, stderr, len(case.steps))
                self.assertEqual([row[1] for row in events[0]["rows"]], [NAS_IP])
                clicked = by_event(events, "clicked")
                self.assertEqual(len(clicked), 1)
                click = clicked[0]
                self.assertLessEqual(click["ms"], ms_bound(["device-detail"]))
                if case.shares is not None:
                    self.assertEqual([share[0] for share in click["panel"]["shares"]], case.shares)
                self.assertEqual([e["text"] for e in by_event(events, "message")], case.messages)
                self.assertEqual([e["template"] for e in by_event(events, "opened")], case.opened)
                for released in by_event(events, "released"):
                    limit = ms_bound(case.exchanges, pauses=case.pauses)
                    if case.opened:
                        # Its dialogs waited for the steps after the press.
                        limit += case.step_ms * len(case.steps)
                    print(f"figure: window: {case.why}: {released['button']} {released['ms']} ms "
                          f"(bound {limit:.0f} ms)", flush=True)
                    self.assertLessEqual(released["ms"], limit)


# -- a neighbour flooding the PC --------------------------------------------

@dataclasses.dataclass
class Flood:
    why: str
    evil: list[str]
    steps: list[str]
    rows: str            # "both": NAS and CALM listed; "first-full": NAS among 32 on lan1, CALM on lan2
    shares: list[str] | None = None
    nas: tuple[str, ...] = ()  # the box's own options


FLOODS = [
    Flood("other opcodes by multicast during discovery", floods.flood("other-opcode", "group"), [], "both"),
    Flood("other opcodes to the PC's address during discovery", floods.flood("other-opcode", "sender"), [], "both"),
    Flood("foreign ClientIds by multicast during discovery", floods.flood("foreign-client", "group"), [], "both"),
    Flood("foreign ClientIds to the PC's address during discovery", floods.flood("foreign-client", "sender"), [],
          "both"),
    Flood("replies of boxes that are not there, by multicast", floods.flood("other-address", "group"), [],
          "first-full"),
    Flood("a click under foreign ClientIds to the PC's address",
          floods.flood("foreign-client", "sender", on="device-detail"), [floods.NAS_IP], "both", shares=["HDD_1"],
          nas=floods.LATE),
    Flood("a click under 100 other-opcode datagrams a millisecond",
          floods.flood("other-opcode", "group", on="device-detail", rate=100), [floods.NAS_IP], "both",
          nas=floods.LATE),
]


class WindowUnderAFlood(WindowCase):
    LAB_CONFIG = floods.CONFIG

    def test_floods(self):
        for case in FLOODS:
            with self.subTest(case.why):
                self.lab.start_device("nas", ["--name", "NAS", *case.nas])
                self.lab.start_device("evil", case.evil)
                code, events, stderr = window(self.lab, case.steps)
                flooded = [e for e in self.lab.device_log("evil") if e["event"] == "flood"]
                self.lab.stop_device("evil")
                self.assertTrue(flooded, "the neighbour never flooded: the case tests nothing")
                self.assert_ran(code, events, stderr, len(case.steps))
                discovered = events[0]
                print(f"figure: window: flood: {case.why}: discovery {discovered['ms']} ms", flush=True)
                self.assertLessEqual(discovered["ms"], ms_bound(entries=floods.ENTRIES))
                ips = [row[1] for row in discovered["rows"]]
                self.assertEqual(len(set(ips)), len(ips), "one row per address")
                self.assertIn(floods.NAS_IP, ips)
                self.assertIn(floods.CALM_IP, ips)
                if case.rows == "both":
                    self.assertEqual(sorted(ips), sorted([floods.NAS_IP, floods.CALM_IP]))
                else:
                    self.assertIn(len(ips) - 1, (31, 32))
                for click in by_event(events, "clicked"):
                    print(f"figure: window: flood: {case.why}: click {click['ms']} ms", flush=True)
                    self.assertLessEqual(click["ms"], ms_bound(["device-detail"]))
                    if case.shares is not None:
                        self.assertEqual([share[0] for share in click["panel"]["shares"]], case.shares)


# -- forty boxes --------------------------------------------------------------

class WindowWithFortyBoxes(WindowCase):
    LAB_CONFIG = crowd.CONFIG

    def test_the_list_holds_32_and_each_can_be_clicked(self):
        # A click on every box's address: the 32 listed answer it, the
        # other 8 are not in the list.
        code, events, stderr = window(self.lab, crowd.ADDRESSES, step_ms=150)
        self.assert_ran(code, events, stderr, len(crowd.ADDRESSES))
        ips = [row[1] for row in events[0]["rows"]]
        print(f"figure: window: 40 boxes: {len(ips)} rows in {events[0]['ms']} ms", flush=True)
        self.assertLessEqual(events[0]["ms"], ms_bound(entries=1))
        self.assertEqual(len(ips), 32)
        self.assertEqual(len(set(ips)), 32, "one row per box")
        clicked = by_event(events, "clicked")
        self.assertEqual(sorted(c["ip"] for c in clicked), sorted(ips))
        self.assertEqual(len(by_event(events, "missing")), len(crowd.ADDRESSES) - 32)
        for click in clicked:
            self.assertEqual(click["panel"]["selectedIp"], click["ip"])
            self.assertEqual(click["panel"]["shares"], [["HDD_1", ""]])


if __name__ == "__main__":
    if window_binary() is None and os.geteuid() == 0:
        print("skipped: the window's driver (lumiscan-window-driver) is not built")
        sys.exit(support.SKIP_EXIT_CODE)
    support.main()
