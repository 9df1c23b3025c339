# SPDX-License-Identifier: MIT
"""The multi-language install of lumiscan-cli end to end: real multicast to a
simulated box, and the copies over libsmbclient into the box's disk share
served by Debian's smbd, all inside lab namespaces.

What the box read (the simulator's log) and what landed on its share are
compared with the catalogue's install lists and with the payload as
"lumiscan-cli payload extract" writes it out. Failures are made the way a
box makes them: a read-only share, a disk without the language folder, a
file the guest may not replace, a disk that fills up in the middle of a
file, a share name the utility does not know, a box that stops answering,
and a box that vanishes halfway through.

The cases whose box stays silent for half a minute, and the one install
that waits the real 90-second restart, run in the background from the
start, each on a box of its own on a second LAN, so the whole file stays
well under three minutes; every other install runs with --no-wait.
"""

from __future__ import annotations

import dataclasses
import os
import pathlib
import pwd
import re
import subprocess
import unittest

import lab_test_support as support
import language_lab
import old_smb_kinds  # tools/lab, on the path through lab_test_support
import samba
import test_window_lab
from language_lab import LanguageBox, Payload

PC_LAN1, NAS = "198.18.63.1", "198.18.63.20"
PC_LAN2 = "198.18.64.1"
# The boxes of the background runs, on lan2; the name is the lab node's.
BACKGROUND_BOXES = {"waiter": "198.18.64.20", "noshare": "198.18.64.21", "nodisk": "198.18.64.22"}

CONFIG = {
    "lans": [{"name": "lan1", "subnet": "198.18.63.0/24"}, {"name": "lan2", "subnet": "198.18.64.0/24"}],
    "pc": {"interfaces": [{"lan": "lan1", "addresses": [PC_LAN1 + "/24"]},
                          {"lan": "lan2", "addresses": [PC_LAN2 + "/24"]}]},
    "devices": [
        # Every case run in the foreground; each serves it afresh.
        {"name": "nas", "interfaces": [{"lan": "lan1", "addresses": [NAS + "/24"]}], "simulator": None},
        *({"name": name, "interfaces": [{"lan": "lan2", "addresses": [address + "/24"]}], "simulator": None}
          for name, address in BACKGROUND_BOXES.items()),
    ],
}

# The catalogue's install lists, in copy order, by language and generation.
INSTALL_LISTS = {
    ("Traditional Chinese", 2): ["codepage.950", "nls_cp950.ko", "nls_cp950_12.ko", "unicode_map.950"],
    ("Simplified Chinese", 1): ["codepage.936", "nls_cp936.o", "nls_gb2312.o", "unicode_map.936"],
    ("Western European", 1): ["codepage.850", "nls_cp850.o", "unicode_map.850"],
    ("Western European", 2): ["codepage.850", "nls_cp850.ko", "nls_cp850_12.ko", "unicode_map.850"],
    ("Japanese SJIS", 2): ["codepage.932", "nls_cp932.ko", "nls_euc-jp.ko", "nls_cp932_12.ko",
                           "nls_euc-jp_12.ko", "unicode_map.932"],
    ("Korean Hangul", 1): ["codepage.949", "nls_cp949.o", "nls_euc-kr.o", "unicode_map.949"],
    ("Korean Hangul", 2): ["codepage.949", "nls_cp949.ko", "nls_cp949_12.ko", "unicode_map.949"],
    ("Cyrillic", 2): ["codepage.866", "nls_cp866.ko", "nls_koi8-r.ko", "nls_cp866_12.ko", "nls_koi8-r_12.ko",
                      "unicode_map.866", "unicode_map.KOI8-R"],
}

CHECK_DRIVES = "lumiscan-cli: Please check hard drives.\n"
LANGUAGE_DIALOG, LOADING_DIALOG, RESTART_DIALOG = 139, 180, 141
PRECHECKS = [("disk-state", ""), ("codepage", "")]


@dataclasses.dataclass
class InstallRow:
    why: str
    language: str
    share: str                      # the disk share the box serves
    generation: int
    folder: str                     # as the CLI names it
    codepage: str
    share_name: str | None = None   # the box's answer; None: the share's own name
    silent_for: tuple[str, ...] = ()
    share_queries: int = 1
    background: str | None = None   # the box of BACKGROUND_BOXES that runs it from the start
    kind: str = samba.SMB1          # the box's smbd: like the real ones, or today's defaults

    def serve_options(self) -> dict:
        return {"share": self.share, "share_name": self.share_name, "silent_for": self.silent_for,
                "kind": self.kind}


INSTALL_ROWS = [
    InstallRow("Traditional Chinese on generation 2", "Traditional Chinese", "HDD_1", 2,
               r"HDD_1\.systemfile\.codepages", "950"),
    InstallRow("Western European on generation 1", "Western European", "HDD_a", 1, r"HDD_a\.codepages", "850"),
    InstallRow("Cyrillic on generation 2, the largest list", "Cyrillic", "HDD_1", 2,
               r"HDD_1\.systemfile\.codepages", "866"),
    InstallRow("Cyrillic on a box with today's Samba defaults (SMB2/3 on 445)", "Cyrillic", "HDD_1", 2,
               r"HDD_1\.systemfile\.codepages", "866", kind=samba.CURRENT),
    # The boxes' own Samba 2.x, in each way a maker set it up: raw challenge,
    # LM/NTLMv1 only, guest by bad user, share level, a null session only,
    # OEM strings with DOS errors, a 4356-byte buffer.
    *[InstallRow(f"Cyrillic on an old box: {old_smb_kinds.KINDS[kind].text}", "Cyrillic", "HDD_1", 2,
                 r"HDD_1\.systemfile\.codepages", "866", kind=kind)
      for kind in (old_smb_kinds.SAMBA2_USER, old_smb_kinds.SAMBA2_SHARE, old_smb_kinds.SAMBA2_NOGUEST,
                   old_smb_kinds.SAMBA2_OEM, old_smb_kinds.SAMBA2_SMALLBUF)],
    # Samba finds the share whatever the case; the folder keeps the box's spelling.
    InstallRow("share name answered in lower case", "Japanese SJIS", "HDD_1", 2,
               r"hdd_1\.systemfile\.codepages", "932", share_name="hdd_1"),
    InstallRow("share name answered as HDD_A", "Simplified Chinese", "HDD_a", 1, r"HDD_a\.codepages", "936",
               share_name="HDD_A"),
    InstallRow("no answer to the share-name query: ten queries, then generation 1", "Korean Hangul", "HDD_a", 1,
               r"HDD_a\.codepages", "949", silent_for=("share-name",), share_queries=10, background="noshare"),
    InstallRow("no answer to command 10 or set-codepage: the install goes on", "Korean Hangul", "HDD_1", 2,
               r"HDD_1\.systemfile\.codepages", "949", silent_for=("command10", "set-codepage")),
]


@dataclasses.dataclass
class PrecheckRow:
    disk_state: str
    queries: int
    message: str
    silent_for: tuple[str, ...] = ()
    background: str | None = None
    language = "Traditional Chinese"

    def serve_options(self) -> dict:
        return {"share": "HDD_1", "disk_state": self.disk_state, "silent_for": self.silent_for}


PRECHECK_ROWS = [
    PrecheckRow("1", 1, "No hard drives were detected.\n"
                        "Please verify that the hard drives are properly connected before continuing."),
    PrecheckRow("2", 1, "Please format hard drive."),
    PrecheckRow("4", 1, "Unicode language support is already enabled on this device"),
    PrecheckRow("3", 10, "Multi-language options are not supported on this device.", silent_for=("disk-state",),
                background="nodisk"),
]


def attempted(stdout: str) -> list[str]:
    """The files the CLI started to copy, from its "[i/n] name (b bytes)" lines."""
    return re.findall(r"^\[\d+/\d+\] (\S+) \(\d+ bytes\)$", stdout, re.MULTILINE)


class LanguageInstallLab(support.LabTestCase):
    LAB_CONFIG = CONFIG
    SCRATCH_PREFIX = "lumiscan-language-lab-"
    payload: Payload
    nas: LanguageBox
    boxes: dict[str, LanguageBox]
    started: dict[str, language_lab.BackgroundInstall]

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.payload = Payload(support.cli_binary(), cls.scratch)
        cls.nas = LanguageBox(cls.lab, "nas", NAS, cls.scratch)
        cls.boxes = {name: LanguageBox(cls.lab, name, address, cls.scratch)
                     for name, address in BACKGROUND_BOXES.items()}
        cls.started = {}
        cls.boxes["waiter"].serve(share="HDD_1", codepage="866")
        # On a terminal, where the restart bar is drawn.
        cls.started["waiter"] = cls.boxes["waiter"].start_install("Cyrillic", interface=PC_LAN2, wait=True,
                                                                  terminal=True)
        for row in [*INSTALL_ROWS, *PRECHECK_ROWS]:
            if row.background:
                cls.boxes[row.background].serve(**row.serve_options())
                cls.started[row.background] = cls.boxes[row.background].start_install(row.language,
                                                                                      interface=PC_LAN2)

    # -- helpers ------------------------------------------------------------

    def outcome(self, row: InstallRow | PrecheckRow) -> tuple[LanguageBox, subprocess.CompletedProcess]:
        """The box of a row and the CLI's run on it: the background run, or
        one now on the nas."""
        if row.background:
            return self.boxes[row.background], self.started[row.background].result(timeout=support.CLI_TIMEOUT)
        self.nas.serve(**row.serve_options())
        return self.nas, self.nas.install(row.language, interface=PC_LAN1)

    def expected_files(self, language: str, generation: int, share: str, count: int | None = None
                       ) -> dict[str, bytes]:
        names = INSTALL_LISTS[(language, generation)][:count]
        folder = language_lab.language_folder(share)
        return {f"{folder}/{name}": self.payload.bytes_of(name, generation) for name in names}

    # -- installs that succeed ---------------------------------------------

    def test_installs(self):
        for row in INSTALL_ROWS:
            with self.subTest(row.why):
                box, done = self.outcome(row)
                self.assertEqual(done.returncode, 0, done.stderr)
                names = INSTALL_LISTS[(row.language, row.generation)]
                self.assertEqual(attempted(done.stderr), names)
                # A box that never confirms the codepage is told so, not "set".
                confirmed = "set-codepage" not in row.silent_for
                self.assertIn(f"Installed {len(names)} files under {row.folder}; codepage {row.codepage} "
                              + ("set.\n" if confirmed else "sent.\n"), done.stdout)
                if not confirmed:
                    self.assertIn("The box did not confirm the codepage", done.stderr)
                # Byte for byte, and nothing anywhere else on the share.
                self.assertEqual(box.share_files(), self.expected_files(row.language, row.generation, row.share))
                self.assertEqual(box.steps(), PRECHECKS + [("command10", "rw")]
                                 + [("share-name", "")] * row.share_queries + [("set-codepage", row.codepage)])

    def test_the_window_installs_on_both_kinds_of_box(self):
        # The window's own path (language dialog, loading dialog, copies
        # through the window's client) against a box like the real ones
        # and one with today's defaults, up to the wait for the restart,
        # which the run's end cuts short.
        window = test_window_lab.window_binary()
        if window is None:
            self.skipTest("the window is not built")
        for kind in samba.KINDS:
            with self.subTest(samba.KIND_TEXT[kind]):
                self.nas.serve(share="HDD_1", kind=kind)
                run = test_window_lab.WindowRun(self.lab, [NAS, "language", "ok", "look"],
                                                # Its end waits for the restart wait (90 s) to finish.
                                                step_ms=2500, timeout=240)
                code, events, stderr = run.run()
                self.assertEqual(code, 0, stderr)
                opened = [e["template"] for e in events if e["event"] == "opened"]
                self.assertEqual(opened[:3], [LANGUAGE_DIALOG, LOADING_DIALOG, RESTART_DIALOG], events)
                self.assertEqual([e["template"] for e in events if e["event"] == "top"], [RESTART_DIALOG])
                self.assertEqual([e for e in events if e["event"] == "message"], [])
                self.assertEqual(self.nas.share_files(), self.expected_files("Western European", 2, "HDD_1"))

    def test_cyrillic_installs_a_codepage_definition_as_its_unicode_map(self):
        self.nas.serve(share="HDD_1")
        done = self.nas.install("866", interface=PC_LAN1)
        self.assertEqual(done.returncode, 0, done.stderr)
        folder = pathlib.Path(self.nas.folder)
        unicode_map = (folder / "unicode_map.866").read_bytes()
        self.assertEqual(len(unicode_map), 588)
        self.assertEqual(unicode_map[:4], bytes([0x01, 0x00, 0x62, 0x03]))
        self.assertEqual(unicode_map, (folder / "codepage.866").read_bytes())
        # Written as the guest the share maps every login onto.
        self.assertEqual(pwd.getpwuid((folder / "unicode_map.866").stat().st_uid).pw_name, "nobody")

    def test_installs_without_the_smb_client_library(self):
        # A PC whose libsmbclient is gone (or no longer speaks NT1): our
        # own client writes to every SMB1 box, NTLMSSP to the one that
        # offers extended security; a box that speaks only SMB2 and later
        # is left, with the reason.
        library = _smb_client_library_file()
        for kind, code in ((old_smb_kinds.SAMBA2_USER, 0), (samba.SMB1, 0), (samba.CURRENT, 1)):
            with self.subTest(kind=kind):
                self.nas.serve(share="HDD_1", kind=kind)
                argv = LanguageBox.install_argv(NAS, "Cyrillic", PC_LAN1, "--no-wait")
                done = self.lab.run("pc", ["unshare", "-m", "sh", "-c", 'mount --bind /dev/null "$0" && exec "$@"',
                                           library, *argv], timeout=support.CLI_TIMEOUT, input_text="")
                self.assertEqual(done.returncode, code, done.stderr)
                if code == 0:
                    self.assertEqual(self.nas.share_files(), self.expected_files("Cyrillic", 2, "HDD_1"))
                else:
                    self.assertIn("SMB client library could not be loaded", done.stderr)
                    self.assertEqual(self.nas.share_files(), {})

    # -- installs that fail --------------------------------------------------

    def test_failed_copies(self):
        def closed_to_new_files(box: LanguageBox, names: list[str]) -> None:
            # Every file but the last is already there and may be replaced;
            # the folder takes no new file, so the last copy cannot be made.
            for name in names[:-1]:
                path = pathlib.Path(box.folder, name)
                path.write_bytes(b"")
                os.chmod(path, 0o666)
            os.chmod(box.folder, 0o555)

        def read_only_last_file(box: LanguageBox, names: list[str]) -> None:
            # The guest may create files here but not replace this one: the
            # file exists after the copy, yet took none of its bytes.
            path = pathlib.Path(box.folder, names[-1])
            path.write_bytes(b"left from before")
            os.chmod(path, 0o444)

        page = os.sysconf("SC_PAGE_SIZE")

        def full_in_the_third_file(box: LanguageBox, names: list[str]) -> None:
            # A disk with room for the first two files and half the third,
            # counted in the whole pages tmpfs gives each file (the third is
            # 38 pages long).
            def pages(name: str) -> int:
                return -(-len(self.payload.bytes_of(name, 2)) // page)
            box.limit_folder((pages(names[0]) + pages(names[1]) + pages(names[2]) // 2) * page)

        @dataclasses.dataclass
        class Row:
            why: str
            language: str
            share: str
            generation: int
            written: int                 # files copied before the failure
            writable: bool = True
            with_folder: bool = True
            prepare: object = None       # (box, install list) -> None, after the share is up
            left: dict[str, bytes] = dataclasses.field(default_factory=dict)  # other files on the share after
            silent_for: tuple[str, ...] = ()
            cut_short: bool = False      # the failed copy's file stays, holding part of its bytes

        rows = [
            Row("read-only share: the first copy fails", "Traditional Chinese", "HDD_1", 2, 0, writable=False),
            Row("no language folder on the disk, command 13 unanswered: the first copy fails", "Western European",
                "HDD_a", 1, 0, with_folder=False, silent_for=("command13",)),
            Row("folder closed to new files: the last copy fails, the six before it stay", "Cyrillic", "HDD_1", 2,
                6, prepare=closed_to_new_files),
            Row("a file the guest may not replace: the last copy fails", "Western European", "HDD_a", 1, 2,
                prepare=read_only_last_file, left={".codepages/unicode_map.850": b"left from before"}),
            Row("disk full halfway through nls_cp949_12.ko: that third copy fails short, the two before it stay, "
                "unicode_map.949 is not tried", "Korean Hangul", "HDD_1", 2, 2, prepare=full_in_the_third_file,
                cut_short=True),
        ]
        for row in rows:
            with self.subTest(row.why):
                self.nas.serve(share=row.share, writable=row.writable, with_folder=row.with_folder,
                               silent_for=row.silent_for)
                try:
                    names = INSTALL_LISTS[(row.language, row.generation)]
                    if row.prepare:
                        row.prepare(self.nas, names)
                    done = self.nas.install(row.language, interface=PC_LAN1)
                    self.assertEqual(done.returncode, 1, done.stdout)
                    self.assertIn(CHECK_DRIVES, done.stderr)
                    self.assertIn(f"{row.written} of {len(names)} files were written before the failure"
                                  if row.written else "No file was written.", done.stderr)
                    # The copies stop at the first failure, and nothing is undone.
                    self.assertEqual(attempted(done.stderr), names[:row.written + 1])
                    files = self.nas.share_files()
                    if row.cut_short:
                        # The copy that ran out of room created its file and
                        # wrote part of it before the disk refused the rest:
                        # it must be there, a true prefix, or the fault was
                        # a refused create and not the short write this row
                        # is about. How many pages it got depends on how
                        # smbd and the kernel split the write, so only that.
                        name = f"{language_lab.language_folder(row.share)}/{names[row.written]}"
                        whole = self.payload.bytes_of(names[row.written], row.generation)
                        partial = files.pop(name, b"")
                        self.assertTrue(0 < len(partial) < len(whole), f"{name}: {len(partial)} bytes")
                        self.assertEqual(partial, whole[:len(partial)])
                    self.assertEqual(files, {**self.expected_files(row.language, row.generation, row.share,
                                                                   row.written), **row.left})
                    self.assertEqual(self.nas.steps(),
                                     PRECHECKS + [("command10", "rw"), ("share-name", ""), ("command13", "stop")])
                    self.assertNotIn("Installed", done.stdout)
                finally:
                    self.nas.unmount_folder()

    def test_unknown_share_name_copies_nothing_and_says_so(self):
        self.nas.serve(share="HDD_1", share_name="USB_1")
        done = self.nas.install("Korean Hangul", interface=PC_LAN1)
        self.assertEqual(done.returncode, 1, done.stdout)
        self.assertIn(CHECK_DRIVES, done.stderr)
        self.assertIn("The box names its disk share 'USB_1', which is neither HDD_1 nor HDD_a; nothing was copied.",
                      done.stderr)
        self.assertEqual(attempted(done.stderr), [])
        self.assertEqual(self.nas.share_files(), {})
        # A name it does not know is asked for again, like no answer at all.
        self.assertEqual(self.nas.steps(), PRECHECKS + [("command10", "rw")] + [("share-name", "")] * 10
                         + [("command13", "stop")])

    def test_box_vanishing_after_the_first_file(self):
        box = self.nas

        def share_and_answers_stop() -> None:
            # Silent first, then the share: the utility is still busy with
            # the second file while the simulator restarts.
            box.restart_simulator(["--name", "NAS", "--silent-for", "all"])
            box.stop_share()

        def link_goes_down() -> None:
            # Nothing answers and nothing refuses: every wait runs out.
            self.lab.namespace("nas").ip("link", "set", "eth0", "down")

        rows = [
            # Command 13 still goes out, to a box that no longer answers.
            ("its share and its answers stop", share_and_answers_stop, [("command13", "stop")]),
            ("its link goes down", link_goes_down, []),
        ]
        names = INSTALL_LISTS[("Traditional Chinese", 2)]
        folder = language_lab.language_folder("HDD_1")
        for why, vanish, last_steps in rows:
            with self.subTest(why):
                box.serve(share="HDD_1")
                try:
                    # At this rate the second file (about 100 kB) is on the
                    # wire for most of a second: time to pull the box away
                    # while it travels.
                    with language_lab.slow_uplink(self.lab, "1mbit"):
                        install = box.start_install("Traditional Chinese", interface=PC_LAN1)
                        # The CLI names a file as it starts it: the first
                        # copy has been confirmed, the second is on its way.
                        arrived = install.wait_for_output(f"[2/4] {names[1]} ")
                        vanish()
                        code = install.wait(timeout=support.CLI_TIMEOUT)
                finally:
                    self.lab.namespace("nas").ip("link", "set", "eth0", "up")
                    self.lab.reset_addresses("nas")
                output = install.output()
                self.assertTrue(arrived, output)
                self.assertEqual(code, 1, output)
                self.assertIn(CHECK_DRIVES, output)
                # The box goes while the second file travels; on a busy
                # machine pulling it away may take until that file is done,
                # and then the third is the one cut off.
                written = re.search(r"(\d) of 4 files were written before the failure; they stay on the box\.",
                                    output)
                self.assertIsNotNone(written, output)
                count = int(written.group(1))
                self.assertIn(count, (1, 2), output)
                self.assertEqual(attempted(output), names[:count + 1])
                files = box.share_files()
                for name in names[:count]:
                    self.assertEqual(files.pop(f"{folder}/{name}"), self.payload.bytes_of(name, 2), name)
                # The file cut off on the wire may stay behind, short.
                partial = files.pop(f"{folder}/{names[count]}", None)
                if partial is not None:
                    self.assertLess(len(partial), len(self.payload.bytes_of(names[count], 2)))
                self.assertEqual(files, {})
                self.assertEqual(box.steps(), PRECHECKS + [("command10", "rw"), ("share-name", "")] + last_steps)

    # -- pre-checks ---------------------------------------------------------

    def test_prechecks_that_end_the_flow(self):
        for row in PRECHECK_ROWS:
            with self.subTest(disk_state=row.disk_state, silent_for=row.silent_for):
                box, done = self.outcome(row)
                self.assertEqual(done.returncode, 1, done.stderr)
                self.assertIn(f"lumiscan-cli: {row.message}\n", done.stderr)
                if row.disk_state == "2":
                    self.assertIn(f"Open http://{box.address} in a browser", done.stderr)
                # No codepage query, no command 10, nothing copied.
                self.assertEqual(box.steps(), [("disk-state", "")] * row.queries)
                self.assertEqual(box.share_files(), {})

    def test_disk_ready_on_the_third_try(self):
        self.nas.serve(share="HDD_1", disk_state="0")
        # The answers' trace lines show with --verbose only.
        install = self.nas.start_install("Western European", interface=PC_LAN1, verbose=True)
        # The utility sleeps a second after each try: the box gets ready
        # while it sleeps after the second.
        second = support.wait_until(
            lambda: [r["kind"] for r in self.nas.requests()].count("disk-state") == 2, timeout=20)
        self.nas.restart_simulator(LanguageBox.simulator_options(disk_state="3"))
        code = install.wait(timeout=support.CLI_TIMEOUT)
        output = install.output()
        self.assertTrue(second, output)
        self.assertEqual(code, 0, output)
        self.assertEqual(re.findall(r"^ideok=(.*)$", output, re.MULTILINE), ["0", "0", "3"])
        self.assertEqual(self.nas.steps(), [("disk-state", "")] * 3 + [("codepage", ""), ("command10", "rw"),
                                                                        ("share-name", ""), ("set-codepage", "850")])
        self.assertEqual(self.nas.share_files(), self.expected_files("Western European", 2, "HDD_1"))

    def test_codepage_the_list_does_not_know(self):
        # 437 is no language of the list: asked ten times; the window then
        # preselects Western European, which the CLI is told here.
        self.nas.serve(share="HDD_1", codepage="437")
        done = self.nas.install("Western European", interface=PC_LAN1)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn("The box uses codepage 437; installing Western European.\n", done.stderr)
        self.assertEqual(self.nas.steps(), [("disk-state", "")] + [("codepage", "")] * 10
                         + [("command10", "rw"), ("share-name", ""), ("set-codepage", "850")])

    # -- the restart wait (started in setUpClass, checked last) -------------

    def test_restart_wait_runs_its_full_time(self):
        waiting = self.started["waiter"]
        code = waiting.wait(timeout=150)
        output = waiting.output().replace("\r\n", "\n")
        self.assertEqual(code, 0, output)
        self.assertIn("Installed 7 files under HDD_1\\.systemfile\\.codepages; codepage 866 set.\n", output)
        # The bar starts at the bottom of its range and takes 99 steps to the top, never starting over.
        self.assertEqual([int(p) for p in re.findall(r"\] +(\d+)%", output)], list(range(1, 101)))
        # The bar's line is ended, then the box is asked whether it is back with its codepage.
        self.assertTrue(output.endswith(
            f"100%\nThe box at {BACKGROUND_BOXES['waiter']} is back and uses codepage 866.\n"), output)
        set_codepage = [r for r in self.boxes["waiter"].requests() if r["kind"] == "set-codepage"]
        self.assertEqual(len(set_codepage), 1)
        self.assertGreaterEqual(waiting.ended_at - set_codepage[0]["time"], 90.0)
        self.assertEqual(self.boxes["waiter"].share_files(), self.expected_files("Cyrillic", 2, "HDD_1"))


def load_tests(loader: unittest.TestLoader, _tests, _pattern) -> unittest.TestSuite:
    # The restart wait runs in the background while the other cases run;
    # its check comes last so that it rarely has to wait.
    names = sorted(loader.getTestCaseNames(LanguageInstallLab),
                   key=lambda name: name == "test_restart_wait_runs_its_full_time")
    return unittest.TestSuite(LanguageInstallLab(name) for name in names)


def _smb_client_library_file() -> str:
    """The file dlopen finds for libsmbclient.so.0."""
    listing = subprocess.run(["ldconfig", "-p"], capture_output=True, text=True, check=True).stdout
    for line in listing.splitlines():
        if line.strip().startswith("libsmbclient.so.0 ") and "=>" in line:
            return os.path.realpath(line.split("=>")[1].strip())
    raise unittest.SkipTest("libsmbclient.so.0 is not installed")


if __name__ == "__main__":
    support.main(smbd=True)
