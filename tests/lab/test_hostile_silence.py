# SPDX-License-Identifier: MIT
"""A box that falls silent at each step of every command: silent for one
kind of request, or gone altogether after so many requests (switched off,
unplugged). lumiscan-cli must end within the waits its steps allow, with
the exit code and the message of the step that went unanswered.

The steps already covered by test_transactions (share query, codepage
query, all three status queries, set-codepage, set-DHCP-client and
set-static-address unanswered) are not repeated here."""

from __future__ import annotations

import dataclasses

import hostile_support as hostile
import lab_test_support as support

PC = "198.18.1.1"
NAS_IP = "198.18.1.20"
NEW_IP = "198.18.1.30"

CONFIG = support.one_box_config(PC, NAS_IP)

# A discovery sends its request twice, so a box is gone after discovery
# once it has read two requests.
AFTER_DISCOVERY = 2
STATIC = ["set-static", NAS_IP, "--ip", NEW_IP, "--netmask", "255.255.255.0", "--gateway", PC]
# The install's pre-checks try ten times, a second apart.
TRIES = 10


@dataclasses.dataclass
class Step:
    why: str
    options: list[str]
    args: list[str]
    code: int
    messages: list[str]
    exchanges: list[str]   # the waits the command may use up
    pauses: float = 0.0    # fixed sleeps of the flow, in seconds
    discoveries: int = 1


def silent(kinds: str) -> list[str]:
    return ["--silent-for", kinds]


def gone_after(requests: int) -> list[str]:
    return ["--vanish-after", str(requests)]


INSTALL = ["install-language", NAS_IP, "866", "--no-wait"]
UNKNOWN_SHARE = ["--share-name", "XYZ"]  # nothing is copied: no share server needed
INSTALL_TAIL = ["command10"] + ["share-name"] * TRIES + ["command13"]

STEPS = [
    Step("discover: no box answers", silent("discovery"), ["discover"], 0,
         ["No device answered on 1 local address(es)"], []),
    Step("status: the box does not answer discovery", silent("discovery"), ["status", NAS_IP], 3,
         [f"no device answered at {NAS_IP}"], []),
    Step("status: disk-state unanswered", silent("disk-state"), ["status", NAS_IP], 0,
         ["Disk state: no answer", "Codepage:   850"], ["disk-state", "codepage", "share-name"]),
    Step("status: share-name unanswered", silent("share-name"), ["status", NAS_IP], 0,
         ["Disk share: no answer"], ["disk-state", "codepage", "share-name"]),
    Step("status: gone after discovery", gone_after(AFTER_DISCOVERY), ["status", NAS_IP], 3,
         ["answered none of the queries"], ["disk-state", "codepage", "share-name"]),
    Step("status: gone after the disk-state answer", gone_after(AFTER_DISCOVERY + 1), ["status", NAS_IP], 0,
         ["Disk state: 3 (ready)", "Codepage:   no answer"], ["disk-state", "codepage", "share-name"]),
    Step("shares: the box does not answer discovery", silent("discovery"), ["shares", NAS_IP], 3,
         [f"no device answered at {NAS_IP}"], []),
    Step("shares: gone after discovery", gone_after(AFTER_DISCOVERY), ["shares", NAS_IP], 3,
         ["did not answer the share query"], ["device-detail"]),
    Step("codepage: gone after discovery", gone_after(AFTER_DISCOVERY), ["codepage", NAS_IP, "950"], 3,
         ["gave no answer to codepage 950"], ["set-codepage"]),
    # Silence is exit 3 whichever request met it; no password is asked of a
    # box that did not answer the default login.
    Step("set-dhcp: logins unanswered", silent("login"), ["set-dhcp", NAS_IP], 3,
         ["gave no answer to the administrator login"], ["login", "login"]),
    Step("set-dhcp: gone after the login", gone_after(AFTER_DISCOVERY + 1), ["set-dhcp", NAS_IP], 3,
         ["gave no answer to the DHCP setting"], ["login", "set-dhcp"]),
    Step("set-static: logins unanswered", silent("login"), STATIC, 3, ["gave no answer to the administrator login"],
         ["login", "login"]),
    Step("set-static: gone after the login", gone_after(AFTER_DISCOVERY + 1), STATIC, 3,
         [f"no device answers at {NEW_IP}", "the box gave no answer to the settings"], ["login", "set-static"],
         discoveries=2),
    Step("set-static: moved, then gone before the rediscovery",
         gone_after(AFTER_DISCOVERY + 2) + ["--move-interface-address"], STATIC, 3,
         [f"no device answers at {NEW_IP}", "It may still be restarting"], ["login", "set-static"], discoveries=2),
    Step("install: disk-state unanswered ten times", silent("disk-state"), INSTALL, 1,
         ["Multi-language options are not supported on this device."], ["disk-state"] * TRIES, pauses=TRIES),
    Step("install: codepage unanswered ten times", silent("codepage") + UNKNOWN_SHARE, INSTALL, 1,
         ["(no answer)", "Please check hard drives."], ["disk-state"] + ["codepage"] * TRIES + INSTALL_TAIL,
         pauses=1 + TRIES),
    Step("install: command 10 unanswered", silent("command10") + UNKNOWN_SHARE, INSTALL, 1,
         ["Please check hard drives.", "neither HDD_1 nor HDD_a"], ["disk-state", "codepage"] + INSTALL_TAIL,
         pauses=2),
    Step("install: command 13 unanswered", silent("command13") + UNKNOWN_SHARE, INSTALL, 1,
         ["Please check hard drives."], ["disk-state", "codepage"] + INSTALL_TAIL, pauses=2),
    # No share name: the sequence takes the first generation's folder and
    # its first copy fails, as the box serves no share here (refused at
    # once; 5 s allowed for it).
    Step("install: share-name unanswered ten times", silent("share-name"), INSTALL, 1,
         ["Please check hard drives.", "No file was written."], ["disk-state", "codepage"] + INSTALL_TAIL, pauses=2 + 5),
    Step("install: gone after the pre-checks", gone_after(AFTER_DISCOVERY + 2), INSTALL, 1,
         ["Please check hard drives.", "No file was written."], ["disk-state", "codepage"] + INSTALL_TAIL, pauses=2 + 5),
]


class SilenceTest(support.LabTestCase):
    LAB_CONFIG = CONFIG

    def test_each_step(self):
        for step in STEPS:
            with self.subTest(step.why):
                self.lab.reset_addresses("nas")
                self.lab.start_device("nas", ["--name", "NAS", *step.options])
                run = hostile.run_timed(self.lab, *step.args)
                limit = hostile.bound(1, step.exchanges, discoveries=step.discoveries, pauses=step.pauses)
                hostile.assert_survived(self, f"silence: {step.why}", run, limit)
                self.assertEqual(run.code, step.code, run.done.stderr[-1500:])
                for message in step.messages:
                    self.assertIn(message, run.output)


if __name__ == "__main__":
    support.main()
