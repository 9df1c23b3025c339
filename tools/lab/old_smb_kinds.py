# SPDX-License-Identifier: MIT
"""The kinds of old SMB1 box old_smb_server.py can be: the ways the boxes'
Samba 2.x was set up by the maker, one name each, so a test table can run
over all of them.

Every kind speaks "NT LM 0.12" only, never offers extended security (its
Negotiate reply carries a raw 8-byte challenge, no SPNEGO, no NTLMSSP),
checks LM and NTLMv1 responses only and listens on port 139 only.
"""

from __future__ import annotations

import dataclasses


@dataclasses.dataclass(frozen=True)
class Kind:
    name: str
    text: str
    # User-level security (a login per user); False: share level, where the
    # password belongs to the share and travels in Tree Connect AndX.
    user_level: bool = True
    # Challenge/response logins; False: plaintext passwords only.
    encrypt: bool = True
    # CAP_UNICODE: strings in UTF-16LE when the client asks; else OEM.
    unicode: bool = True
    # CAP_STATUS32: 32-bit NT status codes when the client asks; else DOS
    # error classes and codes.
    status32: bool = True
    # "map to guest": "bad user" makes an unknown user the guest, "never"
    # refuses it (only a null session then reaches a guest share).
    map_to_guest: str = "bad user"
    # The largest message the box takes; a client must not send more.
    max_buffer: int = 65535


SAMBA2_USER = "samba2-user"
SAMBA2_SHARE = "samba2-share"
SAMBA2_NOGUEST = "samba2-noguest"
SAMBA2_OEM = "samba2-oem"
SAMBA2_SMALLBUF = "samba2-smallbuf"
SAMBA2_PLAINTEXT = "samba2-plaintext"

KINDS: dict[str, Kind] = {kind.name: kind for kind in (
    Kind(SAMBA2_USER, "user level, unknown users are the guest, Unicode and NT status codes"),
    Kind(SAMBA2_SHARE, "share level: each share's password in the tree connect", user_level=False),
    Kind(SAMBA2_NOGUEST, "user level, unknown users refused; a null session reaches guest shares",
         map_to_guest="never"),
    Kind(SAMBA2_OEM, "user level with OEM strings and DOS error classes (no CAP_UNICODE, no CAP_STATUS32)",
         unicode=False, status32=False),
    Kind(SAMBA2_SMALLBUF, "user level with a 4356-byte MaxBufferSize", max_buffer=4356),
    Kind(SAMBA2_PLAINTEXT, "user level with encrypted passwords off: plaintext logins only", encrypt=False),
)}


def kind_named(name: str) -> Kind:
    try:
        return KINDS[name]
    except KeyError:
        raise ValueError(f"unknown kind of old SMB box {name!r}; one of {', '.join(KINDS)}") from None
