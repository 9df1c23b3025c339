# SPDX-License-Identifier: MIT
"""tools/check-layers on small planted trees: each broken rule fails it,
and what the rules allow passes."""

import os
import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECKER = pathlib.Path(__file__).resolve().parents[2] / "tools" / "check-layers"

# (what, {file: text}, exit code, a piece of the report)
CASES = [
    ("an include downward", {"protocol/a.h": '#include "base/b.h"\n', "base/b.h": ""}, 0, "downward"),
    ("an include upward", {"base/b.h": '#include "protocol/a.h"\n', "protocol/a.h": ""}, 1,
     "base/ may not include from protocol/"),
    ("a flow reaching the window", {"shares/s.cpp": '#include "ui/common/c.h"\n', "ui/common/c.h": ""}, 1,
     "shares/ may not include from ui/common/"),
    ("a circle between the window's folders",
     {"ui/common/c.h": '#include "ui/language/l.h"\n', "ui/language/l.h": '#include "ui/common/c.h"\n'}, 1,
     "a circle of includes"),
    ("a Linux header in the CLI", {"cli/c.cpp": "#include <unistd.h>\n"}, 1, "a Linux header outside"),
    ("a Linux header in a flow", {"lan/l.cpp": "#include <sys/socket.h>\n"}, 1, "a Linux header outside"),
    ("a Linux header in platform/linux", {"platform/linux/x.cpp": "#include <arpa/inet.h>\n"}, 0, "downward"),
    ("a Qt header outside the backend", {"ui/x.cpp": "#include <QWidget>\n"}, 1, "a Qt header outside"),
    ("a Qt header in the backend", {"ui/framework/qt/x.cpp": "#include <QtWidgets/QWidget>\n"}, 0, "downward"),
    ("a command naming a Linux class",
     {"cli/map.cpp": '#include "platform/linux/drives.h"\n', "platform/linux/drives.h": ""}, 1,
     "only a program's main names platform/linux/"),
    ("main through the factory",
     {"cli/main.cpp": '#include "platform/linux/linux_services.h"\n', "platform/linux/linux_services.h": ""}, 0,
     "downward"),
    ("main past the factory",
     {"cli/main.cpp": '#include "platform/linux/drives.h"\n', "platform/linux/drives.h": ""}, 1,
     "only a program's main names platform/linux/"),
    ("a Linux class naming a flow",
     {"platform/linux/x.cpp": '#include "lan/l.h"\n', "lan/l.h": ""}, 1,
     "platform/linux/ may not include from lan/"),
    ("program code reaching a test rig",
     {"protocol/p.cpp": '#include "tests/support/fake.h"\n', "tests/support/fake.h": ""}, 1,
     "includes test or tool code"),
    ("a rig may include anything",
     {"tests/t.cpp": '#include <unistd.h>\n#include "platform/linux/drives.h"\n', "platform/linux/drives.h": ""}, 0,
     "downward"),
    ("a folder in no layer", {"gadgets/g.cpp": ""}, 1, "in no layer"),
]


class CheckLayers(unittest.TestCase):
    def test_each_rule_on_a_planted_tree(self):
        for what, files, code, report in CASES:
            with self.subTest(what), tempfile.TemporaryDirectory(prefix="lumiscan-layers-") as root:
                for name, text in files.items():
                    path = os.path.join(root, name)
                    os.makedirs(os.path.dirname(path), exist_ok=True)
                    pathlib.Path(path).write_text(text, encoding="utf-8")
                result = subprocess.run([sys.executable, str(CHECKER), root], capture_output=True, text=True,
                                        timeout=30)
                self.assertEqual(result.returncode, code, result.stdout + result.stderr)
                self.assertIn(report, result.stdout)


if __name__ == "__main__":
    unittest.main()
