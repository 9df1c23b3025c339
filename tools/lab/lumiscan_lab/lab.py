# SPDX-License-Identifier: MIT
"""A virtual LAN of network namespaces: a switch with one bridge per LAN, the
PC, and one namespace per simulated box, each running lumiscan-device.

    with Lab(config) as lab:
        lab.run("pc", [cli, "discover", "--json"], timeout=30)
        lab.requests("box1", kind="login")

The machine's own namespace is never touched: every link is made inside the
switch namespace and its other end is moved straight into the PC's or a
box's namespace. Names carry a prefix made of this process's pid and a
random part, so two labs never meet. Everything is torn down when the
`with` block ends, at exit, on SIGTERM or SIGHUP, and when set-up fails.
"""

from __future__ import annotations

import dataclasses
import json
import os
import pathlib
import secrets
import shutil
import subprocess
import tempfile
import time

from . import cleanup_registry
from .built_program import built_program
from .lab_config import LabConfig, LabConfigError, NodeLayout
from .lab_state import STATE_DIR, kill_process, process_start_time, write_state
from .namespace import LabCommandError, Namespace
from .user_command import user_command

# A simulator ends by itself after this long, even if nobody stops it.
DEFAULT_DEVICE_LIFETIME = 1800


def find_device_binary() -> str:
    """LUMISCAN_DEVICE, else the simulator of the usual build folders."""
    found = built_program("lumiscan-device", "LUMISCAN_DEVICE")
    if found is None:
        raise LabConfigError("cannot find lumiscan-device; build it (cmake --build build) "
                             "or set LUMISCAN_DEVICE to its path")
    return found


@dataclasses.dataclass
class LabProcess:
    node: str
    argv: list[str]
    popen: subprocess.Popen
    start_time: str | None
    stderr_path: str

    @property
    def pid(self) -> int:
        return self.popen.pid

    def stderr(self) -> str:
        try:
            return pathlib.Path(self.stderr_path).read_text(encoding="utf-8", errors="replace")
        except OSError:
            return ""


class Lab:
    def __init__(self, config: LabConfig | dict | str, device_binary: str | None = None,
                 device_lifetime: int = DEFAULT_DEVICE_LIFETIME, keep_workdir: bool = False):
        if isinstance(config, str):
            config = LabConfig.from_file(config)
        elif isinstance(config, dict):
            config = LabConfig.from_dict(config)
        self.config = config
        self.prefix = f"ls{os.getpid()}-{secrets.token_hex(2)}-"
        self._device_binary = device_binary
        self.device_lifetime = device_lifetime
        self.keep_workdir = keep_workdir
        self.workdir: str | None = None
        self.state_path = os.path.join(STATE_DIR, self.prefix.rstrip("-") + ".json")
        self.switch = Namespace(self.prefix + "sw")
        self.namespaces: dict[str, Namespace] = {"pc": Namespace(self.prefix + "pc")}
        for device in config.devices:
            self.namespaces[device.name] = Namespace(self.prefix + "d-" + device.name)
        self.interfaces: dict[str, list[str]] = {}  # node -> interface names in config order
        self.processes: list[LabProcess] = []
        self.devices: dict[str, LabProcess] = {}
        self._up = False

    # -- life cycle ---------------------------------------------------------

    def __enter__(self) -> "Lab":
        self.up()
        return self

    def __exit__(self, *_exc) -> None:
        self.down()

    def up(self) -> None:
        if self._up:
            return
        cleanup_registry.register(self)
        self._up = True
        try:
            self.workdir = tempfile.mkdtemp(prefix=self.prefix)
            # Programs run as another user (the window) read their X cookie from here.
            os.chmod(self.workdir, 0o755)
            self._build_switch()
            self._build_node(self.config.pc, 0)
            for number, device in enumerate(self.config.devices, start=1):
                self._build_node(device, number)
            self._save_state()
            for device in self.config.devices:
                if device.simulator is not None:
                    self.start_device(device.name)
        except BaseException:
            self.down()
            raise

    def down(self) -> None:
        """Stops what this lab started and deletes the namespaces it made."""
        if not self._up:
            return
        self._up = False
        for process in reversed(self.processes):
            self._stop(process)
        self.processes.clear()
        self.devices.clear()
        for namespace in [*reversed(list(self.namespaces.values())), self.switch]:
            namespace.delete()
        try:
            os.remove(self.state_path)
        except FileNotFoundError:
            pass
        if self.workdir and not self.keep_workdir:
            shutil.rmtree(self.workdir, ignore_errors=True)
        cleanup_registry.unregister(self)

    # -- building -----------------------------------------------------------

    def _build_switch(self) -> None:
        self.switch.create()
        for index, lan in enumerate(self.config.lans):
            bridge = f"br{index}"
            # No snooping: the group must reach every port whether or not anyone sent IGMP.
            self.switch.ip("link", "add", bridge, "type", "bridge", "mcast_snooping", "0", "stp_state", "0")
            self.switch.ip("link", "set", bridge, "multicast", "on", "up")

    def _bridge_of(self, lan: str) -> str:
        for index, layout in enumerate(self.config.lans):
            if layout.name == lan:
                return f"br{index}"
        raise LabConfigError(f"unknown LAN {lan}")

    def _build_node(self, node: NodeLayout, number: int) -> None:
        namespace = self.namespaces[node.name]
        namespace.create()
        names = []
        for index, interface in enumerate(node.interfaces):
            port = f"n{number}e{index}"
            inside = f"eth{index}"
            self.switch.ip("link", "add", port, "type", "veth", "peer", "name", inside, "netns", namespace.name)
            self.switch.ip("link", "set", port, "master", self._bridge_of(interface.lan), "up")
            for address in interface.addresses:
                namespace.ip("addr", "add", str(address), "dev", inside)
            namespace.ip("link", "set", inside, "multicast", "on", "up")
            names.append(inside)
        self.interfaces[node.name] = names

    def _save_state(self) -> None:
        write_state(self.state_path, {
            "prefix": self.prefix,
            "owner": {"pid": os.getpid(), "start_time": process_start_time(os.getpid())},
            "namespaces": [self.switch.name] + [ns.name for ns in self.namespaces.values()],
            "nodes": {node: ns.name for node, ns in self.namespaces.items()},
            "interfaces": self.interfaces,
            "workdir": self.workdir,
            "processes": [{"pid": p.pid, "start_time": p.start_time, "node": p.node, "argv": p.argv}
                          for p in self.processes],
        })

    # -- nodes and processes ------------------------------------------------

    def namespace(self, node: str) -> Namespace:
        if node not in self.namespaces:
            raise LabConfigError(f"the lab has no node called {node!r}; nodes: {', '.join(self.namespaces)}")
        return self.namespaces[node]

    def addresses(self, node: str) -> list[str]:
        """The node's IPv4 addresses as the kernel lists them (the order a
        program reading the interfaces sees)."""
        out = self.namespace(node).ip("-j", "-4", "addr", "show")
        found = []
        for link in json.loads(out or "[]"):
            if link.get("ifname") == "lo":
                continue
            found += [info["local"] for info in link.get("addr_info", []) if info.get("family") == "inet"]
        return found

    def reset_addresses(self, node: str) -> None:
        """Puts the configured addresses back on a node's interfaces, after a
        box has moved its own (lumiscan-device --move-interface-address)."""
        layout = self.config.node(node)
        namespace = self.namespace(node)
        for name, interface in zip(self.interfaces[node], layout.interfaces):
            namespace.ip("-4", "addr", "flush", "dev", name)
            for address in interface.addresses:
                namespace.ip("addr", "add", str(address), "dev", name)

    def start(self, node: str, argv: list[str], *, user: str | None = None, display: bool = False,
              env: dict[str, str] | None = None, label: str | None = None) -> LabProcess:
        """Starts a process in a node's namespace; the lab stops it on teardown."""
        namespace = self.namespace(node)
        label = label or f"{node}-{len(self.processes)}"
        stderr_path = os.path.join(self.workdir or tempfile.gettempdir(), f"{label}.stderr")
        full = user_command(argv, user, display, self.workdir)
        with open(stderr_path, "wb") as stderr:
            popen = namespace.popen(full, stdin=subprocess.DEVNULL, stdout=stderr, stderr=stderr,
                                    env={**os.environ, **(env or {})}, start_new_session=True)
        process = LabProcess(node, full, popen, process_start_time(popen.pid), stderr_path)
        self.processes.append(process)
        self._save_state()
        return process

    def stop(self, process: LabProcess) -> None:
        self._stop(process)
        if process in self.processes:
            self.processes.remove(process)
        self._save_state()

    def _stop(self, process: LabProcess) -> None:
        if process.popen.poll() is None:
            kill_process(process.pid, process.start_time)
            try:
                process.popen.wait(timeout=5)
            except subprocess.TimeoutExpired:
                pass

    def run(self, node: str, argv: list[str], *, timeout: float, input_text: str | None = None,
            user: str | None = None, display: bool = False, env: dict[str, str] | None = None
            ) -> subprocess.CompletedProcess:
        """Runs a command in a node's namespace to its end (at most `timeout`
        seconds) and returns its exit code and output."""
        full = user_command(argv, user, display, self.workdir)
        return self.namespace(node).run(full, input=input_text, capture_output=True, text=True,
                                        timeout=timeout, env={**os.environ, **(env or {})}, check=False)

    # -- simulated boxes ----------------------------------------------------

    @property
    def device_binary(self) -> str:
        if self._device_binary is None:
            self._device_binary = find_device_binary()
        return self._device_binary

    def log_path(self, device: str) -> str:
        return os.path.join(self.workdir or tempfile.gettempdir(), f"{device}.log.jsonl")

    def start_device(self, device: str, arguments: list[str] | None = None, ready_timeout: float = 5.0
                     ) -> LabProcess:
        """Starts (or restarts) the simulator of a box, with its configured
        arguments or the ones given, and waits until it serves the port."""
        layout = self.config.node(device)
        if device in self.devices:
            self.stop_device(device)
        arguments = list(layout.simulator or []) if arguments is None else list(arguments)
        log = self.log_path(device)
        pathlib.Path(log).write_text("", encoding="utf-8")
        argv = [self.device_binary, "--log", log, "--exit-with-parent",
                "--exit-after", str(self.device_lifetime), *arguments]
        process = self.start(device, argv, label=f"device-{device}")
        deadline = time.monotonic() + ready_timeout
        while not any(entry.get("event") == "start" for entry in self.device_log(device)):
            if process.popen.poll() is not None:
                self.stop(process)
                raise LabCommandError(f"simulator of {device} ended at once ({process.popen.returncode}): "
                                      f"{process.stderr().strip()}")
            if time.monotonic() > deadline:
                self.stop(process)
                raise LabCommandError(f"simulator of {device} did not start within {ready_timeout} s")
            time.sleep(0.01)
        self.devices[device] = process
        return process

    def stop_device(self, device: str) -> None:
        process = self.devices.pop(device, None)
        if process:
            self.stop(process)

    def device_log(self, device: str) -> list[dict]:
        try:
            text = pathlib.Path(self.log_path(device)).read_text(encoding="utf-8")
        except FileNotFoundError:
            return []
        return [json.loads(line) for line in text.splitlines() if line.strip()]

    def requests(self, device: str, kind: str | None = None) -> list[dict]:
        """The protocol requests a box read (replies of other boxes left out),
        each with "bytes" as a bytes object."""
        found = []
        for entry in self.device_log(device):
            if entry.get("event") != "request" or entry.get("note") == "not a request":
                continue
            if kind is not None and entry.get("kind") != kind:
                continue
            found.append({**entry, "bytes": bytes.fromhex(entry["bytes"])})
        return found

    def clear_log(self, device: str) -> None:
        pathlib.Path(self.log_path(device)).write_text("", encoding="utf-8")

