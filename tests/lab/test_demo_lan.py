# SPDX-License-Identifier: MIT
"""The demo LAN (tools/lab/demo_lan.py, what scripts/demo shows) is what the
demo tells a newcomer it is: every box answers the discovery with the
address and DHCP state described, each served box's answers match what its
smbd really serves (share list, disk share name, language folder), a guest
maps the generation-2 box's disk share by its NetBIOS name, the language
install of each generation lands in its own folder, and taking the LAN
down leaves no namespace and no Samba process behind.

Run by ctest (label lab); needs root and Debian's samba.
"""

from __future__ import annotations

import ipaddress
import json
import os
import shutil
import sys
import tempfile
import unittest

import lab_test_support as support

sys.path.insert(0, str(support.REPO / "tools" / "lab"))
import demo_lan  # noqa: E402  pylint: disable=wrong-import-position
import samba  # noqa: E402  pylint: disable=wrong-import-position

GEN2 = next(box for box in demo_lan.BOXES if box.generation == 2 and box.served)
GEN1 = next(box for box in demo_lan.BOXES if box.generation == 1)


def samba_processes(marker: str) -> list[str]:
    """Command lines of running processes that mention `marker` (a folder of
    this test's lab), smbd's RPC helpers included."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/cmdline", "rb") as handle:
                line = handle.read().replace(b"\0", b" ").decode(errors="replace")
        except OSError:
            continue
        if marker in line:
            found.append(f"{entry}: {line}")
    return found


class DemoLanAsDescribed(unittest.TestCase):
    demo: demo_lan.DemoLan
    home: str

    @classmethod
    def setUpClass(cls):
        cls.home = tempfile.mkdtemp(prefix="lumiscan-demo-lan-home-")
        # libsmbclient reads ~/.smb/smb.conf instead of /etc/samba/smb.conf:
        # its caches stay here rather than under /var.
        samba.write_client_config(os.path.join(cls.home, ".smb", "smb.conf"), os.path.join(cls.home, "samba"))
        cls.demo = demo_lan.DemoLan()
        cls.demo.up()

    @classmethod
    def tearDownClass(cls):
        cls.demo.down()
        shutil.rmtree(cls.home, ignore_errors=True)

    def cli(self, *args: str):
        return self.demo.lab.run("pc", [support.cli_binary(), *args], timeout=support.CLI_TIMEOUT, input_text="",
                                 env={"HOME": self.home, "XDG_CONFIG_HOME": os.path.join(self.home, "config"),
                                      "DBUS_SESSION_BUS_ADDRESS": ""})

    def json_of(self, *args: str):
        done = self.cli(*args, "--json")
        self.assertEqual(done.returncode, 0, done.stderr)
        return json.loads(done.stdout)

    def test_discovery_finds_every_box_as_described(self):
        found = {row["ip"]: row for row in self.json_of("discover")}
        self.assertEqual(sorted(found), sorted(box.address for box in demo_lan.BOXES))
        pc_networks = [ipaddress.ip_interface(f"{address}/24").network for address in demo_lan.PC_ADDRESSES]
        for box in demo_lan.BOXES:
            row = found[box.address]
            self.assertEqual(row["name"], box.name)
            self.assertEqual(row["dhcp"], bool(box.simulator.get("dhcp")), box.name)
            self.assertEqual(row["gateway"], box.simulator["gateway"], box.name)
            # The PC address whose LAN it answered on: the one on the box's LAN.
            self.assertEqual(row["interface"], demo_lan.PC_ADDRESSES[0 if box.lan == "lan1" else 1], box.name)
        outside = [box for box in demo_lan.BOXES
                   if not any(ipaddress.ip_address(box.address) in net for net in pc_networks)]
        self.assertEqual([box.name for box in outside], ["FAR-STORE"])
        self.assertTrue(outside[0].simulator.get("dhcp"), "the box outside the PC's subnet is a DHCP client")

    def test_answers_match_what_smbd_serves(self):
        for box in (b for b in demo_lan.BOXES if b.served):
            with self.subTest(box=box.name):
                self.assertEqual(self.json_of("shares", box.address), list(box.shares))
                self.assertEqual(self.json_of("status", box.address),
                                 {"ideok": "3", "codepage": "850", "sharename": box.disk_share})
                config = os.path.join(self.demo.lab.workdir, box.node, "smbd", "smb.conf")
                with open(config, encoding="utf-8") as handle:
                    served = [line.strip()[1:-1] for line in handle if line.startswith("[")]
                self.assertEqual(served, ["global", *box.shares])
        self.assertEqual(self.json_of("status", GEN2.address)["sharename"], "HDD_1")
        self.assertEqual(self.json_of("status", GEN1.address)["sharename"], "HDD_a")

    def test_a_guest_maps_the_generation_2_disk_share_by_the_boxs_name(self):
        # OFFICE-NAS speaks SMB1 on 139 only, MEDIA-BOX today's defaults.
        media = next(box for box in demo_lan.BOXES if box.node == "media-box")
        self.assertEqual((GEN2.smb, media.smb), (samba.SMB1, samba.CURRENT))
        for box in (GEN2, media):
            with self.subTest(box=box.name):
                done = self.cli("map", box.address, box.disk_share, "Z")
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertIn(f"Z: \\\\{box.name}\\{box.disk_share}", done.stdout)
                self.assertEqual(self.cli("unmap", "Z").returncode, 0)

    def test_the_language_install_lands_in_each_generations_folder(self):
        for box, folder in ((GEN2, os.path.join(".systemfile", ".codepages")), (GEN1, ".codepages")):
            with self.subTest(box=box.name):
                done = self.cli("install-language", box.address, "866", "--no-wait")
                self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
                landed = os.listdir(os.path.join(self.demo.disks[box.node], folder))
                self.assertIn("codepage.866", landed)
                self.assertEqual(self.json_of("status", box.address)["codepage"], "866")


class DemoLanTeardown(unittest.TestCase):
    def test_nothing_is_left_behind(self):
        demo = demo_lan.DemoLan()
        demo.up()
        namespaces = [ns.name for ns in [demo.lab.switch, *demo.lab.namespaces.values()]]
        workdir = demo.lab.workdir
        # A share listing makes smbd start its RPC helpers, which live in a
        # session of their own and so outlive a stop of smbd's process group.
        listing = demo.lab.run("pc", ["smbclient", "-N", "-L", GEN2.address, "-s", "/dev/null",
                                       "--option=client min protocol=NT1"], timeout=60)
        self.assertIn(GEN2.disk_share, listing.stdout, listing.stderr)
        self.assertTrue([line for line in samba_processes(workdir) if "samba-dcerpcd" in line],
                        "the listing started no RPC helper: the check below would prove nothing")
        demo.down()
        self.assertTrue(support.wait_until(lambda: not samba_processes(workdir), timeout=10),
                        samba_processes(workdir))
        with os.popen("ip netns list") as listing_of_namespaces:
            present = listing_of_namespaces.read()
        for name in namespaces:
            self.assertNotIn(name, present)


if __name__ == "__main__":
    support.main(smbd=True)
