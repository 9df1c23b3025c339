# SPDX-License-Identifier: MIT
"""map and open-web for a box outside the PC's subnet (lumiscan-cli): a box
on the PC's LAN whose address and netmask put it in another subnet can be
listed and given new LAN settings, but its shares and web pages are not
reached through a router. The CLI makes the window's subnet test first and
says so, instead of probing the box and reporting it gone.

Run by ctest (label lab); needs root.
"""

from __future__ import annotations

import dataclasses

import lab_test_support as support

PC = "198.18.87.1"
FAR = "198.18.88.40"       # another subnet, on the PC's LAN
WIDE = "198.18.88.41"      # the same, but its netmask takes the PC in
CONFIG = {
    "lans": [{"name": "lan1", "subnet": "198.18.87.0/24"}],
    "pc": {"interfaces": [{"lan": "lan1", "addresses": [f"{PC}/24"]}]},
    "devices": [
        {"name": "far", "interfaces": [{"lan": "lan1", "addresses": [f"{FAR}/24"]}],
         "simulator": {"name": "FAR-STORE"}},
        {"name": "wide", "interfaces": [{"lan": "lan1", "addresses": [f"{WIDE}/24"]}],
         "simulator": {"name": "WIDE-STORE", "netmask": "255.254.0.0"}},
    ],
}
OUTSIDE = (f"lumiscan-cli: the box FAR-STORE at {FAR} is outside this PC's subnet 198.18.87.0/24 "
           f"(this PC is {PC} on that LAN): its shares and web pages cannot be reached from here; "
           "only its LAN settings can be changed, with 'lumiscan-cli set-static' (to an address in "
           "198.18.87.0/24) or 'lumiscan-cli set-dhcp'\n")
PORT_CLOSED = "answers the discovery, but its web port 80 is closed or gave no connection"


@dataclasses.dataclass
class Case:
    why: str
    args: list[str]
    code: int
    outside: bool          # refused by the subnet test, before anything is asked of the box
    box: str


CASES = [
    Case("map of a box outside the subnet", ["map", FAR, "HDD_1", "Z"], 1, True, "far"),
    Case("open-web of a box outside the subnet", ["open-web", FAR], 1, True, "far"),
    # Its own netmask puts the PC's address in its subnet, so the test
    # passes as in the window; no route leads to it, so the probe fails.
    Case("open-web of a box whose netmask takes the PC in", ["open-web", WIDE], 1, False, "wide"),
]


class OutsideTheSubnetTest(support.LabTestCase):
    LAB_CONFIG = CONFIG

    def test_map_and_open_web(self):
        for case in CASES:
            with self.subTest(case.why):
                self.lab.clear_log(case.box)
                done = self.lab.run("pc", [support.cli_binary(), *case.args], timeout=support.CLI_TIMEOUT,
                                    input_text="", env={"XDG_CONFIG_HOME": "/nonexistent/lumiscan-lab-config"})
                self.assertEqual(done.returncode, case.code, done.stderr)
                self.assertEqual(done.stdout, "")
                if case.outside:
                    self.assertEqual(done.stderr, OUTSIDE)
                    # Found by discovery, then nothing more: no share query,
                    # no probe, no rediscovery.
                    kinds = [request["kind"] for request in self.lab.requests(case.box)]
                    self.assertEqual(set(kinds), {"discovery"}, kinds)
                else:
                    self.assertIn(PORT_CLOSED, done.stderr)
                    self.assertNotIn("outside this PC's subnet", done.stderr)


if __name__ == "__main__":
    support.main()
