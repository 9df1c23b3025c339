# SPDX-License-Identifier: MIT
"""Runs lumiscan_fd_soak inside lab namespaces: the number of open file
descriptors after 1,000 network starts and 1,000 discoveries in one process
(on a PC without a network) and after 1,000 starts and 20 discoveries on a
lab LAN with two boxes must equal the number before."""

from __future__ import annotations

import os
import unittest

import lab_test_support as support
from lab_test_support import Lab

LAN = {
    "lans": [{"name": "lan1", "subnet": "198.18.1.0/24"}],
    "pc": {"interfaces": [{"lan": "lan1", "addresses": ["198.18.1.1/24"]}]},
    "devices": [{"name": f"box{n}", "interfaces": [{"lan": "lan1", "addresses": [f"198.18.1.{20 + n}/24"]}],
                 "simulator": {"name": f"BOX-{n}"}} for n in range(2)],
}
NO_NETWORK = {"lans": [], "pc": {"interfaces": []}, "devices": []}


def soak_binary() -> str:
    return os.environ.get("LUMISCAN_FD_SOAK") or str(support.REPO / "build" / "bin" / "lumiscan_fd_soak")


class FdSoakTest(unittest.TestCase):
    def soak(self, config: dict, *args: str) -> None:
        with Lab(config) as lab:
            done = lab.run("pc", [soak_binary(), *args], timeout=240)
        print(done.stdout, end="", flush=True)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)

    def test_without_a_network(self):
        self.soak(NO_NETWORK, "--cycles", "1000", "--discoveries", "1000", "--expect-devices", "0")

    def test_on_a_lab_lan(self):
        self.soak(LAN, "--cycles", "1000", "--discoveries", "20", "--expect-devices", "2")


if __name__ == "__main__":
    support.main()
