#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The firewall's pieces for the boxes' replies, staged the way the .deb
stages them (DESTDIR, prefix /usr): the firewalld service in
/usr/lib/firewalld/services and the ufw application profile in
/etc/ufw/applications.d, each well formed and opening UDP 13579 only, and
nothing that would enable them. Nothing is sent; no firewall is touched."""
import configparser
import os
import shutil
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ET

from install_test_support import BUILD_DIR, CMAKE

PORT = "13579"


class FirewallFiles(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory(prefix="lumiscan-firewall-")
        cls.stage = cls.tmp.name
        result = subprocess.run([CMAKE, "--install", BUILD_DIR, "--prefix", "/usr"], capture_output=True, text=True,
                                timeout=120, env=dict(os.environ, DESTDIR=cls.stage))
        if result.returncode != 0:
            raise AssertionError("cmake --install failed (is the build up to date?):\n" + result.stdout + result.stderr)
        cls.service = os.path.join(cls.stage, "usr", "lib", "firewalld", "services", "lumiscan.xml")
        cls.profile = os.path.join(cls.stage, "etc", "ufw", "applications.d", "lumiscan")

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def test_the_firewalld_service_is_valid_xml_opening_udp_13579_to_every_address(self):
        self.assertTrue(os.path.isfile(self.service), f"{self.service} is not staged")
        if shutil.which("xmllint"):
            lint = subprocess.run(["xmllint", "--noout", self.service], capture_output=True, text=True, timeout=30)
            self.assertEqual(lint.returncode, 0, lint.stderr)
        root = ET.parse(self.service).getroot()
        self.assertEqual(root.tag, "service")
        self.assertTrue((root.findtext("short") or "").strip())
        self.assertTrue((root.findtext("description") or "").strip())
        self.assertEqual([(p.get("protocol"), p.get("port")) for p in root.findall("port")], [("udp", PORT)])
        # A destination would keep out the replies sent straight to the PC
        # (or those to the group); firewalld knows no other elements here.
        self.assertIsNone(root.find("destination"))
        known = {"short", "description", "port", "protocol", "source-port", "module", "helper", "include"}
        self.assertLessEqual({child.tag for child in root}, known)

    def test_the_ufw_profile_has_its_keys_and_opens_udp_13579(self):
        self.assertTrue(os.path.isfile(self.profile), f"{self.profile} is not staged")
        # ufw reads profiles with Python's configparser too.
        profile = configparser.RawConfigParser()
        with open(self.profile, encoding="utf-8") as f:
            profile.read_file(f)
        self.assertEqual(profile.sections(), ["lumiscan"], "one profile, named as docs/install.md says")
        self.assertEqual(set(profile["lumiscan"]), {"title", "description", "ports"})
        self.assertEqual(profile["lumiscan"]["ports"], f"{PORT}/udp")
        self.assertTrue(profile["lumiscan"]["title"].strip())
        self.assertTrue(profile["lumiscan"]["description"].strip())

    def test_nothing_enables_them(self):
        # Enabling would be a zone file of firewalld or a rule of ufw: none of
        # their folders beyond the two the pieces live in is written.
        written = set()
        for folder, _dirs, files in os.walk(self.stage):
            written |= {os.path.relpath(os.path.join(folder, name), self.stage) for name in files}
        firewall_files = {p for p in written if "firewalld" in p or "ufw" in p}
        self.assertEqual(firewall_files, {"usr/lib/firewalld/services/lumiscan.xml",
                                          "etc/ufw/applications.d/lumiscan"})
        self.assertEqual({p.split("/")[0] for p in written}, {"usr", "etc"})
        self.assertEqual({p for p in written if p.startswith("etc/")}, {"etc/ufw/applications.d/lumiscan"})

    def test_another_prefix_keeps_the_ufw_profile_inside_it(self):
        # A user's own install (--prefix ~/.local) must not need root for /etc.
        with tempfile.TemporaryDirectory(prefix="lumiscan-firewall-prefix-") as prefix:
            result = subprocess.run([CMAKE, "--install", BUILD_DIR, "--prefix", prefix], capture_output=True,
                                    text=True, timeout=120, env={k: v for k, v in os.environ.items() if k != "DESTDIR"})
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
            self.assertTrue(os.path.isfile(os.path.join(prefix, "etc", "ufw", "applications.d", "lumiscan")))
            self.assertTrue(os.path.isfile(os.path.join(prefix, "lib", "firewalld", "services", "lumiscan.xml")))
            for line in result.stdout.splitlines():
                if line.startswith("-- Installing: "):
                    self.assertTrue(line[len("-- Installing: "):].startswith(prefix + "/"), line)


if __name__ == "__main__":
    unittest.main()
