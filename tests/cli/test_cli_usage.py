#!/usr/bin/env python3
"""lumiscan-cli as a person at a terminal meets it, for the parts that need
no network: help on every command, and refusals of bad input before any
request is sent (so these run safely outside a lab namespace)."""
import json
import os
import subprocess
import unittest

CLI = os.environ["LUMISCAN_CLI"]


def run(*args, stdin=""):
    return subprocess.run([CLI, *args], input=stdin, capture_output=True, text=True, timeout=10)


class HelpAndUsage(unittest.TestCase):
    def test_every_command_has_help_with_examples(self):
        listing = run("--help")
        self.assertEqual(listing.returncode, 0)
        commands = [line.split()[0] for line in listing.stdout.splitlines() if line.startswith("  ") and not line.startswith("  --")]
        self.assertIn("discover", commands)
        for command in commands:
            with self.subTest(command=command):
                result = run(command, "--help")
                self.assertEqual(result.returncode, 0)
                self.assertIn("Usage: lumiscan-cli " + command, result.stdout)
                self.assertIn("Examples:", result.stdout)

    def test_version_is_the_about_box_version(self):
        result = run("--version")
        self.assertEqual((result.returncode, result.stdout, result.stderr), (0, "3.8.0.0\n", ""))

    def test_bad_usage_is_refused_with_exit_code_2_before_any_request(self):
        cases = [
            ([], "Usage"),
            (["no-such-command"], "unknown command"),
            (["discover", "extra"], "takes no arguments"),
            (["discover", "--bogus"], "unknown option --bogus"),
            (["shares"], "needs the device's IP address"),
            (["shares", "198.18.1.020"], "is not an IPv4 address"),
            (["status", "box.local"], "is not an IPv4 address"),
            (["set-static", "198.18.1.20", "--ip", "198.18.1.300"], "four numbers 0-255"),
            (["set-static", "198.18.1.20", "--netmask"], "needs a value"),
            (["codepage", "198.18.1.20", "95O"], "not a codepage number"),
            (["--interface", "nowhere", "discover"], "not an IPv4 address"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                result = run(*args)
                self.assertEqual(result.returncode, 2, result.stderr)
                self.assertIn(message, result.stderr)

    def test_languages_lists_the_six_in_list_order(self):
        result = run("languages", "--json")
        self.assertEqual(result.returncode, 0)
        languages = json.loads(result.stdout)
        self.assertEqual([(l["index"], l["codepage"]) for l in languages],
                         [(0, 950), (1, 936), (2, 850), (3, 932), (4, 949), (5, 866)])
        self.assertEqual(languages[5]["language"], "Cyrillic")


if __name__ == "__main__":
    unittest.main()
