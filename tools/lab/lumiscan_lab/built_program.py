# SPDX-License-Identifier: MIT
"""Where the lab finds a program of the build: the path a variable names,
else the first of the checkout's usual build folders that has it."""

from __future__ import annotations

import os
import pathlib

REPO_ROOT = pathlib.Path(__file__).resolve().parents[3]

# build/ is the tree the README's commands make; build-lab/ a second one
# some keep for the lab apart from their own.
BUILD_FOLDERS = ("build", "build-lab")


def built_program(name: str, variable: str) -> str | None:
    """`variable` from the environment when set (ctest sets it to the tree
    under test), else bin/`name` of the first build folder that has one."""
    explicit = os.environ.get(variable)
    if explicit:
        return explicit
    for build in BUILD_FOLDERS:
        candidate = REPO_ROOT / build / "bin" / name
        if candidate.exists():
            return str(candidate)
    return None
