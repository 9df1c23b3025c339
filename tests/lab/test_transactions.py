# SPDX-License-Identifier: MIT
"""Every device transaction of lumiscan-cli against a simulated box over
real multicast: the exact request bytes the box reads, the answers and exit
codes, the logins, and the address changes with their waits."""

from __future__ import annotations

import dataclasses
import json

import lab_test_support as support
from lab_test_support import PC_LAN2, box_entry, command, device_id, login_payload, octets, query, two_lans_config

NAS_IP = "198.18.2.20"
NAS_IDENTITY = "00:11:22:33:44:55"
NAS_ID = device_id(NAS_IDENTITY, NAS_IP)
NEW_IP = "198.18.2.30"

# Query and command sub-codes.
DEVICE_DETAIL, LOGIN, CODEPAGE, DISK_STATE, SHARE_NAME = 3, 4, 9, 11, 12
SET_STATIC, SET_DHCP, SET_CODEPAGE = 1, 2, 8

CONFIG = two_lans_config([
    # The box under test; each test starts its simulator with its own options.
    box_entry("nas", "lan2", NAS_IP),
    # Same LAN, another identity: it reads every request for the nas and must leave them alone.
    box_entry("twin", "lan2", "198.18.2.21", {"name": "TWIN", "identity": "00:11:22:33:44:66"}),
    # The other LAN: requests for the nas must not leave through its interface.
    box_entry("bystander", "lan1", "198.18.1.10", {"name": "BYSTANDER"}),
])


class DeviceTransactionsTest(support.LabTestCase):
    LAB_CONFIG = CONFIG

    def serve(self, *options: str) -> None:
        """A fresh nas with these options at its configured address, and empty logs."""
        self.lab.reset_addresses("nas")
        self.lab.start_device("nas", ["--name", "NAS", "--identity", NAS_IDENTITY, *options])
        self.lab.clear_log("twin")
        self.lab.clear_log("bystander")

    def client(self) -> bytes:
        """The ClientId of the (first) CLI run the nas has seen."""
        return support.client_ids(self.lab.requests("nas", kind="discovery"))[0]

    def requests(self, kind: str) -> list[bytes]:
        return [request["bytes"] for request in self.lab.requests("nas", kind=kind)]

    # -- queries --------------------------------------------------------------

    def test_shares(self):
        cases = [
            ("names in answer order, empty pieces and repeats dropped", [":HDD_1::USB_1:HDD_1:"], 0,
             ["HDD_1", "USB_1"]),
            ("no answer", ["HDD_1", "--silent-for", "device-detail"], 3, None),
        ]
        for why, options, code, shares in cases:
            with self.subTest(why):
                self.serve("--shares", *options)
                done = support.run_cli(self.lab, "shares", NAS_IP, "--json")
                self.assertEqual(done.returncode, code, done.stderr)
                if shares is not None:
                    self.assertEqual(json.loads(done.stdout), shares)
                self.assertEqual(self.requests("device-detail"), [query(self.client(), NAS_ID, DEVICE_DETAIL)])

    def test_status(self):
        cases = [
            ("every query answered", ["--disk-state", "4", "--codepage", "936", "--share-name", "HDD_a"], 0,
             {"ideok": "4", "codepage": "936", "sharename": "HDD_a"}),
            ("codepage unanswered", ["--silent-for", "codepage"], 0,
             {"ideok": "3", "codepage": None, "sharename": "HDD_1"}),
            ("nothing answered", ["--silent-for", "disk-state,codepage,share-name"], 3,
             {"ideok": None, "codepage": None, "sharename": None}),
        ]
        for why, options, code, answers in cases:
            with self.subTest(why):
                self.serve(*options)
                done = support.run_cli(self.lab, "status", NAS_IP, "--json")
                self.assertEqual(done.returncode, code, done.stderr)
                self.assertEqual(json.loads(done.stdout), answers)
                asked = [(r["kind"], r["bytes"]) for r in self.lab.requests("nas") if r["kind"] != "discovery"]
                client = self.client()
                self.assertEqual(asked, [("disk-state", query(client, NAS_ID, DISK_STATE)),
                                         ("codepage", query(client, NAS_ID, CODEPAGE)),
                                         ("share-name", query(client, NAS_ID, SHARE_NAME))])

    def test_requests_reach_only_the_box_they_name(self):
        self.serve()
        done = support.run_cli(self.lab, "status", NAS_IP, "--json")
        self.assertEqual(done.returncode, 0, done.stderr)
        # The nas was found on the second entry: its queries leave there only.
        self.assertEqual({r["kind"] for r in self.lab.requests("bystander")}, {"discovery"})
        twin = self.lab.requests("twin")
        queries = [r for r in twin if r["kind"] != "discovery"]
        self.assertEqual(len(queries), 3)
        self.assertTrue(all(r["note"] == "addressed to another box" for r in queries), queries)

    # -- commands -------------------------------------------------------------

    def test_codepage(self):
        cases = [
            ("confirmed", [], 0, "Codepage 950 set on 198.18.2.20.\n"),
            ("no answer", ["--silent-for", "set-codepage"], 3, ""),
        ]
        for why, options, code, output in cases:
            with self.subTest(why):
                self.serve(*options)
                done = support.run_cli(self.lab, "codepage", NAS_IP, "950")
                self.assertEqual(done.returncode, code, done.stderr)
                self.assertEqual(done.stdout, output)
                # No netmask or gateway was typed in this run: offsets 24 to 55 stay zero.
                sent = self.requests("set-codepage")
                self.assertEqual(sent, [command(self.client(), NAS_ID, SET_CODEPAGE, payload=b"950")])
                self.assertEqual(len(sent[0]), 63)

    def test_set_dhcp(self):
        @dataclasses.dataclass
        class Row:
            why: str
            options: list[str]
            stdin: str
            code: int
            message: str
            passwords: list[str]  # the logins the box reads, in order
            command_sent: bool
            address_after: str | None  # where discovery finds the box afterwards

        rows = [
            Row("default login, box moves to its DHCP address",
                ["--dhcp-address", "198.18.2.77", "--move-interface-address"], "", 0, "DHCP client enabled.",
                [""], True, "198.18.2.77"),
            Row("password read from standard input", ["--admin-password", "s3cret"], "s3cret\n", 0,
                "DHCP client enabled.", ["", "s3cret"], True, NAS_IP),
            Row("wrong password", ["--admin-password", "s3cret"], "guess\n", 1,
                "Wrong administrator password input!", ["", "guess"], False, None),
            Row("no answer to the command", ["--silent-for", "set-dhcp"], "", 3, "gave no answer to the DHCP setting",
                [""], True, None),
        ]
        for row in rows:
            with self.subTest(row.why):
                self.serve(*row.options)
                done = support.run_cli(self.lab, "set-dhcp", NAS_IP, input_text=row.stdin)
                self.assertEqual(done.returncode, row.code, done.stderr)
                self.assertIn(row.message, done.stdout + done.stderr)
                client = self.client()
                logins = self.requests("login")
                self.assertEqual(logins, [query(client, NAS_ID, LOGIN, login_payload("admin", p))
                                          for p in row.passwords])
                self.assertEqual(len(logins[0]), 35, "admin with an empty password")
                sent = self.requests("set-dhcp")
                self.assertEqual(sent, [command(client, NAS_ID, SET_DHCP)] if row.command_sent else [])
                if row.command_sent:
                    self.assertEqual(len(sent[0]), 60)
                if row.address_after is None:
                    continue
                # The reply names the new address; set-DHCP-client accepts it without an address test.
                replies = [bytes.fromhex(e["bytes"]) for e in self.lab.device_log("nas")
                           if e["event"] == "reply" and e["bytes"].startswith("06")]
                self.assertEqual([r[17:21] for r in replies], [octets(row.address_after)])
                records = [r for r in support.discover(self, self.lab) if r["name"] == "NAS"]
                self.assertEqual([(r["ip"], r["dhcp"]) for r in records], [(row.address_after, True)])

    def test_set_static(self):
        @dataclasses.dataclass
        class Row:
            why: str
            options: list[str]
            code: int
            message: str
            waits_all_cycles: bool       # 101 counted cycles with 100 pauses of 100 ms
            reply_address: str | None

        rows = [
            Row("answered from the new address", ["--move-interface-address"], 0,
                f"The device answers at {NEW_IP}.", False, NEW_IP),
            Row("answered from the old address", ["--move-interface-address", "--set-static-reply-from", "old"], 0,
                f"The device answers at {NEW_IP}.", True, NAS_IP),
            Row("no answer", ["--silent-for", "set-static"], 3,
                f"gave no answer to the new settings and still answers at {NAS_IP}: nothing was changed", True, None),
        ]
        for row in rows:
            with self.subTest(row.why):
                self.serve(*row.options)
                done = support.run_cli(self.lab, "set-static", NAS_IP, "--ip", NEW_IP,
                                       "--netmask", "255.255.255.0", "--gateway", PC_LAN2)
                self.assertEqual(done.returncode, row.code, done.stderr)
                self.assertIn(row.message, done.stdout + done.stderr)
                client = self.client()
                self.assertEqual(self.requests("login"), [query(client, NAS_ID, LOGIN, login_payload("admin", ""))])
                sent = [r for r in self.lab.requests("nas", kind="set-static")]
                self.assertEqual([r["bytes"] for r in sent],
                                 [command(client, NAS_ID, SET_STATIC, "255.255.255.0", PC_LAN2, NEW_IP.encode())])
                replies = [bytes.fromhex(e["bytes"]) for e in self.lab.device_log("nas")
                           if e["event"] == "reply" and e["bytes"].startswith("06")]
                self.assertEqual([r[17:21] for r in replies], [octets(row.reply_address)] if row.reply_address else [])
                # The rediscovery starts on the first entry, whose LAN the
                # bystander is on: its next request marks the end of the wait.
                rediscovery = [r["time"] for r in self.lab.requests("bystander", kind="discovery")
                               if r["time"] > sent[0]["time"]]
                waited = rediscovery[0] - sent[0]["time"]
                if row.waits_all_cycles:
                    self.assertGreaterEqual(waited, 10.0, "a reply from the old address must not end the wait")
                else:
                    self.assertLess(waited, 5.0, "the reply from the new address ends the wait")

    def test_set_static_gateway_outside_the_subnet_sends_nothing(self):
        self.serve()
        done = support.run_cli(self.lab, "set-static", NAS_IP, "--ip", NEW_IP, "--netmask", "255.255.255.0",
                               "--gateway", "198.18.9.1")
        self.assertEqual(done.returncode, 2, done.stderr)
        self.assertIn("the gateway 198.18.9.1 is not in the subnet of", done.stderr)
        # Checked before anything is sent: not even a discovery.
        self.assertEqual([r["kind"] for r in self.lab.requests("nas")], [])


if __name__ == "__main__":
    support.main()
