# SPDX-License-Identifier: MIT
"""Boxes whose replies lie: name lengths of 0 to 2^32-1, names past the
datagram, fields without their zero byte, datagrams of 1, 20 and 4096+
bytes, answers longer than their texts, 1,000 share names, names with
control characters and path separators, and a box that answers every
request twice. lumiscan-cli must cut or refuse what does not fit, never
read past a datagram, never pass a box's control characters to the
terminal, and end with the exit code and message the outcome calls for."""

from __future__ import annotations

import dataclasses
import json

import hostile_support as hostile
import lab_test_support as support

PC = "198.18.1.1"
NAS_IP = "198.18.1.20"
NEW_IP = "198.18.1.30"
NETMASK = "255.255.255.0"

# Terminal controls a box might put in its texts: retitle the window, clear
# the screen, ring the bell, and a C1 CSI in UTF-8.
ESCAPES = "\x1b]0;PWNED\x07\x1b[2J\x1b[31m"
C1 = "\u009b31m"


@dataclasses.dataclass
class DiscoveryLie:
    box: str
    address: str
    options: dict
    record: dict | None  # the fields discover --json must list; None: not listed
    why: str


DISCOVERY_LIES = [
    DiscoveryLie("zero", "198.18.1.40", {"name": "IGNORED", "name-length": 0}, {"name": ""},
                 "name length 0 with bytes behind it: an empty name"),
    DiscoveryLie("n255", "198.18.1.41", {"name": "a" * 255}, {"name": "a" * 255}, "255 characters fill the record"),
    DiscoveryLie("n256", "198.18.1.42", {"name": "b" * 256}, {"name": "b" * 255}, "256 characters are cut to 255"),
    DiscoveryLie("n4096", "198.18.1.43", {"name": "N" * 4096}, {"name": "N" * 255},
                 "a 4,156-byte reply is read as 4,096; the name is cut to 255"),
    DiscoveryLie("huge", "198.18.1.44", {"name": "SHORT", "name-length": 4294967295}, {"name": "SHORT"},
                 "name length 2^32-1 over a 5-byte name"),
    DiscoveryLie("huge-ext", "198.18.1.45", {"name": "EXT", "opcode": 7, "name-length": 4294967295},
                 {"name": "EXT"}, "the same in an extended reply"),
    DiscoveryLie("past", "198.18.1.46", {"name": "PAST", "name-length": 100}, {"name": "PAST"},
                 "a name reaching past the datagram"),
    DiscoveryLie("unterminated", "198.18.1.47",
                 {"name": "UNTERM", "unterminated-fields": True, "gateway": "198.18.1.254"},
                 {"name": "UNTERM", "netmask": "255.255.255.099", "gateway": "198.18.1.254999"},
                 "netmask and gateway fill their 16 bytes: cut to 15 characters"),
    DiscoveryLie("one-byte", "198.18.1.48", {"name": "ONE", "reply-size": 1}, None, "a reply of 1 byte"),
    DiscoveryLie("twenty", "198.18.1.49", {"name": "TWENTY", "reply-size": 20}, None, "a reply of 20 bytes"),
    DiscoveryLie("fifty-nine", "198.18.1.50", {"name": "SHORT-59", "reply-size": 59}, None,
                 "one byte short of the fixed part"),
    DiscoveryLie("big", "198.18.1.51", {"name": "BIG", "reply-size": 8000}, {"name": "BIG"},
                 "8,000 bytes: padding behind the name is never read as name"),
    DiscoveryLie("escapes", "198.18.1.52", {"name": "ESC" + ESCAPES}, {"name": "ESC" + ESCAPES},
                 "terminal controls in the name"),
    DiscoveryLie("c1", "198.18.1.53", {"name": "C1" + C1}, {"name": "C1" + C1}, "a C1 control in UTF-8"),
    DiscoveryLie("paths", "198.18.1.54", {"name": "..\\..\\x/../y"}, {"name": "..\\..\\x/../y"},
                 "path separators in the name"),
    DiscoveryLie("not-utf8", "198.18.1.55", {"name": "CP\udcb0\udcff"}, {"name": "CP\u00b0\u00ff"},
                 "bytes that are not UTF-8 (a box's own codepage)"),
]


def discovery_config() -> dict:
    return {
        "lans": [{"name": "lan1", "subnet": "198.18.1.0/24"}],
        "pc": {"interfaces": [{"lan": "lan1", "addresses": [PC + "/24"]}]},
        "devices": [{"name": lie.box, "interfaces": [{"lan": "lan1", "addresses": [lie.address + "/24"]}],
                     "simulator": lie.options} for lie in DISCOVERY_LIES],
    }


class LyingDiscoveryRepliesTest(support.LabTestCase):
    LAB_CONFIG = discovery_config()

    def test_records_are_cut_or_refused(self):
        run = hostile.run_timed(self.lab, "discover", "--json")
        limit = hostile.bound(1)
        hostile.assert_survived(self, "lies: discovery of 16 lying boxes (--json)", run, limit)
        self.assertEqual(run.code, 0, run.done.stderr)
        self.assertTrue(hostile.printable(run.raw_stdout), "JSON output escapes every control character")
        records = {r["ip"]: r for r in json.loads(run.done.stdout)}
        for lie in DISCOVERY_LIES:
            with self.subTest(lie.box, why=lie.why):
                if lie.record is None:
                    self.assertNotIn(lie.address, records)
                    continue
                self.assertIn(lie.address, records)
                got = records[lie.address]
                self.assertEqual({k: got[k] for k in lie.record}, lie.record)
        self.assertEqual(len(records), sum(1 for lie in DISCOVERY_LIES if lie.record is not None))

    def test_the_table_shows_no_control_character_of_a_box(self):
        run = hostile.run_timed(self.lab, "discover")
        hostile.assert_clean(self, run)
        self.assertEqual(run.code, 0, run.done.stderr)
        self.assertTrue(hostile.printable(run.raw_stdout), run.raw_stdout[-1500:])
        self.assertTrue(hostile.printable(run.raw_stderr), run.raw_stderr[-1500:])
        self.assertIn("UNTERM", run.done.stdout)
        # Bytes that are not UTF-8 as the window shows them: Latin-1 characters.
        self.assertIn("CP\u00b0\u00ff", run.done.stdout)


# -- queries and commands -------------------------------------------------------

def answers_of(size: int | None = None) -> dict:
    """The status answers of the box, its replies cut or padded with 'A' to
    `size` bytes: the receiver reads at most 4,096 of a datagram, an answer
    runs from offset 28 to the first zero byte, and each is cut to its text."""
    def answer(text: str, width: int) -> str:
        reply = bytes(28) + text.encode()
        if size is not None:
            reply = reply[:size] + b"A" * max(0, size - len(reply))
        return reply[:4096][28:].split(b"\0")[0].decode()[:width]
    return {"ideok": answer("3", 7), "codepage": answer("850", 31), "sharename": answer("HDD_1", 19)}


def names(count: int) -> list[str]:
    return [f"{n:03d}" for n in range(count)]


@dataclasses.dataclass
class Lie:
    why: str
    options: list[str]
    args: list[str]
    code: int
    message: str | None
    exchanges: list[str]
    json_out: object = None  # what --json must print, when given
    stdin: str = ""


STATUS = ["disk-state", "codepage", "share-name"]
STATUS_LIES = "disk-state,codepage,share-name"
ODD_SHARES = ["../../etc", "a/b", "back\\slash", "esc" + ESCAPES, "bell\x07", "c1" + C1]

LIES = [
    Lie("query replies of 1 byte carry no ClientId", ["--lie-for", STATUS_LIES, "--reply-size", "1"],
        ["status", NAS_IP, "--json"], 3, "answered none of the queries", STATUS,
        {"ideok": None, "codepage": None, "sharename": None}),
    Lie("query replies of 20 bytes carry no address", ["--lie-for", STATUS_LIES, "--reply-size", "20"],
        ["status", NAS_IP, "--json"], 3, "answered none of the queries", STATUS,
        {"ideok": None, "codepage": None, "sharename": None}),
    Lie("query replies of 21 bytes: accepted, empty answers", ["--lie-for", STATUS_LIES, "--reply-size", "21"],
        ["status", NAS_IP, "--json"], 0, None, STATUS, {"ideok": "", "codepage": "", "sharename": ""}),
    Lie("answers longer than their texts: 4,097 bytes", ["--lie-for", STATUS_LIES, "--reply-size", "4097"],
        ["status", NAS_IP, "--json"], 0, None, STATUS, answers_of(4097)),
    Lie("the largest datagram there is", ["--lie-for", STATUS_LIES, "--reply-size", "65507"],
        ["status", NAS_IP, "--json"], 0, None, STATUS, answers_of(65507)),
    Lie("terminal controls in the answers, shown as text", ["--codepage", "950" + ESCAPES,
                                                            "--share-name", "HDD_1" + C1],
        ["status", NAS_IP], 0, "Codepage:   950", STATUS),
    Lie("1,000 share names", ["--shares", ":".join(names(1000))], ["shares", NAS_IP, "--json"], 0, None,
        ["device-detail"], names(1000)),
    Lie("1,500 share names: cut where the 4,096 bytes read end",
        ["--shares", ":".join(names(1500))], ["shares", NAS_IP, "--json"], 0, None, ["device-detail"],
        names(1013)),
    Lie("share names with control characters and path separators", ["--shares", ":".join(ODD_SHARES)],
        ["shares", NAS_IP, "--json"], 0, None, ["device-detail"], ODD_SHARES),
    Lie("the same names as plain lines", ["--shares", ":".join(ODD_SHARES)], ["shares", NAS_IP], 0, "../../etc",
        ["device-detail"]),
    Lie("a share name of 200 characters is cut to 131", ["--shares", "S" * 200 + ":T"],
        ["shares", NAS_IP, "--json"], 0, None, ["device-detail"], ["S" * 131, "T"]),
    # The install writes only under the two share names it knows; any other
    # text a box sends never becomes part of a path.
    Lie("a share name with path separators never becomes a path", ["--share-name", "HDD_a\\..\\../x"],
        ["install-language", NAS_IP, "866", "--no-wait"], 1, "neither HDD_1 nor HDD_a; nothing was copied",
        ["disk-state", "codepage", "command10"] + ["share-name"] * 10 + ["command13"]),
    Lie("a command reply of 1 byte", ["--lie-for", "set-codepage", "--reply-size", "1"],
        ["codepage", NAS_IP, "950"], 3, "gave no answer to codepage 950", ["set-codepage"]),
    Lie("a command reply of 20 bytes has no address", ["--lie-for", "set-codepage", "--reply-size", "20"],
        ["codepage", NAS_IP, "950"], 3, "gave no answer to codepage 950", ["set-codepage"]),
    Lie("a command reply of 21 bytes is all a command reply needs",
        ["--lie-for", "set-codepage", "--reply-size", "21"], ["codepage", NAS_IP, "950"], 0,
        "Codepage 950 set", ["set-codepage"]),
    Lie("a command reply of 4,097 bytes", ["--lie-for", "set-codepage", "--reply-size", "4097"],
        ["codepage", NAS_IP, "950"], 0, "Codepage 950 set", ["set-codepage"]),
    Lie("a set-DHCP-client reply without the address to move to",
        ["--lie-for", "set-dhcp", "--reply-size", "20"], ["set-dhcp", NAS_IP], 3, "gave no answer to the DHCP setting",
        ["login", "set-dhcp"]),
    Lie("login replies without the verdict byte read as refusals", ["--lie-for", "login", "--reply-size", "28"],
        ["set-dhcp", NAS_IP], 1, "refused the default administrator login", ["login", "login"]),
    Lie("a login reply of 1 byte is no reply", ["--lie-for", "login", "--reply-size", "1"],
        ["set-dhcp", NAS_IP], 3, "gave no answer to the administrator login", ["login", "login"]),
    Lie("a login reply of 4,097 bytes: the verdict is the byte at 28",
        ["--lie-for", "login", "--reply-size", "4097"], ["set-dhcp", NAS_IP], 0, "DHCP client enabled.",
        ["login", "set-dhcp"]),
]

# A box that answers every request twice: every command works as with one
# answer, and a repeat is never taken for the reply to the next request.
TWICE = ["--repeat-replies", "2"]
REPEATS = [
    Lie("discovery lists it once", TWICE, ["discover", "--json"], 0, None, []),
    Lie("status", TWICE, ["status", NAS_IP, "--json"], 0, None, STATUS, answers_of()),
    Lie("shares", TWICE + ["--shares", "HDD_1:USB_1"], ["shares", NAS_IP, "--json"], 0, None, ["device-detail"],
        ["HDD_1", "USB_1"]),
    Lie("codepage", TWICE, ["codepage", NAS_IP, "950"], 0, "Codepage 950 set", ["set-codepage"]),
    Lie("the password after a refused default login", TWICE + ["--admin-password", "pw"], ["set-dhcp", NAS_IP],
        0, "DHCP client enabled.", ["login", "login", "set-dhcp"], stdin="pw\n"),
    Lie("a wrong password stays wrong", TWICE + ["--admin-password", "pw"], ["set-dhcp", NAS_IP], 1,
        "Wrong administrator password input!", ["login", "login"], stdin="guess\n"),
    Lie("set-static", TWICE + ["--move-interface-address"],
        ["set-static", NAS_IP, "--ip", NEW_IP, "--netmask", NETMASK, "--gateway", PC], 0,
        f"The device answers at {NEW_IP}.", ["login", "set-static"]),
    Lie("the install sequence up to its share-name check", TWICE + ["--share-name", "XYZ"],
        ["install-language", NAS_IP, "866", "--no-wait"], 1, "Please check hard drives.",
        ["disk-state", "codepage", "command10"] + ["share-name"] * 10 + ["command13"]),
]

NAS_CONFIG = support.one_box_config(PC, NAS_IP)


class LyingBoxTest(support.LabTestCase):
    LAB_CONFIG = NAS_CONFIG

    def check(self, table: list[Lie], label: str) -> None:
        for lie in table:
            with self.subTest(lie.why):
                self.lab.reset_addresses("nas")
                self.lab.start_device("nas", ["--name", "NAS", *lie.options])
                run = hostile.run_timed(self.lab, *lie.args, input_text=lie.stdin)
                # The install's restart wait is left out (--no-wait); its two
                # pauses of 1 s per check remain.
                pauses = 2.0 if lie.args[0] == "install-language" else 0.0
                limit = hostile.bound(1, lie.exchanges, discoveries=2 if lie.args[0] == "set-static" else 1,
                                      pauses=pauses)
                hostile.assert_survived(self, f"{label}: {lie.why}", run, limit)
                self.assertEqual(run.code, lie.code, run.done.stderr[-1500:])
                if lie.message:
                    self.assertIn(lie.message, run.output)
                if lie.json_out is not None:
                    self.assertEqual(json.loads(run.done.stdout), lie.json_out)
                self.assertTrue(hostile.printable(run.raw_stdout), run.raw_stdout[-1500:])
                self.assertTrue(hostile.printable(run.raw_stderr), run.raw_stderr[-1500:])

    def test_lies(self):
        self.check(LIES, "lies")

    def test_a_box_that_answers_twice(self):
        self.check(REPEATS, "twice")
        # The last run was the install: every request was read once, no more.
        kinds = [r["kind"] for r in self.lab.requests("nas") if r["kind"] != "discovery"]
        self.assertEqual(kinds, REPEATS[-1].exchanges)


if __name__ == "__main__":
    support.main()
