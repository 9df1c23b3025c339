#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the seeds of the smb1_reply fuzz target: SMB1 replies laid out
after MS-CIFS (a raw-challenge negotiate like Samba 2.x's, an OEM share
level one, an extended-security one, session and file replies) and
whole server sides of sessions in the order our client asks.

The first byte of each seed picks the target's mode (0 one message, 1 a
guest session, 2 a user session, 3 the offer reader; bit 2 moves the
server to port 445). Rewrites only
fuzz/corpus/smb1_reply/:
    python3 fuzz/make_smb1_seeds.py
"""

import pathlib
import shutil
import struct

FOLDER = pathlib.Path(__file__).resolve().parent / "corpus" / "smb1_reply"
CHALLENGE = bytes.fromhex("0123456789abcdef")


def smb(command, words=b"", data=b"", status=0, mid=0, uid=0, tid=0, flags2=0xC001):
    header = b"\xffSMB" + bytes([command]) + struct.pack("<IBH", status, 0x88, flags2)
    header += bytes(12) + struct.pack("<HHHH", tid, 0x4C53, uid, mid)
    return header + bytes([len(words) // 2]) + words + struct.pack("<H", len(data)) + data


def frame(message):
    return bytes([0, len(message) >> 16 & 0xFF, len(message) >> 8 & 0xFF, len(message) & 0xFF]) + message


def negotiate(security_mode=3, max_buffer=16644, caps=0x27D, unicode_domain=True, extended=False):
    words = struct.pack("<HBHHIIII", 0, security_mode, 50, 1, max_buffer, 65536, 0x12345678, caps)
    words += bytes(10) + bytes([0 if extended else 8])
    if extended:
        data = bytes(range(16))
    else:
        domain = "WORKGROUP".encode("utf-16-le") + b"\0\0" if unicode_domain else b"WORKGROUP\0"
        data = CHALLENGE + domain
    return smb(0x72, words, data, flags2=0xC001 if unicode_domain else 0x0001)


def andx(*rest):
    return b"\xff\x00\x00\x00" + b"".join(rest)


def guest_session(mid_from=1):
    mid = mid_from
    replies = [smb(0x73, andx(struct.pack("<H", 1)), b"", mid=mid, uid=100)]
    replies.append(smb(0x75, andx(struct.pack("<H", 1)), b"A:\0", mid=mid + 1, uid=100, tid=7))
    create = andx(b"\x00", struct.pack("<H", 0x4001)).ljust(68, b"\0")
    replies.append(smb(0xA2, create, mid=mid + 2, uid=100, tid=7))
    replies.append(smb(0x2F, andx(struct.pack("<HHI", 9000, 0, 0)), mid=mid + 3, uid=100, tid=7))
    replies.append(smb(0x04, mid=mid + 4, uid=100, tid=7))
    replies.append(smb(0x08, struct.pack("<HII", 0x20, 0, 9000) + bytes(10), mid=mid + 5, uid=100, tid=7))
    replies.append(smb(0x71, mid=mid + 6, uid=100, tid=7))
    replies.append(smb(0x74, andx(), mid=mid + 7, uid=100))
    return b"".join(frame(r) for r in replies)


def ntlmssp_challenge():
    info = struct.pack("<HH", 2, 6) + "BOX".encode("utf-16-le") + struct.pack("<HHQ", 7, 8, 0x01D23F6CD4D88000)
    info += bytes(4)
    name = "BOX".encode("utf-16-le")
    head = b"NTLMSSP\0" + struct.pack("<IHHII", 2, len(name), len(name), 48, 0xA2898205) + CHALLENGE + bytes(8)
    head += struct.pack("<HHI", len(info), len(info), 48 + len(name))
    return head + name + info


SESSION_OK = b"\x82\x00\x00\x00"

SEEDS = {
    "negotiate_samba22": b"\x00" + negotiate(),
    "negotiate_samba20_share_level": b"\x00" + negotiate(2, 4356, 0x19, unicode_domain=False),
    "negotiate_extended": b"\x00" + negotiate(caps=0x8080F3FD, extended=True),
    "negotiate_no_dialect": b"\x00" + smb(0x72, b"\xff\xff"),
    "tree_connect_bad_name_dos": b"\x00" + smb(0x75, status=0x00060002, flags2=0x0001),
    "ntlmssp_challenge": b"\x00" + ntlmssp_challenge(),
    "guest_session_raw": b"\x01" + SESSION_OK + frame(negotiate()) + guest_session(),
    "user_session_raw_4356": b"\x02" + SESSION_OK + frame(negotiate(max_buffer=4356)) + guest_session(),
    "guest_session_ntlmssp": b"\x01" + SESSION_OK + frame(negotiate(caps=0x8080F3FD, extended=True))
    + frame(smb(0x73, andx(struct.pack("<HH", 0, len(ntlmssp_challenge()))), ntlmssp_challenge(),
                status=0xC0000016, mid=1, uid=200)) + guest_session(2),
    "offer_share_level": b"\x03" + SESSION_OK + frame(negotiate(2, 4356, 0x19, unicode_domain=False)),
    # Bit 2: port 445 alone, where no session request comes first.
    "guest_session_direct_445": b"\x05" + frame(negotiate()) + guest_session(),
    "offer_negative_session": b"\x03\x83\x00\x00\x01\x82",
}


def main():
    if FOLDER.exists():
        shutil.rmtree(FOLDER)
    FOLDER.mkdir(parents=True)
    for name, data in SEEDS.items():
        (FOLDER / name).write_bytes(data)
    print(f"wrote {len(SEEDS)} seeds under {FOLDER}")


if __name__ == "__main__":
    main()
