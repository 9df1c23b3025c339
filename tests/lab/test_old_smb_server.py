# SPDX-License-Identifier: MIT
"""The lab's old SMB1 server (tools/lab/old_smb_server.py), checked from
the PC's namespace by clients that share none of its code.

One box per kind, each serving a guest share HDD_1, a read-only guest
share RO and a share PRIVATE for the user lumi (at share level: for the
share's own password). Debian's smbclient puts, lists and logs in over a
table of kinds and operations; a private smb.conf in the test's folder
lets it speak NT1 and send the LM and NTLMv1 responses a raw-challenge box
needs. What smbclient cannot be made to show (the exact reply words, DOS
error classes on the wire, a write larger than the box's buffer, a bad
frame) a small client here checks, written from MS-CIFS and sending no
password hash at all. The server's log shows which login form arrived.

Run by ctest (label lab); needs root.
"""

from __future__ import annotations

import contextlib
import ctypes
import os
import secrets
import socket
import struct
import sys

import lab_test_support as support

sys.path.insert(0, str(support.REPO / "tools" / "lab"))
import old_smb_kinds  # noqa: E402  pylint: disable=wrong-import-position
import samba  # noqa: E402  pylint: disable=wrong-import-position
from old_smb_server import OldSmbServer  # noqa: E402  pylint: disable=wrong-import-position

SMBCLIENT = "/usr/bin/smbclient"
PC = "198.18.93.1"
KINDS = list(old_smb_kinds.KINDS)
ADDRESS = {kind: f"198.18.93.{21 + index}" for index, kind in enumerate(KINDS)}
NODE = {kind: f"box{index + 1}" for index, kind in enumerate(KINDS)}
USER, PASSWORD, SHARE_PASSWORD = "lumi", "s3cret-Lab", "share-Pass1"

CONFIG = {
    "lans": [{"name": "lan1", "subnet": "198.18.93.0/24"}],
    "pc": {"interfaces": [{"lan": "lan1", "addresses": [f"{PC}/24"]}]},
    "devices": [{"name": NODE[kind], "interfaces": [{"lan": "lan1", "addresses": [f"{ADDRESS[kind]}/24"]}],
                 "simulator": None} for kind in KINDS],
}

USER_LEVEL = [k for k in KINDS if old_smb_kinds.KINDS[k].user_level and old_smb_kinds.KINDS[k].encrypt]
BAD_USER_GUEST = [k for k in USER_LEVEL if old_smb_kinds.KINDS[k].map_to_guest == "bad user"]


class OldSmbServerLab(support.LabTestCase):
    LAB_CONFIG = CONFIG
    SCRATCH_PREFIX = "lumiscan-old-smb-lab-"
    servers: dict[str, OldSmbServer]
    disks: dict[str, str]

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.conf = cls._client_config()
        # Larger than the small box's buffer, so its copy takes several writes.
        cls.payload = secrets.token_bytes(23_456)
        cls.local_file = os.path.join(cls.scratch, "payload.bin")
        with open(cls.local_file, "wb") as handle:
            handle.write(cls.payload)
        cls.servers, cls.disks = {}, {}
        for kind in KINDS:
            disk = os.path.join(cls.scratch, f"{kind}-disk")
            for folder in ("hdd1", "ro", "private"):
                os.makedirs(os.path.join(disk, folder))
            with open(os.path.join(disk, "ro", "readme.txt"), "wb") as handle:
                handle.write(b"read me\n")
            cls.disks[kind] = disk
            server = OldSmbServer(os.path.join(cls.scratch, f"{kind}-server"), [
                {"name": "HDD_1", "path": os.path.join(disk, "hdd1")},
                {"name": "RO", "path": os.path.join(disk, "ro"), "writable": False},
                {"name": "PRIVATE", "path": os.path.join(disk, "private"), "guest": False,
                 "users": [{"name": USER, "password": PASSWORD}], "password": SHARE_PASSWORD},
            ], kind=kind, lifetime=300)
            server.start(cls.lab, NODE[kind])
            cls.servers[kind] = server

    @classmethod
    def _client_config(cls) -> str:
        client = os.path.join(cls.scratch, "client")
        # SMB1, and the LM and NTLMv1 responses a box without extended
        # security can check.
        return samba.write_client_config(os.path.join(client, "smb.conf"), client, (
            "  client min protocol = NT1", "  client ntlmv2 auth = no", "  client lanman auth = yes"))

    def smbclient(self, kind: str, share: str, login: list[str], command: str, *options: str):
        argv = [SMBCLIENT, "-s", self.conf, f"//{ADDRESS[kind]}/{share}", *login,
                *(f"--option={option}" for option in options), "-c", command]
        return self.lab.run("pc", argv, timeout=30, env={"HOME": os.path.join(self.scratch, "client")})

    def new_events(self, kind: str, before: int, event: str) -> list[dict]:
        return [e for e in self.servers[kind].log()[before:] if e["event"] == event]

    # -- smbclient ------------------------------------------------------------

    def test_guest_put_arrives_byte_for_byte_on_every_kind(self):
        # The anonymous (null) session reaches guest shares on every kind;
        # where unknown users are the guest, a made-up user gets in too.
        logins = [(kind, ["-U", "%"], "anonymous") for kind in KINDS]
        logins += [(kind, ["-U", "visitor%whatever"], "guest") for kind in BAD_USER_GUEST]
        for kind, login, verdict in logins:
            with self.subTest(kind=kind, login=login[1]):
                name = f"put-{verdict}.bin"
                before = len(self.servers[kind].log())
                done = self.smbclient(kind, "HDD_1", login, f"put {self.local_file} {name}; ls")
                self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
                self.assertIn(name, done.stdout)
                with open(os.path.join(self.disks[kind], "hdd1", name), "rb") as handle:
                    self.assertEqual(handle.read(), self.payload)
                self.assertIn(verdict, [e["verdict"] for e in self.new_events(kind, before, "session-setup")])
                writes = self.new_events(kind, before, "write")
                self.assertEqual(sum(w["length"] for w in writes), len(self.payload))
                self.assertLessEqual(max(w["length"] for w in writes), old_smb_kinds.KINDS[kind].max_buffer)
                if kind == old_smb_kinds.SAMBA2_SMALLBUF:
                    self.assertGreater(len(writes), 1, "one write cannot carry more than 4356 bytes")

    def test_password_logins_at_user_level(self):
        # (login options, password, whether it gets in, the form the box saw, its verdict)
        cases = [
            ((), PASSWORD, True, "ntlmv1", "ok"),
            (("client lanman auth=no",), PASSWORD, True, "ntlmv1", "ok"),
            ((), "wrong-pass", False, "ntlmv1", "refused: wrong password"),
            # An NTLMv2 response is more than 24 bytes: Samba 2.x cannot check it.
            (("client ntlmv2 auth=yes", "client use spnego=no"), PASSWORD, False, "ntlmv2",
             "refused: NTLMv2 cannot be checked"),
        ]
        for kind in USER_LEVEL:
            for options, password, gets_in, form, verdict in cases:
                with self.subTest(kind=kind, options=options, password=password):
                    before = len(self.servers[kind].log())
                    done = self.smbclient(kind, "PRIVATE", ["-U", f"{USER}%{password}"], "ls", *options)
                    self.assertEqual(done.returncode == 0, gets_in, done.stdout + done.stderr)
                    self.assertEqual([(e["user"], e["form"], e["verdict"])
                                      for e in self.new_events(kind, before, "session-setup")],
                                     [(USER, form, verdict)])
                    if not gets_in:
                        # smbclient names a DOS error by its class and code.
                        self.assertRegex(done.stdout + done.stderr, "LOGON_FAILURE|ERRSRV:ERRbadpw")
                        self.assertEqual(self.new_events(kind, before, "tree-connect"), [])

    def test_user_shares_keep_the_guest_out(self):
        for kind in USER_LEVEL:
            logins = [["-U", "%"]] + ([["-U", "visitor%whatever"]] if kind in BAD_USER_GUEST else [])
            for login in logins:
                with self.subTest(kind=kind, login=login[1]):
                    before = len(self.servers[kind].log())
                    done = self.smbclient(kind, "PRIVATE", login, "ls")
                    self.assertNotEqual(done.returncode, 0, done.stdout)
                    self.assertIn("ACCESS_DENIED", done.stdout + done.stderr)
                    self.assertEqual([e["verdict"][:8] for e in self.new_events(kind, before, "tree-connect")],
                                     ["refused:"])

    def test_unknown_user_without_guest_mapping_is_refused(self):
        kind = old_smb_kinds.SAMBA2_NOGUEST
        before = len(self.servers[kind].log())
        done = self.smbclient(kind, "HDD_1", ["-U", "visitor%whatever"], "ls")
        self.assertNotEqual(done.returncode, 0, done.stdout)
        self.assertIn("LOGON_FAILURE", done.stdout + done.stderr)
        self.assertEqual([e["verdict"] for e in self.new_events(kind, before, "session-setup")],
                         ["refused: unknown user"])

    def test_share_level_password_travels_in_the_tree_connect(self):
        kind = old_smb_kinds.SAMBA2_SHARE
        # (share, password, gets in, what the box said of the share's password)
        cases = [("PRIVATE", SHARE_PASSWORD, True, "ok: share password"),
                 ("PRIVATE", "wrong-pass", False, "refused: wrong share password"),
                 # A user's own password means nothing at share level.
                 ("PRIVATE", PASSWORD, False, "refused: wrong share password"),
                 ("HDD_1", "anything", True, "ok: guest share")]
        for share, password, gets_in, verdict in cases:
            with self.subTest(share=share, password=password):
                before = len(self.servers[kind].log())
                done = self.smbclient(kind, share, ["-U", f"someone%{password}"], "ls")
                self.assertEqual(done.returncode == 0, gets_in, done.stdout + done.stderr)
                connects = self.new_events(kind, before, "tree-connect")
                self.assertEqual([(c["share"], c["verdict"]) for c in connects], [(share, verdict)])
                # The LM response of the share's password over this connection's challenge.
                self.assertEqual(connects[0]["password_length"], 24)
                if not gets_in:
                    self.assertIn("WRONG_PASSWORD", done.stdout + done.stderr)

    def test_plaintext_box_gets_no_password_from_a_careful_client(self):
        kind = old_smb_kinds.SAMBA2_PLAINTEXT
        before = len(self.servers[kind].log())
        done = self.smbclient(kind, "PRIVATE", ["-U", f"{USER}%{PASSWORD}"], "ls")
        self.assertNotEqual(done.returncode, 0, done.stdout)
        self.assertEqual([e for e in self.new_events(kind, before, "session-setup") if e["form"] == "plaintext"], [])
        # Told to, the same client sends the password in the clear, and gets in.
        before = len(self.servers[kind].log())
        done = self.smbclient(kind, "PRIVATE", ["-U", f"{USER}%{PASSWORD}"], "ls", "client plaintext auth=yes")
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        self.assertEqual([(e["form"], e["verdict"]) for e in self.new_events(kind, before, "session-setup")],
                         [("plaintext", "ok")])
        for line in open(self.servers[kind].log_path, encoding="utf-8"):
            self.assertNotIn(PASSWORD, line)

    def test_refusals_of_the_file_system(self):
        # (share, command, what smbclient reports: a DOS error it names
        # by the NT status it maps the error onto)
        cases = [("RO", f"put {self.local_file} new.bin", "ACCESS_DENIED"),
                 ("HDD_1", f"put {self.local_file} no-folder/new.bin", "OBJECT_PATH_NOT_FOUND"),
                 ("HDD_1", "get missing.bin /dev/null", "OBJECT_NAME_NOT_FOUND|NO_SUCH_FILE")]
        for kind in (old_smb_kinds.SAMBA2_USER, old_smb_kinds.SAMBA2_OEM):
            for share, command, error in cases:
                with self.subTest(kind=kind, share=share, command=command):
                    done = self.smbclient(kind, share, ["-U", "%"], command)
                    self.assertRegex(done.stdout + done.stderr, error)
        self.assertFalse(os.path.exists(os.path.join(self.disks[old_smb_kinds.SAMBA2_USER], "ro", "new.bin")))
        # The box without CAP_STATUS32 said so in DOS error classes.
        oem = self.servers[old_smb_kinds.SAMBA2_OEM].events("error")
        self.assertTrue({"ERRDOS/ERRnoaccess", "ERRDOS/ERRbadpath", "ERRDOS/ERRbadfile"}
                        <= {e["status"] for e in oem}, oem)

    # -- a small client of the test's own ------------------------------------

    def test_negotiate_reply_of_every_kind(self):
        for kind in KINDS:
            with self.subTest(kind=kind):
                info = old_smb_kinds.KINDS[kind]
                with RawClient(ADDRESS[kind], unicode=True) as client:
                    reply = client.negotiate()
                self.assertEqual(reply.status, 0)
                self.assertEqual(len(reply.words), 34)
                (index, security, _, _, max_buffer, _, _, capabilities, _, _,
                 challenge_length) = struct.unpack("<HBHHIIIIQhB", reply.words)
                self.assertEqual(index, 1)  # "NT LM 0.12", second in RawClient's list
                self.assertEqual(security, (1 if info.user_level else 0) | (2 if info.encrypt else 0))
                self.assertEqual(max_buffer, info.max_buffer)
                self.assertEqual(capabilities & 0x80000000, 0, "no extended security")
                self.assertEqual(bool(capabilities & 0x4), info.unicode)
                self.assertEqual(bool(capabilities & 0x40), info.status32)
                self.assertEqual(challenge_length, 8 if info.encrypt else 0)
                # Asked for Unicode, a box without it answers in OEM.
                domain = reply.data[challenge_length:]
                self.assertEqual(domain, "WORKGROUP\0".encode("utf-16-le" if info.unicode else "ascii"))
                self.assertEqual(bool(reply.flags2 & 0x8000), info.unicode)
        with RawClient(ADDRESS[old_smb_kinds.SAMBA2_USER]) as client:
            reply = client.negotiate(["PC NETWORK PROGRAM 1.0", "LANMAN1.0"])
            self.assertEqual(reply.words, struct.pack("<H", 0xFFFF))

    def test_file_requests_and_errors_in_the_style_of_each_kind(self):
        for kind in (old_smb_kinds.SAMBA2_USER, old_smb_kinds.SAMBA2_OEM):
            nt = old_smb_kinds.KINDS[kind].status32
            with self.subTest(kind=kind), RawClient(ADDRESS[kind]) as client:
                client.negotiate()
                # A known user with a response that cannot be right.
                refused = client.session_setup(USER, lm=bytes(24), nt=bytes(24))
                self.assertEqual(refused.status, 0xC000006D if nt else dos(2, 2))  # ERRSRV/ERRbadpw
                self.assertEqual(bool(refused.flags2 & 0x4000), nt)
                anonymous = client.session_setup("", lm=b"", nt=b"")
                self.assertEqual(anonymous.status, 0)
                tree = client.tree_connect(anonymous.uid, f"\\\\{ADDRESS[kind]}\\HDD_1")
                self.assertEqual(tree.status, 0)
                missing = client.nt_create(anonymous.uid, tree.tid, "missing.bin", disposition=1)
                self.assertEqual(missing.status, 0xC0000034 if nt else dos(1, 2))  # ERRDOS/ERRbadfile
                unknown = client.request(0x06, anonymous.uid, tree.tid, b"", b"\x04missing\0")  # DELETE
                self.assertEqual(unknown.status, 0xC0000002 if nt else dos(2, 22))  # ERRSRV/ERRbadcmd
                no_share = client.tree_connect(anonymous.uid, f"\\\\{ADDRESS[kind]}\\NOPE")
                self.assertEqual(no_share.status, 0xC00000CC if nt else dos(2, 6))  # ERRSRV/ERRinvnetname
                read_only = client.tree_connect(anonymous.uid, f"\\\\{ADDRESS[kind]}\\RO")
                # What a client asks before it copies: the folder, a file's size.
                cases = [  # (request, name, NT status, DOS class and code)
                    (0x10, "\\", 0, 0),
                    (0x10, "\\nowhere", 0xC000003A, dos(1, 3)),  # ERRDOS/ERRbadpath
                    (0x10, "\\readme.txt", 0xC000003A, dos(1, 3)),
                    (0x08, "\\README.TXT", 0, 0),
                    (0x08, "\\gone.txt", 0xC0000034, dos(1, 2)),  # ERRDOS/ERRbadfile
                ]
                for command, name, nt_status, dos_status in cases:
                    reply = client.request(command, anonymous.uid, read_only.tid, b"",
                                           b"\x04" + name.encode() + b"\0")
                    self.assertEqual(reply.status, nt_status if nt else dos_status, name)
                    if command == 0x08 and not nt_status:
                        # Archive, 8 bytes, in the 32-bit size of this old request.
                        attributes, _, size = struct.unpack_from("<HII", reply.words)
                        self.assertEqual((attributes, size), (0x20, 8))
                denied = client.nt_create(anonymous.uid, read_only.tid, "new.bin", disposition=5)
                self.assertEqual(denied.status, 0xC0000022 if nt else dos(1, 5))  # ERRDOS/ERRnoaccess

    def test_writes_larger_than_the_buffer_are_refused(self):
        kind = old_smb_kinds.SAMBA2_SMALLBUF
        with RawClient(ADDRESS[kind]) as client:
            client.negotiate()
            session = client.session_setup("", lm=b"", nt=b"")
            tree = client.tree_connect(session.uid, f"\\\\{ADDRESS[kind]}\\HDD_1")
            created = client.nt_create(session.uid, tree.tid, "small.bin", disposition=5)
            self.assertEqual(created.status, 0)
            fid = struct.unpack_from("<H", created.words, 5)[0]
            fits = client.write(session.uid, tree.tid, fid, 0, b"a" * 4000)
            self.assertEqual(fits.status, 0)
            self.assertEqual(struct.unpack_from("<H", fits.words, 4)[0], 4000)
            too_large = client.write(session.uid, tree.tid, fid, 4000, b"b" * 5000)
            self.assertEqual(too_large.status, 0xC000000D)
            self.assertEqual(client.close(session.uid, tree.tid, fid).status, 0)
        with open(os.path.join(self.disks[kind], "hdd1", "small.bin"), "rb") as handle:
            self.assertEqual(handle.read(), b"a" * 4000)

    def test_a_bad_frame_closes_only_its_own_connection(self):
        kind = old_smb_kinds.SAMBA2_USER
        with RawClient(ADDRESS[kind]) as steady, RawClient(ADDRESS[kind]) as broken:
            steady.negotiate()
            broken.send_frame(0x00, b"\xfeSMB" + bytes(60))
            self.assertEqual(broken.sock.recv(100), b"", "the server closed the broken connection")
            echo = steady.request(0x2B, 0, 0xFFFF, struct.pack("<H", 1), b"ping")
            self.assertEqual((echo.status, echo.data), (0, b"ping"))

    def test_no_port_445(self):
        for kind in KINDS:
            with self.subTest(kind=kind), self.assertRaises(ConnectionRefusedError):
                with in_pc_namespace():
                    socket.create_connection((ADDRESS[kind], 445), timeout=5).close()


@contextlib.contextmanager
def in_pc_namespace():
    """This thread in the PC's network namespace while the block runs, so
    the sockets it makes belong to the PC (and stay there afterwards)."""
    libc = ctypes.CDLL(None, use_errno=True)
    clone_newnet = 0x40000000
    name = OldSmbServerLab.lab.namespace("pc").name
    with open("/proc/thread-self/ns/net", "rb") as home, open(f"/run/netns/{name}", "rb") as target:
        if libc.setns(target.fileno(), clone_newnet) != 0:
            raise OSError(ctypes.get_errno(), f"cannot enter the namespace {name}")
        try:
            yield
        finally:
            if libc.setns(home.fileno(), clone_newnet) != 0:
                raise OSError(ctypes.get_errno(), "cannot return to the test's own namespace")


def dos(error_class: int, code: int) -> int:
    """The status field of an SMB header carrying a DOS error."""
    return error_class | (code << 16)


class Reply:
    def __init__(self, message: bytes):
        (_, self.command, self.status, _, self.flags2, _, _, _, self.tid, _, self.uid,
         _) = struct.unpack_from("<4sBIBHH8sHHHHH", message)
        count = message[32]
        self.words = message[33:33 + 2 * count]
        length = struct.unpack_from("<H", message, 33 + 2 * count)[0]
        self.data = message[35 + 2 * count:35 + 2 * count + length]


class RawClient:
    """SMB1 over the NetBIOS session service, one request a message, from
    MS-CIFS 2.2; OEM strings, NT status asked for. Sends no password hash."""

    def __init__(self, address: str, unicode: bool = False):
        self.address = address
        # Long names and NT status; Unicode only where a case asks (its
        # strings are sent in OEM all the same: only negotiate uses it).
        self.flags2 = 0xC001 if unicode else 0x4001
        self.sock: socket.socket | None = None
        self.mid = 0

    def __enter__(self) -> "RawClient":
        with in_pc_namespace():
            self.sock = socket.create_connection((self.address, 139), timeout=10)
        # Called and calling names, first-level encoded (RFC 1001 14.1).
        self.send_frame(0x81, encode_name("*SMBSERVER", 0x20) + encode_name("LABPC", 0x00))
        kind, _ = self.read_frame()
        assert kind == 0x82, f"session request answered 0x{kind:02x}"
        return self

    def __exit__(self, *_):
        self.sock.close()

    def send_frame(self, kind: int, payload: bytes) -> None:
        self.sock.sendall(struct.pack(">BBH", kind, len(payload) >> 16, len(payload) & 0xFFFF) + payload)

    def read_frame(self) -> tuple[int, bytes]:
        head = self._exact(4)
        return head[0], self._exact(((head[1] & 1) << 16) | struct.unpack(">H", head[2:])[0])

    def _exact(self, count: int) -> bytes:
        out = b""
        while len(out) < count:
            chunk = self.sock.recv(count - len(out))
            if not chunk:
                raise ConnectionError("closed")
            out += chunk
        return out

    def request(self, command: int, uid: int, tid: int, words: bytes, data: bytes) -> Reply:
        self.mid += 1
        # Flags: case-insensitive paths.
        header = struct.pack("<4sBIBHH8sHHHHH", b"\xffSMB", command, 0, 0x08, self.flags2, 0, bytes(8), 0, tid,
                             4242, uid, self.mid)
        self.send_frame(0x00, header + bytes([len(words) // 2]) + words + struct.pack("<H", len(data)) + data)
        _, message = self.read_frame()
        return Reply(message)

    def negotiate(self, dialects=("LANMAN1.0", "NT LM 0.12")) -> Reply:
        return self.request(0x72, 0, 0, b"", b"".join(b"\x02" + d.encode() + b"\0" for d in dialects))

    def session_setup(self, user: str, lm: bytes, nt: bytes) -> Reply:
        words = struct.pack("<BBHHHHIHHII", 0xFF, 0, 0, 4356, 1, 0, 0, len(lm), len(nt), 0, 0x40)
        data = lm + nt + user.encode() + b"\0" + b"WORKGROUP\0" + b"Lab\0" + b"Lab\0"
        return self.request(0x73, 0, 0, words, data)

    def tree_connect(self, uid: int, path: str) -> Reply:
        words = struct.pack("<BBHHH", 0xFF, 0, 0, 0, 1)
        return self.request(0x75, uid, 0, words, b"\0" + path.encode() + b"\0" + b"?????\0")

    def nt_create(self, uid: int, tid: int, name: str, disposition: int) -> Reply:
        encoded = name.encode()
        # GENERIC_READ | GENERIC_WRITE, normal file, share read and write.
        words = struct.pack("<BBHBHIIIQIIIIIB", 0xFF, 0, 0, 0, len(encoded), 0, 0, 0xC0000000, 0, 0x80, 3,
                            disposition, 0x40, 2, 0)
        return self.request(0xA2, uid, tid, words, encoded + b"\0")

    def write(self, uid: int, tid: int, fid: int, offset: int, payload: bytes) -> Reply:
        # Data right after the byte count and one pad byte: 32 + 1 + 28 + 2 + 1.
        words = struct.pack("<BBHHIIHHHHHI", 0xFF, 0, 0, fid, offset, 0, 0, 0, 0, len(payload), 64, 0)
        return self.request(0x2F, uid, tid, words, b"\0" + payload)

    def close(self, uid: int, tid: int, fid: int) -> Reply:
        return self.request(0x04, uid, tid, struct.pack("<HI", fid, 0xFFFFFFFF), b"")


def encode_name(name: str, suffix: int) -> bytes:
    raw = name.ljust(15).encode("ascii")[:15] + bytes([suffix])
    return b"\x20" + b"".join(bytes([0x41 + (c >> 4), 0x41 + (c & 0xF)]) for c in raw) + b"\0"


if __name__ == "__main__":
    support.main()
