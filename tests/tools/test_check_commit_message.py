# SPDX-License-Identifier: MIT
"""The commit-message check: the messages it must let through and the
ones it must stop, with the reason it gives."""

from __future__ import annotations

import importlib.machinery
import importlib.util
import pathlib
import unittest

TOOL = pathlib.Path(__file__).resolve().parents[2] / "tools" / "check-commit-message"
loader = importlib.machinery.SourceFileLoader("check_commit_message", str(TOOL))
module_spec = importlib.util.spec_from_loader(loader.name, loader)
check = importlib.util.module_from_spec(module_spec)
loader.exec_module(check)

BODY = "\n\nThe boxes drop a request that arrives too early, so it waits.\n"

CASES = [
    # (message, the reason it is stopped, or None when it passes)
    ("Wait for the box before asking again" + BODY, None),
    ("x" * 71 + BODY, None),
    ("x" * 72 + BODY, "72 characters"),
    ("Wait for the box\n", "no body"),
    ("Wait for the box\nno blank line before this body\n", "no body"),
    ("Wait for the box\n\n# Please enter the commit message\n", "no body"),
    ("\n# only comments\n", "empty"),
    # git's comments and the part below the scissors are not the message
    ("Subject\n\nWhy it is so.\n# ------------------------ >8 ------------------------\n" + "y" * 100 + "\n", None),
    ("Merge branch 'lan'" + BODY + "\n# Conflicts:\n#\tlan/lan_settings.cpp\n", "Conflicts"),
    ("Merge branch 'lan'" + BODY + "\nConflicts:\n\tlan/lan_settings.cpp\n", "Conflicts"),
]


class CommitMessageTest(unittest.TestCase):
    def test_table(self):
        for message, reason in CASES:
            with self.subTest(message=message[:40]):
                found = check.problems(message)
                if reason is None:
                    self.assertEqual(found, [])
                else:
                    self.assertTrue(any(reason in p for p in found), found)


if __name__ == "__main__":
    unittest.main()
