# SPDX-License-Identifier: MIT
"""Connect (lumiscan-cli map and the window) against boxes whose SMB1 is
their own old Samba 2.x: a raw challenge and no extended security, LM and
NTLMv1 checks only, and each way a maker set it up (tools/lab/
old_smb_kinds.py). Debian 12's libsmbclient refuses all of them by itself,
so these reach the boxes through the utility's own SMB1 client; the
server's log shows the login form each one got.

One lab, one box per kind (plus one with no SMB server at all), each with
the simulator, the web page the reachability check looks for and the old
server: a guest share HDD_1 and a share PRIVATE for the user lumi (at
share level: the share's own password). The runs of one kind go one after
another, two kinds side by side.

Run by ctest (label lab); needs root.
"""

from __future__ import annotations

import concurrent.futures
import dataclasses
import os
import sys

import lab_test_support as support
import language_lab
from language_lab import LanguageBox, Payload
from test_shares_mapping import ClientHome

sys.path.insert(0, str(support.REPO / "tools" / "lab"))
import old_smb_kinds  # noqa: E402  pylint: disable=wrong-import-position
import test_window_lab  # noqa: E402  pylint: disable=wrong-import-position
import web_page  # noqa: E402  pylint: disable=wrong-import-position
from old_smb_server import OldSmbServer  # noqa: E402  pylint: disable=wrong-import-position

PC = "198.18.97.1"
USER, PASSWORD = "lumi", "s3cret-old-pass"
SHARE_PASSWORD = "share-pass"
KIND_NAMES = list(old_smb_kinds.KINDS)
ADDRESSES = {kind: f"198.18.97.{20 + i}" for i, kind in enumerate(KIND_NAMES)}
NO_SERVER = "198.18.97.40"
LANGUAGE_BOX = "198.18.97.41"
NAMES = {kind: f"OLD-{i + 1}" for i, kind in enumerate(KIND_NAMES)}

CONFIG = {
    "lans": [{"name": "lan1", "subnet": "198.18.97.0/24"}],
    "pc": {"interfaces": [{"lan": "lan1", "addresses": [f"{PC}/24"]}]},
    "devices": [
        *({"name": f"box{i}", "interfaces": [{"lan": "lan1", "addresses": [f"{ADDRESSES[kind]}/24"]}],
           # MISSING is listed by the box but not served: a share the server does not know.
           "simulator": {"name": NAMES[kind], "shares": "HDD_1:PRIVATE:MISSING"}}
          for i, kind in enumerate(KIND_NAMES)),
        {"name": "bare", "interfaces": [{"lan": "lan1", "addresses": [f"{NO_SERVER}/24"]}],
         "simulator": {"name": "BARE-1", "shares": "HDD_1"}},
        # The window's language install; LanguageBox starts its simulator.
        {"name": "langbox", "interfaces": [{"lan": "lan1", "addresses": [f"{LANGUAGE_BOX}/24"]}],
         "simulator": None},
    ],
}
NODES = {kind: f"box{i}" for i, kind in enumerate(KIND_NAMES)}

MAPPED = "Successfully mapped drive."
FAILED = "Error: Failed to map drive."
REFUSED = "refused the user name or password"
PLAINTEXT = "\"encrypt passwords\""


@dataclasses.dataclass
class Case:
    what: str
    args: list[str]       # after "map IP"
    password: str | None  # the line on standard input
    code: int
    says: str             # in the output


def cases_for(kind: str) -> list[Case]:
    plaintext = kind == old_smb_kinds.SAMBA2_PLAINTEXT
    share_level = kind == old_smb_kinds.SAMBA2_SHARE
    right = SHARE_PASSWORD if share_level else PASSWORD
    if plaintext:
        # Never a password in the clear: the box is told to change, not
        # obeyed. A guest has no password to send and gets in.
        return [Case("guest", ["HDD_1", "Z"], None, 0, MAPPED),
                Case("password", ["PRIVATE", "Y", "--user", USER], right, 1, PLAINTEXT)]
    return [
        Case("guest", ["HDD_1", "Z"], None, 0, MAPPED),
        # At share level the password is the share's; the name is not used.
        Case("password", ["PRIVATE", "Y", "--user", USER], right, 0, MAPPED),
        Case("wrong password", ["PRIVATE", "X", "--user", USER], "wrong-pass", 1, REFUSED),
        Case("share the server lacks", ["MISSING", "W"], None, 1, "has no share"),
    ]


class OldBoxesLab(support.LabTestCase):
    LAB_CONFIG = CONFIG
    SCRATCH_PREFIX = "lumiscan-old-boxes-"
    servers: dict[str, OldSmbServer]

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.servers = {}
        for kind in KIND_NAMES:
            node = NODES[kind]
            folders = {}
            for share in ("HDD_1", "PRIVATE"):
                folders[share] = os.path.join(cls.scratch, f"{node}-{share}")
                os.makedirs(folders[share])
                os.chmod(folders[share], 0o777)
            server = OldSmbServer(os.path.join(cls.scratch, f"{node}-server"), [
                {"name": "HDD_1", "path": folders["HDD_1"]},
                {"name": "PRIVATE", "path": folders["PRIVATE"], "guest": False,
                 "users": [{"name": USER, "password": PASSWORD}], "password": SHARE_PASSWORD},
            ], kind=kind)
            server.start(cls.lab, node)
            cls.servers[kind] = server
            web_page.start_web_page(cls.lab, node, NAMES[kind], ADDRESSES[kind])
        web_page.start_web_page(cls.lab, "bare", "BARE-1", NO_SERVER)

    def cli(self, address: str, args: list[str], password: str | None):
        home = ClientHome(self.scratch)
        return self.lab.run("pc", [support.cli_binary(), "map", address, *args], timeout=support.CLI_TIMEOUT,
                            input_text=(password + "\n") if password is not None else "", env=home.env)

    def run_kind(self, kind: str) -> list[tuple[Case, object, list]]:
        results = []
        server = self.servers[kind]
        for case in cases_for(kind):
            before = len(server.log())
            done = self.cli(ADDRESSES[kind], case.args, case.password)
            results.append((case, done, server.log()[before:]))
        return results

    def test_map_on_every_kind(self):
        # Two kinds at a time: more runs side by side on a small or sanitized
        # machine can miss a discovery reply in its one-second window.
        with concurrent.futures.ThreadPoolExecutor(2) as pool:
            runs = dict(zip(KIND_NAMES, pool.map(self.run_kind, KIND_NAMES)))
        for kind, results in runs.items():
            for case, done, events in results:
                with self.subTest(kind=kind, case=case.what):
                    output = done.stdout + done.stderr
                    self.assertEqual(done.returncode, case.code, output)
                    self.assertIn(case.says, output)
                    self.assertNotIn(PASSWORD, output)
                    setups = [e for e in events if e["event"] == "session-setup"]
                    # Never NTLMv2 (the box cannot check it) and never plaintext.
                    self.assertFalse({e["form"] for e in setups} & {"ntlmv2", "plaintext"}, setups)
                    if case.what == "wrong password":
                        # One refused login reaches the box, however many
                        # attempts Connect makes (a box may lock the account).
                        if kind == old_smb_kinds.SAMBA2_SHARE:
                            refused = [e for e in events if e["event"] == "tree-connect"
                                       and e["share"].upper() == "PRIVATE" and e["password_length"] == 24
                                       and e["verdict"] != "ok"]
                        else:
                            refused = [e for e in setups if e["user"] == USER and e["verdict"].startswith("refused")]
                        self.assertEqual(len(refused), 1, events)
                    if case.what == "password" and case.code == 0:
                        if kind == old_smb_kinds.SAMBA2_SHARE:
                            self.assertIn(24, [e["password_length"] for e in events if e["event"] == "tree-connect"])
                        else:
                            self.assertIn((USER, "ok"), [(e["user"], e["verdict"]) for e in setups
                                                         if e["form"] in ("lm", "ntlmv1")])

    def test_guest_login_forms(self):
        # What each kind's guest gets: an unknown name with no password
        # hash where unknown users are the guest, a null session where they
        # are refused, an anonymous session at share level.
        expected = {
            old_smb_kinds.SAMBA2_USER: [("lumiscan-guest", "guest")],
            old_smb_kinds.SAMBA2_OEM: [("lumiscan-guest", "guest")],
            old_smb_kinds.SAMBA2_SMALLBUF: [("lumiscan-guest", "guest")],
            old_smb_kinds.SAMBA2_NOGUEST: [("lumiscan-guest", "refused"), ("", "anonymous")],
            old_smb_kinds.SAMBA2_SHARE: [("", "anonymous")],
        }
        for kind, logins in expected.items():
            with self.subTest(kind=kind):
                server = self.servers[kind]
                before = len(server.log())
                done = self.cli(ADDRESSES[kind], ["HDD_1", "Z"], None)
                self.assertEqual(done.returncode, 0, done.stderr)
                setups = [(e["user"], e["verdict"].split(":")[0]) for e in server.log()[before:]
                          if e["event"] == "session-setup"]
                self.assertEqual(setups, logins)
                forms = {e["form"] for e in server.log()[before:] if e["event"] == "session-setup"}
                self.assertLessEqual(forms, {"anonymous", "empty-password"}, "a guest sends no password hash")

    def test_a_box_without_an_smb_server(self):
        done = self.cli(NO_SERVER, ["HDD_1", "Z"], None)
        self.assertEqual(done.returncode, 1, done.stderr)
        self.assertIn("No file sharing (SMB) server answers", done.stderr)
        self.assertNotIn("did not let a guest in", done.stderr)

    def test_the_windows_connect_on_every_kind(self):
        if test_window_lab.window_binary() is None:
            self.skipTest("the window is not built")

        def connect(kind: str):
            run = test_window_lab.WindowRun(self.lab, [ADDRESSES[kind], "share=HDD_1", "connect", "look"],
                                            step_ms=2000, timeout=support.CLI_TIMEOUT)
            return run.run()

        # One window at a time: windows side by side in one namespace share
        # the protocol's port, and a box's unicast reply reaches only one.
        for kind in KIND_NAMES:
            if kind == old_smb_kinds.SAMBA2_PLAINTEXT:
                continue
            code, events, stderr = connect(kind)
            with self.subTest(kind=kind):
                self.assertEqual(code, 0, stderr)
                self.assertEqual([e["text"] for e in events if e["event"] == "message"], [MAPPED], events)


    def test_the_windows_language_install_at_share_level(self):
        # The window's own path (language dialog, loading dialog, copies
        # through the window's client) to the kind most unlike today's
        # servers, up to the wait for the restart, which the run's end cuts
        # short.
        if test_window_lab.window_binary() is None:
            self.skipTest("the window is not built")
        box = LanguageBox(self.lab, "langbox", LANGUAGE_BOX, self.scratch)
        box.serve(share="HDD_1", kind=old_smb_kinds.SAMBA2_SHARE)
        # Its end waits for the restart wait (90 s) to finish.
        run = test_window_lab.WindowRun(self.lab, [LANGUAGE_BOX, "language", "ok", "look"], step_ms=2500,
                                        timeout=240)
        code, events, stderr = run.run()
        self.assertEqual(code, 0, stderr)
        self.assertEqual([e for e in events if e["event"] == "message"], [])
        payload = Payload(support.cli_binary(), self.scratch)
        folder = language_lab.language_folder("HDD_1")
        names = ["codepage.850", "nls_cp850.ko", "nls_cp850_12.ko", "unicode_map.850"]
        self.assertEqual(box.share_files(), {f"{folder}/{name}": payload.bytes_of(name, 2) for name in names})


if __name__ == "__main__":
    support.main()
