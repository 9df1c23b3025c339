# SPDX-License-Identifier: MIT
"""Discovery over real multicast between lab namespaces, against the built
lumiscan-cli and simulated boxes: which replies make a record, which entry a
record is tied to, and what the requests look like on the wire."""

from __future__ import annotations

import dataclasses
import json
import subprocess
import unittest

import lab_test_support as support
from lab_test_support import PC_LAN1, PC_LAN2, Lab


@dataclasses.dataclass
class Case:
    box: str
    interfaces: list[tuple[str, str]]  # (LAN, address with prefix)
    options: dict
    record: dict | None                # the record discover lists, or None: not listed
    why: str


# One lab holds every case; a single discovery run shows them all.
CASES = [
    Case("plain", [("lan1", "198.18.1.10/24")], {"name": "PLAIN", "gateway": "198.18.1.254"},
         {"name": "PLAIN", "ip": "198.18.1.10", "netmask": "255.255.255.0", "gateway": "198.18.1.254",
          "dhcp": False, "interface": PC_LAN1}, "a plain opcode-2 reply by multicast"),
    Case("unicast", [("lan2", "198.18.2.10/24")], {"name": "UNICAST", "reply-to": "sender"},
         {"name": "UNICAST", "ip": "198.18.2.10", "interface": PC_LAN2},
         "a reply sent straight to the PC's address is read on that address's entry"),
    Case("dual", [("lan1", "198.18.1.30/24"), ("lan2", "198.18.2.30/24")],
         {"name": "DUAL", "address": "198.18.2.30"},
         {"name": "DUAL", "ip": "198.18.2.30", "interface": PC_LAN1},
         "a box on both LANs answers both entries; the first entry read it first, whatever its address"),
    Case("repeats", [("lan1", "198.18.1.40/24")], {"name": "REPEATS", "repeat-replies": 3},
         {"name": "REPEATS", "ip": "198.18.1.40"}, "six replies to the two requests make one record"),
    Case("same-first", [("lan2", "198.18.2.50/24")], {"name": "SAME-FIRST", "address": "198.18.2.55"},
         {"name": "SAME-FIRST", "ip": "198.18.2.55"}, "of two boxes reporting one address the first read wins"),
    Case("same-late", [("lan2", "198.18.2.51/24")],
         {"name": "SAME-LATE", "address": "198.18.2.55", "reply-delay-ms": 40}, None,
         "the later box with the same address is dropped"),
    Case("type-3-3", [("lan1", "198.18.1.60/24")], {"name": "TYPE-3-3", "opcode": 7, "type-bytes": "3,3"},
         {"name": "TYPE-3-3", "ip": "198.18.1.60"}, "extended reply with the type bytes of the filter"),
    Case("type-3-4", [("lan1", "198.18.1.61/24")], {"name": "TYPE-3-4", "opcode": 7, "type-bytes": "3,4"},
         None, "second type byte refused by the filter"),
    Case("type-4-3", [("lan1", "198.18.1.62/24")], {"name": "TYPE-4-3", "opcode": 7, "type-bytes": "4,3"},
         None, "first type byte refused by the filter"),
    Case("foreign", [("lan1", "198.18.1.70/24")], {"name": "FOREIGN", "foreign-client-id": True}, None,
         "a reply echoing another ClientId belongs to another copy of the utility"),
    Case("echo-tail", [("lan1", "198.18.1.71/24")], {"name": "ECHO-TAIL", "scramble-client-id-tail": True},
         {"name": "ECHO-TAIL", "ip": "198.18.1.71"}, "only the six random bytes of the echo are compared"),
    Case("dhcp", [("lan2", "198.18.2.80/24")], {"name": "DHCP", "dhcp": True},
         {"name": "DHCP", "ip": "198.18.2.80", "dhcp": True}, "the DHCP flag character 1"),
    Case("nameless", [("lan2", "198.18.2.81/24")], {"name": ""},
         {"name": "", "ip": "198.18.2.81"}, "name length 0 gives an empty name"),
    Case("far", [("lan2", "198.18.3.90/24")], {"name": "FAR"},
         {"name": "FAR", "ip": "198.18.3.90", "netmask": "255.255.255.0", "interface": PC_LAN2},
         "a box outside the PC's subnet on the same segment"),
]


def lab_config() -> dict:
    return support.two_lans_config([
        {"name": case.box, "interfaces": [{"lan": lan, "addresses": [address]} for lan, address in case.interfaces],
         "simulator": case.options} for case in CASES])


class TwoLanDiscoveryTest(support.LabTestCase):
    LAB_CONFIG = lab_config()
    records: list[dict]
    discovery_requests: dict[str, list[dict]]  # what each box read during that run

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        done = support.run_cli(cls.lab, "discover", "--json")
        if done.returncode != 0:
            raise AssertionError(f"discover failed ({done.returncode}): {done.stderr}")
        cls.records = json.loads(done.stdout)
        cls.discovery_requests = {case.box: cls.lab.requests(case.box, kind="discovery") for case in CASES}

    def test_each_reply_is_listed_or_refused_as_its_case_says(self):
        for case in CASES:
            with self.subTest(case.box, why=case.why):
                name = case.options["name"]
                if case.record is None:
                    self.assertNotIn(name, [r["name"] for r in self.records])
                    continue
                matching = [r for r in self.records if r["ip"] == case.record["ip"]]
                self.assertEqual(len(matching), 1, f"one record per address: {matching}")
                self.assertEqual({k: matching[0][k] for k in case.record}, case.record)
        listed = [case for case in CASES if case.record is not None]
        self.assertEqual(len(self.records), len(listed), self.records)

    def test_discover_starts_without_the_smb_client_and_gio(self):
        # Opened only for a share, mount or browser: a discovery over two
        # LANs loads neither (nor the hundred libraries behind them).
        done = self.lab.run("pc", [support.cli_binary(), "discover"], timeout=support.CLI_TIMEOUT, input_text="",
                            env={"LD_DEBUG": "libs"})
        self.assertEqual(done.returncode, 0, done.stderr[-2000:])
        loaded = [line.rsplit("/", 1)[-1] for line in done.stderr.splitlines() if "calling init:" in line]
        self.assertIn("libc.so.6", loaded, "LD_DEBUG=libs showed nothing")
        for library in loaded:
            self.assertFalse(library.startswith(("libsmbclient.so", "libgio-2.0.so", "libglib-2.0.so")), library)

    def test_records_of_the_first_entry_come_first(self):
        entries = [record["interface"] for record in self.records]
        self.assertEqual(entries, sorted(entries, key=[PC_LAN1, PC_LAN2].index), entries)

    def test_discovery_requests_leave_twice_through_each_interface(self):
        all_clients = set()
        for case in CASES:
            with self.subTest(case.box):
                requests = self.discovery_requests[case.box]
                sources = [request["source"] for request in requests]
                lans = {lan for lan, _ in case.interfaces}
                expected = sorted(([PC_LAN1] * 2 if "lan1" in lans else []) + ([PC_LAN2] * 2 if "lan2" in lans else []))
                self.assertEqual(sorted(sources), expected)
                for request in requests:
                    data = request["bytes"]
                    self.assertEqual(len(data), 11)
                    self.assertEqual(data[0], 1)
                    self.assertEqual(data[7:11], b"\0\0\0\0", "ClientId bytes 6 to 9 are zero")
                    all_clients.add(data[1:11])
        self.assertEqual(len(all_clients), 1, "one ClientId for the whole run")

    def test_two_copies_at_once_have_their_own_client_ids_and_lists(self):
        for case in CASES:
            self.lab.clear_log(case.box)
        command = self.lab.namespace("pc").exec_argv([support.cli_binary(), "discover", "--json"])
        copies = [subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, text=True) for _ in range(2)]
        outputs = []
        for copy in copies:
            out, err = copy.communicate(timeout=support.CLI_TIMEOUT)
            self.assertEqual(copy.returncode, 0, err)
            outputs.append(json.loads(out))
        clients = support.client_ids(self.lab.requests("plain", kind="discovery"))
        self.assertEqual(len(clients), 2, "two copies started together must not share a ClientId")
        for records in outputs:
            names = [record["name"] for record in records]
            # Each copy also reads the other's replies; those must not add records.
            self.assertEqual(len(names), len(set(r["ip"] for r in records)))
            for name in ("PLAIN", "DUAL", "REPEATS", "TYPE-3-3", "FAR"):
                self.assertIn(name, names)
            self.assertNotIn("FOREIGN", names)


class NineAddressesTest(unittest.TestCase):
    """Nine addresses on the PC's interface: only the first eight the kernel
    lists get sockets and send requests."""

    def test_only_the_first_eight_addresses_are_used(self):
        addresses = [f"198.18.1.{n}/24" for n in range(1, 10)]
        config = {
            "lans": [{"name": "lan1", "subnet": "198.18.1.0/24"}],
            "pc": {"interfaces": [{"lan": "lan1", "addresses": addresses}]},
            # Unicast replies go back to the address a request came from, so
            # every entry that sent gets its own answer.
            "devices": [{"name": "box", "interfaces": [{"lan": "lan1", "addresses": ["198.18.1.100/24"]}],
                         "simulator": {"name": "BOX", "reply-to": "sender"}}],
        }
        with Lab(config) as lab:
            kernel_order = lab.addresses("pc")
            self.assertEqual(len(kernel_order), 9)
            records = support.discover(self, lab)
            sources = [request["source"] for request in lab.requests("box", kind="discovery")]
        used = kernel_order[:8]
        self.assertEqual(sorted(set(sources)), sorted(used))
        self.assertEqual(sorted(sources), sorted(used * 2))
        self.assertNotIn(kernel_order[8], sources)
        self.assertEqual([(r["ip"], r["interface"]) for r in records], [("198.18.1.100", kernel_order[0])])


class NoInterfaceTest(unittest.TestCase):
    """A PC with nothing but its loopback: nothing to send from, nothing found."""

    def test_commands_say_there_is_no_interface(self):
        config = {"lans": [], "pc": {"interfaces": []}, "devices": []}
        with Lab(config) as lab:
            for args in (["discover"], ["discover", "--json"], ["status", "198.18.1.10"]):
                with self.subTest(args=args):
                    done = support.run_cli(lab, *args)
                    self.assertEqual(done.returncode, 1, done.stderr)
                    self.assertIn("no network interface with an IPv4 address is up", done.stderr)
                    if "--json" in args:
                        # A script reads the failure as JSON, with the same exit code.
                        failure = json.loads(done.stdout)
                        self.assertEqual((failure["exit"], failure["outcome"]), (1, "failed"))
                        self.assertIn("no network interface with an IPv4 address is up", failure["error"])
                    else:
                        self.assertEqual(done.stdout, "")


if __name__ == "__main__":
    support.main()
