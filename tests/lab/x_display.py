# SPDX-License-Identifier: MIT
"""A real X server (Xvfb) with a window manager (openbox) in the machine's
own namespace, and the user's hands on it: the pointer and keyboard of
XTest (xdotool), the window manager's view of each window (xprop), and
screenshots of the root window (xwd) read into pixels and written as PNG.

The window itself must still run in a lab namespace: it reaches this server
through its file-system socket, which every namespace sees."""

from __future__ import annotations

import os
import shutil
import struct
import subprocess
import time
import zlib

from lumiscan_lab.lab_state import end_child

TOOLS = ("Xvfb", "openbox", "xdotool", "xprop", "xwininfo", "xwd")
SCREEN = (1024, 768)


def missing_tools() -> list[str]:
    return [tool for tool in TOOLS if shutil.which(tool) is None]


class XDisplay:
    """Xvfb and openbox, started on a display number Xvfb picks and stopped
    by their own ids."""

    def __init__(self):
        self.number = -1
        self.name = ""
        self.env = dict(os.environ)
        self.env.pop("XAUTHORITY", None)
        self._processes: list[subprocess.Popen] = []

    def __enter__(self) -> "XDisplay":
        self.start()
        return self

    def __exit__(self, *exc) -> None:
        self.stop()

    def start(self) -> None:
        width, height = SCREEN
        # No -auth: the server lets in every local client, so the window can
        # run as another user without a cookie; no TCP listener at all. The
        # server picks a free display number and writes it to the pipe, so
        # servers that other tests start meanwhile never collide with it.
        reading, writing = os.pipe()
        try:
            self._processes.append(subprocess.Popen(
                ["Xvfb", "-displayfd", str(writing), "-screen", "0", f"{width}x{height}x24", "-nolisten", "tcp",
                 "-noreset"],
                env=self.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                pass_fds=(writing,)))
            os.close(writing)
            writing = -1
            with os.fdopen(reading, "r") as pipe:
                reading = -1
                number = pipe.readline().strip()
        finally:
            for fd in (reading, writing):
                if fd >= 0:
                    os.close(fd)
        if not number.isdigit():
            self.stop()
            raise RuntimeError("Xvfb did not start (no display number)")
        self.number = int(number)
        self.name = f":{self.number}"
        self.env["DISPLAY"] = self.name
        self._until(self._answers, "Xvfb")
        self._spawn(["openbox", "--sm-disable"])
        self._until(lambda: "window id #" in self.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK"), "openbox")

    def stop(self) -> None:
        for process in reversed(self._processes):
            end_child(process)
        self._processes.clear()

    def _spawn(self, argv: list[str]) -> None:
        self._processes.append(subprocess.Popen(argv, env=self.env, stdin=subprocess.DEVNULL,
                                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))

    def _answers(self) -> bool:
        return subprocess.run(["xprop", "-root", "-display", self.name], env=self.env, capture_output=True,
                              timeout=10, check=False).returncode == 0

    def _until(self, ready, what: str, timeout: float = 15.0) -> None:
        deadline = time.monotonic() + timeout
        while not ready():
            if any(process.poll() is not None for process in self._processes):
                raise RuntimeError(f"{what} ended before it was ready")
            if time.monotonic() > deadline:
                raise RuntimeError(f"{what} was not ready within {timeout} s")
            time.sleep(0.1)

    # -- tools --------------------------------------------------------------

    def run(self, *argv: str) -> str:
        done = subprocess.run(list(argv), env=self.env, capture_output=True, text=True, timeout=20, check=False)
        return done.stdout

    def visible_windows(self, pid: int) -> list[str]:
        """The mapped windows of a process, dialogs and open drop-down lists
        included (Qt names its pid on each)."""
        return self.run("xdotool", "search", "--onlyvisible", "--pid", str(pid)).split()

    def click(self, window: str, x: int, y: int) -> None:
        """Moves the pointer to (x, y) of the window's client area and
        presses and releases the first button, as a hand on the mouse does."""
        self.run("xdotool", "mousemove", "--window", window, str(x), str(y))
        time.sleep(0.1)
        self.run("xdotool", "click", "1")

    def key(self, *keys: str) -> None:
        self.run("xdotool", "key", "--delay", "60", *keys)

    def properties(self, window: str) -> dict[str, str]:
        """The window's properties as xprop prints them, name to value."""
        found = {}
        for line in self.run("xprop", "-id", window).splitlines():
            if line.startswith((" ", "\t")):
                continue
            for separator in (") = ", "): ", " = "):
                if separator in line:
                    name, value = line.split(separator, 1)
                    found[name.split("(")[0].strip()] = value.strip()
                    break
        return found

    def geometry(self, window: str) -> tuple[int, int, int, int]:
        """The client area on the screen: x, y, width, height."""
        values = {}
        for line in self.run("xwininfo", "-id", window).splitlines():
            name, _, value = line.strip().partition(":")
            if value.strip().lstrip("-").isdigit():
                values[name] = int(value)
        return (values["Absolute upper-left X"], values["Absolute upper-left Y"], values["Width"],
                values["Height"])

    def frame_extents(self, window: str) -> tuple[int, int, int, int]:
        """What the window manager draws around it: left, right, top, bottom."""
        value = self.properties(window).get("_NET_FRAME_EXTENTS", "0, 0, 0, 0")
        left, right, top, bottom = (int(part) for part in value.split(","))
        return left, right, top, bottom

    def screenshot(self) -> "Image":
        raw = subprocess.run(["xwd", "-root", "-silent"], env=self.env, capture_output=True, timeout=20,
                             check=True).stdout
        return Image.from_xwd(raw)


class Image:
    """Pixels as (red, green, blue), row by row."""

    def __init__(self, width: int, height: int, pixels: list[tuple[int, int, int]]):
        self.width, self.height, self.pixels = width, height, pixels

    @classmethod
    def from_xwd(cls, raw: bytes) -> "Image":
        # The header's 25 fields are big-endian; a 24-bit screen of Xvfb
        # stores each pixel in 32 bits, in the order the header names.
        header = struct.unpack(">25I", raw[:100])
        header_size, _version, pixmap_format, depth, width, height = header[:6]
        byte_order, bits_per_pixel, bytes_per_line = header[7], header[11], header[12]
        ncolors = header[19]
        if pixmap_format != 2 or depth != 24 or bits_per_pixel not in (24, 32):
            raise ValueError(f"an X screen of depth {depth}, {bits_per_pixel} bits a pixel; start Xvfb with x24")
        start = header_size + ncolors * 12
        step = bits_per_pixel // 8
        # Least significant byte first: blue, green, red (and a pad byte).
        blue, red = (0, 2) if byte_order == 0 else (step - 1, step - 3)
        pixels = []
        for row in range(height):
            line = raw[start + row * bytes_per_line:start + row * bytes_per_line + width * step]
            pixels += zip(line[red::step], line[1 if byte_order == 0 else step - 2::step], line[blue::step])
        return cls(width, height, pixels)

    def pixel(self, x: int, y: int) -> tuple[int, int, int]:
        return self.pixels[y * self.width + x]

    def crop(self, x: int, y: int, width: int, height: int) -> "Image":
        x, y = max(0, x), max(0, y)
        width, height = min(width, self.width - x), min(height, self.height - y)
        return Image(width, height, [self.pixels[(y + row) * self.width + x + column]
                                     for row in range(height) for column in range(width)])

    def colours(self) -> set[tuple[int, int, int]]:
        return set(self.pixels)

    def save_png(self, path: str) -> None:
        rows = b"".join(b"\0" + bytes(channel for pixel in self.pixels[row * self.width:(row + 1) * self.width]
                                      for channel in pixel) for row in range(self.height))

        def chunk(kind: bytes, data: bytes) -> bytes:
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        with open(path, "wb") as handle:
            handle.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9))
                         + chunk(b"IEND", b""))
