# SPDX-License-Identifier: MIT
"""Shared by the install tests: where the build is, how to install it into a
temporary prefix, and what `lumiscan-cli --help` says the interface is.
Only `--help` and `languages` are ever run here: nothing is sent."""
import os
import re
import subprocess

BUILD_DIR = os.environ["LUMISCAN_BUILD_DIR"]
SOURCE_DIR = os.environ["LUMISCAN_SOURCE_DIR"]
VERSION = os.environ["LUMISCAN_VERSION"]
CMAKE = os.environ.get("LUMISCAN_CMAKE", "cmake")
CPACK = os.environ.get("LUMISCAN_CPACK", "cpack")
# "1" when the build has the window target, "0" when the GUI is off or the
# window is not written yet.
WINDOW_BUILT = os.environ.get("LUMISCAN_WINDOW_BUILT") == "1"

# Every hicolor size the desktop asks for; 32 comes from the hand-drawn PNG,
# the others are rendered from the SVG when rsvg-convert is there.
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)


def install_into(prefix):
    """cmake --install of the build tree into prefix; fails with cmake's words."""
    result = subprocess.run([CMAKE, "--install", BUILD_DIR, "--prefix", prefix],
                            capture_output=True, text=True, timeout=120)
    if result.returncode != 0:
        raise AssertionError("cmake --install failed (is the build up to date? run cmake --build first):\n"
                             + result.stdout + result.stderr)
    return result.stdout


def synopses(cli):
    """{command: synopsis line} from the "Commands:" block of `cli --help`."""
    result = subprocess.run([cli, "--help"], capture_output=True, text=True, timeout=10)
    if result.returncode != 0:
        raise AssertionError(f"{cli} --help ended with {result.returncode}: {result.stderr}")
    found = {}
    in_list = False
    for line in result.stdout.splitlines():
        if line.startswith("Commands:"):
            in_list = True
            continue
        if in_list:
            if not line.strip():
                break
            found[line.split()[0]] = line.strip()
    if not found:
        raise AssertionError(f"no 'Commands:' block in the --help of {cli}:\n{result.stdout}")
    return found


def options_of(synopsis):
    """The options a synopsis line names, e.g. {'--ip', '--netmask', '--gateway'}."""
    return set(re.findall(r"--[a-z][a-z-]*", synopsis))
