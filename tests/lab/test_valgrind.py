# SPDX-License-Identifier: MIT
"""lumiscan-cli under valgrind --leak-check=full over one discovery and one
transaction of each kind, against a simulated box, and over one complete
language install into a disk share served by Debian's smbd: no memory
error, no leak. Skipped when valgrind is not installed or the CLI was built
with the sanitizers (which valgrind cannot run)."""

from __future__ import annotations

import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

import lab_test_support as support
from lab_test_support import Lab
from language_lab import LanguageBox, Payload

PC = "198.18.1.1"
NAS_IP = "198.18.1.20"

CONFIG = support.one_box_config(PC, NAS_IP, {"name": "NAS", "admin-password": "pw", "move-interface-address": True})

# What libsmbclient keeps for the whole process (the install run creates a
# context) is suppressed; see the file for what and why.
SUPPRESSIONS = pathlib.Path(__file__).with_name("valgrind_libsmbclient.supp")
VALGRIND = ["valgrind", "--leak-check=full", "--error-exitcode=1", "--errors-for-leak-kinds=definite,indirect,possible",
            "--show-leak-kinds=definite,indirect,possible", f"--suppressions={SUPPRESSIONS}", "--quiet"]

# (what, arguments, standard input, exit code of the CLI itself, requests it must send)
RUNS = [
    ("discovery", ["discover", "--json"], "", 0, {"discovery"}),
    ("disk-state, codepage and share-name queries", ["status", NAS_IP], "", 0, {"disk-state", "codepage", "share-name"}),
    ("device-detail query", ["shares", NAS_IP], "", 0, {"device-detail"}),
    ("set-codepage", ["codepage", NAS_IP, "950"], "", 0, {"set-codepage"}),
    ("login queries and set-DHCP-client", ["set-dhcp", NAS_IP], "pw\n", 0, {"login", "set-dhcp"}),
    ("set-static-address and the rediscovery",
     ["set-static", NAS_IP, "--ip", "198.18.1.30", "--netmask", "255.255.255.0", "--gateway", PC], "pw\n", 0,
     {"login", "set-static"}),
    # A share name the install does not know: nothing is copied, command 13 ends it.
    ("command 10, share-name queries and command 13", ["install-language", NAS_IP, "866", "--no-wait"], "", 1,
     {"command10", "share-name", "command13"}),
]

# The complete install: every copy goes through libsmbclient into a real
# share, so its connections, file handles and buffers are all exercised.
INSTALL_LANGUAGE, INSTALL_CODEPAGE = "Traditional Chinese", "950"
INSTALL_FOLDER = ".systemfile/.codepages"
INSTALL_FILES = ["codepage.950", "nls_cp950.ko", "nls_cp950_12.ko", "unicode_map.950"]


def sanitized(binary: str) -> bool:
    done = subprocess.run(["ldd", binary], capture_output=True, text=True, check=False)
    return "libasan" in done.stdout or "libubsan" in done.stdout


class ValgrindTest(unittest.TestCase):
    def valgrind_lines(self, what: str, done: subprocess.CompletedProcess, seconds: float | None = None
                       ) -> list[str]:
        summary = [line for line in done.stderr.splitlines() if line.startswith("==")]
        took = f", {seconds:.0f} s" if seconds is not None else ""
        print(f"figure: valgrind: {what}: exit {done.returncode}, {len(summary)} valgrind lines{took}", flush=True)
        return summary

    def test_no_errors_and_no_leaks(self):
        cli = support.cli_binary()
        with Lab(CONFIG) as lab:
            for what, args, stdin, code, kinds in RUNS:
                with self.subTest(what):
                    lab.reset_addresses("nas")
                    options = ["--name", "NAS", "--admin-password", "pw", "--move-interface-address"]
                    if args[0] == "install-language":
                        options += ["--share-name", "XYZ"]
                    lab.start_device("nas", options)
                    done = lab.run("pc", [*VALGRIND, cli, *args], input_text=stdin, timeout=300)
                    summary = self.valgrind_lines(what, done)
                    self.assertEqual(done.returncode, code, done.stderr[-4000:])
                    self.assertEqual(summary, [], "valgrind reported:\n" + "\n".join(summary[-60:]))
                    self.assertFalse(re.search(r"definitely lost: [1-9]", done.stderr))
                    sent = {r["kind"] for r in lab.requests("nas")}
                    self.assertTrue(kinds <= sent, sent)

    def test_complete_language_install(self):
        scratch = tempfile.mkdtemp(prefix="lumiscan-valgrind-lab-")
        self.addCleanup(shutil.rmtree, scratch, ignore_errors=True)
        # smbd serves the share as the guest account, which must reach it.
        os.chmod(scratch, 0o755)
        payload = Payload(support.cli_binary(), scratch)
        with Lab(CONFIG) as lab:
            box = LanguageBox(lab, "nas", NAS_IP, scratch)
            box.serve(share="HDD_1", codepage="850")
            argv = LanguageBox.install_argv(NAS_IP, INSTALL_LANGUAGE, PC, "--no-wait")
            started = time.monotonic()
            done = lab.run("pc", [*VALGRIND, *argv], input_text="", timeout=300)
            summary = self.valgrind_lines(f"complete install of {INSTALL_LANGUAGE}, {len(INSTALL_FILES)} files "
                                          "over libsmbclient", done, time.monotonic() - started)
            self.assertEqual(done.returncode, 0, done.stderr[-4000:])
            self.assertEqual(summary, [], "valgrind reported:\n" + "\n".join(summary[-60:]))
            self.assertFalse(re.search(r"definitely lost: [1-9]", done.stderr))
            self.assertIn(f"Installed {len(INSTALL_FILES)} files under HDD_1\\.systemfile\\.codepages; "
                          f"codepage {INSTALL_CODEPAGE} set.\n", done.stdout)
            # Byte for byte, and nothing else on the share.
            self.assertEqual(box.share_files(), {f"{INSTALL_FOLDER}/{name}": payload.bytes_of(name, 2)
                                                 for name in INSTALL_FILES})
            self.assertEqual(box.steps(), [("disk-state", ""), ("codepage", ""), ("command10", "rw"),
                                           ("share-name", ""), ("set-codepage", INSTALL_CODEPAGE)])


if __name__ == "__main__":
    if shutil.which("valgrind") is None:
        print("skipped: valgrind is not installed")
        sys.exit(support.SKIP_EXIT_CODE)
    if sanitized(support.cli_binary()):
        print("skipped: the CLI was built with the sanitizers; run this against an ordinary build")
        sys.exit(support.SKIP_EXIT_CODE)
    support.main(smbd=True)
