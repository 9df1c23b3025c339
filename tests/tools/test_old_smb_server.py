# SPDX-License-Identifier: MIT
"""The lab's old SMB1 server on its own: its password responses against
the worked example of MS-NLMP 4.2.2, and its reading of requests typed by
hand from the layouts of MS-CIFS 2.2.4, well-formed and broken."""

from __future__ import annotations

import json
import os
import pathlib
import random
import struct
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tools" / "lab"))
import old_smb_crypto as crypto  # noqa: E402  pylint: disable=wrong-import-position
import old_smb_server  # noqa: E402  pylint: disable=wrong-import-position


def hex_bytes(text: str) -> bytes:
    return bytes.fromhex("".join(line.split("#")[0] for line in text.splitlines()))


# SMB header (MS-CIFS 2.2.3.1): NEGOTIATE, flags 0x18, flags2 0x4001 (long
# names, NT status), pid 0x102a, mid 1.
NEGOTIATE_HEADER = """
ff534d42 72 00000000 18 0140 0000 0000000000000000 0000 0000 2a10 0000 0100
"""
NEGOTIATE = NEGOTIATE_HEADER + """
00                                  # WordCount
1b00                                # ByteCount 27
02 4e54204c414e4d414e20312e30 00    # "NT LANMAN 1.0"
02 4e54204c4d20302e3132 00          # "NT LM 0.12"
"""
# SESSION_SETUP_ANDX, WordCount 13, flags2 0xc001 (Unicode): no responses,
# so the strings start at offset 61, odd, after one pad byte.
SESSION_SETUP_HEADER = """
ff534d42 73 00000000 18 01c0 0000 0000000000000000 0000 0000 2a10 0000 0200
"""
SESSION_SETUP_WORDS = """
0d                                  # WordCount 13
ff 00 0000                          # no AndX
0411 0100 0000 00000000             # MaxBufferSize 4356, MaxMpxCount 1, VcNumber, SessionKey
0000 0000                           # OEM and Unicode password lengths
00000000 44000000                   # Reserved, Capabilities (Unicode, NT status)
"""
SESSION_SETUP_BYTES = """
00                                  # pad to an even offset
6c0075006d0069000000                # "lumi"
570047000000                        # "WG"
0000 0000                           # NativeOS, NativeLanMan
"""
SESSION_SETUP = SESSION_SETUP_HEADER + SESSION_SETUP_WORDS + "1500" + SESSION_SETUP_BYTES

# Then, as the guest (uid 100, the first the server gives), OEM strings:
# the share, a file created on it, five bytes written.
TREE_CONNECT = """
ff534d42 75 00000000 18 0140 0000 0000000000000000 0000 0000 2a10 6400 0300
04 ff 00 0000 0000 0100                 # no AndX, Flags, PasswordLength 1
1300 00                                 # ByteCount 19, the empty password
5c5c424f585c4844445f3100                # "\\\\BOX\\HDD_1"
3f3f3f3f3f00                            # "?????"
"""
NT_CREATE = """
ff534d42 a2 00000000 18 0140 0000 0000000000000000 0000 0100 2a10 6400 0400
18 ff 00 0000 00 0700                   # no AndX, Reserved, NameLength 7
00000000 00000000 000000c0              # Flags, RootDirectoryFID, GENERIC_READ|GENERIC_WRITE
0000000000000000 80000000 03000000      # AllocationSize, normal file, share read|write
05000000 40000000 02000000 00           # FILE_OVERWRITE_IF, non-directory, impersonation
0800 6e65772e62696e00                   # "new.bin"
"""
WRITE = """
ff534d42 2f 00000000 18 0140 0000 0000000000000000 0000 0100 2a10 6400 0500
0e ff 00 0000 0100 00000000 00000000    # no AndX, FID 1, Offset, Timeout
0000 0000 0000 0500 4000 00000000       # WriteMode, Remaining, DataLengthHigh, 5 bytes at 64
0600 00 68656c6c6f                      # pad, "hello"
"""
GUEST_SESSION = """
0d ff 00 0000 0411 0100 0000 00000000 0000 0000 00000000 40000000
0f00 76697369746f7200 574700 00 00 00 00 # "visitor", "WG", NativeOS, NativeLanMan
"""
GUEST_RUN = [NEGOTIATE, SESSION_SETUP_HEADER.replace("01c0", "0140") + GUEST_SESSION, TREE_CONNECT, NT_CREATE,
             WRITE]


class ResponsesOfMsNlmp(unittest.TestCase):
    # MS-NLMP 4.2.2: password "Password", server challenge 0123456789abcdef.
    CHALLENGE = bytes.fromhex("0123456789abcdef")

    def test_worked_example(self):
        cases = [
            (crypto.lm_hash("Password"), "e52cac67419a9a224a3b108f3fa6cb6d"),
            (crypto.nt_hash("Password"), "a4f49c406510bdcab6824ee7c30fd852"),
            (crypto.ntlmv1_response("Password", self.CHALLENGE),
             "67c43011f30298a2ad35ece64f16331c44bdbed927841f94"),
            (crypto.lm_response("Password", self.CHALLENGE),
             "98def7b87f88aa5dafe2df779688a172def11c7d5ccdef13"),
        ]
        for computed, expected in cases:
            with self.subTest(expected=expected):
                self.assertEqual(computed.hex(), expected)

    def test_lm_hash_ignores_case_and_cuts_at_14(self):
        self.assertEqual(crypto.lm_hash("password"), crypto.lm_hash("PASSWORD"))
        self.assertEqual(crypto.lm_hash("abcdefghijklmnXYZ"), crypto.lm_hash("ABCDEFGHIJKLMN"))
        self.assertNotEqual(crypto.nt_hash("password"), crypto.nt_hash("PASSWORD"))


class ReadingRequests(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.log_path = os.path.join(self.folder.name, "log.jsonl")
        config = {"kind": "samba2-user", "log": self.log_path,
                  "shares": [{"name": "HDD_1", "path": self.folder.name,
                              "users": [{"name": "lumi", "password": "Password"}]}]}
        self.connection = old_smb_server.Connection(old_smb_server.Server(config), None, 1, 139)

    def tearDown(self):
        self.connection.server.log.close()
        self.folder.cleanup()

    def events(self, event: str) -> list[dict]:
        with open(self.log_path, encoding="utf-8") as handle:
            return [e for e in map(json.loads, handle) if e["event"] == event]

    @staticmethod
    def status(reply: bytes) -> int:
        return struct.unpack_from("<I", reply, 5)[0]

    def test_negotiate_picks_nt_lm_0_12_and_offers_a_raw_challenge(self):
        [reply] = self.connection.handle_message(hex_bytes(NEGOTIATE))
        self.assertEqual(reply[32], 17)
        index, security = struct.unpack_from("<HB", reply, 33)
        capabilities = struct.unpack_from("<I", reply, 33 + 19)[0]
        self.assertEqual((index, security), (1, 0x03))
        self.assertEqual(capabilities & 0x80000000, 0)
        self.assertEqual(reply[33 + 33], 8)
        self.assertEqual(reply[33 + 34 + 2:33 + 34 + 2 + 8], self.connection.challenge)

    def test_unicode_strings_after_a_pad_byte(self):
        self.connection.handle_message(hex_bytes(NEGOTIATE))
        [reply] = self.connection.handle_message(hex_bytes(SESSION_SETUP))
        [setup] = self.events("session-setup")
        self.assertEqual((setup["user"], setup["domain"], setup["form"]), ("lumi", "WG", "empty-password"))
        # A known user with a password of its own needs it.
        self.assertEqual(self.status(reply), 0xC000006D)

    def test_broken_requests_get_an_error_and_the_connection_goes_on(self):
        self.connection.handle_message(hex_bytes(NEGOTIATE))
        looping_words = SESSION_SETUP_WORDS.replace("ff 00 0000", "73 00 2000")  # AndX back to itself
        cases = [
            ("byte count past the end", SESSION_SETUP_HEADER + SESSION_SETUP_WORDS + "ff00" + SESSION_SETUP_BYTES,
             0x00010002),
            # An unknown user is the guest, so the chain gets past its first block.
            ("AndX chain back to itself", SESSION_SETUP_HEADER + looping_words + "1500"
             + SESSION_SETUP_BYTES.replace("6c0075006d006900", "6c0075006d007800"), 0x00010002),
            ("word count past the end", SESSION_SETUP_HEADER + "ff 0000", 0x00010002),
            ("unknown command 0x06 (delete)", NEGOTIATE_HEADER.replace(" 72 ", " 06 ") + "00 0000", 0xC0000002),
        ]
        for name, text, status in cases:
            with self.subTest(name):
                [reply] = self.connection.handle_message(hex_bytes(text))
                self.assertEqual(reply[:4], b"\xffSMB")
                self.assertEqual(self.status(reply), status)
        echo = hex_bytes(NEGOTIATE_HEADER.replace(" 72 ", " 2b ") + "01 0100 0200 6869")
        self.assertEqual([r[-2:] for r in self.connection.handle_message(echo)], [b"hi"])

    def test_login_forms_of_a_known_user(self):
        # MS-NLMP 4.2.2's responses for "Password" over its challenge.
        lm = "98def7b87f88aa5dafe2df779688a172def11c7d5ccdef13"
        ntlmv1 = "67c43011f30298a2ad35ece64f16331c44bdbed927841f94"
        # An NTLMv2 response is the 16-byte proof and the client's blob after it.
        ntlmv2 = "68cd0ab851e51c96aabc927bebef6a1c" + "0101000000000000" + "00" * 24
        wrong = "00" * 24
        cases = [  # (OEM field, Unicode field, form, status)
            (lm, "", "lm", 0),
            (lm, ntlmv1, "ntlmv1", 0),
            (ntlmv1, ntlmv1, "ntlmv1", 0),
            (wrong, wrong, "ntlmv1", 0xC000006D),
            (wrong, ntlmv2, "ntlmv2", 0xC000006D),
            ("", "", "empty-password", 0xC000006D),
        ]
        for lm_field, nt_field, form, status in cases:
            with self.subTest(form=form, lm=lm_field[:8], nt=nt_field[:8]):
                self.setUp()
                self.connection.handle_message(hex_bytes(NEGOTIATE))
                self.connection.challenge = bytes.fromhex("0123456789abcdef")
                passwords = bytes.fromhex(lm_field + nt_field)
                words = struct.pack("<BBHHHHIHHII", 0xFF, 0, 0, 4356, 1, 0, 0, len(lm_field) // 2,
                                    len(nt_field) // 2, 0, 0x40)
                data = passwords + b"lumi\0WG\0\0\0"
                message = (hex_bytes(SESSION_SETUP_HEADER.replace("01c0", "0140")) + b"\x0d" + words
                           + struct.pack("<H", len(data)) + data)
                [reply] = self.connection.handle_message(message)
                self.assertEqual(self.status(reply), status)
                [setup] = self.events("session-setup")
                self.assertEqual((setup["user"], setup["form"]), ("lumi", form))
                self.tearDown()
        self.setUp()

    def test_lanman_session_setup(self):
        # WordCount 10: one password field, OEM strings; an unknown user is the guest.
        lanman = hex_bytes(SESSION_SETUP_HEADER.replace("01c0", "0140") + """
            0a ff 00 0000 0411 0100 0000 00000000   # AndX, MaxBufferSize, MaxMpxCount, VcNumber, SessionKey
            0000 00000000                         # PasswordLength 0, Reserved
            0d00 76697369746f7200 574700 00 00    # ByteCount 13: "visitor", "WG", NativeOS, NativeLanMan
        """)
        self.connection.handle_message(hex_bytes(NEGOTIATE))
        [reply] = self.connection.handle_message(lanman)
        self.assertEqual(self.status(reply), 0)
        self.assertEqual(struct.unpack_from("<H", reply, 33 + 4)[0] & 1, 1, "logged in as the guest")
        [setup] = self.events("session-setup")
        self.assertEqual((setup["words"], setup["user"], setup["verdict"]), (10, "visitor", "guest"))

    def test_guest_run_writes_the_file(self):
        replies = [self.connection.handle_message(hex_bytes(text))[0] for text in GUEST_RUN]
        self.assertEqual([self.status(r) for r in replies], [0] * len(GUEST_RUN))
        with open(os.path.join(self.folder.name, "new.bin"), "rb") as handle:
            self.assertEqual(handle.read(), b"hello")

    def test_session_setup_and_tree_connect_in_one_chain(self):
        # The session setup's block (44 bytes from offset 32) names the tree
        # connect's block after it, at 76 (0x4c).
        session = GUEST_SESSION.replace("0d ff 00 0000", "0d 75 00 4c00")
        tree = TREE_CONNECT.split("\n", 2)[2]
        chained = hex_bytes(SESSION_SETUP_HEADER.replace("01c0", "0140") + session + tree)
        self.connection.handle_message(hex_bytes(NEGOTIATE))
        [reply] = self.connection.handle_message(chained)
        header = old_smb_server.HEADER.unpack_from(reply)
        self.assertEqual((header[2], header[8], header[10]), (0, 1, 100), "status, tid and uid of the chain")
        next_command, _, next_at = struct.unpack_from("<BBH", reply, 33)
        self.assertEqual((next_command, reply[next_at]), (0x75, 3))
        self.assertEqual(self.status(self.connection.handle_message(hex_bytes(NT_CREATE))[0]), 0)

    def test_damaged_requests_never_break_the_server(self):
        # The guest's run on a fresh connection each time, one of its
        # requests with a few bytes changed (the same ones every run):
        # each request gets a reply or, not being SMB1 at all, closes the
        # connection; none raises anything else.
        generator = random.Random(1320)
        run = [hex_bytes(text) for text in GUEST_RUN]
        for _ in range(1500):
            connection = old_smb_server.Connection(self.connection.server, None, 1, 139)
            damaged = generator.randrange(len(run))
            for index, original in enumerate(run):
                message = bytearray(original)
                if index == damaged:
                    for _ in range(generator.randint(1, 4)):
                        message[generator.randrange(4, len(message))] = generator.randrange(256)
                    if generator.random() < 0.3:
                        del message[generator.randrange(33, len(message)):]
                try:
                    replies = connection.handle_message(bytes(message))
                except old_smb_server.BadFrame:
                    break
                for reply in replies:
                    self.assertEqual(reply[:4], b"\xffSMB")
            for open_file in connection.files.values():
                if open_file.handle is not None:
                    open_file.handle.close()

    def test_not_smb1_closes_the_connection(self):
        with self.assertRaises(old_smb_server.BadFrame):
            self.connection.handle_message(b"\xfeSMB" + bytes(60))


if __name__ == "__main__":
    unittest.main(verbosity=2)
