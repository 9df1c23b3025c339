# SPDX-License-Identifier: MIT
"""The demo LAN: the boxes scripts/demo shows, as a newcomer should meet
them, and tests/lab/test_demo_lan.py checks. One description, so the demo
and its test never drift apart.

Two LANs. The PC has 198.18.1.1/24 on LAN 1 and 198.18.2.1/24 on LAN 2.

  OFFICE-NAS  LAN 1  198.18.1.20  generation 2: disk share HDD_1 with its
                                  .systemfile/.codepages folder, and PUBLIC
  BACKUP-BOX  LAN 1  198.18.1.57  generation 1: disk share HDD_a with its
                                  .codepages folder
  MEDIA-BOX   LAN 2  198.18.2.30  generation 2, disk share HDD_1; answers
                                  straight to the PC's address, not the group
  FAR-STORE   LAN 2  198.18.3.40  DHCP client with an address outside the
                                  PC's subnet: listed, but only its LAN
                                  settings can be changed (set-static moves
                                  its address, e.g. to 198.18.2.40)

Every box but FAR-STORE is served as a real box is: Debian's smbd with its
shares (guest-writable, so Connect and the language install work as a
guest), nmbd with its NetBIOS name so \\\\OFFICE-NAS\\HDD_1 resolves by
broadcast, and its configuration page on port 80 (web_page.py), all in
the box's own namespace. smbd is set like the real boxes' Samba 2.x (SMB1
only, on port 139 only), except on MEDIA-BOX, which runs today's Samba
defaults (SMB2/3 on 445) so that the demo shows both kinds; describe()
says which box is which. The simulator's answers (share list, share name)
match what smbd serves.

    with DemoLan() as demo:
        demo.lab.run("pc", [cli, "discover"], timeout=60)
        demo.disks["office-nas"]           # the folder smbd serves as its HDD_1

Everything is stopped and removed when the block ends, on Ctrl-C and on
SIGTERM (the lab's own handling), smbd's RPC helpers included.
"""

from __future__ import annotations

import dataclasses
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import netbios  # noqa: E402  pylint: disable=wrong-import-position
import samba  # noqa: E402  pylint: disable=wrong-import-position
import web_page  # noqa: E402  pylint: disable=wrong-import-position
from lumiscan_lab import Lab  # noqa: E402  pylint: disable=wrong-import-position

PC_ADDRESSES = ("198.18.1.1", "198.18.2.1")


@dataclasses.dataclass(frozen=True)
class DemoBox:
    node: str                  # the lab node (namespace) name
    name: str                  # discovery name, also its NetBIOS name
    address: str
    lan: str
    generation: int            # 1 or 2: where the language files go
    shares: tuple[str, ...]    # as the box lists them; the first is its disk share
    simulator: dict            # lumiscan-device options besides the name and shares
    served: bool = True        # smbd, nmbd and the web page run for it
    note: str = ""
    smb: str = samba.SMB1      # the kind of smbd (samba.KINDS)

    @property
    def disk_share(self) -> str:
        return self.shares[0]

    def simulator_options(self) -> dict:
        return {"name": self.name, "shares": ":".join(self.shares), "share-name": self.disk_share,
                **self.simulator}


BOXES = (
    DemoBox("office-nas", "OFFICE-NAS", "198.18.1.20", "lan1", 2, ("HDD_1", "PUBLIC"),
            {"gateway": "198.18.1.254"}, note="static address"),
    DemoBox("backup-box", "BACKUP-BOX", "198.18.1.57", "lan1", 1, ("HDD_a",),
            {"gateway": "198.18.1.254"}, note="static address"),
    DemoBox("media-box", "MEDIA-BOX", "198.18.2.30", "lan2", 2, ("HDD_1",),
            {"gateway": "198.18.2.254", "reply-to": "sender"}, note="replies to the PC's address",
            smb=samba.CURRENT),
    # Its discovery reply is the extended one (opcode 7), as newer boxes send.
    DemoBox("far-store", "FAR-STORE", "198.18.3.40", "lan2", 2, ("HDD_1",),
            {"gateway": "198.18.3.254", "dhcp": True, "opcode": 7, "type-bytes": "3,3",
             "move-interface-address": True},
            served=False, note="DHCP client, outside the PC's subnet"),
)


def config() -> dict:
    """The lab configuration (lumiscan_lab/lab_config.py) of the demo LAN."""
    return {
        "lans": [{"name": "lan1", "subnet": "198.18.1.0/24"}, {"name": "lan2", "subnet": "198.18.2.0/24"}],
        "pc": {"interfaces": [{"lan": "lan1", "addresses": [f"{PC_ADDRESSES[0]}/24"]},
                              {"lan": "lan2", "addresses": [f"{PC_ADDRESSES[1]}/24"]}]},
        "devices": [{"name": box.node, "interfaces": [{"lan": box.lan, "addresses": [f"{box.address}/24"]}],
                     "simulator": box.simulator_options()} for box in BOXES],
    }


def describe() -> str:
    """What is on the demo LAN, for a reader: one line per box."""
    lines = [f"PC: {PC_ADDRESSES[0]}/24 on LAN 1, {PC_ADDRESSES[1]}/24 on LAN 2"]
    for box in BOXES:
        lan = "LAN 1" if box.lan == "lan1" else "LAN 2"
        shares = ", ".join(box.shares)
        served = (f"smbd ({shares}; {samba.KIND_TEXT[box.smb]}), NetBIOS name, web page" if box.served
                  else f"shares {shares} listed, none served")
        lines.append(f"  {box.name:<11} {box.address:<12} {lan}  generation {box.generation}, "
                     f"{box.note}; {served}")
    return "\n".join(lines)


class DemoLan:
    """The demo LAN up, with the boxes' shares, names and pages served."""

    def __init__(self, device_binary: str | None = None):
        self.lab = Lab(config(), device_binary=device_binary)
        self.disks: dict[str, str] = {}       # node -> folder smbd serves as its disk share
        self._smbd: list[tuple[object, str]] = []  # (LabProcess, smb.conf path)

    def __enter__(self) -> "DemoLan":
        self.up()
        return self

    def __exit__(self, *_exc) -> None:
        self.down()

    def up(self, progress=lambda text: None) -> None:
        """Builds the LAN and starts every box's servers; `progress` is told
        each step (nmbd takes some seconds to claim its name)."""
        progress("network namespaces and simulated boxes")
        self.lab.up()
        try:
            self._serve(progress)
        except BaseException:
            self.down()
            raise

    def _serve(self, progress) -> None:
        served = [box for box in BOXES if box.served]
        nmbd = []
        for box in served:
            namespace = self.lab.namespace(box.node).name
            folder = os.path.join(self.lab.workdir, box.node)
            progress(f"{box.name}: smbd with {', '.join(box.shares)}")
            shares = []
            for share in box.shares:
                root = os.path.join(folder, "disk" if share == box.disk_share else share.lower())
                if share == box.disk_share:
                    samba.disk_share_folder(root, share)
                    self.disks[box.node] = root
                else:
                    os.makedirs(root)
                    os.chmod(root, 0o777)
                shares.append({"name": share, "path": root, "writable": True})
            smbd_dir = os.path.join(folder, "smbd")
            os.makedirs(smbd_dir)
            smb_conf = samba.write_config(smbd_dir, shares, box.smb)
            process = self.lab.start(box.node, samba.smbd_argv(smb_conf), label=f"smbd-{box.node}")
            self._smbd.append((process, smb_conf))
            samba.wait_for_smbd(namespace, process.popen)
            web_page.start_web_page(self.lab, box.node, box.name, box.address)
            # Every nmbd starts now and is waited for below: each needs some
            # seconds to claim its name, and they can claim them side by side.
            nmbd_dir = os.path.join(folder, "nmbd")
            os.makedirs(nmbd_dir)
            interface = self.lab.interfaces[box.node][0]
            nmb_conf = netbios.write_nmbd_config(nmbd_dir, box.name, interface)
            nmbd.append((box, nmb_conf, interface,
                         self.lab.start(box.node, netbios.nmbd_argv(nmb_conf), label=f"nmbd-{box.node}")))
        progress("NetBIOS names: " + ", ".join(box.name for box, *_ in nmbd) + " (a few seconds)")
        for box, nmb_conf, interface, process in nmbd:
            netbios.wait_for_nmbd(self.lab.namespace(box.node).name, nmb_conf, box.name, interface, process.popen)

    def down(self) -> None:
        # smbd starts its RPC helpers in a session of their own, which the
        # lab's stop of smbd's process group misses: they go by their config.
        for process, smb_conf in self._smbd:
            try:
                self.lab.stop(process)
            finally:
                samba.end_rpc_helpers(smb_conf)
        self._smbd.clear()
        self.lab.down()
