#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the seed corpora of the fuzz targets: real datagrams in the
layouts of the management protocol, plus the malformed ones boxes have
been seen to send or that sit on a boundary of a layout.

Run from anywhere; it rewrites fuzz/corpus/ next to this file:
    python3 fuzz/make_seeds.py
"""

import pathlib
import shutil
import struct

CORPUS = pathlib.Path(__file__).resolve().parent / "corpus"
# Replayed by the tests but no fuzzing seeds: libFuzzer grows its inputs to
# the longest seed, and a long one makes a target run a tenth of the inputs.
REPLAY = pathlib.Path(__file__).resolve().parent / "replay"

# Must match fuzz/fuzz_client.h, or the seeds stop at the echo test.
CLIENT = bytes([0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0, 0, 0, 0])
FOREIGN_CLIENT = bytes([0x99, 0x22, 0x33, 0x44, 0x55, 0x66, 0, 0, 0, 0])
# Six identity bytes, then the box's address 192.168.0.32.
DEVICE = bytes([0x00, 0x90, 0xA9, 0x0B, 0x3C, 0x01, 192, 168, 0, 32])
MAX_DATAGRAM = 4096


def field(text, width=16):
    raw = text.encode("latin-1")[:width]
    return raw + bytes(width - len(raw))


def le32(value):
    return struct.pack("<I", value)


def discovery_reply(name=b"LUMI-BOX", dhcp=b"1", netmask=field("255.255.255.0"),
                    gateway=field("192.168.0.1"), length=None, client=CLIENT, device=DEVICE):
    length = len(name) if length is None else length
    return (bytes([2]) + client + device + dhcp + bytes(2) + netmask + gateway + le32(length) + name)


def extended_reply(type1, type2, name=b"LUMI-BOX", dhcp=b"0", length=None, client=CLIENT):
    length = len(name) if length is None else length
    return (bytes([7]) + client + DEVICE + dhcp + bytes(2) + field("255.255.0.0") + field("10.1.0.254") +
            bytes([type1, type2]) + bytes(10) + le32(length) + name)


def query_reply(answer, client=CLIENT):
    return bytes([4]) + client + DEVICE + bytes(7) + answer


def command_reply(address=(192, 168, 0, 32), tail=b"", client=CLIENT):
    return bytes([6]) + client + DEVICE[:6] + bytes(address) + tail


def query(sub_code, payload=b"", length=None):
    length = len(payload) if length is None else length
    return bytes([3]) + CLIENT + DEVICE + bytes([sub_code]) + bytes(2) + le32(length) + payload


def command(sub_code, payload=b"", netmask=field("255.255.255.0"), gateway=field("192.168.0.1"), length=None):
    length = len(payload) if length is None else length
    return (bytes([5]) + CLIENT + DEVICE + bytes([sub_code]) + bytes(2) + netmask + gateway + le32(length) +
            payload)


def padded(datagram, size=MAX_DATAGRAM):
    return datagram + bytes(size - len(datagram))


SEEDS = {
    "discovery_reply": {
        "reply": discovery_reply(),
        "reply_static": discovery_reply(dhcp=b"0", name=b"storage-two"),
        "reply_foreign_client": discovery_reply(client=FOREIGN_CLIENT),
        "reply_echo_tail_differs": discovery_reply(client=CLIENT[:6] + b"\x01\x02\x03\x04"),
        "extended_3_3": extended_reply(3, 3),
        "extended_3_4": extended_reply(3, 4),
        "one_byte": bytes([2]),
        "twenty_bytes": discovery_reply()[:20],
        "fixed_part_minus_one": discovery_reply()[:59],
        "extended_fixed_part_minus_one": extended_reply(3, 3)[:71],
        "name_length_ffffffff": discovery_reply(length=0xFFFFFFFF),
        "name_past_datagram": discovery_reply(name=b"LUMI", length=40),
        "name_with_zero": discovery_reply(name=b"LUMI\x00BOX"),
        "name_300_chars": discovery_reply(name=b"N" * 300),
        "netmask_without_zero": discovery_reply(netmask=b"255.255.255.2550", gateway=b"192.168.100.2541"),
        "extended_name_length_ffffffff": extended_reply(3, 3, length=0xFFFFFFFF),
        "max_datagram": padded(discovery_reply(name=b"B" * (MAX_DATAGRAM - 60))),
        "extended_max_datagram": padded(extended_reply(3, 3, name=b"B" * (MAX_DATAGRAM - 72))),
        "wrong_opcode": bytes([4]) + discovery_reply()[1:],
    },
    "query_reply": {
        "share_name_hdd_1": query_reply(b"HDD_1"),
        "codepage_950": query_reply(b"950"),
        "device_detail_two_shares": query_reply(b"HDD_1:USB_1"),
        "disk_state_1": query_reply(b"1"),
        "answer_with_zero": query_reply(b"950\x00junk"),
        "login_accepted": query_reply(b"\x01"),
        "login_refused": query_reply(b"\x00"),
        "login_negative": query_reply(b"\xff"),
        "empty_answer": query_reply(b""),
        "one_byte": bytes([4]),
        "twenty_bytes": query_reply(b"HDD_1")[:20],
        "max_datagram": query_reply(b"A" * (MAX_DATAGRAM - 28)),
        "foreign_client": query_reply(b"HDD_1", client=FOREIGN_CLIENT),
    },
    "share_names": {
        "one_share": b"HDD_1",
        "two_shares": b"HDD_1:USB_1",
        "empty_pieces_and_repeat": b":HDD_1::USB_1:HDD_1:",
        "only_colons": b":::",
        "empty": b"",
        "name_200_chars": b"s" * 200 + b":HDD_1",
        "cut_makes_repeat": b"s" * 140 + b"a:" + b"s" * 140 + b"b",
        "zero_inside": b"HDD_1\x00USB_1",
    },
    "command_reply": {
        "reply": command_reply(),
        "moved_to_10_0_0_5": command_reply((10, 0, 0, 5)),
        "all_ones": command_reply((255, 255, 255, 255)),
        "all_zeros": command_reply((0, 0, 0, 0)),
        "with_tail": command_reply(tail=b"ignored trailer"),
        "foreign_client": command_reply(client=FOREIGN_CLIENT),
        "one_byte": bytes([6]),
        "twenty_bytes": command_reply()[:20],
        "seven_bytes": command_reply()[:7],
        "max_datagram": padded(command_reply()),
    },
    "request": {
        "discovery": bytes([1]) + CLIENT,
        "discovery_ten_bytes": (bytes([1]) + CLIENT)[:10],
        "device_detail": query(3),
        "login_admin_empty_password": query(4, b"admin\x55\xaa"),
        "login_admin_secret": query(4, b"admin\x55\xaasecret"),
        "codepage": query(9),
        "query_length_ffffffff": query(12, b"xy", length=0xFFFFFFFF),
        "query_twenty_seven_bytes": query(3)[:27],
        "set_static_address": command(1, b"192.168.0.40"),
        "set_dhcp_client": command(2, netmask=bytes(16), gateway=bytes(16)),
        "set_codepage_950": command(8, b"950"),
        "command_10_rw": command(10, b"rw"),
        "command_13_stop": command(13, b"stop"),
        "netmask_without_zero": command(8, b"950", netmask=b"255.255.255.2550", gateway=b"192.168.100.2541"),
        "command_length_past_datagram": command(1, b"10.0.0.5", length=200),
        "command_fifty_nine_bytes": command(2)[:59],
        "unknown_opcode": bytes([9]) + CLIENT + DEVICE,
        "max_datagram": command(7, b"W" * (MAX_DATAGRAM - 60)),
    },
}


REPLAYED = {
    "share_names": {
        # The most names one datagram's answer holds.
        "many_names": b":".join(b"S%d" % i for i in range(600))[:MAX_DATAGRAM - 28],
    },
}


def main():
    # Only the folders of the targets seeded here: other targets' seeds
    # (fuzz/make_smb1_seeds.py, hand-made ones) stay.
    for target, seeds in SEEDS.items():
        folder = CORPUS / target
        if folder.exists():
            shutil.rmtree(folder)
        folder.mkdir(parents=True)
        for name, data in seeds.items():
            (folder / name).write_bytes(data)
    if REPLAY.exists():
        shutil.rmtree(REPLAY)
    for target, inputs in REPLAYED.items():
        folder = REPLAY / target
        folder.mkdir(parents=True)
        for name, data in inputs.items():
            (folder / name).write_bytes(data)
    print(f"wrote {sum(len(s) for s in SEEDS.values())} seeds under {CORPUS} "
          f"and {sum(len(r) for r in REPLAYED.values())} replayed inputs under {REPLAY}")


if __name__ == "__main__":
    main()
