# SPDX-License-Identifier: MIT
"""A hostile neighbour on the LAN floods the PC while lumiscan-cli waits:
datagrams of other opcodes, replies echoing another ClientId, and replies
from addresses of no box, by multicast and straight to the PC's address.
Every run must end within its bound with the exit code and message the
outcome calls for; the boxes that did answer must be found."""

from __future__ import annotations

import dataclasses
import json

import hostile_support as hostile
import lab_test_support as support

from lab_test_support import PC_LAN1, PC_LAN2, box_entry, two_lans_config

NAS_IP = "198.18.1.10"
CALM_IP = "198.18.2.20"
NEW_IP = "198.18.1.30"

CONFIG = two_lans_config([
    box_entry("nas", "lan1", NAS_IP, {"name": "NAS"}),
    # The other LAN stays quiet: its entry must not suffer from lan1's flood.
    box_entry("calm", "lan2", CALM_IP, {"name": "CALM"}),
    # The flooder; each case starts it with its own options.
    box_entry("evil", "lan1", "198.18.1.66"),
])
ENTRIES = 2


def flood(kind: str, route: str, on: str = "discovery", rate: int = 2, ms: int = 15000) -> list[str]:
    """A neighbour that answers nothing itself and floods from the first
    request of kind `on` for `ms` (or 40,000 datagrams), following the
    utility from request to request."""
    return ["--name", "EVIL", "--silent-for", "all", "--reply-to", route, "--flood", kind, "--flood-on", on,
            "--flood-rate", str(rate), "--flood-ms", str(ms), "--flood-max", "40000"]


@dataclasses.dataclass
class Case:
    why: str
    evil: list[str]
    args: list[str]
    codes: tuple[int, ...]   # exit codes that are right for this case
    message: str | None      # text the output must hold
    limit: float             # seconds
    check: str = ""          # name of a method checking the output further
    nas: tuple[str, ...] = ()


DISCOVER_LIMIT = hostile.bound(ENTRIES)
STATUS_LIMIT = hostile.bound(ENTRIES, ["disk-state", "codepage", "share-name"])
ANSWERS = {"ideok": "3", "codepage": "850", "sharename": "HDD_1"}
LATE = ("--reply-delay-ms", "30")

CASES = [
    # During discovery: 32 datagrams are handled per entry, whatever they are.
    Case("other opcodes by multicast during discovery", flood("other-opcode", "group"), ["discover", "--json"],
         (0,), None, DISCOVER_LIMIT, "both_boxes_listed"),
    Case("other opcodes to the PC's address during discovery", flood("other-opcode", "sender"),
         ["discover", "--json"], (0,), None, DISCOVER_LIMIT, "both_boxes_listed"),
    Case("foreign ClientIds by multicast during discovery", flood("foreign-client", "group"),
         ["discover", "--json"], (0,), None, DISCOVER_LIMIT, "both_boxes_listed"),
    Case("foreign ClientIds to the PC's address during discovery", flood("foreign-client", "sender"),
         ["discover", "--json"], (0,), None, DISCOVER_LIMIT, "both_boxes_listed"),
    Case("replies of boxes that are not there, by multicast", flood("other-address", "group"),
         ["discover", "--json"], (0,), None, DISCOVER_LIMIT, "first_entry_full"),
    Case("replies of boxes that are not there, to the PC's address", flood("other-address", "sender"),
         ["discover", "--json"], (0,), None, DISCOVER_LIMIT, "first_entry_full"),
    # During the three queries of status. The box answers 30 ms late, so the
    # flood that its disk-state query sets off is always ahead of its reply.
    Case("other opcodes are skipped without a cycle", flood("other-opcode", "group", on="disk-state"),
         ["status", NAS_IP, "--json"], (0,), None, STATUS_LIMIT, "all_answered", nas=LATE),
    Case("other opcodes to the PC's address", flood("other-opcode", "sender", on="disk-state"),
         ["status", NAS_IP, "--json"], (0,), None, STATUS_LIMIT, "all_answered", nas=LATE),
    Case("100 other-opcode datagrams a millisecond: the hard end at twice the wait holds",
         flood("other-opcode", "group", on="disk-state", rate=100), ["status", NAS_IP, "--json"], (0, 3), None,
         STATUS_LIMIT, "answers_right_where_given", nas=LATE),
    Case("foreign ClientIds by multicast use up every cycle", flood("foreign-client", "group", on="disk-state"),
         ["status", NAS_IP, "--json"], (3,), "answered none of the queries", STATUS_LIMIT, nas=LATE),
    Case("foreign ClientIds to the PC's address must not hide the group's replies",
         flood("foreign-client", "sender", on="disk-state"), ["status", NAS_IP, "--json"], (0,), None, STATUS_LIMIT,
         "all_answered", nas=LATE),
    Case("replies from other addresses by multicast use up every cycle",
         flood("other-address", "group", on="disk-state"), ["status", NAS_IP, "--json"], (3,),
         "answered none of the queries", STATUS_LIMIT, nas=LATE),
    Case("replies from other addresses to the PC's address must not hide the group's replies",
         flood("other-address", "sender", on="disk-state"), ["status", NAS_IP, "--json"], (0,), None, STATUS_LIMIT,
         "all_answered", nas=LATE),
    # Set-DHCP-client has no address test: a neighbour that answers first is
    # taken for the box. The protocol gives nothing else to tell them apart.
    Case("set-DHCP-client takes the first reply echoing our ClientId, whoever sent it",
         flood("other-address", "group", on="set-dhcp", rate=5), ["set-dhcp", NAS_IP], (0,), "DHCP client enabled.",
         hostile.bound(ENTRIES, ["login", "set-dhcp"]), nas=("--reply-delay-ms", "50")),
    # The flood outlasts the command: the rediscovery's 32 cycles on lan1
    # are all flood, so the moved box is not seen there either.
    Case("set-static-address waits out its 101 cycles under a flood of foreign ClientIds",
         flood("foreign-client", "group", on="set-static", rate=5, ms=25000),
         ["set-static", NAS_IP, "--ip", NEW_IP, "--netmask", "255.255.255.0", "--gateway", PC_LAN1], (3,),
         f"no device answers at {NEW_IP}", hostile.bound(ENTRIES, ["login", "set-static"], discoveries=2),
         nas=("--reply-delay-ms", "50", "--move-interface-address")),
]


class FloodTest(support.LabTestCase):
    LAB_CONFIG = CONFIG

    def test_cases(self):
        for case in CASES:
            with self.subTest(case.why):
                self.lab.reset_addresses("nas")
                self.lab.start_device("nas", ["--name", "NAS", *case.nas])
                self.lab.start_device("evil", case.evil)
                self.lab.clear_log("nas")
                run = hostile.run_timed(self.lab, *case.args)
                flood_lines = [e for e in self.lab.device_log("evil") if e["event"] == "flood"]
                self.flood_started = min((e["time"] for e in flood_lines), default=None)
                self.nas_replies = [e["time"] for e in self.lab.device_log("nas") if e["event"] == "reply"]
                self.lab.stop_device("evil")
                hostile.assert_survived(self, f"flood: {case.why}", run, case.limit)
                self.assertTrue(flood_lines, "the neighbour never flooded: the case tests nothing")
                self.assertIn(run.code, case.codes, run.done.stderr)
                if case.message:
                    self.assertIn(case.message, run.output)
                if case.check:
                    getattr(self, case.check)(run)

    # -- checks -------------------------------------------------------------------

    def assert_nas_listed_unless_flooded_first(self, listed: list[str]) -> None:
        # 32 datagrams are handled per entry, whatever they are. A box that
        # answered before the flood began is among the first of them; one
        # that a busy machine let answer after the flood began may find 32
        # flood datagrams ahead of its reply, and the protocol then cannot
        # see it.
        if NAS_IP in listed:
            return
        self.assertTrue(self.nas_replies, "the box never answered: the case tests nothing")
        self.assertGreaterEqual(min(self.nas_replies), self.flood_started,
                                "the box answered before the flood began and was left out")

    def both_boxes_listed(self, run: hostile.Run) -> None:
        records = json.loads(run.done.stdout)
        rows = sorted((r["name"], r["ip"], r["interface"]) for r in records)
        self.assertIn(("CALM", CALM_IP, PC_LAN2), rows, "the quiet LAN's box is found whatever happens on the other")
        self.assertTrue(set(rows) <= {("CALM", CALM_IP, PC_LAN2), ("NAS", NAS_IP, PC_LAN1)}, rows)
        self.assert_nas_listed_unless_flooded_first([r["ip"] for r in records])

    def first_entry_full(self, run: hostile.Run) -> None:
        records = json.loads(run.done.stdout)
        first = [r for r in records if r["interface"] == PC_LAN1]
        # 32 datagrams handled: all new addresses but for the box's second
        # copy of its reply, which is dropped when it is read among them.
        self.assertIn(len(first), (31, 32), [r["ip"] for r in first])
        self.assert_nas_listed_unless_flooded_first([r["ip"] for r in first])
        self.assertTrue(all(r["name"].startswith("FLOOD-") for r in first if r["ip"] != NAS_IP))
        self.assertEqual([(r["name"], r["ip"]) for r in records if r["interface"] == PC_LAN2], [("CALM", CALM_IP)])
        self.assertEqual(len({r["ip"] for r in records}), len(records), "one record per address")

    def all_answered(self, run: hostile.Run) -> None:
        self.assertEqual(json.loads(run.done.stdout), ANSWERS)

    def answers_right_where_given(self, run: hostile.Run) -> None:
        answers = json.loads(run.done.stdout)
        for key, value in answers.items():
            self.assertIn(value, (None, ANSWERS[key]), key)
        if run.code == 3:
            self.assertIn("answered none of the queries", run.done.stderr)


if __name__ == "__main__":
    support.main()
