# SPDX-License-Identifier: MIT
"""WritePayloadFile against Debian's real smbd in a lab LAN.

A PC and three boxes on one lab LAN: box1 serves a second-generation disk
share HDD_1 (with .systemfile/.codepages) and a read-only share, box2 a
first-generation share HDD_a (with .codepages), box3 runs no server. The
real lumiscan-payload-writer (WritePayloadFile with libsmbclient) runs on
the PC; the files it writes are compared with what lumiscan-cli extracts
from the same embedded payload.

box1 is set like the real boxes (SMB1 only, port 139 only); box2 runs
today's Samba defaults (SMB2/3 on 445): one client reaches both.

Run by ctest (label lab) with --writer and --cli; needs root.
"""

from __future__ import annotations

import argparse
import json
import os
import pathlib
import pwd
import subprocess
import sys
import unittest

# The lab's support puts tools/lab on the path and sets the sanitizers'
# options (the leak suppressions for libsmbclient) for a writer built with them.
import lab_test_support as support

import samba  # noqa: E402  pylint: disable=wrong-import-position
WRITER = ""
CLI = ""

BOX1, BOX2, BOX3 = "198.18.61.20", "198.18.61.21", "198.18.61.22"
CONFIG = {
    "lans": [{"name": "lan1", "subnet": "198.18.61.0/24"}],
    "pc": {"interfaces": [{"lan": "lan1", "addresses": ["198.18.61.1/24"]}]},
    "devices": [
        {"name": "box1", "interfaces": [{"lan": "lan1", "addresses": [f"{BOX1}/24"]}], "simulator": None},
        {"name": "box2", "interfaces": [{"lan": "lan1", "addresses": [f"{BOX2}/24"]}], "simulator": None},
        {"name": "box3", "interfaces": [{"lan": "lan1", "addresses": [f"{BOX3}/24"]}], "simulator": None},
    ],
}

GEN2_FOLDER = rf"\\{BOX1}\HDD_1\.systemfile\.codepages"
GEN1_FOLDER = rf"\\{BOX2}\HDD_a\.codepages"


class PayloadTransferLab(support.LabTestCase):
    LAB_CONFIG = CONFIG
    SCRATCH_PREFIX = "lumiscan-payload-lab-"
    payload: list[dict]

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        listing = _run_local([CLI, "payload", "list", "--json"])
        cls.payload = json.loads(listing)
        _run_local([CLI, "payload", "extract", os.path.join(cls.scratch, "expected")])
        cls.disk1 = os.path.join(cls.scratch, "box1-disk")
        cls.gen2 = samba.disk_share_folder(cls.disk1, "HDD_1")
        cls.readonly = os.path.join(cls.scratch, "box1-ro")
        os.makedirs(cls.readonly)
        cls.disk2 = os.path.join(cls.scratch, "box2-disk")
        cls.gen1 = samba.disk_share_folder(cls.disk2, "HDD_a")
        # Writable only by the guest account: what an anonymous login
        # may not do, a guest login may.
        nobody = pwd.getpwnam("nobody")
        for path in (cls.disk2, cls.gen1):
            os.chown(path, nobody.pw_uid, nobody.pw_gid)
            os.chmod(path, 0o755)
        cls._serve("box1", [{"name": "HDD_1", "path": cls.disk1},
                            {"name": "RO", "path": cls.readonly, "writable": False}], samba.SMB1)
        cls._serve("box2", [{"name": "HDD_a", "path": cls.disk2}], samba.CURRENT)

    @classmethod
    def _serve(cls, box: str, shares: list[dict], kind: str) -> None:
        workdir = os.path.join(cls.scratch, f"{box}-smbd")
        os.makedirs(workdir)
        config = samba.write_config(workdir, shares, kind)
        # Through the lab, which stops it on teardown whatever happens.
        process = cls.lab.start(box, samba.smbd_argv(config), label=f"{box}-smbd")
        samba.wait_for_smbd(cls.lab.namespace(box).name, process.popen)

    # -- helpers ------------------------------------------------------------

    def write(self, *pairs: tuple[int, str]) -> list[dict]:
        done = self.lab.run("pc", [WRITER, *(f"{i}={path}" for i, path in pairs)], timeout=240)
        self.assertEqual(done.returncode, 0, done.stderr)
        lines = [json.loads(line) for line in done.stdout.splitlines()]
        self.assertEqual(len(lines), len(pairs) + 1, done.stdout)
        return lines[:-1]

    def expected(self, resource_id: int) -> bytes:
        entry = next(e for e in self.payload if e["id"] == resource_id)
        return pathlib.Path(self.scratch, "expected", str(resource_id), entry["target"]).read_bytes()

    def entries(self, generation: int) -> list[dict]:
        return [e for e in self.payload if e["generation"] in (generation, "both")]

    # -- tests --------------------------------------------------------------

    def test_every_file_of_both_generations_arrives_byte_for_byte(self):
        pairs = [(e["id"], GEN2_FOLDER + "\\" + e["target"]) for e in self.entries(2)]
        pairs += [(e["id"], GEN1_FOLDER + "\\" + e["target"]) for e in self.entries(1)]
        results = self.write(*pairs)
        for result in results:
            self.assertTrue(result["result"], result)
            self.assertFalse(result["copyFailed"], result)
        for generation, folder in ((2, self.gen2), (1, self.gen1)):
            for entry in self.entries(generation):
                with self.subTest(generation=generation, target=entry["target"]):
                    written = pathlib.Path(folder, entry["target"])
                    self.assertEqual(written.read_bytes(), self.expected(entry["id"]))
                    self.assertEqual(written.stat().st_size, entry["bytes"])
        # The header-only definitions stay 8-byte files on the share.
        self.assertEqual(pathlib.Path(self.gen2, "codepage.950").stat().st_size, 8)
        # Taken as guest: the files belong to the guest account, and the
        # first-generation folder lets no one else write, not even an
        # anonymous login (empty user name), which is what libsmbclient
        # would fall back to.
        self.assertEqual(pwd.getpwuid(pathlib.Path(self.gen1, "codepage.850").stat().st_uid).pw_name, "nobody")
        local = os.path.join(self.scratch, "expected", "151", "codepage.950")
        anonymous = self.lab.run("pc", ["smbclient", f"//{BOX2}/HDD_a", "--user=%", "-c",
                                        rf"put {local} .codepages\anonymous.950"], timeout=60)
        self.assertIn("NT_STATUS_ACCESS_DENIED", anonymous.stdout + anonymous.stderr)
        self.assertFalse(pathlib.Path(self.gen1, "anonymous.950").exists())

    def test_box1_is_a_box_like_the_real_ones(self):
        # What the writer got through above: a client with Debian 12's
        # defaults is refused, one told to allow SMB1 gets in, on 139 alone.
        default = self.lab.run("pc", ["smbclient", "-N", "-L", f"//{BOX1}"], timeout=60)
        self.assertNotEqual(default.returncode, 0)
        self.assertIn("protocol negotiation failed", default.stdout + default.stderr)
        for port in ("139", "445"):
            allowed = self.lab.run("pc", ["smbclient", "-N", "-L", f"//{BOX1}", "-p", port,
                                          "--option=client min protocol=NT1"], timeout=60)
            with self.subTest(port=port):
                self.assertEqual(allowed.returncode == 0, port == "139", allowed.stdout + allowed.stderr)
                if port == "139":
                    self.assertIn("HDD_1", allowed.stdout)

    def test_an_existing_file_is_replaced_not_appended_to(self):
        target = pathlib.Path(self.gen2, "codepage.936")
        target.write_bytes(b"x" * 5000)
        os.chmod(target, 0o666)
        (result,) = self.write((157, GEN2_FOLDER + r"\codepage.936"))
        self.assertTrue(result["result"])
        self.assertEqual(target.read_bytes(), self.expected(157))
        self.assertEqual(target.stat().st_size, 8)

    def test_refused_writes_set_copy_failed_and_a_later_success_clears_it(self):
        results = self.write(
            (151, rf"\\{BOX1}\RO\codepage.950"),                       # read-only share
            (151, rf"\\{BOX1}\HDD_1\.systemfile\.missing\codepage.950"),  # no such folder
            (151, rf"\\{BOX3}\HDD_1\.systemfile\.codepages\codepage.950"),  # no server
            (151, rf"\\{BOX1}\NOSHARE\codepage.950"),                  # no such share
            (151, GEN2_FOLDER + r"\codepage.950"),
        )
        for failed in results[:4]:
            self.assertFalse(failed["result"], failed)
            self.assertTrue(failed["copyFailed"], failed)
        self.assertTrue(results[4]["result"])
        self.assertFalse(results[4]["copyFailed"])
        self.assertEqual(os.listdir(self.readonly), [])


def _run_local(argv: list[str]) -> str:
    done = subprocess.run(argv, capture_output=True, text=True, timeout=60, check=False)
    if done.returncode != 0:
        raise RuntimeError(f"{' '.join(argv)} failed ({done.returncode}): {done.stderr}")
    return done.stdout


def main() -> None:
    global WRITER, CLI  # pylint: disable=global-statement
    parser = argparse.ArgumentParser()
    parser.add_argument("--writer", default=os.environ.get("LUMISCAN_PAYLOAD_WRITER", ""))
    parser.add_argument("--cli", default=os.environ.get("LUMISCAN_CLI", ""))
    args, rest = parser.parse_known_args()
    remedy = "build the project first and pass --writer and --cli"
    support.exit_unless_ready([(args.writer, remedy), (args.cli, remedy)], smbd=True)
    WRITER, CLI = args.writer, args.cli
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)


if __name__ == "__main__":
    main()
