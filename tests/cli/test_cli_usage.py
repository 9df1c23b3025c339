#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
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
                # The host's sentences are put in: no name of one is left.
                self.assertNotRegex(result.stdout, r"\{[a-z-]+\}")
        self.assertIn("drive store", run("map", "--help").stdout)
        self.assertIn("xdg-settings", run("open-web", "--help").stdout)

    def test_version_is_the_about_box_version(self):
        result = run("--version")
        self.assertEqual((result.returncode, result.stdout, result.stderr), (0, "3.8.0.0\n", ""))

    def test_bad_usage_is_refused_with_exit_code_2_before_any_request(self):
        cases = [
            ([], "Usage"),
            (["no-such-command"], "unknown command"),
            (["discover", "extra"], "takes no arguments"),
            (["discover", "--bogus"], "unknown option --bogus"),
            (["shares"], "needs the box's IP address"),
            (["shares", "198.18.1.020"], "is not an IPv4 address"),
            (["status", "198.18.1"], "is not an IPv4 address"),
            (["set-static", "198.18.1.20", "--ip", "198.18.1.300", "--gateway", "198.18.1.1"], "four numbers 0-255"),
            (["set-static", "198.18.1.20", "--netmask"], "needs a value"),
            (["codepage", "198.18.1.20", "95O"], "not a codepage number"),
            (["--interface", "no/where", "discover"], "not an IPv4 address"),
            (["discovr"], "did you mean 'discover'"),
            (["set-static", "198.18.1.20", "--ip", "198.18.1.30", "--gateway", "198.18.1.1"], "needs --netmask"),
            (["set-static", "198.18.1.20", "--ip", "198.18.1.30/24", "--netmask", "255.0.255.0", "--gateway", "198.18.1.1"], "different netmasks"),
            (["codepage", "198.18.1.20", "12345"], "--force"),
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


LAZY_LIBRARIES = ("libsmbclient.so", "libgio-2.0.so", "libglib-2.0.so", "libgobject-2.0.so")


class LibrariesLoadedAtStart(unittest.TestCase):
    """libsmbclient and GIO (with the hundred libraries behind them) are
    opened only when a share, mount or browser is needed; the commands that
    need none must start without them."""

    def loaded(self, *args):
        env = dict(os.environ, LD_DEBUG="libs")
        result = subprocess.run([CLI, *args], capture_output=True, text=True, timeout=20, env=env)
        # "  12345:	calling init: /lib/x86_64-linux-gnu/libc.so.6"
        return [line.rsplit("/", 1)[-1] for line in result.stderr.splitlines() if "calling init:" in line]

    def test_commands_without_shares_load_neither_library(self):
        for args in (["--help"], ["languages"], ["payload"], ["discover", "--help"], ["map", "--help"]):
            with self.subTest(args=args):
                libraries = self.loaded(*args)
                self.assertIn("libc.so.6", libraries, "LD_DEBUG=libs showed nothing")
                for library in libraries:
                    self.assertFalse(library.startswith(LAZY_LIBRARIES), f"{args} loaded {library}")

    def test_the_program_does_not_link_them(self):
        dynamic = subprocess.run(["readelf", "-d", "-W", CLI], capture_output=True, text=True, timeout=20)
        if dynamic.returncode != 0:
            self.skipTest("readelf (binutils) is not installed")
        needed = [line for line in dynamic.stdout.splitlines() if "(NEEDED)" in line]
        self.assertTrue(needed)
        for line in needed:
            self.assertFalse(any(name in line for name in LAZY_LIBRARIES), line)


if __name__ == "__main__":
    unittest.main()
