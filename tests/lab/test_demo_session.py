# SPDX-License-Identifier: MIT
"""The parts of scripts/demo's run (tools/lab/demo_session.py) that work
without a LAN: the screenshots read from xwd dumps and written as PNG, the
end of the demo shell with everything it started, the commands it prints
for another shell, and its arguments. Needs neither root nor a display;
the demo LAN itself is checked by test_demo_lan."""

from __future__ import annotations

import os
import re
import signal
import struct
import subprocess
import sys
import time
import unittest
import zlib

import lab_test_support as support

sys.path.insert(0, str(support.REPO / "tools" / "lab"))
import demo_lan  # noqa: E402  pylint: disable=wrong-import-position
import demo_session  # noqa: E402  pylint: disable=wrong-import-position


def xwd_dump(width: int, height: int, pixels: list[list[int]], bits_per_pixel: int, byte_order: int,
             masks=(0xFF0000, 0x00FF00, 0x0000FF), pad_to: int = 4, ncolors: int = 0, depth: int = 24) -> bytes:
    """An X window dump as xwd writes one (XWDFileHeader: 25 big-endian
    CARD32 fields, the window name, ncolors 12-byte colour entries, then
    the lines of pixels, each padded to `pad_to` bytes)."""
    name = b"demo\0"
    header_size = 100 + len(name)
    step = bits_per_pixel // 8
    bytes_per_line = (width * step + pad_to - 1) // pad_to * pad_to
    header = struct.pack(">25I",
                         header_size, 7, 2, depth, width, height, 0,  # size, version, ZPixmap, depth, w, h, x offset
                         byte_order, 32, byte_order, 32,                # byte order, unit, bit order, pad
                         bits_per_pixel, bytes_per_line, 4,             # bits per pixel, bytes per line, TrueColor
                         *masks, 8, 256, ncolors,                       # masks, bits per RGB, colormap entries
                         width, height, 0, 0, 0)                        # window width, height, x, y, border
    order = "little" if byte_order == 0 else "big"
    lines = b"".join(b"".join(p.to_bytes(step, order) for p in row).ljust(bytes_per_line, b"\xEE") for row in pixels)
    return header + name + b"\0" * (12 * ncolors) + lines


def png_rows(data: bytes) -> tuple[int, int, list[bytes]]:
    """Width, height and raw lines of an unfiltered 8-bit RGB PNG, every
    chunk's CRC checked."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    at, chunks = 8, {}
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        (crc,) = struct.unpack(">I", data[at + 8 + length:at + 12 + length])
        assert crc == zlib.crc32(kind + body) & 0xFFFFFFFF, kind
        chunks[kind] = body
        at += 12 + length
    width, height, bits, colour, _, _, _ = struct.unpack(">IIBBBBB", chunks[b"IHDR"])
    assert (bits, colour) == (8, 2)
    raw = zlib.decompress(chunks[b"IDAT"])
    stride = 1 + 3 * width
    lines = [raw[y * stride:(y + 1) * stride] for y in range(height)]
    assert all(line[0] == 0 for line in lines), "filter type 0 on every line"
    assert b"IEND" in chunks
    return width, height, [line[1:] for line in lines]


class ScreenshotTest(unittest.TestCase):
    # Three pixels of one line and three of the next: red, green, blue, then
    # white, black and a grey with a different value in each channel.
    PIXELS = [[0xFF0000, 0x00FF00, 0x0000FF], [0xFFFFFF, 0x000000, 0x102030]]
    RGB = [[(255, 0, 0), (0, 255, 0), (0, 0, 255)], [(255, 255, 255), (0, 0, 0), (0x10, 0x20, 0x30)]]

    def test_xwd_dumps_of_each_kind_read_as_the_same_pixels(self):
        cases = [
            ("32 bits, least significant byte first", dict(bits_per_pixel=32, byte_order=0)),
            ("32 bits, most significant byte first", dict(bits_per_pixel=32, byte_order=1)),
            ("24 bits, lines padded to 4 bytes", dict(bits_per_pixel=24, byte_order=0)),
            ("a colour map ahead of the pixels", dict(bits_per_pixel=32, byte_order=0, ncolors=3)),
            ("lines padded to 64 bytes", dict(bits_per_pixel=32, byte_order=0, pad_to=64)),
        ]
        for why, kind in cases:
            with self.subTest(why):
                self.assertEqual(demo_session.xwd_to_rgb(xwd_dump(3, 2, self.PIXELS, **kind)), self.RGB)
        # Masks in another order give the channels by mask, not by position.
        bgr = [[((p & 0xFF) << 16) | (p & 0xFF00) | (p >> 16) for p in row] for row in self.PIXELS]
        dump = xwd_dump(3, 2, bgr, 32, 0, masks=(0x0000FF, 0x00FF00, 0xFF0000))
        self.assertEqual(demo_session.xwd_to_rgb(dump), self.RGB)

    def test_a_dump_of_fewer_colours_is_refused_with_what_it_is(self):
        for bits, depth in ((16, 16), (8, 8), (32, 16)):
            with self.subTest(bits=bits, depth=depth):
                dump = xwd_dump(3, 2, self.PIXELS, 32, 0, depth=depth)
                dump = dump[:44] + struct.pack(">I", bits) + dump[48:]
                with self.assertRaisesRegex(RuntimeError, f"{bits} bits per pixel, depth {depth}"):
                    demo_session.xwd_to_rgb(dump)

    def test_the_png_holds_the_framed_pixels(self):
        framed = demo_session.framed(self.RGB, border=(1, 2, 3))
        width, height, lines = png_rows(demo_session.png_bytes(framed))
        self.assertEqual((width, height), (5, 4))
        edge = bytes((1, 2, 3)) * 5
        self.assertEqual(lines[0], edge)
        self.assertEqual(lines[3], edge)
        for y, row in enumerate(self.RGB, start=1):
            self.assertEqual(lines[y], bytes((1, 2, 3)) + bytes(c for pixel in row for c in pixel) + bytes((1, 2, 3)))


class EndTreeTest(unittest.TestCase):
    """The demo shell is ended with all it started, also what ignores the
    polite signals, and only those processes (each by its pid)."""

    def setUp(self):
        self.started: list[int] = []

    def tearDown(self):
        # Whatever a failed test left behind, by the pids it started.
        for pid in self.started:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass

    def start_tree(self, script: str) -> tuple[subprocess.Popen, list[int]]:
        """A shell running `script`, which starts two sleeps of 30 s (the
        bound on this test if end_tree fails), and the pids below it."""
        shell = subprocess.Popen(["bash", "-c", script], stdin=subprocess.DEVNULL)
        self.started.append(shell.pid)
        deadline = time.monotonic() + 10
        below: list[int] = []
        while time.monotonic() < deadline and len(below) < 2:
            below = demo_session.descendants(shell.pid)
            time.sleep(0.02)
        self.started += below
        self.assertGreaterEqual(len(below), 2, "the shell did not start its sleeps")
        return shell, below

    def test_everything_below_the_shell_ends(self):
        cases = [
            # An interactive shell ignores SIGTERM; SIGHUP ends it.
            ("a shell ignoring SIGTERM", 'trap "" TERM; sleep 30 & (sleep 30; true) & wait'),
            # Ignored signals are inherited: only SIGKILL ends these.
            ("children ignoring SIGHUP and SIGTERM", 'trap "" HUP TERM; sleep 30 & sleep 30 & wait'),
        ]
        for why, script in cases:
            with self.subTest(why):
                shell, below = self.start_tree(script)
                demo_session.end_tree(shell, grace=1.0)
                self.assertIsNotNone(shell.poll(), "the shell itself is reaped")
                for pid in below:
                    self.assertIsNone(demo_session.living_start_time(pid), f"pid {pid} still runs")

    def test_a_process_that_already_ended_is_left_alone(self):
        done = subprocess.Popen(["true"])
        done.wait()
        demo_session.end_tree(done)  # nothing to signal, nothing raised
        self.assertEqual(done.returncode, 0)


class PrintedCommandsTest(unittest.TestCase):
    """What --keep prints for another shell: commands the CLI knows, on the
    demo's boxes, in the lab and as the user the demo runs as."""

    def settings(self, user):
        return demo_session.DemoSettings(mode="keep", work="/tmp/w", build="build", bin_dir="/x/build/bin",
                                         user=user, shots=None, interactive=False)

    def cli_commands(self) -> set[str]:
        usage = subprocess.run([support.cli_binary(), "--help"], capture_output=True, text=True, timeout=30,
                               check=True).stdout
        listed = usage.split("Commands:\n", 1)[1].split("\n\n", 1)[0]
        return {line.split()[0] for line in listed.splitlines()}

    def test_each_line_runs_a_known_command_on_a_demo_box(self):
        known = self.cli_commands()
        addresses = {box.address for box in demo_lan.BOXES}
        for user in ("lumi", None):
            with self.subTest(user=user):
                text = demo_session.commands(self.settings(user), "ls123-abcd", {"XDG_CONFIG_HOME": "/tmp/w/cfg"})
                lines = [line.strip() for line in text.splitlines()]
                prefixes = [line for line in lines if line.startswith(("pc=", "pcx="))]
                self.assertEqual(len(prefixes), 2)
                for line in prefixes:
                    self.assertIn("--lab ls123-abcd", line)
                    self.assertEqual("--user lumi" in line, user is not None)
                    self.assertIn("XDG_CONFIG_HOME=/tmp/w/cfg DBUS_SESSION_BUS_ADDRESS=", line)
                used = [line.split("#")[0].split()[2:] for line in lines
                        if re.match(r"\$pcx? build/bin/lumiscan-cli ", line)]
                self.assertTrue(used)
                for words in used:
                    self.assertIn(words[0], known, words)
                    self.assertTrue(set(words) & addresses or words[0] in ("discover", "drives", "unmap"), words)


class ArgumentsTest(unittest.TestCase):
    def test_the_places_scripts_demo_passes(self):
        plain = demo_session.parse_arguments(["--work", "/tmp/w"])
        self.assertEqual((plain.mode, plain.user, plain.shots, plain.interactive), ("window", None, None, False))
        self.assertEqual(plain.bin_dir, str(support.REPO / "build" / "bin"))
        self.assertEqual(plain.cli, str(support.REPO / "build" / "bin" / "lumiscan-cli"))
        given = demo_session.parse_arguments(["--mode", "shell", "--work", "/tmp/w", "--build", "/opt/b",
                                              "--user", "lumi", "--shots", "/tmp/s", "--interactive"])
        self.assertEqual((given.mode, given.user, given.shots, given.interactive), ("shell", "lumi", "/tmp/s", True))
        self.assertEqual(given.bin_dir, "/opt/b/bin")
        self.assertEqual(given.device, "/opt/b/bin/lumiscan-device")
        # scripts/demo passes an empty user for root and no shots folder as "".
        empty = demo_session.parse_arguments(["--work", "/tmp/w", "--user", "", "--shots", ""])
        self.assertEqual((empty.user, empty.shots), (None, None))


if __name__ == "__main__":
    unittest.main(verbosity=2)
