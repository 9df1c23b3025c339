"""lumiscan-cli under valgrind --leak-check=full over one discovery and one
transaction of each kind, against a simulated box: no memory error, no
leak. Skipped when valgrind is not installed or the CLI was built with the
sanitizers (which valgrind cannot run)."""

from __future__ import annotations

import pathlib
import re
import shutil
import subprocess
import sys
import unittest

import lab_test_support as support
from lab_test_support import Lab

PC = "198.18.1.1"
NAS_IP = "198.18.1.20"

CONFIG = {
    "lans": [{"name": "lan1", "subnet": "198.18.1.0/24"}],
    "pc": {"interfaces": [{"lan": "lan1", "addresses": [PC + "/24"]}]},
    "devices": [{"name": "nas", "interfaces": [{"lan": "lan1", "addresses": [NAS_IP + "/24"]}],
                 "simulator": {"name": "NAS", "admin-password": "pw", "move-interface-address": True}}],
}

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


def sanitized(binary: str) -> bool:
    done = subprocess.run(["ldd", binary], capture_output=True, text=True, check=False)
    return "libasan" in done.stdout or "libubsan" in done.stdout


class ValgrindTest(unittest.TestCase):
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
                    summary = [line for line in done.stderr.splitlines() if line.startswith("==")]
                    print(f"figure: valgrind: {what}: exit {done.returncode}, "
                          f"{len(summary)} valgrind lines", flush=True)
                    self.assertEqual(done.returncode, code, done.stderr[-4000:])
                    self.assertEqual(summary, [], "valgrind reported:\n" + "\n".join(summary[-60:]))
                    self.assertFalse(re.search(r"definitely lost: [1-9]", done.stderr))
                    sent = {r["kind"] for r in lab.requests("nas")}
                    self.assertTrue(kinds <= sent, sent)


if __name__ == "__main__":
    if shutil.which("valgrind") is None:
        print("skipped: valgrind is not installed")
        sys.exit(support.SKIP_EXIT_CODE)
    if sanitized(support.cli_binary()):
        print("skipped: the CLI was built with the sanitizers; run this against an ordinary build")
        sys.exit(support.SKIP_EXIT_CODE)
    support.main()
