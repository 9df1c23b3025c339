# SPDX-License-Identifier: MIT
"""Debian's smbd as a device's disk share in the lab.

One smbd per call, inside a network namespace the caller made (never the
machine's own), with everything it keeps under a temporary folder of the
caller's: configuration, locks, state, caches, pid file, private passdb and
logs. No systemd, nothing under /var, no NetBIOS names (netbios.py runs
nmbd for those).

A box is set like the real ones unless told otherwise (kind="smb1"): their
Samba 2.x speaks SMB1 only ("NT LM 0.12", NT1), listens on port 139 only
(445 came with Samba 3.0) and checks NTLMv1 responses. kind="current" is
today's Samba with its defaults (SMB2/3) on port 445, the other kind a
test shows to work.

    shares = [{"name": "HDD_1", "path": root, "writable": True},
              {"name": "RO", "path": other, "writable": False},
              {"name": "private", "path": third, "guest": False,
               "users": [{"name": "admin", "password": "secret"}]}]
    process = start_smbd("ls123-d-box1", workdir, shares)
    ...
    stop_smbd(process)

A share is guest-accessible unless "guest" is False, like the devices'
shares; unknown user names are taken as guest ("map to guest = Bad User").
A user given for a share is added to the private passdb with smbpasswd; as
smbpasswd needs a Unix account, a user name that has none is mapped onto
the account named by "unix" (default "nobody").

`write_client_config` gives a test's own SMB client the same: nothing of
it under /var.

`smbd_argv` and `wait_for_smbd` serve callers that start processes their
own way (the lab tool's Lab.start, which also stops them on teardown).
"""

from __future__ import annotations

import os
import pwd
import re
import signal
import subprocess
import time

from lumiscan_lab.lab_state import group_alive

SMBD = "/usr/sbin/smbd"
SMBPASSWD = "/usr/bin/smbpasswd"
SMB1 = "smb1"
CURRENT = "current"
KINDS = (SMB1, CURRENT)
PORTS = {SMB1: 139, CURRENT: 445}
# What a figure or a result of the lab is for.
KIND_TEXT = {SMB1: "SMB1-only box on port 139 (like the real ones)",
             CURRENT: "box with today's Samba defaults (SMB2/3 on port 445)"}


def smbd_missing() -> str | None:
    """Why the lab cannot serve a disk share, or None."""
    if not os.access(SMBD, os.X_OK):
        return f"cannot run {SMBD}: install the Debian package samba (scripts/install-deps)"
    return None


def kind_lines(kind: str) -> list[str]:
    """The [global] lines that make smbd a box of this kind."""
    if kind == SMB1:
        return ["  server min protocol = NT1",
                "  server max protocol = NT1",
                f"  smb ports = {PORTS[SMB1]}",
                # Samba 2.x checks LM and NTLMv1 responses; today's smbd
                # takes NTLMv1 only when told.
                "  ntlm auth = ntlmv1-permitted"]
    if kind == CURRENT:
        return [f"  smb ports = {PORTS[CURRENT]}"]
    raise ValueError(f"unknown kind of box {kind!r}; one of {', '.join(KINDS)}")


def disk_share_folder(root: str, share_name: str, with_folder: bool = True) -> str:
    """Makes `root` look like a device's disk share and returns the folder
    the language files go to: ".systemfile/.codepages" on a share named
    HDD_1 (second generation), ".codepages" on HDD_a (first). Without the
    folder, copies into it fail as on a device whose disk lacks it."""
    relative = ".codepages" if share_name.lower() == "hdd_a" else os.path.join(".systemfile", ".codepages")
    folder = os.path.join(root, relative)
    os.makedirs(root, exist_ok=True)
    os.chmod(root, 0o777)
    if with_folder:
        os.makedirs(folder, exist_ok=True)
        for path in (os.path.dirname(folder), folder):
            os.chmod(path, 0o777)
    return folder


def write_client_config(path: str, folder: str, extra_lines: tuple[str, ...] = ()) -> str:
    """The configuration of an SMB client of a test (smbclient's -s, or
    libsmbclient's ~/.smb/smb.conf), which keeps its locks, state, caches
    and private files in folders under `folder` rather than under /var;
    `extra_lines` end its [global] section. Returns `path`."""
    dirs = {key: os.path.join(folder, key) for key in ("lock", "state", "cache", "private")}
    for directory in dirs.values():
        os.makedirs(directory)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    lines = [
        "[global]",
        "  workgroup = WORKGROUP",
        f"  lock directory = {dirs['lock']}",
        f"  state directory = {dirs['state']}",
        f"  cache directory = {dirs['cache']}",
        f"  private dir = {dirs['private']}",
        *extra_lines,
    ]
    with open(path, "w", encoding="utf-8") as handle:
        handle.write("\n".join(lines) + "\n")
    return path


def _unix_account(name: str) -> bool:
    try:
        pwd.getpwnam(name)
        return True
    except KeyError:
        return False


def _account_of(user: dict) -> str:
    return user["name"] if _unix_account(user["name"]) else user.get("unix", "nobody")


def write_config(workdir: str, shares: list[dict], kind: str = SMB1) -> str:
    """Writes smb.conf and the directories smbd needs under `workdir` for a
    box of `kind`; returns the configuration's path."""
    dirs = {key: os.path.join(workdir, key) for key in ("lock", "state", "cache", "pid", "private", "ncalrpc", "logs")}
    for path in dirs.values():
        os.makedirs(path, exist_ok=True)
    username_map = os.path.join(workdir, "usernames.map")
    mapped = []
    for share in shares:
        for user in share.get("users", []):
            if not _unix_account(user["name"]):
                mapped.append(f"{_account_of(user)} = {user['name']}")
    with open(username_map, "w", encoding="utf-8") as handle:
        handle.write("\n".join(mapped) + "\n")

    lines = [
        "[global]",
        "  server role = standalone server",
        "  disable netbios = yes",
        *kind_lines(kind),
        "  map to guest = Bad User",
        "  guest account = nobody",
        f"  username map = {username_map}",
        f"  passdb backend = tdbsam:{os.path.join(dirs['private'], 'passdb.tdb')}",
        f"  lock directory = {dirs['lock']}",
        f"  state directory = {dirs['state']}",
        f"  cache directory = {dirs['cache']}",
        f"  pid directory = {dirs['pid']}",
        f"  private dir = {dirs['private']}",
        f"  binddns dir = {dirs['private']}",
        f"  ncalrpc dir = {dirs['ncalrpc']}",
        f"  log file = {os.path.join(dirs['logs'], 'log.%m')}",
        # auth_audit:3 logs each login's password form ("with [NTLMv2]").
        "  log level = 1 auth_audit:3",
        "  load printers = no",
        "  printing = bsd",
        "  printcap name = /dev/null",
        "  disable spoolss = yes",
    ]
    for share in shares:
        guest = share.get("guest", True)
        lines += [
            f"[{share['name']}]",
            f"  path = {share['path']}",
            f"  read only = {'no' if share.get('writable', True) else 'yes'}",
            f"  guest ok = {'yes' if guest else 'no'}",
        ]
        # Samba checks the account a login was mapped onto.
        accounts = [_account_of(u) for u in share.get("users", [])]
        if accounts:
            lines.append(f"  valid users = {' '.join(accounts)}")
    path = os.path.join(workdir, "smb.conf")
    with open(path, "w", encoding="utf-8") as handle:
        handle.write("\n".join(lines) + "\n")

    for share in shares:
        for user in share.get("users", []):
            account = _account_of(user)
            password = user["password"]
            subprocess.run([SMBPASSWD, "-c", path, "-s", "-a", account], input=f"{password}\n{password}\n",
                           capture_output=True, text=True, check=True, timeout=20)
    return path


def login_forms(workdir: str) -> list[tuple[str, str, str]]:
    """(user, password form, status) of each login smbd logged under
    `workdir`, e.g. ("lumi", "NTLMv1", "NT_STATUS_OK"), in log order
    per client."""
    # smbd's own output (start_smbd's smbd.out, where --debug-stdout puts
    # it), then the per-client logs.
    logs = os.path.join(workdir, "logs")
    paths = [os.path.join(workdir, "smbd.out")]
    paths += [os.path.join(logs, name) for name in sorted(os.listdir(logs))] if os.path.isdir(logs) else []
    found = []
    for path in paths:
        if not os.path.isfile(path):
            continue
        with open(path, encoding="utf-8", errors="replace") as handle:
            for line in handle:
                # "Auth: [SMB,(null)] user [WG]\[lumi] at [...] with [NTLMv2] status [NT_STATUS_OK] ..."
                match = re.search(r"user \[[^]]*\]\\\[([^]]*)\] at .* with \[([^]]*)\] status \[([^]]*)\]", line)
                if match:
                    found.append(match.groups())
    return found


def smbd_argv(config_path: str) -> list[str]:
    return [SMBD, "--foreground", "--no-process-group", "--debug-stdout", "-s", config_path]


def _listening(netns: str) -> bool:
    # Either kind's port: the caller knows which kind it started.
    ports = " or ".join(f"sport = :{port}" for port in sorted(set(PORTS.values())))
    done = subprocess.run(["ip", "netns", "exec", netns, "ss", "-Hltn", f"( {ports} )"],
                          capture_output=True, text=True, check=False, timeout=10)
    return bool(done.stdout.strip())


def wait_for_smbd(netns: str, process: subprocess.Popen | None = None, timeout: float = 10.0) -> None:
    """Returns once smbd accepts connections in `netns`; raises when it
    does not within `timeout` seconds or ends before."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if process is not None and process.poll() is not None:
            raise RuntimeError(f"smbd ended with exit code {process.returncode} before it listened")
        if _listening(netns):
            return
        time.sleep(0.05)
    raise RuntimeError(f"smbd did not listen on port 139 or 445 within {timeout} s")


def start_smbd(netns: str, workdir: str, shares: list[dict], timeout: float = 10.0,
               kind: str = SMB1) -> subprocess.Popen:
    """Starts smbd in `netns` serving `shares` as a box of `kind`, configured
    under `workdir`, and waits until it listens. Its output goes to
    workdir/smbd.out."""
    config = write_config(workdir, shares, kind)
    with open(os.path.join(workdir, "smbd.out"), "wb") as out:
        # "ip netns exec" becomes smbd, so the pid is smbd's; a session of
        # its own lets stop_smbd end the helpers it forks too.
        process = subprocess.Popen(["ip", "netns", "exec", netns, *smbd_argv(config)],  # pylint: disable=consider-using-with
                                   stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT,
                                   start_new_session=True)
    try:
        wait_for_smbd(netns, process, timeout)
    except BaseException:
        stop_smbd(process)
        raise
    return process


def end_rpc_helpers(config_path: str) -> None:
    """smbd starts samba-dcerpcd on demand (share listings need it) in a
    session of its own, which stopping smbd's process group misses; it is
    found by the configuration file it was started with, and ended by pid."""
    wanted = f"--configfile={config_path}".encode()
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/cmdline", "rb") as handle:
                argv = handle.read().split(b"\0")
        except OSError:
            continue
        program = os.path.basename(argv[0])
        if wanted in argv and (program == b"samba-dcerpcd" or program.startswith(b"rpcd_")):
            try:
                os.kill(int(entry), signal.SIGTERM)
            except ProcessLookupError:
                pass


def stop_smbd(process: subprocess.Popen, grace: float = 5.0) -> None:
    """Stops an smbd of start_smbd, the connection helpers it forked (its
    process group, which start_smbd made for it) and the RPC helpers it
    started for its configuration."""
    args = list(process.args) if isinstance(process.args, (list, tuple)) else []
    if "-s" in args and args.index("-s") + 1 < len(args):
        try:
            _stop_group(process, grace)
        finally:
            end_rpc_helpers(args[args.index("-s") + 1])
        return
    _stop_group(process, grace)


def _stop_group(process: subprocess.Popen, grace: float) -> None:
    group = process.pid
    for signum in (signal.SIGTERM, signal.SIGKILL):
        if process.poll() is not None and not group_alive(group):
            return
        try:
            os.killpg(group, signum)
        except ProcessLookupError:
            pass
        deadline = time.monotonic() + grace
        while time.monotonic() < deadline:
            process.poll()
            if process.returncode is not None and not group_alive(group):
                return
            time.sleep(0.02)
