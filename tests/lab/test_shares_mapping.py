# SPDX-License-Identifier: MIT
"""Connect and Disconnect (lumiscan-cli map, unmap, drives) against Debian's
real smbd and nmbd in a lab LAN.

box1 ("BOX-1") runs the simulator, smbd with a guest share HDD_1, a share
PRIVATE for the user lumi only and a share whose name needs escaping, nmbd
with its NetBIOS name and the web page the reachability check looks for.
The PC reaches the shares by the box's name, resolved by NetBIOS broadcast
as on a user's LAN. box2 answers discovery and has a web page but no name
on the LAN; box3 answers discovery only (no web page: "gone" for Connect).

Every run of lumiscan-cli gets a home of its own: a fresh drive store, and
an SMB client configuration that keeps the client's caches there instead
of under /var. The GVfs cases run under a session bus of their own
(dbus-run-session) inside the PC's namespace.

Every case runs twice: against box1 set like the real boxes (SMB1 only, on
port 139 only), and against box1 with today's Samba defaults (SMB2/3 on
445). The desktop's mount (GVfs) reaches the SMB1 box only when the user's
own ~/.smb/smb.conf allows SMB1, as the mapping's notice says.

Run by ctest (label lab); needs root.
"""

from __future__ import annotations

import json
import os
import secrets
import sys
import tempfile

import lab_test_support as support

sys.path.insert(0, str(support.REPO / "tools" / "lab"))
import netbios  # noqa: E402  pylint: disable=wrong-import-position
import test_window_lab  # noqa: E402  pylint: disable=wrong-import-position
import samba  # noqa: E402  pylint: disable=wrong-import-position
import web_page  # noqa: E402  pylint: disable=wrong-import-position

PC = "198.18.73.1"
BOX1, BOX2, BOX3 = "198.18.73.20", "198.18.73.21", "198.18.73.22"
USER, PASSWORD = "lumi", "s3cret-lab-pass"
ESCAPED_SHARE = "Share #1"
HOSTILE_SHARE = "a/b"
# A name nothing on the LAN answers for, new for every run so no cache knows it.
UNKNOWN_NAME = "GHOST-" + secrets.token_hex(2).upper()

CONFIG = {
    "lans": [{"name": "lan1", "subnet": "198.18.73.0/24"}],
    "pc": {"interfaces": [{"lan": "lan1", "addresses": [f"{PC}/24"]}]},
    "devices": [
        {"name": "box1", "interfaces": [{"lan": "lan1", "addresses": [f"{BOX1}/24"]}],
         "simulator": {"name": "BOX-1", "shares": f"HDD_1:PRIVATE:{ESCAPED_SHARE}:{HOSTILE_SHARE}"}},
        {"name": "box2", "interfaces": [{"lan": "lan1", "addresses": [f"{BOX2}/24"]}],
         "simulator": {"name": UNKNOWN_NAME, "shares": "HDD_1"}},
        {"name": "box3", "interfaces": [{"lan": "lan1", "addresses": [f"{BOX3}/24"]}],
         "simulator": {"name": "GONE-1", "shares": "HDD_1"}},
    ],
}

GONE = "Warning: Device is no longer available."
LOGIN_DIALOG = 134
FAILED = "Error: Failed to map drive."
UNABLE = ("Error: Unable to disconnect this drive.\n"
          "Please select a drive to disconnect and verify that the drive is not being accessed.")


class ClientHome:
    """HOME and XDG folders for one run of the client programs."""

    def __init__(self, scratch: str, allow_smb1: bool = False):
        self.path = tempfile.mkdtemp(prefix="home-", dir=scratch)
        # libsmbclient reads ~/.smb/smb.conf instead of /etc/samba/smb.conf.
        samba.write_client_config(os.path.join(self.path, ".smb", "smb.conf"), os.path.join(self.path, "samba"),
                                  # The line the notice of a refused mount names.
                                  ("  client min protocol = NT1",) if allow_smb1 else ())
        self.env = {"HOME": self.path, "XDG_CONFIG_HOME": os.path.join(self.path, "config"),
                    "XDG_RUNTIME_DIR": os.path.join(self.path, "run")}
        os.makedirs(self.env["XDG_RUNTIME_DIR"], mode=0o700)

    @property
    def store(self) -> str:
        return os.path.join(self.env["XDG_CONFIG_HOME"], "lumiscan", "drives")

    def store_text(self) -> str:
        try:
            with open(self.store, encoding="utf-8") as handle:
                return handle.read()
        except FileNotFoundError:
            return ""


class SharesMappingLab(support.LabTestCase):
    """Against an SMB1-only box on port 139, like the real ones."""
    KIND = samba.SMB1
    LAB_CONFIG = CONFIG
    SCRATCH_PREFIX = "lumiscan-shares-lab-"

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls._start_box1()
        web_page.start_web_page(cls.lab, "box2", UNKNOWN_NAME, BOX2)

    @classmethod
    def _start_box1(cls):
        folders = {}
        for name in ("hdd1", "private", "escaped"):
            folders[name] = os.path.join(cls.scratch, "box1-" + name)
            os.makedirs(folders[name])
            os.chmod(folders[name], 0o777)
        smbd = samba.start_smbd(cls.lab.namespace("box1").name, os.path.join(cls.scratch, "smbd"), [
            {"name": "HDD_1", "path": folders["hdd1"]},
            {"name": "PRIVATE", "path": folders["private"], "guest": False,
             "users": [{"name": USER, "password": PASSWORD}]},
            {"name": ESCAPED_SHARE, "path": folders["escaped"]},
        ], kind=cls.KIND)
        # Started outside the lab, which would not stop it: it goes first.
        cls.addClassCleanup(samba.stop_smbd, smbd)
        netbios.start_nmbd(cls.lab, "box1", "BOX-1", os.path.join(cls.scratch, "nmbd"))
        web_page.start_web_page(cls.lab, "box1", "BOX-1", BOX1)

    def setUp(self):
        self.home = ClientHome(self.scratch)

    def cli(self, *args: str, password: str | None = None):
        return self.lab.run("pc", [support.cli_binary(), *args], timeout=support.CLI_TIMEOUT,
                            input_text=(password + "\n") if password is not None else "", env=self.home.env)

    def drives(self) -> list[dict]:
        done = self.cli("drives", "--json")
        self.assertEqual(done.returncode, 0, done.stderr)
        return json.loads(done.stdout)

    def assert_no_secret(self, *outputs: str):
        for text in (*outputs, self.home.store_text()):
            self.assertNotIn(PASSWORD, text)

    # -- Connect ------------------------------------------------------------

    def test_guest_share_by_the_boxs_name(self):
        done = self.cli("map", BOX1, "HDD_1", "Z")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn("Successfully mapped drive.", done.stdout)
        self.assertIn("Z: \\\\BOX-1\\HDD_1", done.stdout)
        # No session bus here: the mapping says it is a record and a check only.
        self.assertIn("No desktop session is running here, so nothing mounted the share", done.stderr)
        self.assertEqual(self.home.store_text(), "Z: \\\\BOX-1\\HDD_1\n")
        self.assertEqual(self.drives(), [{"letter": "Z:", "host": "BOX-1", "share": "HDD_1", "mount": None}])

    def test_user_share_after_the_guest_is_refused(self):
        done = self.cli("map", BOX1, "PRIVATE", "Y", "--user", USER, password=PASSWORD)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn("Successfully mapped drive.", done.stdout)
        self.assertEqual(self.drives(), [{"letter": "Y:", "host": "BOX-1", "share": "PRIVATE", "mount": None}])
        self.assert_no_secret(done.stdout, done.stderr)

    def test_user_share_without_a_user_name_fails_after_both_series(self):
        done = self.cli("map", BOX1, "PRIVATE", "Y")
        self.assertEqual(done.returncode, 1, done.stderr)
        self.assertIn("did not let a guest in; give --user NAME", done.stderr)
        self.assertIn(FAILED, done.stderr)
        self.assertEqual(self.drives(), [])

    def test_wrong_password(self):
        done = self.cli("map", BOX1, "PRIVATE", "X", "--user", USER, password=PASSWORD + "-wrong")
        self.assertEqual(done.returncode, 1, done.stdout)
        self.assertIn(FAILED, done.stderr)
        self.assertNotIn("Successfully", done.stdout)
        self.assertEqual(self.drives(), [])
        self.assertEqual(self.home.store_text(), "")

    def test_password_logins_try_ntlmv2_first_and_ntlmv1_once_after_a_refusal(self):
        # Samba 2.x checks only LM and NTLMv1; a refused NTLMv2 login gets
        # one NTLMv1 try. A right password never needs it here (today's
        # smbd checks NTLMv2, and no setting makes it refuse NTLMv2 alone).
        logs = os.path.join(self.scratch, "smbd")
        before = len(samba.login_forms(logs))
        self.assertEqual(self.cli("map", BOX1, "PRIVATE", "X", "--user", USER, password=PASSWORD).returncode, 0)
        right = [form for form in samba.login_forms(logs)[before:] if form[0] == USER]
        self.assertTrue(right, "smbd logged no login")
        self.assertEqual({form[1:] for form in right}, {("NTLMv2", "NT_STATUS_OK")})
        before = len(samba.login_forms(logs))
        # Short enough for the login field, so that it reaches the box.
        self.assertEqual(self.cli("map", BOX1, "PRIVATE", "X", "--user", USER, password="wrong-pass").returncode, 1)
        wrong = [form[1] for form in samba.login_forms(logs)[before:] if form[0] == USER]
        self.assertIn("NTLMv1", wrong)
        self.assertEqual(wrong[0], "NTLMv2", wrong)
        self.assertEqual(wrong.count("NTLMv1"), wrong.count("NTLMv2"), "one NTLMv1 try per refused NTLMv2 one")

    def test_existing_letter_replaced(self):
        self.assertEqual(self.cli("map", BOX1, "HDD_1", "Z").returncode, 0)
        done = self.cli("map", BOX1, "PRIVATE", "Z", "--user", USER, password=PASSWORD)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(self.home.store_text(), "Z: \\\\BOX-1\\PRIVATE\n")

    def test_share_name_that_needs_escaping(self):
        done = self.cli("map", BOX1, ESCAPED_SHARE, "V")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(self.drives(), [{"letter": "V:", "host": "BOX-1", "share": ESCAPED_SHARE, "mount": None}])

    def test_share_name_with_a_separator_is_refused(self):
        done = self.cli("map", BOX1, HOSTILE_SHARE, "V")
        self.assertEqual(done.returncode, 1, done.stdout)
        self.assertIn(FAILED, done.stderr)
        self.assertEqual(self.home.store_text(), "")

    def test_name_that_does_not_resolve(self):
        # The box is asked at the address the discovery found, whatever its
        # name: box2 serves no shares at all, and that is what the user hears
        # instead of a refused guest.
        done = self.cli("map", BOX2, "HDD_1", "Z")
        self.assertEqual(done.returncode, 1, done.stdout)
        self.assertIn(f"No file sharing (SMB) server answers for \\\\{UNKNOWN_NAME}\\HDD_1", done.stderr)
        self.assertNotIn("did not let a guest in", done.stderr)
        self.assertIn(FAILED, done.stderr)
        self.assertEqual(self.home.store_text(), "")

    def test_vanished_device_is_told_and_rediscovered(self):
        self.lab.clear_log("box1")
        done = self.cli("map", BOX3, "HDD_1", "Z")
        # It still answers the discovery: refused (1), not gone (3).
        self.assertEqual(done.returncode, 1, done.stdout)
        self.assertIn(f"the box at {BOX3} answers the discovery, but its web port 80 is closed or gave no connection", done.stderr)
        self.assertEqual(self.home.store_text(), "")
        # Two discoveries, two requests each: the map's own and the rebuild
        # after "Device is no longer available.".
        self.assertEqual(len(self.lab.requests("box1", kind="discovery")), 4)

    # -- Disconnect ---------------------------------------------------------

    def test_disconnect_of_an_unconnected_letter(self):
        done = self.cli("unmap", "W")
        self.assertEqual(done.returncode, 1)
        self.assertIn(UNABLE, done.stderr)

    def test_disconnect_after_connect(self):
        self.assertEqual(self.cli("map", BOX1, "HDD_1", "Z").returncode, 0)
        done = self.cli("unmap", "Z:")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn("Successfully unmapped drive.", done.stdout)
        self.assertEqual(self.drives(), [])
        self.assertEqual(self.cli("unmap", "Z").returncode, 1)

    def test_the_windows_connect_maps_as_a_guest(self):
        window = test_window_lab.window_binary()
        if window is None:
            self.skipTest("the window is not built")
        run = test_window_lab.WindowRun(self.lab, [BOX1, "share=HDD_1", "connect", "look"],
                                        step_ms=2500, timeout=support.CLI_TIMEOUT)
        code, events, stderr = run.run()
        self.assertEqual(code, 0, stderr)
        self.assertEqual([e["text"] for e in events if e["event"] == "message"], ["Successfully mapped drive."])

    # -- GVfs ---------------------------------------------------------------

    def desktop_home(self):
        """A home whose Samba configuration lets the desktop's client reach
        this box (the SMB1 box needs the line of the notice)."""
        self.home = ClientHome(self.scratch, allow_smb1=self.KIND == samba.SMB1)

    def session(self, *steps: list[str], env: dict | None = None, input_text: str = ""):
        """Runs the steps one after another under one session bus of their
        own; returns each step's output, split at the markers."""
        marker = "@@step-" + secrets.token_hex(4)
        script = "\n".join(f"echo {marker}; " + " ".join(_quote(word) for word in step) + " 2>&1; echo \"rc=$?\""
                           for step in steps)
        done = self.lab.run("pc", ["dbus-run-session", "--", "sh", "-c", script], timeout=240,
                            env={**self.home.env, **(env or {})}, input_text=input_text)
        self.assertEqual(done.returncode, 0, done.stderr)
        return done.stdout.split(marker + "\n")[1:]

    def test_gvfs_refusal_keeps_the_letter_and_names_the_line(self):
        if self.KIND != samba.SMB1:
            self.skipTest("the desktop's client reaches a box with today's defaults as it is")
        own_config = os.path.join(self.home.path, ".smb", "smb.conf")
        with open(own_config, "rb") as handle:
            own_before = handle.read()
        system_config = "/etc/samba/smb.conf"
        system_before = _read_or_none(system_config)
        cli = support.cli_binary()
        mapped, listed, mounts = self.session([cli, "map", BOX1, "HDD_1", "Z"], [cli, "drives", "--json"],
                                              ["gio", "mount", "-l"])
        self.assertIn("rc=0", mapped)
        self.assertIn("Successfully mapped drive.", mapped)
        self.assertNotIn("Mounted at", mapped)
        self.assertNotIn("gives it no folder", mapped)
        # Told once, with the line and both files.
        self.assertEqual(mapped.count("client min protocol = NT1"), 1, mapped)
        self.assertIn("[global] section of ~/.smb/smb.conf", mapped)
        self.assertIn("/etc/samba/smb.conf", mapped)
        self.assertEqual(json.loads(listed[:listed.rindex("rc=")]),
                         [{"letter": "Z:", "host": "BOX-1", "share": "HDD_1", "mount": None}])
        self.assertNotIn("smb://box-1/", mounts)
        # Neither file was written.
        with open(own_config, "rb") as handle:
            self.assertEqual(handle.read(), own_before)
        self.assertEqual(_read_or_none(system_config), system_before)

    def test_gvfs_mount_follows_the_letter(self):
        self.desktop_home()
        cli = support.cli_binary()
        outputs = self.session(
            [cli, "map", BOX1, "HDD_1", "Z"],
            [cli, "drives", "--json"],
            ["gio", "mount", "-l"],
            ["sh", "-c", f"printf '%s\\n' \"$LAB_PASSWORD\" | {cli} map {BOX1} PRIVATE Z --user {USER}"],
            ["gio", "mount", "-l"],
            [cli, "unmap", "Z"],
            ["gio", "mount", "-l"],
            env={"LAB_PASSWORD": PASSWORD})
        mapped, listed, mounts_after_guest, replaced, mounts_after_user, unmapped, mounts_at_end = outputs
        self.assertIn("rc=0", mapped)
        self.assertIn("Mounted at smb://box-1/hdd_1/", mapped)
        # This session runs no gvfsd-fuse: the mount has no folder, and the
        # mapping says where its files are reached and what would give one.
        self.assertIn("at smb://box-1/hdd_1/ but gives it no folder", mapped)
        self.assertIn("'gio list smb://box-1/hdd_1/'", mapped)
        self.assertIn("install the package gvfs-fuse", mapped)
        letters = json.loads(listed[:listed.rindex("rc=")])
        self.assertEqual(letters, [{"letter": "Z:", "host": "BOX-1", "share": "HDD_1",
                                    "mount": "smb://box-1/hdd_1/"}])
        self.assertIn("-> smb://box-1/hdd_1/", mounts_after_guest)
        self.assertIn("rc=0", replaced)
        # Connect cancelled the letter's old connection first, mount and all.
        self.assertIn("-> smb://box-1/private/", mounts_after_user)
        self.assertNotIn("hdd_1", mounts_after_user)
        self.assertIn("Successfully unmapped drive.", unmapped)
        self.assertNotIn("smb://box-1/", mounts_at_end)
        self.assert_no_secret(*outputs)

    def test_gvfs_password_answered_once(self):
        gvfs_test = os.environ.get("LUMISCAN_GVFS_LAB_TEST")
        if not gvfs_test:
            self.skipTest("LUMISCAN_GVFS_LAB_TEST names no GVfs test program (ctest sets it)")
        self.desktop_home()
        (output,) = self.session(
            [gvfs_test, "--gtest_filter=GvfsShareMountsInLab.*"],
            env={"LUMISCAN_LAB_SMB_HOST": "BOX-1", "LUMISCAN_LAB_SMB_SHARE": "PRIVATE",
                 "LUMISCAN_LAB_SMB_USER": USER, "LUMISCAN_LAB_SMB_PASSWORD": PASSWORD})
        self.assertIn("rc=0", output)
        self.assertIn("[  PASSED  ] 1 test", output)


class SharesMappingCurrentLab(SharesMappingLab):
    """The same cases against a box with today's Samba defaults."""
    KIND = samba.CURRENT


def _read_or_none(path: str) -> bytes | None:
    try:
        with open(path, "rb") as handle:
            return handle.read()
    except FileNotFoundError:
        return None


def _quote(word: str) -> str:
    return "'" + word.replace("'", "'\\''") + "'"


if __name__ == "__main__":
    support.main()
