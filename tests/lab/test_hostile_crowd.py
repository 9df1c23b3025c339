"""Forty boxes on one LAN answer the same discovery at once. A discovery
handles 32 datagrams per local address: the list must hold 32 boxes, each
once, the ones whose replies were read first, and every command must go on
working for the boxes listed."""

from __future__ import annotations

import json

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

# Replies of different boxes leave within microseconds of each other and
# may overtake one another on the way; this much is read as "at once".
SAME_MOMENT = 0.005


class FortyBoxesTest(support.LabTestCase):
    LAB_CONFIG = CONFIG

    def first_reply_times(self) -> dict[str, float]:
        times = {}
        for n, address in enumerate(ADDRESSES):
            replies = [e["time"] for e in self.lab.device_log(f"box{n}") if e["event"] == "reply"]
            if replies:
                times[address] = min(replies)
        return times

    def all_reply_times(self) -> list[float]:
        return [e["time"] for n in range(BOXES) for e in self.lab.device_log(f"box{n}") if e["event"] == "reply"]

    def test_the_list_holds_the_first_32_read(self):
        for n in range(BOXES):
            self.lab.clear_log(f"box{n}")
        run = hostile.run_timed(self.lab, "discover", "--json")
        limit = hostile.bound(1)
        hostile.figure("crowd: 40 boxes answer one discovery", run, limit)
        hostile.assert_clean(self, run)
        hostile.assert_within(self, run, limit)
        self.assertEqual(run.code, 0, run.done.stderr)
        records = json.loads(run.done.stdout)
        listed = [r["ip"] for r in records]
        # 32 datagrams handled. A box that answers the first request late
        # has both its replies close together, and a repeat read among the
        # 32 adds no record.
        # How many repeats are among them depends on how fast the boxes
        # answer (slower under the sanitizers); the timing check below is
        # what tells whether the first 32 were the ones read.
        self.assertLessEqual(len(listed), 32)
        self.assertGreaterEqual(len(listed), 16, listed)
        self.assertEqual(len(set(listed)), len(listed), "one record per address")
        self.assertTrue(set(listed) <= set(ADDRESSES))
        for record in records:
            self.assertEqual(record["name"], f"BOX-{ADDRESSES.index(record['ip']):02d}")
        # Every box answered; the ones left out are among the last to do so.
        times = self.first_reply_times()
        self.assertEqual(len(times), BOXES, "every box answered the discovery")
        # The 32 datagrams read are the first 32 replies of any box, repeats
        # to the second request included: no box left out may have answered
        # before the 32nd of them.
        thirty_second = sorted(self.all_reply_times())[31]
        for ip in set(ADDRESSES) - set(listed):
            self.assertGreaterEqual(times[ip] + SAME_MOMENT, thirty_second,
                                    f"{ip} answered well before the 32nd reply and was left out")

    def assert_left_out(self, run: hostile.Run) -> None:
        # Said outright when the 32 read were 32 boxes; when a repeat was
        # among them the list looks like an ordinary LAN's.
        self.assertTrue(any(message in run.done.stderr for message in (
            "among the 32 replies a discovery reads per local address", "is it on this LAN?")), run.done.stderr)

    def test_commands_go_on_working(self):
        records = json.loads(hostile.run_timed(self.lab, "discover", "--json").done.stdout)
        listed = [r["ip"] for r in records]
        self.assertGreaterEqual(len(listed), 28)
        # Each command discovers afresh, and which 32 of the 40 are read first
        # changes from one discovery to the next: a box of the last list may
        # be left out this time, with the message that says why. Some box
        # among the first few is always found.
        def ask(command: str, *args: str):
            for ip in listed[:5]:
                run = hostile.run_timed(self.lab, command, ip, *args)
                hostile.assert_clean(self, run)
                if run.code != 3:
                    return run
                self.assert_left_out(run)
            self.fail(f"none of {listed[:5]} was among the 32 read for {command}")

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
        # The plain table has a line per box and a heading.
        run = hostile.run_timed(self.lab, "discover")
        hostile.assert_clean(self, run)
        self.assertIn(len(run.done.stdout.splitlines()) - 1, range(28, 33))


if __name__ == "__main__":
    support.main()
