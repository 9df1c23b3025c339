#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The PC's own firewall against the boxes' replies: nftables rules in the
PC's lab namespace (never the machine's own) that drop inbound UDP 13579
leave discovery empty, and lumiscan-cli says in one line on stderr which
rule drops them and the command that lets them in, with the exit code and
the JSON of an empty discovery unchanged. With a rule that lets them in,
or that very command, the box is found and nothing is said."""

from __future__ import annotations

import json
import os
import shutil
import unittest

import lab_test_support as support

PC = "198.18.1.1"
NAS_IP = "198.18.1.20"
SIMULATOR = ["--name", "NAS"]

# A workstation's rules: only answers to its own connections, loopback and
# ssh come in.
WORKSTATION = """
table inet pcwall {
    chain input {
        type filter hook input priority filter; policy drop;
        ct state established,related accept
        iif "lo" accept
        tcp dport 22 accept
    }
}
"""
# An otherwise open PC with one rule against the port.
DROP_RULE = """
table inet pcwall {
    chain input {
        type filter hook input priority filter; policy accept;
        udp dport 13579 counter drop
    }
}
"""
WORKSTATION_WITH_THE_PORT = WORKSTATION.replace("tcp dport 22 accept", "tcp dport 22 accept\n        udp dport 13579 accept")


def firewall_of_this_machine() -> str | None:
    """The probe also reads firewalld's and ufw's state, which a namespace
    does not separate; on a machine with either this test cannot control
    what it sees."""
    if os.path.exists("/run/firewalld"):
        return "firewalld runs on this machine"
    try:
        with open("/etc/ufw/ufw.conf", encoding="utf-8") as f:
            if any(line.strip().lower() == "enabled=yes" for line in f):
                return "ufw is enabled on this machine"
    except FileNotFoundError:
        pass
    return None


class FirewallHintTest(support.LabTestCase):
    LAB_CONFIG = support.one_box_config(PC, NAS_IP, SIMULATOR)

    @classmethod
    def setUpClass(cls):
        if not shutil.which("nft"):
            raise unittest.SkipTest("nft is not installed (scripts/install-deps installs nftables)")
        reason = firewall_of_this_machine()
        if reason:
            raise unittest.SkipTest(reason)
        super().setUpClass()

    def set_rules(self, ruleset: str | None) -> None:
        """Replaces the PC namespace's whole ruleset (its own, fresh with the namespace)."""
        pc = self.lab.namespace("pc")
        done = pc.run(["nft", "flush", "ruleset"], capture_output=True, text=True, timeout=20)
        self.assertEqual(done.returncode, 0, done.stderr)
        if ruleset:
            done = pc.run(["nft", "-f", "-"], input=ruleset, capture_output=True, text=True, timeout=20)
            self.assertEqual(done.returncode, 0, done.stderr)

    def tearDown(self):
        self.set_rules(None)
        self.lab.start_device("nas", SIMULATOR)

    def hint_lines(self, stderr: str) -> list[str]:
        return [line for line in stderr.splitlines() if "UDP port 13579" in line]

    def test_a_drop_rule_or_policy_is_named_with_the_command_that_lets_the_replies_in(self):
        for name, ruleset in (("drop rule", DROP_RULE), ("policy drop", WORKSTATION)):
            with self.subTest(name):
                self.set_rules(ruleset)
                plain = support.run_cli(self.lab, "discover")
                self.assertEqual(plain.returncode, 0, plain.stderr)
                self.assertEqual(plain.stdout, "")
                self.assertIn("No device answered on 1 local address(es)", plain.stderr)
                as_json = support.run_cli(self.lab, "discover", "--json")
                self.assertEqual(as_json.returncode, 0, as_json.stderr)
                self.assertEqual(json.loads(as_json.stdout), [])
                for done in (plain, as_json):
                    hints = self.hint_lines(done.stderr)
                    self.assertEqual(len(hints), 1, done.stderr)
                    self.assertIn("the nftables chain inet pcwall input drops", hints[0])
                    self.assertIn("sudo nft insert rule inet pcwall input udp dport 13579 accept", hints[0])
                # A command on one box says it too, after its own message.
                status = support.run_cli(self.lab, "status", NAS_IP)
                self.assertEqual(status.returncode, 3, status.stderr)
                self.assertEqual(len(self.hint_lines(status.stderr)), 1, status.stderr)

    def test_a_user_who_cannot_read_the_ruleset_gets_the_likely_cause(self):
        self.set_rules(WORKSTATION)
        # From a copy the user can reach: the checkout may be private.
        program, program_env = support.program_for_user(self.lab, support.cli_binary(), "nobody")
        done = self.lab.run("pc", [program, "discover"], timeout=support.CLI_TIMEOUT, user="nobody",
                            input_text="", env={**os.environ, **program_env})
        self.assertEqual(done.returncode, 0, done.stderr)
        hints = self.hint_lines(done.stderr)
        self.assertEqual(len(hints), 1, done.stderr)
        self.assertIn("if this PC's firewall drops inbound UDP port 13579", hints[0])
        for command in ("sudo firewall-cmd --add-service=lumiscan", "sudo ufw allow lumiscan", "udp dport 13579 accept"):
            self.assertIn(command, hints[0])

    def test_the_suggested_command_lets_the_replies_in(self):
        self.set_rules(DROP_RULE)
        hint = self.hint_lines(support.run_cli(self.lab, "discover").stderr)[0]
        command = hint.split("allow it with: sudo ", 1)[1].split()
        self.assertEqual(command[:3], ["nft", "insert", "rule"])
        done = self.lab.namespace("pc").run(command, capture_output=True, text=True, timeout=20)
        self.assertEqual(done.returncode, 0, done.stderr)
        records = support.discover(self, self.lab)
        self.assertEqual([r["ip"] for r in records], [NAS_IP])

    def test_rules_that_let_the_port_in_find_the_box_and_say_nothing(self):
        for name, ruleset in (("no rules", None), ("workstation with the port", WORKSTATION_WITH_THE_PORT)):
            with self.subTest(name):
                self.set_rules(ruleset)
                done = support.run_cli(self.lab, "discover")
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertIn(NAS_IP, done.stdout)
                self.assertEqual(self.hint_lines(done.stderr), [])

    def test_a_silent_lan_behind_an_open_firewall_blames_no_firewall(self):
        self.set_rules(WORKSTATION_WITH_THE_PORT)
        self.lab.start_device("nas", SIMULATOR + ["--silent-for", "discovery"])
        done = support.run_cli(self.lab, "discover")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn("No device answered", done.stderr)
        self.assertEqual(self.hint_lines(done.stderr), [], done.stderr)


if __name__ == "__main__":
    support.main()
