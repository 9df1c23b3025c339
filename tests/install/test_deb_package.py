#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The .deb as CPack makes it from this build (`cpack -G DEB`): its control
fields, its library dependencies found by dpkg-shlibdeps, and its files
under /usr with the owner and modes dpkg will give them. Takes a few
seconds; the package goes to a temporary folder."""
import glob
import os
import shutil
import subprocess
import tempfile
import unittest

from install_test_support import BUILD_DIR, CPACK, VERSION, WINDOW_BUILT

ETC_ENTRIES = {"./etc/", "./etc/ufw/", "./etc/ufw/applications.d/", "./etc/ufw/applications.d/lumiscan"}
MAINTAINER = "Corvane Lumiscan developers <lumiscan@example.invalid>"


def run(*command, both=False, **kwargs):
    result = subprocess.run(command, capture_output=True, text=True, timeout=120, **kwargs)
    if result.returncode != 0:
        raise AssertionError(f"{' '.join(command)} failed:\n{result.stdout}{result.stderr}")
    return result.stdout + result.stderr if both else result.stdout


class DebPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        config = os.path.join(BUILD_DIR, "CPackConfig.cmake")
        if not os.path.exists(config):
            raise AssertionError(f"{config} is missing: the top-level CMakeLists.txt must end with "
                                 "add_subdirectory(packaging)")
        for tool in ("dpkg-deb", "dpkg-shlibdeps"):
            if not shutil.which(tool):
                raise unittest.SkipTest(f"{tool} is not installed (Debian package dpkg-dev)")
        cls.tmp = tempfile.TemporaryDirectory(prefix="lumiscan-deb-")
        cls.cpack_output = run(CPACK, "-G", "DEB", "--config", config, "-B", cls.tmp.name, both=True)
        debs = glob.glob(os.path.join(cls.tmp.name, "*.deb"))
        if len(debs) != 1:
            raise AssertionError(f"expected one .deb from cpack, found {debs}")
        cls.deb = debs[0]
        cls.fields = {name: run("dpkg-deb", "-f", cls.deb, name).strip()
                      for name in ("Package", "Version", "Architecture", "Maintainer", "Section", "Depends",
                                   "Description")}
        # "-rwxr-xr-x root/root  12345 2024-01-01 00:00 ./usr/bin/lumiscan-cli"
        cls.entries = {}
        for line in run("dpkg-deb", "-c", cls.deb).splitlines():
            parts = line.split(None, 5)
            cls.entries[parts[5].split(" -> ")[0]] = (parts[0], parts[1])

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def test_cpack_reads_its_settings_without_complaint(self):
        # A setting CPack cannot read back (a bad escape, say) only warns
        # and is then silently wrong.
        self.assertNotIn("CMake Warning", self.cpack_output)
        self.assertNotIn("CMake Error", self.cpack_output)

    def test_control_fields(self):
        self.assertEqual(self.fields["Package"], "lumiscan")
        self.assertEqual(self.fields["Version"], VERSION)
        self.assertEqual(self.fields["Architecture"], run("dpkg", "--print-architecture").strip())
        self.assertEqual(self.fields["Maintainer"], MAINTAINER)
        self.assertEqual(self.fields["Section"], "net")
        self.assertTrue(self.fields["Description"].splitlines()[0].strip())
        self.assertEqual(os.path.basename(self.deb),
                         f"lumiscan_{VERSION}_{self.fields['Architecture']}.deb")

    def test_library_dependencies_come_from_the_binaries(self):
        depends = [d.split()[0] for d in self.fields["Depends"].split(",")]
        self.assertIn("libc6", depends, "dpkg-shlibdeps did not run over the programs")
        self.assertIn("libstdc++6", depends)

    def test_libraries_opened_at_run_time_are_named_and_not_linked(self):
        # libsmbclient and GIO are opened with dlopen when a share or mount
        # needs them: dpkg-shlibdeps cannot see them, the package must name
        # them, and the command-line program must not link them (its start
        # would pay for their hundred libraries again).
        depends = [d.split()[0] for d in self.fields["Depends"].split(",")]
        self.assertIn("libsmbclient", depends)
        self.assertIn("libglib2.0-0", depends)
        if not shutil.which("readelf"):
            self.skipTest("readelf (binutils) is not installed")
        root = os.path.join(self.tmp.name, "needed")
        run("dpkg-deb", "-x", self.deb, root)
        dynamic = run("readelf", "-d", "-W", os.path.join(root, "usr", "bin", "lumiscan-cli"))
        needed = [line.split("[", 1)[1].rstrip("]") for line in dynamic.splitlines() if "(NEEDED)" in line]
        self.assertTrue(needed, dynamic)
        for library in needed:
            with self.subTest(library=library):
                self.assertNotRegex(library, r"^lib(smbclient|gio-2\.0|glib-2\.0|gobject-2\.0)\.so")

    def test_the_files_land_under_usr_owned_by_root(self):
        expected = ["./usr/bin/lumiscan-cli",
                    "./usr/share/man/man1/lumiscan-cli.1.gz",
                    "./usr/share/bash-completion/completions/lumiscan-cli",
                    "./usr/lib/firewalld/services/lumiscan.xml",
                    "./etc/ufw/applications.d/lumiscan"]
        if WINDOW_BUILT:
            expected += ["./usr/bin/lumiscan", "./usr/share/applications/lumiscan.desktop",
                         "./usr/share/man/man1/lumiscan.1.gz"]
        for path in expected:
            with self.subTest(path=path):
                self.assertIn(path, self.entries)
        for path, (mode, owner) in self.entries.items():
            with self.subTest(path=path):
                # ufw reads its profiles from /etc only, so that one file is
                # the exception, as a conffile.
                self.assertTrue(path == "./" or path.startswith("./usr/") or path in ETC_ENTRIES,
                                "only /usr belongs to a package")
                self.assertFalse(path.startswith("./usr/local"))
                self.assertEqual(owner, "root/root")
                if path.startswith("./usr/bin/") and not mode.startswith("d"):
                    self.assertEqual(mode, "-rwxr-xr-x")
                elif not mode.startswith("d"):
                    self.assertEqual(mode, "-rw-r--r--")

    def test_the_files_in_etc_are_conffiles(self):
        root = os.path.join(self.tmp.name, "control")
        run("dpkg-deb", "-e", self.deb, root)
        with open(os.path.join(root, "conffiles")) as f:
            conffiles = f.read().split()
        etc_files = sorted(p[1:] for p, (mode, _) in self.entries.items()
                           if p.startswith("./etc/") and not mode.startswith("d"))
        self.assertEqual(sorted(conffiles), etc_files)

    def test_the_programs_are_stripped(self):
        if not shutil.which("readelf"):
            self.skipTest("readelf (binutils) is not installed")
        root = os.path.join(self.tmp.name, "root")
        run("dpkg-deb", "-x", self.deb, root)
        for program in os.listdir(os.path.join(root, "usr", "bin")):
            with self.subTest(program=program):
                headers = run("readelf", "-S", "-W", os.path.join(root, "usr", "bin", program))
                self.assertNotIn(".debug_info", headers)
                self.assertNotIn(".symtab", headers)


if __name__ == "__main__":
    unittest.main()
