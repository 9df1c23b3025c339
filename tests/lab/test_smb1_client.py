# SPDX-License-Identifier: MIT
"""Our SMB1 client (lumiscan-smb1-put) against real servers in a lab LAN.

One box per kind of server in BOX_KINDS, each serving a guest-writable
disk share, a read-only share and a share of one user. The client writes
files through each and the bytes on the server's disk are compared with
what was sent. A new kind of box (another server program, another
setting) is one more entry in BOX_KINDS: how to start it and what the
client must see there.

Run by ctest (label lab) with LUMISCAN_SMB1_PUT set; needs root.
"""

from __future__ import annotations

import os
import pathlib
import pwd
import unittest

import lab_test_support as support
from lab_test_support import Lab

import old_smb_kinds  # noqa: E402  pylint: disable=wrong-import-position
import samba  # noqa: E402  pylint: disable=wrong-import-position
from old_smb_server import OldSmbServer  # noqa: E402  pylint: disable=wrong-import-position

PUT = os.environ.get("LUMISCAN_SMB1_PUT", "")
USER, PASSWORD = "lumi", "Corvane-3.8"


def start_samba(kind: str):
    """A starter for Debian's smbd set as a box of `kind` (tools/lab/samba.py)."""
    def start(lab: Lab, box: str, workdir: str, shares: list[dict]) -> None:
        config = samba.write_config(workdir, shares, kind)
        process = lab.start(box, samba.smbd_argv(config), label=f"{box}-smbd")
        # Where samba.login_forms looks for smbd's own output.
        os.symlink(process.stderr_path, os.path.join(workdir, "smbd.out"))
        samba.wait_for_smbd(lab.namespace(box).name, process.popen)
    return start


def start_old_server(kind: str):
    """A starter for the lab's own server in the way of the boxes' Samba 2.x
    (tools/lab/old_smb_server.py): raw challenge, LM and NTLMv1 only."""
    def start(lab: Lab, box: str, workdir: str, shares: list[dict]) -> None:
        OldSmbServer(workdir, shares, kind=kind).start(lab, box)
    return start


def old_box(kind: str, login: str = "guest (unknown user)",
            user_login: str = "user with LM and NTLMv1 responses", user_level: str = "yes") -> dict:
    # The lab's server writes as itself: no guest account owns the files.
    return {"name": kind, "start": start_old_server(kind), "port": "139", "extended_security": "no",
            "writes": True, "login": login, "user_login": user_login, "user_level": user_level,
            "guest_owner": None}


# Each kind: how its server starts, and what the client must find there.
# "writes": whether files get through at all; when not, "refusal" is the
# outcome every put ends with. "login" / "user_login" are the login forms
# the client must pick for a guest and for a user; "auth_log", where the
# server logs logins, reads (user, password form, status) from its folder
# and "user_auth" is the password form the user's login must show there.
BOX_KINDS = [
    {"name": "smb1", "start": start_samba(samba.SMB1), "port": "139", "extended_security": "yes",
     "writes": True, "login": "NTLMSSP guest (unknown user)", "user_login": "NTLMSSP with NTLMv2",
     "auth_log": samba.login_forms, "user_auth": "NTLMv2"},
    # SMB1 is off in today's Samba: the client must say so, not fail oddly.
    {"name": "current", "start": start_samba(samba.CURRENT), "port": "445",
     "writes": False, "refusal": "no NT LM 0.12 dialect"},
    # The boxes' own kinds: a raw challenge, and each way a maker set it up.
    old_box(old_smb_kinds.SAMBA2_USER),
    old_box(old_smb_kinds.SAMBA2_SHARE, login="share password", user_login="share password", user_level="no"),
    old_box(old_smb_kinds.SAMBA2_NOGUEST, login="anonymous"),
    old_box(old_smb_kinds.SAMBA2_OEM),
    old_box(old_smb_kinds.SAMBA2_SMALLBUF),
]

SUBNET = "198.18.63"
CONFIG = {
    "lans": [{"name": "lan1", "subnet": f"{SUBNET}.0/24"}],
    "pc": {"interfaces": [{"lan": "lan1", "addresses": [f"{SUBNET}.1/24"]}]},
    "devices": [
        {"name": f"box{i}", "interfaces": [{"lan": "lan1", "addresses": [f"{SUBNET}.{20 + i}/24"]}],
         "simulator": None}
        # One more box that runs no server.
        for i in range(len(BOX_KINDS) + 1)
    ],
}


def address(index: int) -> str:
    return f"{SUBNET}.{20 + index}"


class Smb1ClientLab(support.LabTestCase):
    LAB_CONFIG = CONFIG
    SCRATCH_PREFIX = "lumiscan-smb1-lab-"

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        nobody = pwd.getpwnam("nobody")
        cls.disks = []
        for index, kind in enumerate(BOX_KINDS):
            box = f"box{index}"
            disk = os.path.join(cls.scratch, f"{box}-disk")
            folder = samba.disk_share_folder(disk, "HDD_1")
            # Writable by the guest account only, as a guest login is.
            for path in (disk, os.path.dirname(folder), folder):
                os.chown(path, nobody.pw_uid, nobody.pw_gid)
                os.chmod(path, 0o755)
            readonly = os.path.join(cls.scratch, f"{box}-ro")
            private = os.path.join(cls.scratch, f"{box}-private")
            for path in (readonly, private):
                os.makedirs(path)
                os.chmod(path, 0o777)
            workdir = os.path.join(cls.scratch, f"{box}-server")
            os.makedirs(workdir)
            kind["start"](cls.lab, box, workdir, [
                {"name": "HDD_1", "path": disk},
                {"name": "RO", "path": readonly, "writable": False},
                # At share level the password is the share's own.
                {"name": "private", "path": private, "guest": False,
                 "users": [{"name": USER, "password": PASSWORD}], "password": PASSWORD},
            ])
            cls.disks.append({"disk": disk, "folder": folder, "private": private, "workdir": workdir})
        cls.payload = os.path.join(cls.scratch, "payload.bin")
        # Larger than any server's buffer: the write goes in many chunks.
        pathlib.Path(cls.payload).write_bytes(bytes((i * 7 + i // 251) % 256 for i in range(150_000)))

    def put(self, index: int, share: str, path: str, user: str = "", password: str = "") -> dict[str, str]:
        argv = [PUT, "put", address(index), share, path, self.payload] + ([user] if user else [])
        done = self.lab.run("pc", argv, timeout=60, env={"LUMISCAN_SMB1_PASSWORD": password})
        result = dict(line.split("=", 1) for line in done.stdout.splitlines() if "=" in line)
        self.assertIn("outcome", result, done.stdout + done.stderr)
        self.assertEqual(done.returncode == 0, result["outcome"] == "ok", done.stdout + done.stderr)
        return result

    def test_offer_of_each_kind(self):
        for index, kind in enumerate(BOX_KINDS):
            with self.subTest(kind=kind["name"]):
                done = self.lab.run("pc", [PUT, "offer", address(index)], timeout=60)
                offer = dict(line.split("=", 1) for line in done.stdout.splitlines() if "=" in line)
                if kind["writes"]:
                    self.assertEqual(offer["outcome"], "ok", done.stdout)
                    self.assertEqual(offer["port"], kind["port"])
                    self.assertEqual(offer["extended_security"], kind["extended_security"])
                    self.assertEqual(offer["user_level"], kind.get("user_level", "yes"))
                    self.assertEqual(offer["encrypted_passwords"], "yes")
                else:
                    self.assertEqual(offer["outcome"], kind["refusal"], done.stdout)

    def test_guest_writes_arrive_byte_for_byte(self):
        for index, kind in enumerate(BOX_KINDS):
            with self.subTest(kind=kind["name"]):
                result = self.put(index, "HDD_1", r".systemfile\.codepages\codepage.950")
                if not kind["writes"]:
                    self.assertEqual(result["outcome"], kind["refusal"])
                    continue
                self.assertEqual(result["outcome"], "ok", result)
                self.assertEqual(result["login"], kind["login"])
                written = pathlib.Path(self.disks[index]["folder"], "codepage.950")
                self.assertEqual(written.read_bytes(), pathlib.Path(self.payload).read_bytes())
                if kind.get("guest_owner", "nobody"):
                    self.assertEqual(pwd.getpwuid(written.stat().st_uid).pw_name, kind.get("guest_owner", "nobody"))
                # A second write replaces the file rather than appending.
                self.assertEqual(self.put(index, "HDD_1", ".systemfile/.codepages/codepage.950")["outcome"], "ok")
                self.assertEqual(written.stat().st_size, os.path.getsize(self.payload))

    def test_user_login_with_a_password(self):
        for index, kind in enumerate(BOX_KINDS):
            if not kind["writes"]:
                continue
            with self.subTest(kind=kind["name"]):
                result = self.put(index, "private", "from-user.bin", USER, PASSWORD)
                self.assertEqual(result["outcome"], "ok", result)
                self.assertEqual(result["login"], kind["user_login"])
                self.assertEqual(pathlib.Path(self.disks[index]["private"], "from-user.bin").read_bytes(),
                                 pathlib.Path(self.payload).read_bytes())
                if "auth_log" in kind:
                    forms = kind["auth_log"](self.disks[index]["workdir"])
                    self.assertIn((USER, kind["user_auth"], "NT_STATUS_OK"), forms)
                self.assertEqual(self.put(index, "private", "wrong.bin", USER, "not-it")["outcome"], "login refused")
                self.assertFalse(pathlib.Path(self.disks[index]["private"], "wrong.bin").exists())

    def test_refusals_name_their_cause(self):
        cases = [
            ("RO", "codepage.950", "access denied"),
            ("HDD_1", r".systemfile\.missing\codepage.950", "path not found"),
            ("NOSHARE", "codepage.950", "share unknown"),
        ]
        for index, kind in enumerate(BOX_KINDS):
            for share, path, outcome in cases:
                with self.subTest(kind=kind["name"], share=share, path=path):
                    expected = outcome if kind["writes"] else kind["refusal"]
                    self.assertEqual(self.put(index, share, path)["outcome"], expected)
        # A box whose server is not running: nothing on either port.
        done = self.lab.run("pc", [PUT, "offer", f"{SUBNET}.{20 + len(BOX_KINDS)}"], timeout=60)
        self.assertIn("outcome=no SMB server answering", done.stdout)


def main() -> None:
    support.exit_unless_ready([(PUT, "build the project and set LUMISCAN_SMB1_PUT")], smbd=True)
    unittest.main(verbosity=2)


if __name__ == "__main__":
    main()
