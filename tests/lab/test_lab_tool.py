# SPDX-License-Identifier: MIT
"""The lab tool's own promises: it leaves the machine's namespace alone,
removes exactly what it made (on normal exit, failed set-up, SIGTERM, and
through "lumiscan-lab down" after its owner was killed), two labs never
meet, and only 198.18.0.0/15 addresses get in."""

from __future__ import annotations

import json
import os
import pathlib
import signal
import subprocess
import sys
import tempfile
import textwrap
import unittest
from unittest import mock

import lab_test_support as support
from lab_test_support import REPO, Lab
from lumiscan_lab import LabCommandError, LabConfig, LabConfigError
from lumiscan_lab import built_program as lookup


def one_box_config(box_name: str = "BOX", simulator: dict | None = None) -> dict:
    return {
        "lans": [{"name": "lan1", "subnet": "198.18.1.0/24"}],
        "pc": {"interfaces": [{"lan": "lan1", "addresses": ["198.18.1.1/24"]}]},
        "devices": [{"name": "box", "interfaces": [{"lan": "lan1", "addresses": ["198.18.1.10/24"]}],
                     "simulator": simulator if simulator is not None else {"name": box_name}}],
    }


def host_network() -> tuple:
    """Links and addresses of the machine's own namespace."""
    links = json.loads(subprocess.check_output(["ip", "-j", "link", "show"]))
    addresses = json.loads(subprocess.check_output(["ip", "-j", "addr", "show"]))
    return (sorted(link["ifname"] for link in links),
            sorted((a["ifname"], i["local"]) for a in addresses for i in a.get("addr_info", [])))


def namespaces_with(prefix: str) -> list[str]:
    names = subprocess.check_output(["ip", "netns", "list"], text=True).split("\n")
    return [line.split()[0] for line in names if line.startswith(prefix)]


def alive(pid: int) -> bool:
    try:
        with open(f"/proc/{pid}/stat", encoding="ascii") as handle:
            return handle.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


# A lab owned by a process of its own, which reports what it made and waits.
OWNER_SCRIPT = textwrap.dedent("""
    import json, signal, sys
    sys.path.insert(0, {tools!r})
    from lumiscan_lab import Lab
    with Lab(json.loads({config!r})) as lab:
        print(json.dumps({{"prefix": lab.prefix, "state": lab.state_path,
                          "pids": [p.pid for p in lab.processes]}}), flush=True)
        signal.pause()
""")


class LabToolTest(unittest.TestCase):

    def start_owner(self) -> tuple[subprocess.Popen, dict]:
        script = OWNER_SCRIPT.format(tools=str(REPO / "tools" / "lab"), config=json.dumps(one_box_config()))
        owner = subprocess.Popen([sys.executable, "-c", script], stdout=subprocess.PIPE, text=True)
        self.addCleanup(owner.stdout.close)
        self.addCleanup(lambda: owner.poll() is None and owner.kill())
        made = json.loads(owner.stdout.readline())
        self.assertEqual(len(namespaces_with(made["prefix"])), 3)
        return owner, made

    def test_builds_in_its_own_namespaces_and_removes_them(self):
        before = host_network()
        with Lab(one_box_config()) as lab:
            made = namespaces_with(lab.prefix)
            self.assertEqual(sorted(made), sorted([lab.prefix + "sw", lab.prefix + "pc", lab.prefix + "d-box"]))
            simulator = lab.devices["box"].pid
            self.assertTrue(alive(simulator))
            self.assertEqual(lab.addresses("pc"), ["198.18.1.1"])
            self.assertEqual(host_network(), before, "the machine's own namespace must not change")
            state = lab.state_path
            self.assertTrue(os.path.exists(state))
        self.assertEqual(namespaces_with(lab.prefix), [])
        self.assertFalse(alive(simulator))
        self.assertFalse(os.path.exists(state))
        self.assertEqual(host_network(), before)

    def test_two_labs_at_once_do_not_meet(self):
        # The same addresses in both: each PC must see only its own box.
        with Lab(one_box_config("FIRST")) as first, Lab(one_box_config("SECOND")) as second:
            self.assertNotEqual(first.prefix, second.prefix)
            for lab, name in ((first, "FIRST"), (second, "SECOND")):
                with self.subTest(name):
                    self.assertEqual([r["name"] for r in support.discover(self, lab)], [name])

    def test_failed_set_up_leaves_nothing(self):
        lab = Lab(one_box_config(simulator={"no-such-option": True}))
        with self.assertRaises(LabCommandError) as raised:
            lab.up()
        self.assertIn("unknown option --no-such-option", str(raised.exception))
        self.assertEqual(namespaces_with(lab.prefix), [])
        self.assertFalse(os.path.exists(lab.state_path))

    def test_sigterm_to_the_owner_tears_the_lab_down(self):
        owner, made = self.start_owner()
        owner.send_signal(signal.SIGTERM)
        owner.wait(timeout=30)
        self.assertEqual(namespaces_with(made["prefix"]), [])
        self.assertFalse(any(alive(pid) for pid in made["pids"]))
        self.assertFalse(os.path.exists(made["state"]))

    def test_down_removes_the_lab_of_a_killed_owner(self):
        owner, made = self.start_owner()
        owner.kill()
        owner.wait(timeout=10)
        # The simulators end with their parent...
        self.assertTrue(support.wait_until(lambda: not any(alive(pid) for pid in made["pids"]), timeout=10))
        # ...the namespaces wait for "down", which removes exactly them.
        self.assertEqual(len(namespaces_with(made["prefix"])), 3)
        lab_id = os.path.basename(made["state"])[:-len(".json")]
        done = subprocess.run([str(REPO / "tools" / "lab" / "lumiscan-lab"), "down", lab_id],
                              capture_output=True, text=True, timeout=60, check=False)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(namespaces_with(made["prefix"]), [])
        self.assertFalse(os.path.exists(made["state"]))

    def test_runs_a_command_as_another_user_with_the_display(self):
        with tempfile.TemporaryDirectory() as folder, Lab(one_box_config()) as lab:
            cookie = os.path.join(folder, "Xauthority")
            with open(cookie, "w", encoding="ascii") as handle:
                handle.write("cookie-for-the-window")
            os.chmod(cookie, 0o600)
            with mock.patch.dict(os.environ, {"DISPLAY": ":97", "XAUTHORITY": cookie}):
                done = lab.run("pc", ["sh", "-c", 'id -un; echo "$DISPLAY"; cat "$XAUTHORITY"; echo; ip -4 -o addr'],
                               user="nobody", display=True, timeout=20)
        self.assertEqual(done.returncode, 0, done.stderr)
        lines = done.stdout.splitlines()
        self.assertEqual(lines[:3], ["nobody", ":97", "cookie-for-the-window"])
        self.assertIn("198.18.1.1/24", done.stdout, "the command runs in the PC's namespace")

    def test_only_lab_addresses_are_accepted(self):
        refused = ["10.0.0.5/24", "192.168.1.10/24", "172.16.0.1/16", "8.8.8.8/24", "198.20.0.1/24",
                   "198.18.0.1/8"]
        for address in refused:
            with self.subTest(address):
                config = one_box_config()
                config["devices"][0]["interfaces"][0]["addresses"] = [address]
                with self.assertRaises(LabConfigError):
                    LabConfig.from_dict(config)
        with self.assertRaises(LabConfigError):
            LabConfig.from_dict({"lans": [{"name": "lan1", "subnet": "10.0.0.0/24"}]})
        config = one_box_config()
        config["devices"][0]["interfaces"][0]["addresses"] = ["198.19.255.254/24"]
        LabConfig.from_dict(config)

    def test_a_program_of_the_build_is_the_one_its_variable_names_before_any_folder(self):
        """ctest names the tree under test (the sanitized one in CI): a
        program left in build/ must not stand in for it."""
        cases = [
            # why, the variable, the folders that hold the program, what is found
            ("the variable wins over both folders", "/elsewhere/tool", ("build", "build-lab"), "/elsewhere/tool"),
            ("build/ before build-lab/", "", ("build-lab", "build"), "build"),
            ("build-lab/ when build/ has none", "", ("build-lab",), "build-lab"),
            ("none anywhere", "", (), None),
        ]
        for why, variable, folders, expected in cases:
            with self.subTest(why), tempfile.TemporaryDirectory() as root:
                for folder in folders:
                    os.makedirs(os.path.join(root, folder, "bin"))
                    with open(os.path.join(root, folder, "bin", "tool"), "w", encoding="utf-8"):
                        pass
                if expected in folders:
                    expected = os.path.join(root, expected, "bin", "tool")
                with mock.patch.object(lookup, "REPO_ROOT", pathlib.Path(root)), \
                        mock.patch.dict(os.environ, {"LUMISCAN_TOOL": variable}):
                    self.assertEqual(lookup.built_program("tool", "LUMISCAN_TOOL"), expected)


if __name__ == "__main__":
    support.main()
