#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""`cmake --install` into a temporary prefix, then what a user of the
installed utility meets: the programs run from there, the menu entry
validates and finds its program and icon, the manual page renders cleanly
and documents every command, the bash completion offers every command.
The command lists are compared with `lumiscan-cli --help`, so a command
added to the program but forgotten in the manual page or the completion
fails here."""
import os
import re
import shutil
import stat
import struct
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ET

from install_test_support import (BUILD_DIR, ICON_SIZES, SOURCE_DIR, VERSION, WINDOW_BUILT, install_into,
                                  options_of, synopses)

# Everything the package may put into bin/. A program added to the install
# rules on purpose belongs here; anything else (the box simulator, test or
# fuzz programs) must not reach users' machines.
INSTALLED_PROGRAMS = {"lumiscan-cli"} | ({"lumiscan"} if WINDOW_BUILT else set())


def png_size(path):
    with open(path, "rb") as f:
        header = f.read(24)
    if header[:8] != b"\x89PNG\r\n\x1a\n" or header[12:16] != b"IHDR":
        raise AssertionError(f"{path} is not a PNG file")
    return struct.unpack(">II", header[16:24])


def render_manual(path):
    """The page as `man` shows it in an 80-column terminal, without bold and underline."""
    env = {k: v for k, v in os.environ.items() if k != "MAN_KEEP_FORMATTING"}
    env.update(MANWIDTH="80", LANG="C.UTF-8", LC_ALL="C.UTF-8")
    result = subprocess.run(["man", "-l", path], capture_output=True, text=True, env=env, timeout=30)
    if result.returncode != 0:
        raise AssertionError(f"man -l {path} failed: {result.stderr}")
    return result.stdout


def sections(text):
    """{SECTION NAME: body} of a rendered manual page."""
    found, name = {}, None
    for line in text.splitlines():
        if re.fullmatch(r"[A-Z][A-Z ]+", line):
            name = line
            found[name] = []
        elif name:
            found[name].append(line)
    return {k: "\n".join(v) for k, v in found.items()}


class InstalledFiles(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory(prefix="lumiscan-install-")
        cls.prefix = os.path.join(cls.tmp.name, "usr")
        install_into(cls.prefix)
        cls.bin = os.path.join(cls.prefix, "bin")
        cls.cli = os.path.join(cls.bin, "lumiscan-cli")
        cls.share = os.path.join(cls.prefix, "share")

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def path(self, *parts):
        return os.path.join(self.share, *parts)

    # --- programs -------------------------------------------------------

    def test_the_programs_and_only_they_are_installed_and_executable_by_everyone(self):
        self.assertEqual(set(os.listdir(self.bin)), INSTALLED_PROGRAMS,
                         "bin/ holds other programs than the package ships; add a program meant for users to "
                         "INSTALLED_PROGRAMS here, else drop its install() rule")
        for name in INSTALLED_PROGRAMS:
            with self.subTest(program=name):
                mode = os.stat(os.path.join(self.bin, name)).st_mode
                self.assertTrue(stat.S_ISREG(mode))
                self.assertEqual(mode & 0o7777, 0o755, "no setuid or setgid, executable by all users")

    @unittest.skipUnless(WINDOW_BUILT, "the window is not built")
    def test_the_window_is_installed_without_its_test_driver(self):
        # The driver that lets the lab tests and the demo run the window on
        # their own is a program of the build tree only, and none of its
        # variables are read by the window that is installed.
        driver = os.path.join(BUILD_DIR, "bin", "lumiscan-window-driver")
        self.assertTrue(os.path.exists(driver), "the build makes lumiscan-window-driver beside lumiscan")
        self.assertNotIn("lumiscan-window-driver", os.listdir(self.bin))
        with open(os.path.join(self.bin, "lumiscan"), "rb") as window:
            program = window.read()
        for variable in (b"LUMISCAN_WINDOW_REPORT", b"LUMISCAN_WINDOW_STEPS", b"LUMISCAN_WINDOW_STAY"):
            with self.subTest(variable=variable):
                self.assertNotIn(variable, program)
        with open(driver, "rb") as built:
            self.assertIn(b"LUMISCAN_WINDOW_REPORT", built.read())

    def test_the_installed_cli_runs_outside_the_build_tree(self):
        result = subprocess.run([self.cli, "languages"], capture_output=True, text=True, timeout=10)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("Cyrillic", result.stdout)

    def test_installed_programs_do_not_look_for_libraries_in_the_build_tree(self):
        if not shutil.which("readelf"):
            self.skipTest("readelf (binutils) is not installed")
        for name in INSTALLED_PROGRAMS:
            with self.subTest(program=name):
                dynamic = subprocess.run(["readelf", "-d", os.path.join(self.bin, name)],
                                         capture_output=True, text=True, timeout=10).stdout
                for line in dynamic.splitlines():
                    if "RPATH" in line or "RUNPATH" in line:
                        self.assertNotIn(os.path.realpath(BUILD_DIR), line)
                        self.assertNotIn(os.path.realpath(SOURCE_DIR), line)

    # --- menu entry and icons -------------------------------------------

    def test_the_desktop_entry_source_validates(self):
        # Checked even without the window, so a broken entry is caught
        # before the window exists.
        self.assert_valid_desktop_entry(os.path.join(SOURCE_DIR, "packaging", "lumiscan.desktop"))

    def assert_valid_desktop_entry(self, path):
        result = subprocess.run(["desktop-file-validate", path], capture_output=True, text=True, timeout=10)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        problems = [l for l in (result.stdout + result.stderr).splitlines() if ": error:" in l or ": warning:" in l]
        self.assertEqual(problems, [])

    def desktop_entry(self, path):
        entry = {}
        with open(path, encoding="utf-8") as f:
            for line in f:
                if "=" in line and not line.startswith("#"):
                    key, value = line.rstrip("\n").split("=", 1)
                    entry[key] = value
        return entry

    def test_the_menu_entry_starts_the_installed_window_with_its_icon(self):
        desktop = self.path("applications", "lumiscan.desktop")
        if not WINDOW_BUILT:
            self.assertFalse(os.path.exists(desktop), "a menu entry without the window would be a dead menu item")
            return
        self.assert_valid_desktop_entry(desktop)
        entry = self.desktop_entry(desktop)
        self.assertEqual(entry["Name"], "Corvane Lumiscan Utility")
        self.assertEqual(entry["Type"], "Application")
        self.assertEqual(entry["Terminal"], "false")
        self.assertTrue(entry.get("Comment"))
        self.assertTrue(entry.get("Keywords"))
        self.assertEqual(set(filter(None, entry["Categories"].split(";"))), {"Network", "Utility"})
        program = entry["Exec"].split()[0]
        self.assertIn(program, os.listdir(self.bin), "Exec names a program the package does not install")
        self.assertEqual(entry["Icon"], "lumiscan")

    def test_the_icon_is_installed_in_every_hicolor_size_at_that_size(self):
        hicolor = self.path("icons", "hicolor")
        if not WINDOW_BUILT:
            self.assertFalse(os.path.exists(hicolor), "icons without the window they belong to")
            return
        icon_source = os.path.join(SOURCE_DIR, "resources", "icons")
        if not os.path.exists(os.path.join(icon_source, "lumiscan.svg")):
            self.skipTest("ui/resources/icons/lumiscan.svg is not drawn yet")
        svg = os.path.join(hicolor, "scalable", "apps", "lumiscan.svg")
        self.assertEqual(ET.parse(svg).getroot().tag, "{http://www.w3.org/2000/svg}svg")
        expected = ICON_SIZES if shutil.which("rsvg-convert") else (32,)
        for size in expected:
            with self.subTest(size=size):
                png = os.path.join(hicolor, f"{size}x{size}", "apps", "lumiscan.png")
                self.assertTrue(os.path.isfile(png), f"{png} is missing")
                self.assertEqual(png_size(png), (size, size))
        # Nothing in a folder whose name lies about the size.
        for folder in os.listdir(hicolor):
            if folder != "scalable":
                for name in os.listdir(os.path.join(hicolor, folder, "apps")):
                    width = int(folder.split("x")[0])
                    self.assertEqual(png_size(os.path.join(hicolor, folder, "apps", name)), (width, width))

    def test_without_the_window_neither_it_nor_its_menu_files_are_installed(self):
        if WINDOW_BUILT:
            self.skipTest("the window is built")
        self.assertFalse(os.path.exists(os.path.join(self.bin, "lumiscan")))

    # --- manual page ----------------------------------------------------

    def manual(self):
        folder = self.path("man", "man1")
        for name in ("lumiscan-cli.1.gz", "lumiscan-cli.1"):
            if os.path.isfile(os.path.join(folder, name)):
                return os.path.join(folder, name)
        self.fail(f"no lumiscan-cli.1[.gz] in {folder}")

    def test_the_manual_page_renders_without_roff_warnings(self):
        result = subprocess.run(["man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", self.manual()],
                                capture_output=True, text=True, timeout=30)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr, "", "groff warnings in packaging/lumiscan-cli.1")

    def test_the_windows_manual_page_comes_with_it_and_renders_without_warnings(self):
        page = os.path.join(self.path("man", "man1"), "lumiscan.1.gz")
        if not os.path.exists(os.path.join(self.bin, "lumiscan")):
            self.assertFalse(os.path.exists(page), "a manual page for a window that is not installed")
            return
        result = subprocess.run(["man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", page],
                                capture_output=True, text=True, timeout=30)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr, "", "groff warnings in packaging/lumiscan.1")
        self.assertIn("lumiscan-cli", render_manual(page))

    def test_the_manual_page_has_its_sections_and_a_whatis_line(self):
        text = render_manual(self.manual())
        found = sections(text)
        for name in ("NAME", "SYNOPSIS", "DESCRIPTION", "COMMANDS", "OPTIONS", "EXIT STATUS", "EXAMPLES",
                     "FILES", "SECURITY"):
            self.assertIn(name, found)
        self.assertNotIn("@", text.replace("lumiscan@example.invalid", ""), "a placeholder was not filled in")
        self.assertIn(f"lumiscan {VERSION}", text.splitlines()[-1])
        # apropos and whatis read the NAME line through lexgrog.
        if shutil.which("lexgrog"):
            whatis = subprocess.run(["lexgrog", self.manual()], capture_output=True, text=True, timeout=10)
            self.assertEqual(whatis.returncode, 0, whatis.stdout + whatis.stderr)
            self.assertIn('"lumiscan-cli - ', whatis.stdout)

    def test_the_manual_page_documents_every_command_and_its_options(self):
        found = sections(render_manual(self.manual()))
        entries, name = {}, None
        for line in found["COMMANDS"].splitlines():
            if re.match(r"^ {7}\S", line):  # a command's tag line; its text is indented further
                name = line.split()[0]
                entries[name] = []
            if name:
                entries[name].append(line)
        commands = synopses(self.cli)
        self.assertEqual(set(entries), set(commands),
                         "the COMMANDS of packaging/lumiscan-cli.1 differ from lumiscan-cli --help")
        for command, synopsis in commands.items():
            with self.subTest(command=command):
                text = "\n".join(entries[command])
                for option in options_of(synopsis):
                    self.assertIn(option, text)

    def test_the_manual_page_documents_the_exit_codes_options_and_files(self):
        found = sections(render_manual(self.manual()))
        for code in "0123":
            self.assertRegex(found["EXIT STATUS"], rf"(?m)^ {{7}}{code} ")
        self.assertIn("--interface", found["OPTIONS"])
        for needle in ("$XDG_CONFIG_HOME/lumiscan/drives", "$XDG_CONFIG_HOME/lumiscan/lumiscan.conf",
                       "admin-user", "admin-password"):
            self.assertIn(needle, found["FILES"])
        self.assertIn("never taken from the command line", " ".join(found["SECURITY"].split()))

    # --- bash completion ------------------------------------------------

    def complete(self, *words, path=None):
        """What the installed completion offers after the words (the last one is being typed)."""
        script = (
            '. "$1"; shift\n'
            'complete -p lumiscan-cli\n'
            'COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))\n'
            '_lumiscan_cli lumiscan-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"\n'
            'printf "%s\\n" "${COMPREPLY[@]}"\n')
        completion = self.path("bash-completion", "completions", "lumiscan-cli")
        env = dict(os.environ, PATH=(path or self.bin) + os.pathsep + os.environ.get("PATH", ""))
        result = subprocess.run(["bash", "--norc", "--noprofile", "-c", script, "bash", completion,
                                 "lumiscan-cli", *words],
                                capture_output=True, text=True, env=env, cwd=self.tmp.name, timeout=30)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr, "")
        lines = result.stdout.splitlines()
        self.assertIn("-F _lumiscan_cli", lines[0])
        return [l for l in lines[1:] if l]

    def test_the_completion_passes_shellcheck(self):
        if not shutil.which("shellcheck"):
            self.skipTest("shellcheck is not installed")
        completion = self.path("bash-completion", "completions", "lumiscan-cli")
        result = subprocess.run(["shellcheck", "--shell=bash", completion], capture_output=True, text=True,
                                timeout=60)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_the_completion_offers_every_command_of_help(self):
        commands = synopses(self.cli)
        self.assertEqual(sorted(self.complete("")), sorted(commands))
        self.assertEqual(sorted(self.complete("--interface", "198.18.1.2", "s")),
                         sorted(c for c in commands if c.startswith("s")))

    def test_the_completion_offers_each_commands_options(self):
        for command, synopsis in synopses(self.cli).items():
            with self.subTest(command=command):
                args = ["198.18.1.20"] if " BOX" in synopsis else []
                offered = set(self.complete(command, *args, "--"))
                self.assertLessEqual(options_of(synopsis), offered)
                self.assertIn("--help", offered)

    def test_the_completion_follows_each_commands_arguments(self):
        self.assertEqual(sorted(self.complete("payload", "")), ["extract", "list"])
        self.assertEqual(self.complete("set-static", "198.18.1.20", "--ip", ""), [])
        self.assertIn("--gateway", self.complete("set-static", "198.18.1.20", "--ip", "198.18.1.30", "--"))
        self.assertIn("Z", self.complete("map", "198.18.1.20", "HDD_1", ""))
        self.assertIn("866", self.complete("install-language", "198.18.1.20", ""))
        os.makedirs(os.path.join(self.tmp.name, "payload-out"), exist_ok=True)
        self.assertIn("payload-out", self.complete("payload", "extract", "pay"))

    def test_the_completion_reads_new_commands_from_help_and_runs_nothing_else(self):
        # A stand-in lumiscan-cli with a command the real one does not have;
        # it logs how it was called, so anything beyond --help and languages
        # (a command that might talk to the network) shows up.
        fake_bin = os.path.join(self.tmp.name, "fake-bin")
        os.makedirs(fake_bin, exist_ok=True)
        log = os.path.join(self.tmp.name, "fake-calls.log")
        fake = os.path.join(fake_bin, "lumiscan-cli")
        with open(fake, "w") as f:
            f.write(f"""#!/bin/sh
echo "$*" >> '{log}'
case "$1" in
  --help) '{self.cli}' --help | sed 's/^Commands:$/Commands:\\n  frobnicate IP [--loudly]/' ;;
  languages) exec '{self.cli}' languages ;;
  *) exit 2 ;;
esac
""")
        os.chmod(fake, 0o755)
        self.assertIn("frobnicate", self.complete("", path=fake_bin))
        self.assertEqual(self.complete("frobnicate", "198.18.1.20", "--l", path=fake_bin), ["--loudly"])
        self.complete("install-language", "198.18.1.20", "", path=fake_bin)
        self.complete("map", "198.18.1.20", "HDD_1", "", path=fake_bin)
        with open(log) as f:
            calls = set(f.read().split("\n")) - {""}
        self.assertLessEqual(calls, {"--help", "languages"})


if __name__ == "__main__":
    unittest.main()
