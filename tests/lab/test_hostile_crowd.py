# SPDX-License-Identifier: MIT
"""Forty boxes on one LAN answer the same discovery at once. A discovery
handles 32 datagrams per local address: the list holds at most 32 boxes,
each once, and every command must go on working for the boxes listed.
Which replies are read first depends on the machine's load; that the list
is the first 32 distinct boxes in read order is shown with fake sockets by
the discovery unit tests."""

from __future__ import annotations

import json
import time

import hostile_support as hostile
import lab_test_support as support

PC = "198.18.1.1"
BOXES = 40
ADDRESSES = [f"198.18.1.{100 + n}" for n in range(BOXES)]

CONFIG = {
    "lans": [{"name": "lan1", "subnet": "198.18.1.0/24"}],
    "pc": {"interfaces": [{"lan": "lan1", "addresses": [PC + "/24"]}]},
    "devices": [{"name": f"box{n}", "interfaces": [{"lan": "lan1", "addresses": [address + "/24"]}],
                 "simulator": {"name": f"BOX-{n:02d}"}} for n, address in enumerate(ADDRESSES)],
}


class FortyBoxesTest(support.LabTestCase):
    LAB_CONFIG = CONFIG

    def first_reply_times(self) -> dict[str, float]:
        times = {}
        for n, address in enumerate(ADDRESSES):
            replies = [e["time"] for e in self.lab.device_log(f"box{n}") if e["event"] == "reply"]
            if replies:
                times[address] = min(replies)
        return times

    def wait_for_every_reply_logged(self) -> dict[str, float]:
        # Forty simulators share the machine with the CLI; on a busy one the
        # last of them may log its reply a moment after the CLI is done.
        deadline = time.monotonic() + 10
        while True:
            times = self.first_reply_times()
            if len(times) == BOXES or time.monotonic() > deadline:
                return times
            time.sleep(0.1)

    def test_the_list_holds_the_distinct_boxes_among_32_read(self):
        for n in range(BOXES):
            self.lab.clear_log(f"box{n}")
        run = hostile.run_timed(self.lab, "discover", "--json")
        limit = hostile.bound(1)
        hostile.assert_survived(self, "crowd: 40 boxes answer one discovery", run, limit)
        self.assertEqual(run.code, 0, run.done.stderr)
        records = json.loads(run.done.stdout)
        listed = [r["ip"] for r in records]
        # What the protocol guarantees, however busy the machine: at most 32
        # datagrams are handled per local address, a repeat among them adds
        # no record, and every record is a box that answered, under its own
        # name. How many of the forty make it depends on how many replies
        # arrive in time, so that is not asserted.
        self.assertLessEqual(len(listed), 32)
        self.assertGreaterEqual(len(listed), 1, "some box is listed")
        self.assertEqual(len(set(listed)), len(listed), "one record per address")
        self.assertTrue(set(listed) <= set(ADDRESSES))
        for record in records:
            self.assertEqual(record["name"], f"BOX-{ADDRESSES.index(record['ip']):02d}")
        self.assertEqual(len(self.wait_for_every_reply_logged()), BOXES, "every box answered the discovery")

    def assert_left_out(self, run: hostile.Run) -> None:
        # Said outright when the 32 read were 32 boxes; when a repeat was
        # among them the list looks like an ordinary LAN's.
        self.assertTrue(any(message in run.done.stderr for message in (
            "among the 32 replies a discovery reads per local address", "is it on this LAN?")), run.done.stderr)

    def test_commands_go_on_working(self):
        records = json.loads(hostile.run_timed(self.lab, "discover", "--json").done.stdout)
        listed = [r["ip"] for r in records]
        self.assertGreaterEqual(len(listed), 1, "some box is listed")
        # Each command discovers afresh, and which 32 of the 40 are read first
        # changes from one discovery to the next: a box of the last list may
        # be left out this time, with the message that says why. The boxes of
        # the list are tried in turn until one is among the 32 read again.
        def ask(command: str, *args: str):
            for ip in listed:
                run = hostile.run_timed(self.lab, command, ip, *args)
                hostile.assert_clean(self, run)
                if run.code != 3:
                    return run
                self.assert_left_out(run)
            self.fail(f"none of {listed} was among the 32 read for {command}")

        run = ask("status", "--json")
        self.assertEqual(run.code, 0, run.done.stderr)
        self.assertEqual(json.loads(run.done.stdout), {"ideok": "3", "codepage": "850", "sharename": "HDD_1"})
        run = ask("shares")
        self.assertEqual((run.code, run.done.stdout), (0, "HDD_1\n"), run.done.stderr)
        # A box left out of the list cannot be asked; the message says why.
        unlisted = sorted(set(ADDRESSES) - set(listed))[0]
        run = hostile.run_timed(self.lab, "status", unlisted)
        hostile.assert_clean(self, run)
        if run.code == 3:
            self.assert_left_out(run)
        else:  # read among the first 32 this time
            self.assertEqual(run.code, 0, run.done.stderr)
        # The plain table has a heading and a line per box, at most 32.
        run = hostile.run_timed(self.lab, "discover")
        hostile.assert_clean(self, run)
        self.assertIn(len(run.done.stdout.splitlines()) - 1, range(1, 33))


if __name__ == "__main__":
    support.main()
