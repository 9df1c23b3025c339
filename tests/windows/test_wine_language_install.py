#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The whole language install of lumiscan-cli.exe under Wine, in the lab
PC's namespace, against lab boxes whose SMB1 is the boxes' own old kind
and against Debian's smbd set like them. Wine has no SMB client, just as
Windows 10 and 11 mostly have no SMB1 client: Windows' own path fails,
and the program writes the files through its own SMB1 client. Every file
byte for byte, the box's commands in order, and a read-only share ending
in the failure the Linux CLI gives.

  tests/windows/test_wine_language_install.py   (root; LUMISCAN_WINDOWS_BUILD)
"""

from __future__ import annotations

import pathlib
import subprocess
import sys

HERE = pathlib.Path(__file__).resolve().parent
REPO = HERE.parents[1]
sys.path.insert(0, str(REPO / "tests" / "lab"))
sys.path.insert(0, str(REPO / "tools" / "lab"))
sys.path.insert(0, str(HERE))

import lab_test_support as support  # noqa: E402  pylint: disable=wrong-import-position
import language_lab  # noqa: E402  pylint: disable=wrong-import-position
import old_smb_kinds  # noqa: E402  pylint: disable=wrong-import-position
import samba  # noqa: E402  pylint: disable=wrong-import-position
import test_wine_lab as wine  # noqa: E402  pylint: disable=wrong-import-position
from language_lab import LanguageBox, Payload  # noqa: E402  pylint: disable=wrong-import-position

PC = "198.18.79.1"
NAS = "198.18.79.20"
CONFIG = {
    "lans": [{"name": "lan1", "subnet": "198.18.79.0/24"}],
    "pc": {"interfaces": [{"lan": "lan1", "addresses": [PC + "/24"]}]},
    "devices": [{"name": "nas", "interfaces": [{"lan": "lan1", "addresses": [NAS + "/24"]}], "simulator": None}],
}
CYRILLIC = ["codepage.866", "nls_cp866.ko", "nls_koi8-r.ko", "nls_cp866_12.ko", "nls_koi8-r_12.ko",
            "unicode_map.866", "unicode_map.KOI8-R"]
INSTALL_STEPS = [("disk-state", ""), ("codepage", ""), ("command10", "rw"), ("share-name", ""),
                 ("set-codepage", "866")]
KINDS = [old_smb_kinds.SAMBA2_USER, old_smb_kinds.SAMBA2_SHARE, old_smb_kinds.SAMBA2_NOGUEST,
         old_smb_kinds.SAMBA2_OEM, old_smb_kinds.SAMBA2_SMALLBUF, samba.SMB1]


class WineLanguageInstallLabTest(support.LabTestCase):
    LAB_CONFIG = CONFIG
    SCRATCH_PREFIX = "lumiscan-wine-language-"

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.wine_env = wine.start_wine_pc(cls.lab)
        cls.payload = Payload(support.cli_binary(), cls.scratch)
        cls.nas = LanguageBox(cls.lab, "nas", NAS, cls.scratch)

    def windows_install(self) -> subprocess.CompletedProcess:
        done = self.lab.run("pc", [wine.WINE64, str(wine.CLI_EXE), "install-language", NAS, "Cyrillic", "--no-wait"],
                            timeout=support.CLI_TIMEOUT, input_text="", env=self.wine_env)
        done.stdout = wine.normalised(done.stdout)
        done.stderr = wine.normalised(done.stderr)
        return done

    def test_every_kind_of_box_gets_every_file(self):
        folder = language_lab.language_folder("HDD_1")
        expected = {f"{folder}/{name}": self.payload.bytes_of(name, 2) for name in CYRILLIC}
        for kind in KINDS:
            with self.subTest(kind=kind):
                self.nas.serve(share="HDD_1", codepage="850", kind=kind)
                done = self.windows_install()
                self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
                self.assertIn(f"Installed {len(CYRILLIC)} files under HDD_1\\.systemfile\\.codepages; codepage 866 "
                              "set.\n", done.stdout)
                self.assertEqual(self.nas.share_files(), expected)
                self.assertEqual(self.nas.steps(), INSTALL_STEPS)

    def test_a_read_only_share_ends_as_on_linux(self):
        for kind in (old_smb_kinds.SAMBA2_USER, samba.SMB1):
            with self.subTest(kind=kind):
                self.nas.serve(share="HDD_1", writable=False, kind=kind)
                done = self.windows_install()
                self.assertEqual(done.returncode, 1, done.stdout + done.stderr)
                self.assertIn("Please check hard drives.\n", done.stderr)
                self.assertIn("does not let files be written", done.stderr)
                self.assertIn("No file was written.\n", done.stderr)
                self.assertEqual(self.nas.share_files(), {})
                self.assertEqual(self.nas.steps()[-1], ("command13", "stop"))


if __name__ == "__main__":
    if not wine.CLI_EXE.exists() or not wine.TEMPLATE_PREFIX.exists():
        print(f"cannot run {wine.CLI_EXE} in a Wine prefix: run scripts/build-windows --test first")
        sys.exit(1)
    support.main()
