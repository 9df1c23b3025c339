# SPDX-License-Identifier: MIT
"""Debian's nmbd inside a box's network namespace, so the box's name
resolves on the lab LAN by NetBIOS broadcast, as a real box's name does on
a user's LAN ("\\\\BOX-1\\HDD_1" reaches the box without any DNS).

    process = start_nmbd(lab, "box1", netbios_name="BOX-1", workdir=folder)
    ...                                    # Lab stops it on teardown

or, in a namespace of one's own:

    popen = start_nmbd_in(netns, workdir, "BOX-1", interface="eth0")
    stop_nmbd(popen)

Everything nmbd keeps (configuration, locks, state, caches, pid file, logs)
lives under the caller's temporary folder: no systemd, nothing under /var.
It answers on the namespace's one lab interface only.
"""

from __future__ import annotations

import ipaddress
import os
import re
import subprocess
import time

NMBD = "/usr/sbin/nmbd"
# A NetBIOS name has at most 15 characters; the 16th is the service type.
_NETBIOS_NAME = re.compile(r"^[A-Za-z0-9!@#$%^&()\-'{}.~_]{1,15}$")


def valid_netbios_name(name: str) -> bool:
    return bool(_NETBIOS_NAME.match(name))


def write_nmbd_config(workdir: str, netbios_name: str, interface: str, workgroup: str = "WORKGROUP") -> str:
    """Writes workdir/nmbd.conf and the folders nmbd needs; returns the path."""
    if not valid_netbios_name(netbios_name):
        raise ValueError(f"{netbios_name!r} is no NetBIOS name: 1 to 15 letters, digits or -_.!@#$%^&()'{{}}~")
    dirs = {key: os.path.join(workdir, key) for key in ("lock", "state", "cache", "pid", "private", "logs")}
    for path in dirs.values():
        os.makedirs(path, exist_ok=True)
    lines = [
        "[global]",
        f"  netbios name = {netbios_name}",
        f"  workgroup = {workgroup}",
        "  server role = standalone server",
        "  disable netbios = no",
        f"  interfaces = {interface}",
        "  bind interfaces only = yes",
        # A box is no browse master: the lab LAN needs its name, not elections.
        "  local master = no",
        "  preferred master = no",
        "  domain master = no",
        "  wins support = no",
        "  dns proxy = no",
        f"  lock directory = {dirs['lock']}",
        f"  state directory = {dirs['state']}",
        f"  cache directory = {dirs['cache']}",
        f"  pid directory = {dirs['pid']}",
        f"  private dir = {dirs['private']}",
        f"  log file = {os.path.join(dirs['logs'], 'log.nmbd')}",
        "  log level = 1",
    ]
    path = os.path.join(workdir, "nmbd.conf")
    with open(path, "w", encoding="utf-8") as handle:
        handle.write("\n".join(lines) + "\n")
    return path


def nmbd_argv(config_path: str) -> list[str]:
    return [NMBD, "--foreground", "--no-process-group", "--debug-stdout", "-s", config_path]


def _broadcast_address(netns: str, interface: str) -> str:
    done = subprocess.run(["ip", "-n", netns, "-4", "-o", "addr", "show", "dev", interface],
                          capture_output=True, text=True, check=True, timeout=10)
    for line in done.stdout.splitlines():
        words = line.split()
        if "inet" in words:
            return str(ipaddress.ip_interface(words[words.index("inet") + 1]).network.broadcast_address)
    raise RuntimeError(f"interface {interface} in {netns} has no IPv4 address for nmbd to answer on")


def _answers(netns: str, config_path: str, netbios_name: str, broadcast: str) -> bool:
    # Asked the way a PC on the LAN asks, by broadcast on the box's own
    # LAN, with nmbd's configuration so nothing under /var is written.
    done = subprocess.run(["ip", "netns", "exec", netns, "nmblookup", "-s", config_path, "-B", broadcast,
                           netbios_name], capture_output=True, text=True, check=False, timeout=10)
    return f"{netbios_name.upper()}<00>" in done.stdout.upper()


def wait_for_nmbd(netns: str, config_path: str, netbios_name: str, interface: str,
                  process: subprocess.Popen | None = None, timeout: float = 20.0) -> None:
    """Returns once nmbd answers a broadcast query for its name. It answers
    one sent straight to its address at once, but a broadcast one only
    after it has claimed the name on the LAN, some four seconds after its
    start."""
    broadcast = _broadcast_address(netns, interface)
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if process is not None and process.poll() is not None:
            raise RuntimeError(f"nmbd ended with exit code {process.returncode} before it answered for its name")
        if _answers(netns, config_path, netbios_name, broadcast):
            return
        time.sleep(0.25)
    raise RuntimeError(f"nmbd did not answer for {netbios_name} within {timeout} s")


def start_nmbd(lab, node: str, netbios_name: str, workdir: str, interface: str | None = None,
               workgroup: str = "WORKGROUP"):
    """Starts nmbd in a lab node's namespace through Lab.start (so the lab
    stops it on teardown), answering for `netbios_name` on the node's first
    interface unless another is named."""
    interface = interface or lab.interfaces[node][0]
    os.makedirs(workdir, exist_ok=True)
    config = write_nmbd_config(workdir, netbios_name, interface, workgroup)
    process = lab.start(node, nmbd_argv(config), label=f"nmbd-{node}")
    try:
        wait_for_nmbd(lab.namespace(node).name, config, netbios_name, interface, process.popen)
    except BaseException:
        lab.stop(process)
        raise
    return process


def start_nmbd_in(netns: str, workdir: str, netbios_name: str, interface: str = "eth0",
                  workgroup: str = "WORKGROUP") -> subprocess.Popen:
    """Starts nmbd in a namespace the caller made; output to workdir/nmbd.out."""
    config = write_nmbd_config(workdir, netbios_name, interface, workgroup)
    with open(os.path.join(workdir, "nmbd.out"), "wb") as out:
        process = subprocess.Popen(["ip", "netns", "exec", netns, *nmbd_argv(config)],  # pylint: disable=consider-using-with
                                   stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT,
                                   start_new_session=True)
    try:
        wait_for_nmbd(netns, config, netbios_name, interface, process)
    except BaseException:
        stop_nmbd(process)
        raise
    return process


def stop_nmbd(process: subprocess.Popen, grace: float = 5.0) -> None:
    if process.poll() is not None:
        return
    for signum in (15, 9):
        try:
            os.killpg(process.pid, signum)
        except ProcessLookupError:
            return
        try:
            process.wait(timeout=grace)
            return
        except subprocess.TimeoutExpired:
            continue
