# SPDX-License-Identifier: MIT
"""The description of one lab LAN: its LANs, the PC and the simulated boxes.

A configuration is a JSON object (or the same thing as a Python dict):

    {
      "lans": [{"name": "lan1", "subnet": "198.18.1.0/24"},
               {"name": "lan2", "subnet": "198.18.2.0/24"}],
      "pc": {"interfaces": [{"lan": "lan1", "addresses": ["198.18.1.1/24"]},
                            {"lan": "lan2", "addresses": ["198.18.2.1/24"]}],
             "user": "lumi"},
      "devices": [
        {"name": "box1",
         "interfaces": [{"lan": "lan1", "addresses": ["198.18.1.10/24"]}],
         "simulator": {"name": "BOX-1", "reply-to": "sender", "silent-for": ["login"]}}
      ]
    }

"simulator" holds the options of lumiscan-device, each key an option name
without its dashes: true is a flag, a list repeats the option, false or
null leaves it out. A list of strings is passed on as it is, and a device
with "simulator": null gets a namespace but no simulator. A PC with no
interfaces has only its loopback, like a PC without a network.

Every address must lie in 198.18.0.0/15, the range set aside for network
tests, so nothing in the lab can be mistaken for a real network.
"""

from __future__ import annotations

import dataclasses
import ipaddress
import json
import re

LAB_RANGE = ipaddress.ip_network("198.18.0.0/15")
_NODE_NAME = re.compile(r"^[a-z0-9][a-z0-9-]{0,19}$")


class LabConfigError(ValueError):
    """A configuration that cannot be built; the message says what to change."""


@dataclasses.dataclass
class LanLayout:
    name: str
    subnet: ipaddress.IPv4Network


@dataclasses.dataclass
class InterfaceLayout:
    lan: str
    addresses: list[ipaddress.IPv4Interface]


@dataclasses.dataclass
class NodeLayout:
    name: str
    interfaces: list[InterfaceLayout]
    simulator: list[str] | None = None  # lumiscan-device arguments; None: no simulator
    user: str | None = None


@dataclasses.dataclass
class LabConfig:
    lans: list[LanLayout]
    pc: NodeLayout
    devices: list[NodeLayout]

    @classmethod
    def from_file(cls, path: str) -> "LabConfig":
        try:
            with open(path, encoding="utf-8") as handle:
                data = json.load(handle)
        except OSError as error:
            raise LabConfigError(f"cannot read the lab configuration {path}: {error.strerror}") from error
        except json.JSONDecodeError as error:
            raise LabConfigError(f"{path} is not valid JSON: {error}") from error
        return cls.from_dict(data)

    @classmethod
    def from_dict(cls, data: dict) -> "LabConfig":
        if not isinstance(data, dict):
            raise LabConfigError("a lab configuration is a JSON object with lans, pc and devices")
        lans = [_lan(item) for item in data.get("lans", [])]
        names = [lan.name for lan in lans]
        if len(set(names)) != len(names):
            raise LabConfigError(f"LAN names must be unique, got {names}")
        known = {lan.name: lan for lan in lans}
        pc_data = data.get("pc", {})
        pc = NodeLayout("pc", [_interface(item, known, "pc") for item in pc_data.get("interfaces", [])],
                      user=pc_data.get("user"))
        devices = []
        for item in data.get("devices", []):
            name = item.get("name", "")
            if not _NODE_NAME.match(name) or name == "pc":
                raise LabConfigError(
                    f"device name {name!r} must be 1 to 20 lower-case letters, digits or '-', and not 'pc'")
            interfaces = [_interface(entry, known, name) for entry in item.get("interfaces", [])]
            if not interfaces:
                raise LabConfigError(f"device {name} needs at least one interface on a LAN")
            devices.append(NodeLayout(name, interfaces, simulator=simulator_arguments(item.get("simulator", {}))))
        device_names = [device.name for device in devices]
        if len(set(device_names)) != len(device_names):
            raise LabConfigError(f"device names must be unique, got {device_names}")
        return cls(lans, pc, devices)

    def node(self, name: str) -> NodeLayout:
        if name == "pc":
            return self.pc
        for device in self.devices:
            if device.name == name:
                return device
        raise LabConfigError(f"the lab has no node called {name!r}; nodes: pc, "
                             + ", ".join(device.name for device in self.devices))


def simulator_arguments(options) -> list[str] | None:
    """lumiscan-device arguments from a dict of options (or a ready list)."""
    if options is None:
        return None
    if isinstance(options, list):
        return [str(item) for item in options]
    if not isinstance(options, dict):
        raise LabConfigError("a device's simulator options are an object, a list of arguments or null")
    arguments: list[str] = []
    for key, value in options.items():
        option = "--" + key
        if value is True:
            arguments.append(option)
        elif value is False or value is None:
            continue
        elif isinstance(value, list):
            for item in value:
                arguments += [option, str(item)]
        else:
            arguments += [option, str(value)]
    return arguments


def lab_address(text: str, where: str) -> ipaddress.IPv4Interface:
    try:
        address = ipaddress.IPv4Interface(text)
    except ValueError as error:
        raise LabConfigError(f"{where}: {text!r} is not an IPv4 address with prefix, such as 198.18.1.10/24") \
            from error
    if address.ip not in LAB_RANGE or not address.network.subnet_of(LAB_RANGE):
        raise LabConfigError(f"{where}: {text} lies outside 198.18.0.0/15; the lab uses only that range")
    return address


def _lan(item: dict) -> LanLayout:
    name = item.get("name", "")
    if not _NODE_NAME.match(name):
        raise LabConfigError(f"LAN name {name!r} must be 1 to 20 lower-case letters, digits or '-'")
    try:
        subnet = ipaddress.IPv4Network(item.get("subnet", ""))
    except ValueError as error:
        raise LabConfigError(f"LAN {name}: subnet {item.get('subnet')!r} is not a network such as 198.18.1.0/24") \
            from error
    if not subnet.subnet_of(LAB_RANGE):
        raise LabConfigError(f"LAN {name}: {subnet} lies outside 198.18.0.0/15; the lab uses only that range")
    return LanLayout(name, subnet)


def _interface(item: dict, lans: dict[str, LanLayout], node: str) -> InterfaceLayout:
    lan = item.get("lan")
    if lan not in lans:
        raise LabConfigError(f"{node}: interface on unknown LAN {lan!r}; LANs: {', '.join(lans) or 'none'}")
    texts = item.get("addresses", [])
    if "address" in item:
        texts = [item["address"], *texts]
    return InterfaceLayout(lan, [lab_address(text, f"{node} on {lan}") for text in texts])
