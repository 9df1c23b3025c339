#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""lumiscan-cli.exe in a console of its own under Wine (a pseudo-terminal,
which Wine makes a console of): the console's code pages are the user's,
so the program puts them back when it ends, whichever way it ends. Only
commands that send nothing run here.

  tests/windows/test_wine_console.py   (LUMISCAN_WINDOWS_BUILD, default build-windows)
"""

from __future__ import annotations

import os
import pathlib
import pty
import re
import select
import shutil
import subprocess
import sys
import unittest

REPO = pathlib.Path(__file__).resolve().parents[2]
BUILD = pathlib.Path(os.environ.get("LUMISCAN_WINDOWS_BUILD", REPO / "build-windows"))
CLI_EXE = BUILD / "bin" / "lumiscan-cli.exe"
WINE64 = shutil.which("wine64") or "/usr/lib/wine/wine64"
# Far longer than a start of Wine in a prefix whose server may be starting.
RUN_TIMEOUT = 120


def in_console(command: str) -> str:
    """What `cmd /c COMMAND` writes to a console, its escape sequences
    and carriage returns taken out."""
    env = {**os.environ, "WINEPREFIX": str(BUILD / "wine"), "WINEDEBUG": "-all",
           "WINEDLLOVERRIDES": "mscoree,mshtml="}
    env.pop("DISPLAY", None)
    try:
        master, slave = pty.openpty()
    except OSError as error:
        raise unittest.SkipTest(f"no pseudo-terminal to make a console of: {error}") from error
    try:
        process = subprocess.Popen([WINE64, "cmd", "/c", command], stdin=slave, stdout=slave, stderr=slave,
                                   env=env, start_new_session=True)
    finally:
        os.close(slave)
    output = b""
    try:
        while select.select([master], [], [], RUN_TIMEOUT)[0]:
            try:
                chunk = os.read(master, 4096)
            except OSError:  # the terminal's other side is gone
                break
            if not chunk:
                break
            output += chunk
    finally:
        os.close(master)
        process.wait(timeout=RUN_TIMEOUT)
    text = output.decode("utf-8", errors="replace")
    return re.sub(r"\x1b\[[0-9;?]*[A-Za-z]", "", text).replace("\r", "")


class ConsoleCodePagesTest(unittest.TestCase):
    def test_the_code_pages_come_back_after_every_ending(self):
        exe = "Z:" + str(CLI_EXE).replace("/", "\\")
        # (why, arguments: commands that send nothing)
        rows = [
            ("a command done", "--version"),
            ("bad usage, exit code 2", "frobnicate"),
            ("a listing", "languages"),
        ]
        for why, arguments in rows:
            with self.subTest(why):
                shown = in_console(f"chcp 850 & {exe} {arguments} & chcp & chcp 437 >nul & {exe} {arguments}"
                                   " >nul 2>nul & chcp")
                pages = re.findall(r"Active code page: (\d+)", shown)
                self.assertEqual(pages, ["850", "850", "437"], shown)


if __name__ == "__main__":
    if not CLI_EXE.exists() or not (BUILD / "wine").exists():
        print(f"cannot run {CLI_EXE} in a Wine prefix: run scripts/build-windows --test first")
        sys.exit(1)
    unittest.main(verbosity=2)
