#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""A small SMB1 server that behaves like the boxes' Samba 2.x, for the lab.

Debian's smbd cannot imitate those boxes: it always offers extended
security (SPNEGO) and has no share-level security. This server never
offers extended security (its Negotiate reply carries a raw 8-byte
challenge), checks LM and NTLMv1 responses only (an NTLMv2 response is a
logon failure, as Samba 2.x could not verify one), speaks on port 139 only
through the NetBIOS session service, and is one of the kinds of
old_smb_kinds.py (user or share level, guest mapping, OEM strings and DOS
error classes, a small MaxBufferSize, plaintext passwords).

It runs inside a box's network namespace, through Lab.start:

    server = OldSmbServer(workdir, shares, kind="samba2-share")
    process = server.start(lab, "box1")      # waits until it listens
    ...
    server.log()           # every event, one dict each
    server.logins()        # [("lumi", "ntlmv1", "ok"), ...]

`shares` has the shape samba.py takes: "name", "path", "writable"
(default True), "guest" (default True), "users" (each a "name" and a
"password") and, for share level, the share's "password". Everything it
keeps (its configuration and its log) is under `workdir`; it serves the
shares' folders as they are.

The log has one JSON line per event ("event": "listening", "connect",
"negotiate", "session-setup", "tree-connect", "create", "write", "close",
"error", "disconnect", ...), each with "time" and, for a connection's
events, "connection". Passwords and response bytes are never logged, only
their lengths and what form they had.
"""

from __future__ import annotations

import argparse
import fnmatch
import json
import os
import secrets
import select
import signal
import socket
import struct
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import old_smb_crypto as crypto  # noqa: E402  pylint: disable=wrong-import-position
from old_smb_kinds import KINDS, Kind, kind_named  # noqa: E402  pylint: disable=wrong-import-position

# -- wire constants (MS-CIFS) -------------------------------------------------

SMB_MAGIC = b"\xffSMB"
HEADER = struct.Struct("<4sBIBHH8sHHHHH")   # 32 bytes
DIALECT = "NT LM 0.12"

NEGOTIATE, SESSION_SETUP_ANDX, TREE_CONNECT_ANDX, NT_CREATE_ANDX = 0x72, 0x73, 0x75, 0xA2
WRITE_ANDX, CLOSE, QUERY_INFORMATION, CHECK_DIRECTORY = 0x2F, 0x04, 0x08, 0x10
TREE_DISCONNECT, LOGOFF_ANDX, ECHO, TRANSACTION2, FIND_CLOSE2 = 0x71, 0x74, 0x2B, 0x32, 0x34
QUERY_INFORMATION_DISK = 0x80
COMMAND_NAMES = {NEGOTIATE: "NEGOTIATE", SESSION_SETUP_ANDX: "SESSION_SETUP_ANDX",
                 TREE_CONNECT_ANDX: "TREE_CONNECT_ANDX", NT_CREATE_ANDX: "NT_CREATE_ANDX",
                 WRITE_ANDX: "WRITE_ANDX", CLOSE: "CLOSE", QUERY_INFORMATION: "QUERY_INFORMATION",
                 CHECK_DIRECTORY: "CHECK_DIRECTORY", TREE_DISCONNECT: "TREE_DISCONNECT",
                 LOGOFF_ANDX: "LOGOFF_ANDX", ECHO: "ECHO", TRANSACTION2: "TRANSACTION2",
                 FIND_CLOSE2: "FIND_CLOSE2", QUERY_INFORMATION_DISK: "QUERY_INFORMATION_DISK"}
ANDX_COMMANDS = {SESSION_SETUP_ANDX, TREE_CONNECT_ANDX, NT_CREATE_ANDX, WRITE_ANDX, LOGOFF_ANDX}

FLAGS_REPLY, FLAGS_CASELESS = 0x80, 0x08
FLAGS2_LONG_NAMES, FLAGS2_NT_STATUS, FLAGS2_UNICODE = 0x0001, 0x4000, 0x8000

CAP_UNICODE, CAP_LARGE_FILES, CAP_NT_SMBS, CAP_RPC_REMOTE_APIS = 0x4, 0x8, 0x10, 0x20
CAP_STATUS32, CAP_LEVEL_II_OPLOCKS, CAP_LOCK_AND_READ, CAP_NT_FIND = 0x40, 0x80, 0x100, 0x200

SECURITY_USER_LEVEL, SECURITY_ENCRYPT_PASSWORDS = 0x01, 0x02

# name: (NT status, DOS error class, DOS error code, DOS text)
ERRDOS, ERRSRV, ERRHRD = 1, 2, 3
STATUS = {
    "STATUS_NOT_IMPLEMENTED": (0xC0000002, ERRSRV, 22, "ERRSRV/ERRbadcmd"),
    "STATUS_INVALID_SMB": (0x00010002, ERRSRV, 1, "ERRSRV/ERRerror"),
    "STATUS_INVALID_HANDLE": (0xC0000008, ERRDOS, 6, "ERRDOS/ERRbadfid"),
    "STATUS_INVALID_PARAMETER": (0xC000000D, ERRDOS, 87, "ERRDOS/ERRinvalidparam"),
    "STATUS_NO_SUCH_FILE": (0xC000000F, ERRDOS, 2, "ERRDOS/ERRbadfile"),
    "STATUS_ACCESS_DENIED": (0xC0000022, ERRDOS, 5, "ERRDOS/ERRnoaccess"),
    "STATUS_OBJECT_NAME_INVALID": (0xC0000033, ERRDOS, 123, "ERRDOS/ERRinvalidname"),
    "STATUS_OBJECT_NAME_NOT_FOUND": (0xC0000034, ERRDOS, 2, "ERRDOS/ERRbadfile"),
    "STATUS_OBJECT_NAME_COLLISION": (0xC0000035, ERRDOS, 80, "ERRDOS/ERRfilexists"),
    "STATUS_OBJECT_PATH_NOT_FOUND": (0xC000003A, ERRDOS, 3, "ERRDOS/ERRbadpath"),
    "STATUS_WRONG_PASSWORD": (0xC000006A, ERRSRV, 2, "ERRSRV/ERRbadpw"),
    "STATUS_LOGON_FAILURE": (0xC000006D, ERRSRV, 2, "ERRSRV/ERRbadpw"),
    "STATUS_DISK_FULL": (0xC000007F, ERRHRD, 39, "ERRHRD/ERRdiskfull"),
    "STATUS_FILE_IS_A_DIRECTORY": (0xC00000BA, ERRDOS, 5, "ERRDOS/ERRnoaccess"),
    "STATUS_BAD_NETWORK_NAME": (0xC00000CC, ERRSRV, 6, "ERRSRV/ERRinvnetname"),
    "STATUS_INVALID_LEVEL": (0xC0000148, ERRDOS, 124, "ERRDOS/ERRunknownlevel"),
    "STATUS_SMB_BAD_TID": (0x00050002, ERRSRV, 5, "ERRSRV/ERRinvtid"),
    "STATUS_SMB_BAD_UID": (0x005B0002, ERRSRV, 91, "ERRSRV/ERRbaduid"),
}

# NT_CREATE_ANDX dispositions and what they did.
SUPERSEDE, OPEN, CREATE, OPEN_IF, OVERWRITE, OVERWRITE_IF = range(6)
DISPOSITION_NAMES = ("supersede", "open", "create", "open-if", "overwrite", "overwrite-if")
FILE_SUPERSEDED, FILE_OPENED, FILE_CREATED, FILE_OVERWRITTEN = range(4)
FILE_DIRECTORY_FILE, FILE_NON_DIRECTORY_FILE = 0x1, 0x40
# Access bits that change a file: write and append data, attributes, EAs,
# delete, and the generic write and all.
WRITE_ACCESS = 0x2 | 0x4 | 0x10 | 0x100 | 0x10000 | 0x40000000 | 0x10000000 | 0x02000000

ATTR_READONLY, ATTR_DIRECTORY, ATTR_ARCHIVE = 0x01, 0x10, 0x20

# NetBIOS session service (RFC 1002).
NB_MESSAGE, NB_REQUEST, NB_POSITIVE, NB_NEGATIVE, NB_KEEPALIVE = 0x00, 0x81, 0x82, 0x83, 0x85
# Longest frame the 17-bit length allows; anything the box could be sent.
NB_MAX = 0x1FFFF
IDLE_TIMEOUT = 300.0
MAX_CONNECTIONS = 64


class SmbError(Exception):
    def __init__(self, status: str, reason: str = ""):
        super().__init__(status)
        self.status = status
        self.reason = reason


class BadFrame(Exception):
    """Something no SMB server can answer: the connection is closed."""


# -- the log --------------------------------------------------------------------

class EventLog:
    def __init__(self, path: str):
        self._lock = threading.Lock()
        self._file = open(path, "a", encoding="utf-8")  # pylint: disable=consider-using-with

    def write(self, event: str, **fields) -> None:
        entry = {"time": round(time.time(), 6), "event": event, **fields}
        with self._lock:
            self._file.write(json.dumps(entry) + "\n")
            self._file.flush()

    def close(self) -> None:
        with self._lock:
            self._file.close()


# -- strings ----------------------------------------------------------------------

def read_string(message: bytes, at: int, unicode: bool, end: int | None = None) -> tuple[str, int]:
    """A NUL-terminated string at `at` (a UTF-16LE one starts on an even
    offset from the header); returns it and the offset after its NUL."""
    end = len(message) if end is None else end
    if unicode:
        if at % 2:
            at += 1
        stop = at
        while stop + 1 < end and message[stop:stop + 2] != b"\0\0":
            stop += 2
        return message[at:stop].decode("utf-16-le", errors="replace"), min(stop + 2, end)
    stop = message.find(b"\0", at, end)
    stop = end if stop < 0 else stop
    return message[at:stop].decode("cp850", errors="replace"), min(stop + 1, end)


def encode_string(text: str, unicode: bool, at: int) -> bytes:
    """`text` NUL-terminated, placed at offset `at` from the header (a pad
    byte first where UTF-16LE must start on an even offset)."""
    if unicode:
        return (b"\0" if at % 2 else b"") + text.encode("utf-16-le") + b"\0\0"
    return text.encode("cp850", errors="replace") + b"\0"


def filetime(seconds: float) -> int:
    return int(seconds * 10_000_000) + 116444736000000000


# -- sessions, trees, files --------------------------------------------------------

class Session:
    def __init__(self, user: str, guest: bool, anonymous: bool):
        self.user = user
        self.guest = guest
        self.anonymous = anonymous


class Tree:
    def __init__(self, share: dict, writable: bool):
        self.share = share
        self.root = os.path.realpath(share["path"])
        self.writable = writable


class OpenFile:
    def __init__(self, tree: Tree, relative: str, path: str, handle, writable: bool):
        self.tree = tree
        self.relative = relative
        self.path = path
        self.handle = handle          # None for a directory
        self.writable = writable
        self.written = 0


class Connection:
    """One client's connection: its challenge, sessions, trees and files."""

    def __init__(self, server: "Server", sock: socket.socket, number: int, port: int):
        self.server = server
        self.kind: Kind = server.kind
        self.sock = sock
        self.number = number
        self.port = port
        self.challenge = secrets.token_bytes(8)
        self.negotiated = False
        self.sessions: dict[int, Session] = {}
        self.trees: dict[int, Tree] = {}
        self.files: dict[int, OpenFile] = {}
        self._next = {"uid": 100, "tid": 1, "fid": 1}
        # Per message: the request's header fields.
        self.flags2 = 0
        self.uid = 0
        self.tid = 0

    def log(self, event: str, **fields) -> None:
        self.server.log.write(event, connection=self.number, **fields)

    def allocate(self, what: str, taken) -> int:
        for _ in range(0xFFFE):
            value = self._next[what]
            self._next[what] = value % 0xFFFE + 1
            if value not in taken:
                return value
        raise SmbError("STATUS_INVALID_PARAMETER", f"no {what} left")

    # -- transport -------------------------------------------------------------

    def _read_exact(self, count: int) -> bytes:
        chunks = []
        while count:
            chunk = self.sock.recv(min(count, 65536))
            if not chunk:
                raise ConnectionError("closed by the client")
            chunks.append(chunk)
            count -= len(chunk)
        return b"".join(chunks)

    def _read_frame(self) -> tuple[int, bytes]:
        head = self._read_exact(4)
        length = ((head[1] & 1) << 16) | (head[2] << 8) | head[3]
        if head[1] & 0xFE:
            raise BadFrame(f"NetBIOS flags 0x{head[1]:02x}")
        return head[0], self._read_exact(length)

    def _send_frame(self, kind: int, payload: bytes) -> None:
        if len(payload) > NB_MAX:
            raise BadFrame("reply too long for one frame")
        self.sock.sendall(bytes([kind, len(payload) >> 16, (len(payload) >> 8) & 0xFF, len(payload) & 0xFF])
                          + payload)

    def run(self) -> None:
        peer = self.sock.getpeername()
        self.log("connect", client=f"{peer[0]}:{peer[1]}", port=self.port)
        reason = "closed by the client"
        try:
            self.sock.settimeout(IDLE_TIMEOUT)
            # Port 445 carries SMB straight over TCP; 139 wants a session first.
            session_up = self.port != 139
            while True:
                frame_type, payload = self._read_frame()
                if frame_type == NB_KEEPALIVE:
                    continue
                if frame_type == NB_REQUEST and not session_up:
                    called = decode_netbios_name(payload)
                    self.log("netbios-session", called=called)
                    self._send_frame(NB_POSITIVE, b"")
                    session_up = True
                    continue
                if frame_type != NB_MESSAGE or not session_up:
                    raise BadFrame(f"NetBIOS frame type 0x{frame_type:02x} out of place")
                for reply in self.handle_message(payload):
                    self._send_frame(NB_MESSAGE, reply)
        except BadFrame as error:
            reason = f"bad frame: {error}"
        except (ConnectionError, socket.timeout, OSError) as error:
            reason = str(error) or type(error).__name__
        except Exception as error:  # pylint: disable=broad-exception-caught
            # A fault of this server ends this connection only; the log says so.
            reason = f"server fault: {error!r}"
        finally:
            for open_file in self.files.values():
                if open_file.handle is not None:
                    open_file.handle.close()
            self.files.clear()
            self.log("disconnect", reason=reason)
            try:
                self.sock.close()
            except OSError:
                pass

    # -- messages ----------------------------------------------------------------

    def handle_message(self, message: bytes) -> list[bytes]:
        if len(message) < HEADER.size + 3 or message[:4] != SMB_MAGIC:
            raise BadFrame("not an SMB1 message")
        (_, command, _, _, flags2, pid_high, _, _, tid, pid_low, uid, mid) = HEADER.unpack_from(message)
        self.flags2, self.uid, self.tid = flags2, uid, tid
        ids = (pid_high, tid, pid_low, uid, mid)
        if len(message) > self.kind.max_buffer:
            return [self.error_reply(command, ids, SmbError(
                "STATUS_INVALID_PARAMETER", f"message of {len(message)} bytes, MaxBufferSize {self.kind.max_buffer}"))]
        try:
            if command == NEGOTIATE:
                return [self.negotiate(message, ids)]
            if not self.negotiated:
                return [self.error_reply(command, ids, SmbError("STATUS_INVALID_SMB", "no negotiate yet"))]
            if command == ECHO:
                return self.echo(message, ids)
        except ValueError as error:
            return [self.error_reply(command, ids, SmbError("STATUS_INVALID_SMB", str(error)))]
        return [self.andx_chain(message, command, ids)]

    def unicode_out(self) -> bool:
        return self.kind.unicode and bool(self.flags2 & FLAGS2_UNICODE)

    def unicode_in(self) -> bool:
        return bool(self.flags2 & FLAGS2_UNICODE)

    def nt_status_out(self) -> bool:
        return self.kind.status32 and bool(self.flags2 & FLAGS2_NT_STATUS)

    def header(self, command: int, ids: tuple, status: str = "", uid: int | None = None,
               tid: int | None = None) -> bytes:
        pid_high, req_tid, pid_low, req_uid, mid = ids
        flags2 = FLAGS2_LONG_NAMES
        if self.unicode_out():
            flags2 |= FLAGS2_UNICODE
        if self.nt_status_out():
            flags2 |= FLAGS2_NT_STATUS
        code = 0
        if status:
            nt, error_class, error_code, _ = STATUS[status]
            code = nt if self.nt_status_out() else error_class | (error_code << 16)
        return HEADER.pack(SMB_MAGIC, command, code, FLAGS_REPLY | FLAGS_CASELESS, flags2, pid_high, bytes(8), 0,
                           req_tid if tid is None else tid, pid_low, req_uid if uid is None else uid, mid)

    def log_error(self, command: int, error: SmbError) -> None:
        _, _, _, dos = STATUS[error.status]
        self.log("error", command=COMMAND_NAMES.get(command, f"0x{command:02x}"),
                 status=error.status if self.nt_status_out() else dos,
                 style="nt" if self.nt_status_out() else "dos", reason=error.reason)

    def error_reply(self, command: int, ids: tuple, error: SmbError) -> bytes:
        self.log_error(command, error)
        return self.header(command, ids, error.status) + b"\0\0\0"

    # -- NEGOTIATE ------------------------------------------------------------------

    def negotiate(self, message: bytes, ids: tuple) -> bytes:
        if self.negotiated:
            raise BadFrame("a second negotiate")
        words, data, _ = parse_block(message, HEADER.size)
        dialects = []
        at = 0
        while at < len(data):
            if data[at] != 0x02:
                break
            stop = data.find(b"\0", at + 1)
            stop = len(data) if stop < 0 else stop
            dialects.append(data[at + 1:stop].decode("latin-1"))
            at = stop + 1
        self.log("negotiate", dialects=dialects, chosen=DIALECT if DIALECT in dialects else None)
        self.negotiated = True
        if DIALECT not in dialects:
            return self.header(NEGOTIATE, ids) + b"\x01" + struct.pack("<HH", 0xFFFF, 0)
        kind = self.kind
        security = (SECURITY_USER_LEVEL if kind.user_level else 0) | (SECURITY_ENCRYPT_PASSWORDS if kind.encrypt else 0)
        capabilities = (CAP_LARGE_FILES | CAP_NT_SMBS | CAP_RPC_REMOTE_APIS | CAP_LEVEL_II_OPLOCKS
                        | CAP_LOCK_AND_READ | CAP_NT_FIND)
        if kind.unicode:
            capabilities |= CAP_UNICODE
        if kind.status32:
            capabilities |= CAP_STATUS32
        challenge = self.challenge if kind.encrypt else b""
        words = struct.pack("<HBHHIIIIQhB", dialects.index(DIALECT), security, 50, 1, kind.max_buffer, 65536,
                            os.getpid() & 0xFFFFFFFF, capabilities, filetime(time.time()), 0, len(challenge))
        header = self.header(NEGOTIATE, ids)
        data_at = len(header) + 1 + len(words) + 2 + len(challenge)
        # The domain name follows the challenge with no pad byte.
        domain = encode_string(self.server.workgroup, self.unicode_out(), data_at)
        if self.unicode_out() and data_at % 2:
            domain = domain[1:]
        data = challenge + domain
        return header + bytes([len(words) // 2]) + words + struct.pack("<H", len(data)) + data

    # -- ECHO ---------------------------------------------------------------------

    def echo(self, message: bytes, ids: tuple) -> list[bytes]:
        words, data, _ = parse_block(message, HEADER.size)
        if len(words) < 2:
            return [self.error_reply(ECHO, ids, SmbError("STATUS_INVALID_SMB", "echo without its count"))]
        count = min(struct.unpack_from("<H", words)[0], 16)
        self.log("echo", count=count, length=len(data))
        return [self.header(ECHO, ids) + b"\x01" + struct.pack("<HH", n, len(data)) + data
                for n in range(1, count + 1)]

    # -- AndX chains -----------------------------------------------------------------

    def andx_chain(self, message: bytes, command: int, ids: tuple) -> bytes:
        handlers = {SESSION_SETUP_ANDX: self.session_setup, TREE_CONNECT_ANDX: self.tree_connect,
                    NT_CREATE_ANDX: self.nt_create, WRITE_ANDX: self.write, CLOSE: self.close,
                    QUERY_INFORMATION: self.query_information, CHECK_DIRECTORY: self.check_directory,
                    TREE_DISCONNECT: self.tree_disconnect, LOGOFF_ANDX: self.logoff,
                    TRANSACTION2: self.transaction2, FIND_CLOSE2: self.find_close,
                    QUERY_INFORMATION_DISK: self.query_disk}
        blocks: list[tuple[int, bytes, bytes]] = []
        status = ""
        ids_out = {"uid": None, "tid": None}
        at = HEADER.size
        seen = set()
        while True:
            try:
                handler = handlers.get(command)
                if handler is None:
                    raise SmbError("STATUS_NOT_IMPLEMENTED", f"command 0x{command:02x}")
                try:
                    words, data, data_at = parse_block(message, at)
                except ValueError as error:
                    raise SmbError("STATUS_INVALID_SMB", str(error)) from None
                try:
                    out_words, out_data = handler(message, words, data, data_at, ids_out)
                except (struct.error, IndexError, UnicodeError, ValueError, OverflowError) as error:
                    # Fields that point past what was sent.
                    raise SmbError("STATUS_INVALID_SMB", f"malformed: {error}") from None
            except SmbError as error:
                self.log_error(command, error)
                status = error.status
                blocks.append((command, b"", b""))
                break
            blocks.append((command, out_words, out_data))
            if command not in ANDX_COMMANDS or len(words) < 4 or words[0] == 0xFF:
                break
            next_at = struct.unpack_from("<H", words, 2)[0]
            if next_at <= at or next_at >= len(message) or next_at in seen:
                status = "STATUS_INVALID_SMB"
                self.log_error(command, SmbError(status, "AndX offset out of the message"))
                break
            seen.add(next_at)
            command, at = words[0], next_at
        # The reply's header carries the uid and tid the chain made.
        reply = bytearray(self.header(blocks[0][0], ids, status, ids_out["uid"], ids_out["tid"]))
        for index, (block_command, out_words, out_data) in enumerate(blocks):
            start = len(reply)
            reply += bytes([len(out_words) // 2]) + out_words + struct.pack("<H", len(out_data)) + out_data
            if block_command in ANDX_COMMANDS and len(out_words) >= 4:
                last = index + 1 == len(blocks)
                next_command = 0xFF if last else blocks[index + 1][0]
                struct.pack_into("<BBH", reply, start + 1, next_command, 0, 0 if last else len(reply))
        return bytes(reply)

    def session_of(self, ids_out: dict) -> Session:
        uid = ids_out["uid"] if ids_out["uid"] is not None else self.uid
        session = self.sessions.get(uid)
        if session is None:
            raise SmbError("STATUS_SMB_BAD_UID", f"uid {uid}")
        return session

    def tree_of(self, ids_out: dict) -> Tree:
        tid = ids_out["tid"] if ids_out["tid"] is not None else self.tid
        tree = self.trees.get(tid)
        if tree is None:
            raise SmbError("STATUS_SMB_BAD_TID", f"tid {tid}")
        return tree

    # -- SESSION_SETUP_ANDX -------------------------------------------------------------

    def session_setup(self, message, words, data, data_at, ids_out):
        unicode = self.unicode_in()
        if len(words) == 26:
            lm_length, nt_length = struct.unpack_from("<HH", words, 14)
            wordcount = 13
        elif len(words) == 20:
            lm_length, nt_length = struct.unpack_from("<H", words, 14)[0], 0
            wordcount = 10
        else:
            raise SmbError("STATUS_INVALID_PARAMETER",
                           f"session setup with {len(words) // 2} words (extended security is not offered)")
        if lm_length + nt_length > len(data):
            raise SmbError("STATUS_INVALID_SMB", "passwords longer than the data")
        lm, nt = data[:lm_length], data[lm_length:lm_length + nt_length]
        at = data_at + lm_length + nt_length
        end = data_at + len(data)
        user, at = read_string(message, at, unicode, end)
        domain, at = read_string(message, at, unicode, end)
        native_os, at = read_string(message, at, unicode, end)
        form = self.login_form(user, lm, nt)
        verdict, session = self.check_login(user, form, lm, nt, data_at + lm_length)
        self.log("session-setup", words=wordcount, user=user, domain=domain, native_os=native_os, form=form,
                 lm_length=lm_length, nt_length=nt_length, verdict=verdict)
        if session is None:
            raise SmbError("STATUS_LOGON_FAILURE", f"{form} login of {user!r} refused")
        uid = self.allocate("uid", self.sessions)
        self.sessions[uid] = session
        ids_out["uid"] = uid
        out_words = struct.pack("<BBHH", 0xFF, 0, 0, 1 if session.guest else 0)
        start = HEADER.size + 1 + len(out_words) + 2
        out = b""
        for text in ("Unix", "Samba 2.2.8a", self.server.workgroup):
            out += encode_string(text, self.unicode_out(), start + len(out))
        return out_words, out

    def login_form(self, user: str, lm: bytes, nt: bytes) -> str:
        empty = len(nt) == 0 and lm in (b"", b"\0")
        if not user and empty:
            return "anonymous"
        if empty:
            return "empty-password"
        if not self.kind.encrypt:
            return "plaintext"
        if len(nt) > 24:
            return "ntlmv2"
        if len(nt) == 24:
            return "ntlmv1"
        if len(lm) == 24 and not nt:
            return "lm"
        return "plaintext"

    def known_password(self, user: str) -> str | None:
        return self.server.users.get(user.lower())

    def check_login(self, user: str, form: str, lm: bytes, nt: bytes, nt_at: int) -> tuple[str, Session | None]:
        if form == "anonymous":
            return "anonymous", Session("", guest=True, anonymous=True)
        if not self.kind.user_level:
            # Share level: the session is taken as it comes; each share
            # checks its own password at the tree connect.
            return "share-level", Session(user, guest=False, anonymous=False)
        password = self.known_password(user)
        if password is None:
            if self.kind.map_to_guest == "bad user":
                return "guest", Session(user, guest=True, anonymous=False)
            return "refused: unknown user", None
        if self.password_matches(password, form, lm, nt, nt_at):
            return "ok", Session(user, guest=False, anonymous=False)
        if form == "ntlmv2":
            return "refused: NTLMv2 cannot be checked", None
        if form == "plaintext" and self.kind.encrypt:
            return "refused: plaintext password", None
        return "refused: wrong password", None

    def password_matches(self, password: str, form: str, lm: bytes, nt: bytes, nt_at: int) -> bool:
        if form == "empty-password":
            return password == ""
        if form == "plaintext":
            if self.kind.encrypt:
                return False
            if lm:
                return lm.rstrip(b"\0").decode("cp850", errors="replace") == password
            # A Unicode password is placed as a string: after a pad byte
            # where it would start on an odd offset.
            if nt_at % 2 and nt[:1] == b"\0":
                nt = nt[1:]
            return nt[:len(nt) // 2 * 2].decode("utf-16-le", errors="replace").rstrip("\0") == password
        if form == "ntlmv1":
            return (secrets.compare_digest(nt, crypto.ntlmv1_response(password, self.challenge))
                    or secrets.compare_digest(lm, crypto.lm_response(password, self.challenge)))
        if form == "lm":
            return secrets.compare_digest(lm, crypto.lm_response(password, self.challenge))
        return False

    # -- TREE_CONNECT_ANDX -------------------------------------------------------------

    def tree_connect(self, message, words, data, data_at, ids_out):
        if len(words) < 8:
            raise SmbError("STATUS_INVALID_SMB", "tree connect with too few words")
        password_length = struct.unpack_from("<H", words, 6)[0]
        if password_length > len(data):
            raise SmbError("STATUS_INVALID_SMB", "password longer than the data")
        password = data[:password_length]
        end = data_at + len(data)
        path, at = read_string(message, data_at + password_length, self.unicode_in(), end)
        service, _ = read_string(message, at, False, end)
        name = path.replace("/", "\\").rstrip("\\").rsplit("\\", 1)[-1]
        share = self.server.share_named(name)
        fields = {"share": name, "service": service, "password_length": password_length}
        if share is None:
            self.log("tree-connect", **fields, verdict="no such share")
            raise SmbError("STATUS_BAD_NETWORK_NAME", f"no share {name!r}")
        if self.kind.user_level:
            session = self.session_of(ids_out)
            allowed = share.get("guest", True) or (
                not session.guest and session.user.lower() in {u["name"].lower() for u in share.get("users", [])})
            verdict = "ok" if allowed else f"refused: {'guest' if session.guest else session.user} may not"
            error = None if allowed else SmbError("STATUS_ACCESS_DENIED", verdict)
        else:
            verdict, error = self.share_password_verdict(share, password)
        self.log("tree-connect", **fields, verdict=verdict)
        if error is not None:
            raise error
        tid = self.allocate("tid", self.trees)
        self.trees[tid] = Tree(share, share.get("writable", True))
        ids_out["tid"] = tid
        out_words = struct.pack("<BBHH", 0xFF, 0, 0, 0x0001)
        start = HEADER.size + 1 + len(out_words) + 2
        out = b"A:\0"
        out += encode_string("NTFS", self.unicode_out(), start + len(out))
        return out_words, out

    def share_password_verdict(self, share: dict, given: bytes) -> tuple[str, SmbError | None]:
        password = share.get("password")
        if password is None:
            if share.get("guest", True):
                return "ok: guest share", None
            return "refused: share has no password and no guest access", SmbError("STATUS_ACCESS_DENIED")
        if not self.kind.encrypt:
            ok = given.rstrip(b"\0").decode("cp850", errors="replace") == password
        elif len(given) == 24:
            ok = (secrets.compare_digest(given, crypto.lm_response(password, self.challenge))
                  or secrets.compare_digest(given, crypto.ntlmv1_response(password, self.challenge)))
        else:
            ok = password == "" and given in (b"", b"\0")
        if ok:
            return "ok: share password", None
        return "refused: wrong share password", SmbError("STATUS_WRONG_PASSWORD", "share password")

    # -- files ----------------------------------------------------------------------

    def resolve(self, tree: Tree, name: str) -> tuple[str, str]:
        """The real path of a share-relative name and the name as logged;
        folders on the way are matched without regard to case, as the
        boxes' Samba did."""
        parts = [p for p in name.replace("/", "\\").split("\\") if p not in ("", ".")]
        if any(p == ".." or "\0" in p for p in parts):
            raise SmbError("STATUS_OBJECT_NAME_INVALID", f"name {name!r}")
        current = tree.root
        for index, part in enumerate(parts):
            candidate = os.path.join(current, part)
            if not os.path.lexists(candidate) and os.path.isdir(current):
                for entry in os.listdir(current):
                    if entry.lower() == part.lower():
                        candidate = os.path.join(current, entry)
                        break
            if index + 1 < len(parts) and not os.path.isdir(candidate):
                raise SmbError("STATUS_OBJECT_PATH_NOT_FOUND", f"no folder {'/'.join(parts[:index + 1])!r}")
            current = candidate
        real = os.path.realpath(current)
        if real != tree.root and not real.startswith(tree.root + os.sep):
            raise SmbError("STATUS_ACCESS_DENIED", f"{name!r} leads out of the share")
        return current, "/".join(parts)

    def nt_create(self, message, words, data, data_at, ids_out):
        if len(words) < 48:
            raise SmbError("STATUS_INVALID_SMB", "NT create with too few words")
        tree = self.tree_of(ids_out)
        name_length = struct.unpack_from("<H", words, 5)[0]
        access = struct.unpack_from("<I", words, 15)[0]
        disposition, options = struct.unpack_from("<II", words, 35)
        if self.unicode_in():
            at = data_at + (data_at % 2)
            raw = message[at:min(at + name_length, data_at + len(data))]
            name = raw.decode("utf-16-le", errors="replace").rstrip("\0")
        else:
            name = data[:name_length].decode("cp850", errors="replace").rstrip("\0")
        path, relative = self.resolve(tree, name)
        fields = {"path": relative, "disposition": DISPOSITION_NAMES[disposition] if disposition < 6 else disposition}
        try:
            fid, action = self._open(tree, path, relative, access, disposition, options)
        except SmbError as error:
            self.log("create", **fields, verdict=error.status)
            raise
        self.log("create", **fields, verdict="ok", action=("superseded", "opened", "created", "overwritten")[action],
                 fid=fid)
        info = os.stat(path)
        directory = os.path.isdir(path)
        times = filetime(info.st_mtime)
        attributes = ATTR_DIRECTORY if directory else ATTR_ARCHIVE
        size = 0 if directory else info.st_size
        out_words = struct.pack("<BBHBHIQQQQIQQHHB", 0xFF, 0, 0, 0, fid, action, times, times, times, times,
                                attributes, size, size, 0, 0, 1 if directory else 0)
        return out_words, b""

    def _open(self, tree: Tree, path: str, relative: str, access: int, disposition: int, options: int):
        if disposition > OVERWRITE_IF:
            raise SmbError("STATUS_INVALID_PARAMETER", f"disposition {disposition}")
        if not relative and disposition not in (OPEN, OPEN_IF):
            raise SmbError("STATUS_ACCESS_DENIED", "the share's own folder")
        exists = os.path.lexists(path)
        changes = disposition != OPEN and not (disposition == OPEN_IF and exists)
        wants_write = bool(access & WRITE_ACCESS) or changes
        if wants_write and not tree.writable:
            raise SmbError("STATUS_ACCESS_DENIED", "the share is read-only")
        if not os.path.isdir(os.path.dirname(path)):
            raise SmbError("STATUS_OBJECT_PATH_NOT_FOUND", f"no folder for {relative!r}")
        if exists and disposition == CREATE:
            raise SmbError("STATUS_OBJECT_NAME_COLLISION", relative)
        if not exists and disposition in (OPEN, OVERWRITE):
            raise SmbError("STATUS_OBJECT_NAME_NOT_FOUND", relative)
        directory = os.path.isdir(path) if exists else bool(options & FILE_DIRECTORY_FILE)
        if directory and options & FILE_NON_DIRECTORY_FILE:
            raise SmbError("STATUS_FILE_IS_A_DIRECTORY", relative)
        if exists and not directory and options & FILE_DIRECTORY_FILE:
            raise SmbError("STATUS_OBJECT_PATH_NOT_FOUND", f"{relative!r} is no folder")
        try:
            if directory:
                if not exists:
                    os.mkdir(path)
                handle = None
                action = FILE_OPENED if exists else FILE_CREATED
            elif not exists:
                handle = open(path, "w+b")  # pylint: disable=consider-using-with
                action = FILE_CREATED
            elif disposition in (SUPERSEDE, OVERWRITE, OVERWRITE_IF):
                handle = open(path, "r+b")  # pylint: disable=consider-using-with
                handle.truncate(0)
                action = FILE_SUPERSEDED if disposition == SUPERSEDE else FILE_OVERWRITTEN
            else:
                handle = open(path, "r+b" if wants_write else "rb")  # pylint: disable=consider-using-with
                action = FILE_OPENED
        except PermissionError as error:
            raise SmbError("STATUS_ACCESS_DENIED", str(error)) from None
        except OSError as error:
            raise SmbError("STATUS_DISK_FULL" if error.errno == 28 else "STATUS_ACCESS_DENIED", str(error)) from None
        fid = self.allocate("fid", self.files)
        self.files[fid] = OpenFile(tree, relative, path, handle, wants_write and not directory)
        return fid, action

    def file_of(self, words: bytes, at: int) -> tuple[int, OpenFile]:
        fid = struct.unpack_from("<H", words, at)[0]
        open_file = self.files.get(fid)
        if open_file is None:
            raise SmbError("STATUS_INVALID_HANDLE", f"fid {fid}")
        return fid, open_file

    def write(self, message, words, data, data_at, ids_out):
        if len(words) not in (24, 28):
            raise SmbError("STATUS_INVALID_SMB", "write with a word count other than 12 or 14")
        self.tree_of(ids_out)
        fid, open_file = self.file_of(words, 4)
        offset = struct.unpack_from("<I", words, 6)[0]
        high, length, data_offset = struct.unpack_from("<HHH", words, 18)
        length |= high << 16
        if len(words) == 28:
            offset |= struct.unpack_from("<I", words, 24)[0] << 32
        if data_offset < HEADER.size or data_offset + length > len(message):
            raise SmbError("STATUS_INVALID_PARAMETER", "data outside the message")
        if not open_file.writable or open_file.handle is None:
            raise SmbError("STATUS_ACCESS_DENIED", f"{open_file.relative!r} is not open for writing")
        if offset + length >= 1 << 63:
            raise SmbError("STATUS_INVALID_PARAMETER", f"offset {offset} past what a file can hold")
        try:
            open_file.handle.seek(offset)
            open_file.handle.write(message[data_offset:data_offset + length])
            open_file.handle.flush()
        except OSError as error:
            raise SmbError("STATUS_DISK_FULL" if error.errno == 28 else "STATUS_ACCESS_DENIED", str(error)) from None
        open_file.written += length
        self.log("write", path=open_file.relative, fid=fid, offset=offset, length=length)
        return struct.pack("<BBHHHI", 0xFF, 0, 0, length & 0xFFFF, 0xFFFF, length >> 16), b""

    def close(self, message, words, data, data_at, ids_out):
        if len(words) < 2:
            raise SmbError("STATUS_INVALID_SMB", "close without a fid")
        fid, open_file = self.file_of(words, 0)
        del self.files[fid]
        size = None
        if open_file.handle is not None:
            open_file.handle.close()
        if os.path.isfile(open_file.path):
            size = os.path.getsize(open_file.path)
        self.log("close", path=open_file.relative, fid=fid, written=open_file.written, size=size)
        return b"", b""

    def _name_in_data(self, message: bytes, data: bytes, data_at: int) -> str:
        if not data or data[0] != 0x04:
            raise SmbError("STATUS_INVALID_SMB", "name without its buffer format")
        name, _ = read_string(message, data_at + 1, self.unicode_in(), data_at + len(data))
        return name

    def query_information(self, message, words, data, data_at, ids_out):
        tree = self.tree_of(ids_out)
        path, relative = self.resolve(tree, self._name_in_data(message, data, data_at))
        if not os.path.exists(path):
            self.log("query-information", path=relative, verdict="STATUS_OBJECT_NAME_NOT_FOUND")
            raise SmbError("STATUS_OBJECT_NAME_NOT_FOUND", relative)
        info = os.stat(path)
        directory = os.path.isdir(path)
        attributes = ATTR_DIRECTORY if directory else ATTR_ARCHIVE
        size = 0 if directory else min(info.st_size, 0xFFFFFFFF)
        self.log("query-information", path=relative, verdict="ok", size=size, attributes=attributes)
        return struct.pack("<HII10s", attributes, int(info.st_mtime) & 0xFFFFFFFF, size, bytes(10)), b""

    def check_directory(self, message, words, data, data_at, ids_out):
        tree = self.tree_of(ids_out)
        path, relative = self.resolve(tree, self._name_in_data(message, data, data_at))
        found = os.path.isdir(path)
        self.log("check-directory", path=relative, verdict="ok" if found else "STATUS_OBJECT_PATH_NOT_FOUND")
        if not found:
            raise SmbError("STATUS_OBJECT_PATH_NOT_FOUND", relative)
        return b"", b""

    def tree_disconnect(self, message, words, data, data_at, ids_out):
        self.tree_of(ids_out)
        tid = self.tid
        for fid in [f for f, o in self.files.items() if o.tree is self.trees[tid]]:
            if self.files[fid].handle is not None:
                self.files[fid].handle.close()
            del self.files[fid]
        del self.trees[tid]
        self.log("tree-disconnect", tid=tid)
        return b"", b""

    def logoff(self, message, words, data, data_at, ids_out):
        self.session_of(ids_out)
        del self.sessions[self.uid]
        self.log("logoff", uid=self.uid)
        return struct.pack("<BBH", 0xFF, 0, 0), b""

    # -- TRANSACTION2 (enough for smbclient's ls) -------------------------------------

    def query_disk(self, message, words, data, data_at, ids_out):
        fs = os.statvfs(self.tree_of(ids_out).root)
        # 16-bit counts: units of 64 blocks of 512 bytes, as old servers
        # scaled a large disk to fit.
        unit = 64 * 512
        total = min(fs.f_blocks * fs.f_frsize // unit, 0xFFFF)
        free = min(fs.f_bavail * fs.f_frsize // unit, 0xFFFF)
        return struct.pack("<HHHHH", total, 64, 512, free, 0), b""

    def find_close(self, message, words, data, data_at, ids_out):
        return b"", b""

    def transaction2(self, message, words, data, data_at, ids_out):
        if len(words) < 30:
            raise SmbError("STATUS_INVALID_SMB", "transaction with too few words")
        (total_params, total_data, _, max_data, _, _, _, _, _, param_count, param_offset, data_count,
         data_offset, setup_count, _) = struct.unpack_from("<HHHHBBHIHHHHHBB", words)
        if setup_count < 1 or total_params != param_count or total_data != data_count:
            raise SmbError("STATUS_NOT_IMPLEMENTED", "transaction in several messages")
        subcommand = struct.unpack_from("<H", words, 28)[0]
        params = message[param_offset:param_offset + param_count]
        tree = self.tree_of(ids_out)
        handlers = {0x01: self.find_first, 0x03: self.query_fs, 0x05: self.query_path, 0x07: self.query_file}
        handler = handlers.get(subcommand)
        if handler is None:
            raise SmbError("STATUS_NOT_IMPLEMENTED", f"TRANS2 subcommand 0x{subcommand:02x}")
        out_params, out_data = handler(tree, params)
        if len(out_data) > max_data:
            raise SmbError("STATUS_INVALID_PARAMETER", "answer longer than the client takes")
        start = HEADER.size + 1 + 20 + 2
        pad1 = (4 - start % 4) % 4
        params_at = start + pad1
        pad2 = (4 - (params_at + len(out_params)) % 4) % 4
        data_at_out = params_at + len(out_params) + pad2
        out_words = struct.pack("<HHHHHHHHHBB", len(out_params), len(out_data), 0, len(out_params), params_at, 0,
                                len(out_data), data_at_out, 0, 0, 0)
        return out_words, bytes(pad1) + out_params + bytes(pad2) + out_data

    def _trans_name(self, params: bytes, at: int) -> str:
        # Inside a transaction's parameters a UTF-16LE name is not padded.
        if self.unicode_in():
            return params[at:].decode("utf-16-le", errors="replace").split("\0", 1)[0]
        return read_string(params, at, False)[0]

    def _info(self, level: int, path: str, name: str) -> bytes:
        info = os.stat(path)
        directory = os.path.isdir(path)
        size = 0 if directory else info.st_size
        times = filetime(info.st_mtime)
        attributes = ATTR_DIRECTORY if directory else ATTR_ARCHIVE
        if level == 0x101:
            return struct.pack("<QQQQII", times, times, times, times, attributes, 0)
        if level == 0x102:
            return struct.pack("<QQIBBH", size, size, 1, 0, 1 if directory else 0, 0)
        if level == 0x107:
            encoded = name.encode("utf-16-le")
            return (struct.pack("<QQQQII", times, times, times, times, attributes, 0)
                    + struct.pack("<QQIBBHI", size, size, 1, 0, 1 if directory else 0, 0, 0)
                    + struct.pack("<I", len(encoded)) + encoded)
        if level == 0x001:
            date, clock = dos_date_time(info.st_mtime)
            return struct.pack("<HHHHHHIIH", date, clock, date, clock, date, clock, size, size, attributes)
        raise SmbError("STATUS_INVALID_LEVEL", f"information level 0x{level:x}")

    def query_path(self, tree: Tree, params: bytes):
        if len(params) < 6:
            raise SmbError("STATUS_INVALID_SMB", "query path without its level")
        level = struct.unpack_from("<H", params)[0]
        path, relative = self.resolve(tree, self._trans_name(params, 6))
        if not os.path.exists(path):
            self.log("query-path", path=relative, level=level, verdict="STATUS_OBJECT_NAME_NOT_FOUND")
            raise SmbError("STATUS_OBJECT_NAME_NOT_FOUND", relative)
        self.log("query-path", path=relative, level=level, verdict="ok")
        return b"\0\0", self._info(level, path, relative.rsplit("/", 1)[-1])

    def query_file(self, tree: Tree, params: bytes):
        if len(params) < 4:
            raise SmbError("STATUS_INVALID_SMB", "query file without its level")
        _, open_file = self.file_of(params, 0)
        level = struct.unpack_from("<H", params, 2)[0]
        return b"\0\0", self._info(level, open_file.path, open_file.relative.rsplit("/", 1)[-1])

    def query_fs(self, tree: Tree, params: bytes):
        if len(params) < 2:
            raise SmbError("STATUS_INVALID_SMB", "query fs without its level")
        level = struct.unpack_from("<H", params)[0]
        fs = os.statvfs(tree.root)
        units, free = fs.f_blocks * fs.f_frsize // 4096, fs.f_bavail * fs.f_frsize // 4096
        if level == 0x001:
            return b"", struct.pack("<IIIIH", 0, 8, min(units, 0xFFFFFFFF), min(free, 0xFFFFFFFF), 512)
        if level == 0x103:
            return b"", struct.pack("<QQII", units, free, 8, 512)
        if level == 0x102:
            label = tree.share["name"].encode("utf-16-le")
            return b"", struct.pack("<QIIH", 0, 0x1234, len(label), 0) + label
        if level == 0x105:
            name = "NTFS".encode("utf-16-le")
            return b"", struct.pack("<III", 0x3, 255, len(name)) + name
        raise SmbError("STATUS_INVALID_LEVEL", f"file system level 0x{level:x}")

    def find_first(self, tree: Tree, params: bytes):
        if len(params) < 12:
            raise SmbError("STATUS_INVALID_SMB", "find first without its parameters")
        _, count, _, level = struct.unpack_from("<HHHH", params)
        pattern = self._trans_name(params, 12).replace("/", "\\")
        folder, _, mask = pattern.rpartition("\\")
        path, relative = self.resolve(tree, folder)
        if not os.path.isdir(path):
            raise SmbError("STATUS_OBJECT_PATH_NOT_FOUND", relative)
        names = [".", ".."] + sorted(os.listdir(path))
        matched = [n for n in names if fnmatch.fnmatch(n.lower(), (mask or "*").lower().replace("<", "*"))]
        if not matched:
            raise SmbError("STATUS_NO_SUCH_FILE", f"nothing matches {pattern!r}")
        matched = matched[:max(count, 1)]
        entries = []
        for name in matched:
            entries.append(self._find_entry(level, os.path.join(path, name), name))
        out = b""
        last_at = 0
        for index, entry in enumerate(entries):
            if level == 0x104:
                padded = entry + bytes((8 - len(entry) % 8) % 8)
                if index + 1 < len(entries):
                    padded = struct.pack("<I", len(padded)) + padded[4:]
                entry = padded
            last_at = len(out)
            out += entry
        self.log("find-first", path=relative, mask=mask, level=level, found=len(entries))
        return struct.pack("<HHHHH", 1, len(entries), 1, 0, last_at), out

    def _find_entry(self, level: int, path: str, name: str) -> bytes:
        info = os.stat(path)
        directory = os.path.isdir(path)
        size = 0 if directory else info.st_size
        attributes = ATTR_DIRECTORY if directory else ATTR_ARCHIVE
        if level == 0x104:
            times = filetime(info.st_mtime)
            encoded = name.encode("utf-16-le") if self.unicode_in() else name.encode("cp850", errors="replace")
            return (struct.pack("<IIQQQQQQIIIBB", 0, 0, times, times, times, times, size, size, attributes,
                                len(encoded), 0, 0, 0) + bytes(24) + encoded)
        if level == 0x001:
            date, clock = dos_date_time(info.st_mtime)
            encoded = name.encode("cp850", errors="replace")
            return struct.pack("<HHHHHHIIHB", date, clock, date, clock, date, clock, size, size, attributes,
                               len(encoded)) + encoded + b"\0"
        raise SmbError("STATUS_INVALID_LEVEL", f"find level 0x{level:x}")


def dos_date_time(seconds: float) -> tuple[int, int]:
    moment = time.gmtime(seconds)
    date = ((max(moment.tm_year - 1980, 0)) << 9) | (moment.tm_mon << 5) | moment.tm_mday
    clock = (moment.tm_hour << 11) | (moment.tm_min << 5) | (moment.tm_sec // 2)
    return date, clock


def parse_block(message: bytes, at: int) -> tuple[bytes, bytes, int]:
    """The words and data of the command block at `at`, and where its data
    starts in the message; ValueError when they run past its end."""
    if at >= len(message):
        raise ValueError("command block past the end of the message")
    count = message[at]
    words_end = at + 1 + 2 * count
    if words_end + 2 > len(message):
        raise ValueError("words past the end of the message")
    length = struct.unpack_from("<H", message, words_end)[0]
    data_at = words_end + 2
    if data_at + length > len(message):
        raise ValueError("data past the end of the message")
    return message[at + 1:words_end], message[data_at:data_at + length], data_at


def decode_netbios_name(payload: bytes) -> str:
    """The called name of a session request (first-level encoding, RFC 1001
    14.1), trailing blanks and the type byte shown as <xx>."""
    if not payload or payload[0] != 32 or len(payload) < 33:
        return ""
    half = payload[1:33]
    raw = bytes((((half[i] - 0x41) & 0xF) << 4) | ((half[i + 1] - 0x41) & 0xF) for i in range(0, 32, 2))
    return f"{raw[:15].decode('latin-1').rstrip()}<{raw[15]:02x}>"


# -- the server ----------------------------------------------------------------------

class Server:
    def __init__(self, config: dict):
        self.kind = kind_named(config["kind"])
        self.shares = config["shares"]
        self.workgroup = config.get("workgroup", "WORKGROUP")
        self.ports = config.get("ports", [139])
        self.log = EventLog(config["log"])
        self.users = {}
        for share in self.shares:
            for user in share.get("users", []):
                self.users[user["name"].lower()] = user["password"]
        self._count = 0
        self._active: set[threading.Thread] = set()

    def share_named(self, name: str) -> dict | None:
        for share in self.shares:
            if share["name"].lower() == name.lower():
                return share
        return None

    def serve(self, lifetime: float) -> None:
        listeners = []
        for port in self.ports:
            listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
            listener.bind(("0.0.0.0", port))
            listener.listen(16)
            listeners.append(listener)
        self.log.write("listening", kind=self.kind.name, ports=self.ports, max_buffer=self.kind.max_buffer,
                       shares=[s["name"] for s in self.shares], pid=os.getpid())
        deadline = time.monotonic() + lifetime
        while time.monotonic() < deadline:
            ready, _, _ = select.select(listeners, [], [], 1.0)
            for listener in ready:
                sock, _ = listener.accept()
                self._active = {t for t in self._active if t.is_alive()}
                if len(self._active) >= MAX_CONNECTIONS:
                    self.log.write("refused-connection", reason=f"{MAX_CONNECTIONS} connections already")
                    sock.close()
                    continue
                self._count += 1
                connection = Connection(self, sock, self._count, listener.getsockname()[1])
                thread = threading.Thread(target=connection.run, daemon=True)
                self._active.add(thread)
                thread.start()
        self.log.write("lifetime-over", seconds=lifetime)


# -- the API for tests -----------------------------------------------------------------

class OldSmbServer:
    """One server's configuration and log under `workdir`, started in a
    lab node's namespace."""

    def __init__(self, workdir: str, shares: list[dict], kind: str = "samba2-user",
                 workgroup: str = "WORKGROUP", ports: tuple[int, ...] = (139,), lifetime: float = 900.0):
        kind_named(kind)
        os.makedirs(workdir, exist_ok=True)
        self.kind = kind
        self.workdir = workdir
        self.log_path = os.path.join(workdir, "old_smb.log.jsonl")
        self.config_path = os.path.join(workdir, "old_smb.json")
        self.lifetime = lifetime
        with open(self.config_path, "w", encoding="utf-8") as handle:
            json.dump({"kind": kind, "shares": shares, "workgroup": workgroup, "ports": list(ports),
                       "log": self.log_path}, handle)
        self.process = None

    def argv(self) -> list[str]:
        return [sys.executable, os.path.abspath(__file__), "--config", self.config_path,
                "--lifetime", str(self.lifetime)]

    def start(self, lab, node: str, timeout: float = 10.0):
        """Starts it through Lab.start (the lab stops it on teardown) and
        waits until it listens; returns the lab's process."""
        offset = os.path.getsize(self.log_path) if os.path.exists(self.log_path) else 0
        self.process = lab.start(node, self.argv(), label=f"old-smb-{node}")
        try:
            self.wait_until_listening(self.process.popen, timeout, offset)
        except BaseException:
            lab.stop(self.process)
            raise
        return self.process

    def stop(self, lab) -> None:
        if self.process is not None:
            lab.stop(self.process)
            self.process = None

    def wait_until_listening(self, popen: subprocess.Popen | None = None, timeout: float = 10.0,
                             offset: int = 0) -> None:
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if any(e["event"] == "listening" for e in self.log(offset)):
                return
            if popen is not None and popen.poll() is not None:
                raise RuntimeError(f"the old SMB server ended with exit code {popen.returncode} before it listened")
            time.sleep(0.02)
        raise RuntimeError(f"the old SMB server did not listen within {timeout} s")

    def log(self, offset: int = 0) -> list[dict]:
        try:
            with open(self.log_path, encoding="utf-8") as handle:
                handle.seek(offset)
                return [json.loads(line) for line in handle if line.endswith("\n")]
        except FileNotFoundError:
            return []

    def events(self, event: str) -> list[dict]:
        return [e for e in self.log() if e["event"] == event]

    def logins(self) -> list[tuple[str, str, str]]:
        """(user, form, verdict) of each session setup, in order."""
        return [(e["user"], e["form"], e["verdict"]) for e in self.events("session-setup")]


def main() -> int:
    parser = argparse.ArgumentParser(
        description="An SMB1 server like the boxes' Samba 2.x, for the lab: run it only inside a lab "
                    "namespace (tools/lab/lumiscan-lab exec BOX -- ...).",
        epilog="Either --config, or --log with one --share or more (guest shares, writable).")
    parser.add_argument("--config", help="its JSON configuration (OldSmbServer writes one)")
    parser.add_argument("--kind", default="samba2-user", choices=list(KINDS), help="the kind of box")
    parser.add_argument("--share", action="append", default=[], metavar="NAME=FOLDER", help="a guest share")
    parser.add_argument("--log", help="the file its JSON lines go to")
    parser.add_argument("--lifetime", type=float, default=900.0, help="seconds until it ends by itself")
    arguments = parser.parse_args()
    if arguments.config:
        with open(arguments.config, encoding="utf-8") as handle:
            config = json.load(handle)
    elif arguments.log and arguments.share and all("=" in s for s in arguments.share):
        config = {"kind": arguments.kind, "log": arguments.log,
                  "shares": [{"name": n, "path": p} for n, p in (s.split("=", 1) for s in arguments.share)]}
    else:
        parser.error("give --config FILE, or --log FILE and --share NAME=FOLDER")
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    Server(config).serve(arguments.lifetime)
    return 0


if __name__ == "__main__":
    sys.exit(main())
