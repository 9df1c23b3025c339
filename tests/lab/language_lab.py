# SPDX-License-Identifier: MIT
"""A lab box for the language install: the simulator with the answers a case
needs, and Debian's smbd serving the box's disk share from a fresh folder,
both started through the lab in the box's own namespace.

    box = LanguageBox(lab, "nas", "198.18.63.20", scratch)
    box.serve(share="HDD_1", disk_state="3", codepage="950")
    done = box.install("Traditional Chinese", interface="198.18.63.1")
    box.share_files()   # {".systemfile/.codepages/codepage.950": b"...", ...}
    box.steps()         # [("disk-state", ""), ..., ("set-codepage", "950")]

The share is guest-writable as on the boxes; `writable=False` makes it
read-only and `with_folder=False` leaves the language folder out, so copies
fail the way they fail on a box whose disk lost it. `limit_folder(size)`
puts a disk of that size under the language folder, for a disk that fills
up halfway through the copies.

The simulator's log is kept across restarts of the simulator (a box that
changes its answers, or goes silent, halfway through a run), so `steps()`
shows everything the box read in one list. `start_install` runs the CLI in
the background, for cases that change the box while it works or that take
long enough to run beside the others.
"""

from __future__ import annotations

import contextlib
import json
import os
import pathlib
import shlex
import subprocess
import sys
import threading
import time

import lab_test_support as support
from lab_test_support import Lab

sys.path.insert(0, str(support.REPO / "tools" / "lab"))
import old_smb_kinds  # noqa: E402  pylint: disable=wrong-import-position
import samba  # noqa: E402  pylint: disable=wrong-import-position
from old_smb_server import OldSmbServer  # noqa: E402  pylint: disable=wrong-import-position

# Offsets of the payload length in a query and in a command request; the
# payload follows the length.
_QUERY_LENGTH_AT = 24
_COMMAND_LENGTH_AT = 56


def request_text(request: bytes) -> str:
    """The payload text of a query (opcode 3) or command (opcode 5) request."""
    at = _COMMAND_LENGTH_AT if request[0] == 5 else _QUERY_LENGTH_AT
    length = int.from_bytes(request[at:at + 4], "little")
    return request[at + 4:at + 4 + length].decode("latin-1")


def language_folder(share: str) -> str:
    """Where a box keeps its language files, relative to its disk share."""
    return ".codepages" if share.lower() == "hdd_a" else ".systemfile/.codepages"


class Payload:
    """The payload built into lumiscan-cli, as "payload extract" writes it out:
    what a file installed under a name must hold, byte for byte."""

    def __init__(self, cli: str, scratch: str):
        listing = subprocess.run([cli, "payload", "list", "--json"], capture_output=True, text=True,
                                 check=True, timeout=60).stdout
        self.entries = json.loads(listing)
        self.folder = os.path.join(scratch, "payload")
        subprocess.run([cli, "payload", "extract", self.folder], capture_output=True, check=True, timeout=60)

    def path(self, target: str, generation: int) -> str:
        for entry in self.entries:
            if entry["target"] == target and entry["generation"] in (generation, "both"):
                return os.path.join(self.folder, str(entry["id"]), target)
        raise KeyError(f"no payload file is installed as {target} on generation {generation}")

    def bytes_of(self, target: str, generation: int) -> bytes:
        return pathlib.Path(self.path(target, generation)).read_bytes()


class LanguageBox:
    """One box of the lab as the language install sees it."""

    def __init__(self, lab: Lab, node: str, address: str, scratch: str):
        self.lab = lab
        self.node = node
        self.address = address
        self.scratch = scratch
        self.share = ""
        self.root = ""        # the folder smbd serves as the disk share
        self.folder = ""      # the language folder inside it
        self._smbd = None
        self._limited = ""    # the folder a small tmpfs is mounted over, in smbd's view
        self._history: list[dict] = []
        self._serial = 0

    # -- set-up -------------------------------------------------------------

    def serve(self, *, share: str = "HDD_1", writable: bool = True, with_folder: bool = True,
              disk_state: str = "3", codepage: str = "850", share_name: str | None = None,
              silent_for: tuple[str, ...] = (), options: tuple[str, ...] = (), kind: str = samba.SMB1) -> None:
        """A fresh disk share called `share` from an smbd of `kind` (like the
        real boxes unless told; a kind of old_smb_kinds runs the lab's own
        Samba 2.x-like server instead) and a fresh simulator that answers
        `share_name` (default: the share's own name) to the share-name
        query."""
        self.stop_share()
        self._serial += 1
        self.share = share
        self.root = os.path.join(self.scratch, f"{self.node}-disk-{self._serial}")
        self.folder = samba.disk_share_folder(self.root, share, with_folder=with_folder)
        workdir = os.path.join(self.scratch, f"{self.node}-smbd-{self._serial}")
        os.makedirs(workdir)
        shares = [{"name": share, "path": self.root, "writable": writable}]
        if kind in old_smb_kinds.KINDS:
            # The lab's own server in the way of the boxes' Samba 2.x.
            old = OldSmbServer(workdir, shares, kind=kind)
            self._smbd = old.start(self.lab, self.node)
            self._smbd_config = old.config_path
        else:
            config = samba.write_config(workdir, shares, kind)
            self._smbd = self.lab.start(self.node, samba.smbd_argv(config), label=f"{self.node}-smbd-{self._serial}")
            self._smbd_config = config
            samba.wait_for_smbd(self.lab.namespace(self.node).name, self._smbd.popen)
        self.start_simulator(self.simulator_options(disk_state=disk_state, codepage=codepage,
                                                    share_name=share if share_name is None else share_name,
                                                    silent_for=silent_for, options=options))

    @staticmethod
    def simulator_options(*, disk_state: str = "3", codepage: str = "850", share_name: str = "HDD_1",
                          silent_for: tuple[str, ...] = (), options: tuple[str, ...] = ()) -> list[str]:
        argv = ["--name", "NAS", "--disk-state", disk_state, "--codepage", codepage, "--share-name", share_name]
        if silent_for:
            argv += ["--silent-for", ",".join(silent_for)]
        return argv + list(options)

    def start_simulator(self, arguments: list[str]) -> None:
        """A fresh simulator with an empty log (nothing kept from before)."""
        self._history = []
        self.lab.start_device(self.node, arguments)

    def restart_simulator(self, arguments: list[str]) -> None:
        """The same box with other answers from now on; what it read so far
        stays in `log()`. Requests that come while it restarts are lost, so
        callers restart it only where the utility is known to be busy
        elsewhere (sleeping between tries, copying)."""
        self._history += self.lab.device_log(self.node)
        self.lab.start_device(self.node, arguments)

    def limit_folder(self, size: int) -> None:
        """Mounts a tmpfs of `size` bytes (rounded up to whole pages, which is
        also how it counts each file) over the language folder, so the disk
        fills up once that much is written. The mount is made in smbd's own
        mount namespace: "ip netns exec" gives smbd a copy of the machine's
        mounts that takes none made later, so a mount made here would go
        unseen by the share. `share_files` reads through smbd's view while
        it is mounted; `unmount_folder` (and `stop_share`) undo it."""
        if self._smbd is None:
            raise RuntimeError("limit_folder needs the share up")
        self.unmount_folder()
        done = self._in_smbd_mounts("mount", "-t", "tmpfs", "-o", f"size={size},mode=0777", "tmpfs", self.folder)
        if done.returncode != 0:
            raise RuntimeError(f"cannot mount a tmpfs over {self.folder} in smbd's view: {done.stderr.strip()}")
        self._limited = self.folder

    def unmount_folder(self) -> None:
        """Undoes `limit_folder`; nothing when no folder is limited."""
        if not self._limited:
            return
        folder, self._limited = self._limited, ""
        if self._smbd.popen.poll() is not None:
            return  # its mount namespace, and the mount with it, ended with smbd
        # The smbd child of the install's connection may still be closing
        # its handles in there for a moment after the CLI has ended.
        deadline = time.monotonic() + 10
        while True:
            done = self._in_smbd_mounts("umount", folder)
            if done.returncode == 0:
                return
            if time.monotonic() > deadline:
                raise RuntimeError(f"cannot unmount {folder} in smbd's view: {done.stderr.strip()}")
            time.sleep(0.1)

    def _in_smbd_mounts(self, *argv: str) -> subprocess.CompletedProcess:
        # Entering a mount namespace puts the caller at that namespace's root
        # directory, which inside a container or a chroot is not the root
        # smbd sees its paths from: --root takes smbd's own.
        return subprocess.run(["nsenter", "-t", str(self._smbd.popen.pid), "-m", "--root", *argv],
                              capture_output=True, text=True, timeout=20, check=False)

    def stop_share(self) -> None:
        """The disk share goes away (the box's disk, or the whole box, is gone)."""
        self.unmount_folder()
        if self._smbd is not None:
            self.lab.stop(self._smbd)
            # Share listings start RPC helpers in a session of their own.
            samba.end_rpc_helpers(self._smbd_config)
            self._smbd = None

    # -- running the install -----------------------------------------------

    @staticmethod
    def install_argv(address: str, language: str, interface: str, *extra: str) -> list[str]:
        return [support.cli_binary(), "--interface", interface, "install-language", address, language, *extra]

    def install(self, language: str, *, interface: str, wait: bool = False) -> subprocess.CompletedProcess:
        extra = () if wait else ("--no-wait",)
        return self.lab.run("pc", self.install_argv(self.address, language, interface, *extra),
                            timeout=support.CLI_TIMEOUT, input_text="")

    def start_install(self, language: str, *, interface: str, wait: bool = False,
                      label: str = "", terminal: bool = False, verbose: bool = False) -> "BackgroundInstall":
        """The install as a background process of the PC; the lab stops it
        on teardown. With `terminal` it runs on a pseudo terminal of
        script(1), where the restart bar is drawn; its output then ends its
        lines with CR LF, as a terminal does."""
        extra = () if wait else ("--no-wait",)
        argv = self.install_argv(self.address, language, interface, *extra, *(("--verbose",) if verbose else ()))
        if terminal:
            argv = ["script", "--quiet", "--return", "--command", shlex.join(argv), "/dev/null"]
        process = self.lab.start("pc", argv, label=label or f"install-{self.node}")
        return BackgroundInstall(self.lab, process)

    # -- what happened ------------------------------------------------------

    def log(self) -> list[dict]:
        return self._history + self.lab.device_log(self.node)

    def requests(self) -> list[dict]:
        """The requests for this box it read (discovery left out), in order,
        each with "bytes" as a bytes object."""
        found = []
        for entry in self.log():
            if entry.get("event") != "request" or entry.get("kind") in (None, "discovery"):
                continue
            if entry.get("note") in ("not a request", "addressed to another box"):
                continue
            found.append({**entry, "bytes": bytes.fromhex(entry["bytes"])})
        return found

    def steps(self) -> list[tuple[str, str]]:
        """(kind, payload text) of every request for this box, in order."""
        return [(r["kind"], request_text(r["bytes"])) for r in self.requests()]

    def share_files(self) -> dict[str, bytes]:
        """Every file on the disk share by its path relative to the share."""
        root = pathlib.Path(self.root)
        if self._limited:
            # The tmpfs is mounted in smbd's view only.
            root = pathlib.Path(f"/proc/{self._smbd.popen.pid}/root") / root.relative_to("/")
        files = {}
        for path in root.rglob("*"):
            if path.is_file():
                files[path.relative_to(root).as_posix()] = path.read_bytes()
        return files


@contextlib.contextmanager
def slow_uplink(lab: Lab, rate: str = "1mbit", node: str = "pc", interface: str = "eth0"):
    """Limits what a node sends to `rate`, so that a large file takes long
    enough on the wire for the box to vanish while it travels."""
    namespace = lab.namespace(node)
    namespace.run_checked(["tc", "qdisc", "add", "dev", interface, "root", "tbf", "rate", rate,
                           "burst", "16kb", "limit", "512kb"])
    try:
        yield
    finally:
        namespace.run_checked(["tc", "qdisc", "del", "dev", interface, "root"])


class BackgroundInstall:
    """A CLI run in the PC's namespace that the test does not wait for at
    once. Its stdout and stderr go to one file; the moment it ends is taken
    by a thread that waits for it, as a file's modification time is only
    as fine as the kernel's clock tick."""

    def __init__(self, lab: Lab, process):
        self.lab = lab
        self.process = process
        self.ended_at: float | None = None  # time.time() when it ended
        self._watcher = threading.Thread(target=self._watch, daemon=True)
        self._watcher.start()

    def _watch(self) -> None:
        self.process.popen.wait()
        self.ended_at = time.time()

    def wait(self, timeout: float) -> int | None:
        """The exit code, or None when it still runs after `timeout` seconds
        (then it is stopped)."""
        self._watcher.join(timeout)
        code = self.process.popen.poll()
        self.lab.stop(self.process)
        return code

    def output(self) -> str:
        return self.process.stderr()

    def wait_for_output(self, text: str, timeout: float = 30.0) -> bool:
        """True once the run has written `text` (it flushes each progress line)."""
        return support.wait_until(lambda: text in self.output(), timeout=timeout, step=0.002)

    def result(self, timeout: float) -> subprocess.CompletedProcess:
        """Like `LanguageBox.install`'s result once the run has ended, with
        stdout and stderr both holding the whole output."""
        code = self.wait(timeout)
        output = self.output()
        return subprocess.CompletedProcess(self.process.argv, code, output, output)
