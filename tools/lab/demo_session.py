# SPDX-License-Identifier: MIT
"""One run of scripts/demo: the demo LAN (demo_lan.py) up, what
"lumiscan-cli discover" finds on the PC, then the window, a held LAN or a
shell on the PC, and the LAN down again however the run ends (the window
closed, the shell left, Ctrl-C, SIGTERM: the lab's own handling).

scripts/demo installs, builds and calls this with the places it chose:

    python3 tools/lab/demo_session.py --mode window --work DIR --build build --bin build/bin [--user NAME]

Without a display the window drives itself through its test driver
(lumiscan-window-driver) and the screenshots are made here from xwd dumps,
with no imaging library: the demo needs nothing Debian's x11-apps and
x11-utils do not have. The image, process-tree and command-text helpers are
tested without root by tests/lab/test_demo_session.py."""

from __future__ import annotations

import argparse
import dataclasses
import json
import os
import pathlib
import pwd
import shlex
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import demo_lan  # noqa: E402  pylint: disable=wrong-import-position
from lumiscan_lab.lab_state import is_zombie, process_start_time  # noqa: E402  pylint: disable=wrong-import-position
from lumiscan_lab.user_command import user_command  # noqa: E402  pylint: disable=wrong-import-position

REPO = pathlib.Path(__file__).resolve().parents[2]
CAPTION = "Corvane Lumiscan Utility"
GEN2 = demo_lan.BOXES[0]                                       # OFFICE-NAS
DHCP_BOX = next(box for box in demo_lan.BOXES if box.simulator.get("dhcp"))
MODES = ("window", "keep", "shell")


@dataclasses.dataclass(frozen=True)
class DemoSettings:
    mode: str               # one of MODES
    work: str               # a folder of this run, removed by scripts/demo afterwards
    build: str              # the build folder as the user gave it (for the commands printed)
    bin_dir: str            # its bin/ folder, absolute
    user: str | None        # who the window and the PC's commands run as; None: root
    shots: str | None       # where the screenshots go; None: a new folder under /tmp
    interactive: bool       # a display to open the window on (else Xvfb and the driver)

    @property
    def cli(self) -> str:
        return os.path.join(self.bin_dir, "lumiscan-cli")

    @property
    def window(self) -> str:
        return os.path.join(self.bin_dir, "lumiscan")

    @property
    def window_driver(self) -> str:
        return os.path.join(self.bin_dir, "lumiscan-window-driver")

    @property
    def device(self) -> str:
        return os.path.join(self.bin_dir, "lumiscan-device")


def say(text: str) -> None:
    print(f"\n== {text}", flush=True)


# --- Screenshots: xwd dumps to PNG ------------------------------------------

def xwd_to_rgb(data: bytes) -> list[list[tuple[int, int, int]]]:
    """Pixels of an xwd dump (ZPixmap, TrueColor) as rows of (r, g, b)."""
    fields = struct.unpack(">25I", data[:100])
    header_size, _, _, depth, width, height, _, byte_order = fields[:8]
    bits_per_pixel, bytes_per_line = fields[11], fields[12]
    masks = fields[14:17]
    ncolors = fields[19]
    if bits_per_pixel not in (24, 32) or depth < 24:
        raise RuntimeError(f"cannot read an xwd dump of {bits_per_pixel} bits per pixel, depth {depth}")
    start = header_size + 12 * ncolors
    step = bits_per_pixel // 8
    order = "little" if byte_order == 0 else "big"

    def channel(pixel: int, mask: int) -> int:
        shift = (mask & -mask).bit_length() - 1
        return (pixel & mask) >> shift

    rows = []
    for y in range(height):
        line = data[start + y * bytes_per_line:start + y * bytes_per_line + width * step]
        rows.append([tuple(channel(int.from_bytes(line[x * step:(x + 1) * step], order), m) for m in masks)
                     for x in range(width)])
    return rows


def png_bytes(rows: list[list[tuple[int, int, int]]]) -> bytes:
    """An 8-bit RGB PNG of the rows, unfiltered."""
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\0" + bytes(c for pixel in row for c in pixel) for row in rows)

    def chunk(kind: bytes, body: bytes) -> bytes:
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def write_png(path: str, rows: list[list[tuple[int, int, int]]]) -> None:
    pathlib.Path(path).write_bytes(png_bytes(rows))


def framed(rows, border=(0x3C, 0x3F, 0x44)):
    """A thin frame, as a window manager would draw around the window."""
    width = len(rows[0]) + 2
    edge = [border] * width
    return [edge] + [[border] + row + [border] for row in rows] + [edge]


def grab_window():
    dump = subprocess.run(["xwd", "-silent", "-name", CAPTION], capture_output=True, check=True, timeout=30).stdout
    return xwd_to_rgb(dump)


def wait_for_event(report: str, name: str, count: int, process, timeout: float = 60) -> list[dict]:
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if os.path.exists(report):
            with open(report, encoding="utf-8") as handle:
                events = [json.loads(line) for line in handle if line.strip()]
            if sum(1 for e in events if e["event"] == name) >= count:
                return events
        if process.popen.poll() is not None:
            raise RuntimeError(f"the window ended early: {process.stderr().strip()}")
        time.sleep(0.05)
    raise RuntimeError(f"the window did not report '{name}' within {timeout} s")


def top_windows() -> dict[str, str]:
    """The mapped top-level windows of the display, by id: name and geometry."""
    tree = subprocess.run(["xwininfo", "-root", "-children"], capture_output=True, text=True, check=True,
                          timeout=30).stdout
    found = {}
    for line in tree.splitlines():
        parts = line.split()
        if parts and parts[0].startswith("0x") and "+" in parts[-1]:
            found[parts[0]] = line
    return found


def shoot_language_dialog(report: str, process, shots: str, before: dict[str, str] | None) -> str | None:
    """The language dialog over the window, once the steps opened it."""
    wait_for_event(report, "top", 1, process)
    if before is None:
        print("(no language dialog screenshot: xwininfo, of Debian's x11-utils, is not installed)")
        return None
    time.sleep(0.6)
    for window_id, line in top_windows().items():
        if window_id in before or CAPTION in line:
            continue
        dump = subprocess.run(["xwd", "-silent", "-id", window_id], capture_output=True, timeout=30)
        if dump.returncode != 0:
            continue
        rows = xwd_to_rgb(dump.stdout)
        if len(rows) < 40 or len(rows[0]) < 100:
            continue  # a popup or a tooltip, not the dialog
        path = os.path.join(shots, "language-dialog.png")
        write_png(path, framed(rows))
        return path
    return None


# --- The demo PC's home and session ----------------------------------------

def pc_home(settings: DemoSettings) -> dict[str, str]:
    """The demo PC's home for the utility: drive letters and settings
    (XDG_CONFIG_HOME) and a runtime folder, owned by the user it runs as,
    so that nothing the demo maps or sets stays in the user's own."""
    user = settings.user
    home = os.path.join(settings.work, "pc-home")
    folders = {"XDG_CONFIG_HOME": os.path.join(home, "config"), "XDG_RUNTIME_DIR": os.path.join(home, "run")}
    for folder in (home, *folders.values()):
        os.makedirs(folder, mode=0o700, exist_ok=True)
        if user:
            entry = pwd.getpwnam(user)
            os.chown(folder, entry.pw_uid, entry.pw_gid)
    # The demo PC's default browser is a Chromium of its own (its profile
    # goes under XDG_CONFIG_HOME): a browser already running outside would
    # take the URL over and look for the box on the real network. Chromium
    # refuses to run as root, so root keeps the desktop's default.
    if user and os.path.exists("/usr/share/applications/chromium.desktop"):
        mimeapps = os.path.join(folders["XDG_CONFIG_HOME"], "mimeapps.list")
        pathlib.Path(mimeapps).write_text("[Default Applications]\nx-scheme-handler/http=chromium.desktop\n"
                                          "x-scheme-handler/https=chromium.desktop\n", encoding="utf-8")
        entry = pwd.getpwnam(user)
        os.chown(mimeapps, entry.pw_uid, entry.pw_gid)
    # Never the session bus of the machine's own namespace: its GVfs would
    # look the boxes' names up on the real network.
    folders["DBUS_SESSION_BUS_ADDRESS"] = ""
    return folders


def session_argv(argv: list[str], work: str) -> list[str]:
    """A command under a session bus of the demo PC's own, so that Connect
    also mounts the share (GVfs) inside the demo LAN."""
    if not shutil.which("dbus-run-session"):
        return argv
    # The bus logs each service it starts to standard error, which is the
    # shell's or the window's: to the system log instead.
    daemon = os.path.join(work, "dbus-daemon-quiet")
    if not os.path.exists(daemon):
        pathlib.Path(daemon).write_text('#!/bin/sh\nexec dbus-daemon --syslog-only "$@"\n', encoding="utf-8")
        os.chmod(daemon, 0o755)
    return ["dbus-run-session", f"--dbus-daemon={daemon}", "--", *argv]


# --- The three modes --------------------------------------------------------

def show_window(settings: DemoSettings, lab, env: dict[str, str]) -> int:
    user = settings.user
    if settings.interactive:
        say(f"Opening the window on {os.environ['DISPLAY']} as {user or 'root'}; close it to end the demo")
        process = lab.start("pc", session_argv([settings.window], settings.work), user=user, display=True, env=env,
                            label="window")
        process.popen.wait()
        return 0
    shots = settings.shots or tempfile.mkdtemp(prefix="lumiscan-demo-shots-")
    os.makedirs(shots, exist_ok=True)
    report = os.path.join(settings.work, "window-report.jsonl")
    pathlib.Path(report).touch()
    if user:
        entry = pwd.getpwnam(user)
        os.chown(report, entry.pw_uid, entry.pw_gid)
    say(f"Opening the window under Xvfb ({os.environ['DISPLAY']}) as {user or 'root'}, driven by its report:"
        f" a click on {GEN2.name}, on {DHCP_BOX.name}, on {GEN2.name} again, then Language")
    steps = [GEN2.address, DHCP_BOX.address, GEN2.address, "language", "look", "cancel"]
    process = lab.start("pc", [settings.window_driver], user=user, display=True, label="window", env={
        **env, "LUMISCAN_WINDOW_REPORT": report, "LUMISCAN_WINDOW_STEPS": " ".join(steps),
        "LUMISCAN_WINDOW_STEP_MS": "2500"})
    saved = []
    events = wait_for_event(report, "clicked", 1, process)
    time.sleep(0.6)  # the click's repaint
    main_shot = os.path.join(shots, "main-window.png")
    write_png(main_shot, framed(grab_window()))
    saved.append(main_shot)
    print("rows: " + "; ".join(" ".join(row[:2]) for row in events[0]["rows"]))
    shown = [share[0] for share in next(e for e in events if e["event"] == "clicked")["panel"]["shares"]]
    print(f"{GEN2.name}'s share list after the click: {', '.join(shown) or '(empty)'}")
    wait_for_event(report, "clicked", 2, process)
    time.sleep(0.6)
    rows = grab_window()
    # The "LAN" group: dialog units 3..278 x 74..138 of 281 x 231.
    top, bottom = len(rows) * 72 // 231, len(rows) * 140 // 231
    lan = os.path.join(shots, "lan-panel.png")
    write_png(lan, framed([row[:] for row in rows[top:bottom]]))
    saved.append(lan)
    wait_for_event(report, "clicked", 3, process)
    before = top_windows() if shutil.which("xwininfo") else None
    language = shoot_language_dialog(report, process, shots, before)
    if language:
        saved.append(language)
    process.popen.wait(timeout=30)
    say("Screenshots")
    for path in saved:
        print(path)
    if shown != list(GEN2.shares):
        print(f"demo: the window listed {shown} as {GEN2.name}'s shares, not {list(GEN2.shares)}; "
              "see the screenshot above", file=sys.stderr)
        return 1
    return 0


def commands(settings: DemoSettings, lab_id: str, env: dict[str, str]) -> str:
    """How to reach the demo LAN from another shell, as the user the window
    would run as (the demo PC's home is theirs)."""
    build = settings.build
    cli = f"{build}/bin/lumiscan-cli"
    as_user = f" --user {settings.user}" if settings.user else ""
    home = f"env XDG_CONFIG_HOME={env['XDG_CONFIG_HOME']} DBUS_SESSION_BUS_ADDRESS="
    gen1 = next(box for box in demo_lan.BOXES if box.generation == 1)
    lines = [
        f"cd {shlex.quote(str(REPO))}",
        f'pc="tools/lab/lumiscan-lab exec --lab {lab_id}{as_user} pc -- {home}"',
        f'pcx="tools/lab/lumiscan-lab exec --lab {lab_id}{as_user} --display pc -- {home}"   # needs DISPLAY',
        f"$pc {cli} discover",
        f"$pc {cli} shares {GEN2.address}",
        f"$pc {cli} status {GEN2.address}",
        f"$pc {cli} map {GEN2.address} {GEN2.disk_share} Z       # as a guest",
        f"$pc {cli} drives",
        f"$pc {cli} unmap Z",
        f"$pc {cli} install-language {GEN2.address} 866 --no-wait",
        f"$pc {cli} status {gen1.address}                   # generation 1: disk share {gen1.disk_share}",
        f"$pc {cli} set-static {DHCP_BOX.address} --ip 198.18.2.40 --netmask 255.255.255.0 --gateway 198.18.2.254",
        f"$pcx {cli} open-web {GEN2.address}              # the box's page in the default browser",
        f"$pcx {build}/bin/lumiscan                              # the window",
        f"tools/lab/lumiscan-lab exec --lab {lab_id} {GEN2.node} -- ip addr     # inside a box",
    ]
    return "\n".join("  " + line for line in lines)


def hold(settings: DemoSettings, demo: demo_lan.DemoLan, env: dict[str, str]) -> int:
    lab_id = demo.lab.prefix.rstrip("-")
    say(f"The demo LAN stays up until you press Ctrl-C here (or run: tools/lab/lumiscan-lab down {lab_id})")
    print("In another shell, as root:")
    print(commands(settings, lab_id, env))
    print(f"The language files land in {demo.disks[GEN2.node]}/.systemfile/.codepages; "
          f"drive letters in {env['XDG_CONFIG_HOME']}/lumiscan/drives.", flush=True)
    signal.pause()
    return 0


def shell(settings: DemoSettings, demo: demo_lan.DemoLan, env: dict[str, str]) -> int:
    user = settings.user
    say(f"A shell on the demo PC as {user or 'root'} (lumiscan-cli and lumiscan on its PATH); "
        "the demo LAN goes when it ends (exit or Ctrl-D)")
    print(f"Try: lumiscan-cli discover; lumiscan-cli shares {GEN2.address}; "
          f"lumiscan-cli map {GEN2.address} {GEN2.disk_share} Z; lumiscan-cli drives; lumiscan-cli unmap Z;")
    print(f"     lumiscan-cli install-language {GEN2.address} 866 --no-wait "
          f"(the files land in {demo.disks[GEN2.node]}/.systemfile/.codepages)")
    # The session bus is dbus-run-session's, set for the shell it starts.
    variables = [f"{key}={value}" for key, value in env.items() if key != "DBUS_SESSION_BUS_ADDRESS"]
    variables += [f"PATH={settings.bin_dir}:{os.environ.get('PATH', '/usr/bin:/bin')}", "PS1=demo-pc \\w\\$ "]
    argv = session_argv(["env", *variables, "bash", "--norc", "-i"], settings.work)
    full = user_command(argv, user, bool(os.environ.get("DISPLAY")), demo.lab.workdir)
    # Not through lab.start: the shell needs the terminal, which a session
    # of its own would take away. So it is ended here, on every way out.
    shell_process = demo.lab.namespace("pc").popen(full, cwd=str(REPO), env={**os.environ, **env})
    try:
        while True:
            try:
                shell_process.wait()
                return 0
            except KeyboardInterrupt:
                # Ctrl-C at the shell's prompt is the shell's, not a reason to
                # end the demo (nor is it ignored: its commands inherit that).
                continue
    finally:
        end_tree(shell_process)


# --- Ending the shell and all it started -------------------------------------

def descendants(pid: int) -> list[int]:
    """Every process below `pid`, children before grandchildren."""
    children: dict[int, list[int]] = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat", encoding="ascii", errors="replace") as handle:
                    parent = int(handle.read().rsplit(")", 1)[1].split()[1])
            except (OSError, IndexError, ValueError):
                continue
            children.setdefault(parent, []).append(int(entry))
    found, queue = [], [pid]
    while queue:
        for child in children.get(queue.pop(), []):
            found.append(child)
            queue.append(child)
    return found


def living_start_time(pid: int) -> str | None:
    """The start time of a process that still runs; None once it is gone or
    only its zombie is left."""
    start = process_start_time(pid)
    return None if start is None or is_zombie(pid) else start


def end_tree(process: subprocess.Popen, grace: float = 5.0) -> None:
    """Ends a process and everything it started, each by its pid: SIGHUP for
    the shell (an interactive shell ignores SIGTERM), SIGTERM for the rest
    (the session bus takes SIGHUP as "reload"), SIGKILL for what is left."""
    if process.poll() is not None:
        return
    # Taken once: a child whose parent ended is no descendant any more.
    tree = [(pid, living_start_time(pid)) for pid in [process.pid, *descendants(process.pid)]]

    def alive():
        return [(pid, start) for pid, start in tree if start is not None and living_start_time(pid) == start]

    for signums in ((signal.SIGHUP, signal.SIGTERM), (signal.SIGKILL,)):
        for pid, _ in alive():
            for signum in signums:
                try:
                    os.kill(pid, signum)
                except ProcessLookupError:
                    pass
        deadline = time.monotonic() + grace
        while time.monotonic() < deadline:
            process.poll()  # reaps the shell's own process
            if not alive():
                return
            time.sleep(0.05)


# --- The run ------------------------------------------------------------------

def parse_arguments(argv: list[str]) -> DemoSettings:
    parser = argparse.ArgumentParser(prog="demo_session.py", description="One run of scripts/demo (needs root).")
    parser.add_argument("--mode", choices=MODES, default="window")
    parser.add_argument("--work", required=True, help="a folder of this run")
    parser.add_argument("--build", default="build", help="the build folder, as shown in the commands printed")
    parser.add_argument("--bin", dest="bin_dir", help="its bin/ folder (default: BUILD/bin under the checkout)")
    parser.add_argument("--user", default="", help="run the window and the PC's commands as this user")
    parser.add_argument("--shots", default="", help="the folder for the screenshots (default: a new one in /tmp)")
    parser.add_argument("--interactive", action="store_true", help="open the window on DISPLAY")
    options = parser.parse_args(argv)
    bin_dir = options.bin_dir or os.path.join(options.build if os.path.isabs(options.build)
                                              else os.path.join(REPO, options.build), "bin")
    return DemoSettings(mode=options.mode, work=options.work, build=options.build, bin_dir=os.path.abspath(bin_dir),
                        user=options.user or None, shots=options.shots or None, interactive=options.interactive)


def run(settings: DemoSettings) -> int:
    say("Starting the demo LAN")
    print(demo_lan.describe(), flush=True)
    demo = demo_lan.DemoLan(device_binary=settings.device)
    code = 1
    try:
        demo.up(progress=lambda text: print(f"  starting {text}", flush=True))
        lab = demo.lab
        env = pc_home(settings)
        say("lumiscan-cli discover on the PC")
        found = lab.run("pc", [settings.cli, "discover"], timeout=60, user=settings.user, env=env)
        print(found.stdout, end="")
        print(found.stderr, end="", file=sys.stderr, flush=True)
        if settings.mode == "keep":
            code = hold(settings, demo, env)
        elif settings.mode == "shell":
            code = shell(settings, demo, env)
        else:
            code = show_window(settings, lab, env)
    except KeyboardInterrupt:
        code = 130
    finally:
        demo.down()
        say("Demo LAN taken down")
    return code


def main(argv: list[str] | None = None) -> int:
    return run(parse_arguments(sys.argv[1:] if argv is None else argv))


if __name__ == "__main__":
    sys.exit(main())
