# SPDX-License-Identifier: MIT
"""What a running lab has made, kept in a file under /run/lumiscan-lab so
that "lumiscan-lab exec" and "lumiscan-lab down" in another shell can find
it, and so a lab whose owner was killed outright can still be removed:
exactly the namespaces and processes it lists, nothing else."""

from __future__ import annotations

import json
import os
import signal
import subprocess
import time

STATE_DIR = "/run/lumiscan-lab"


def process_start_time(pid: int) -> str | None:
    """The kernel's start time of a process: with the pid it names the process
    for certain, even after the pid has been given to another one."""
    try:
        with open(f"/proc/{pid}/stat", encoding="ascii", errors="replace") as handle:
            fields = handle.read().rsplit(")", 1)[1].split()
        return fields[19]
    except (OSError, IndexError):
        return None


def is_same_process(pid: int, start_time: str | None) -> bool:
    return start_time is not None and process_start_time(pid) == start_time


def write_state(path: str, state: dict) -> None:
    os.makedirs(os.path.dirname(path), exist_ok=True)
    temporary = path + ".new"
    with open(temporary, "w", encoding="utf-8") as handle:
        json.dump(state, handle, indent=1)
    os.replace(temporary, path)


def read_state(path: str) -> dict:
    with open(path, encoding="utf-8") as handle:
        return json.load(handle)


def running_states() -> list[str]:
    try:
        names = sorted(os.listdir(STATE_DIR))
    except FileNotFoundError:
        return []
    return [os.path.join(STATE_DIR, name) for name in names if name.endswith(".json")]


def _signal(pid: int, signum: int) -> None:
    # The lab starts each process as the leader of its own process group, so
    # the group's id is the process's own: helpers it forked go with it.
    try:
        if os.getpgid(pid) == pid:
            os.killpg(pid, signum)
        else:
            os.kill(pid, signum)
    except ProcessLookupError:
        pass


def kill_process(pid: int, start_time: str | None, grace: float = 3.0) -> None:
    """SIGTERM, then SIGKILL after `grace` seconds; only if it is still the
    process that was started."""
    if not is_same_process(pid, start_time):
        return
    _signal(pid, signal.SIGTERM)
    deadline = time.monotonic() + grace
    while time.monotonic() < deadline:
        if not is_same_process(pid, start_time) or is_zombie(pid):
            break
        time.sleep(0.02)
    # Still ours (running, or a zombie not yet reaped): whatever is left of
    # its group goes now.
    if is_same_process(pid, start_time):
        _signal(pid, signal.SIGKILL)


def end_child(process: subprocess.Popen, grace: float = 5.0) -> None:
    """SIGTERM to a child of this process, SIGKILL after `grace` seconds,
    then reaped; a child that has ended already is left as it is."""
    if process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(timeout=grace)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait(timeout=grace)


def is_zombie(pid: int) -> bool:
    """True also when the process is gone altogether."""
    try:
        with open(f"/proc/{pid}/stat", encoding="ascii", errors="replace") as handle:
            return handle.read().rsplit(")", 1)[1].split()[0] == "Z"
    except (OSError, IndexError):
        return True


def group_alive(group: int) -> bool:
    """Whether any process of the process group `group` is left (zombies
    not yet reaped count)."""
    try:
        os.killpg(group, 0)
        return True
    except ProcessLookupError:
        return False


def teardown_from_state(path: str, wait_for_owner: float = 15.0) -> None:
    """Asks the lab's owner to tear it down; if the owner is gone or does not
    manage in time, removes what the state file lists itself."""
    state = read_state(path)
    owner = state.get("owner", {})
    if is_same_process(owner.get("pid", -1), owner.get("start_time")):
        os.kill(owner["pid"], signal.SIGTERM)
        deadline = time.monotonic() + wait_for_owner
        while time.monotonic() < deadline and os.path.exists(path):
            time.sleep(0.05)
        if not os.path.exists(path):
            return
    for process in reversed(state.get("processes", [])):
        kill_process(process["pid"], process.get("start_time"))
    for name in reversed(state.get("namespaces", [])):
        subprocess.run(["ip", "netns", "delete", name], capture_output=True, timeout=20, check=False)
    try:
        os.remove(path)
    except FileNotFoundError:
        pass
