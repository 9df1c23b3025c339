# SPDX-License-Identifier: MIT
"""tools/check-build-shape on small planted trees: each way a build file
can stray from the one shape fails it, and the shape itself passes."""

import os
import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECKER = pathlib.Path(__file__).resolve().parents[2] / "tools" / "check-build-shape"

# A tree in the shape: a library listing its source, a test registered
# under tests/, a fuzz target named by its list, a module of cmake/.
GOOD = {
    "CMakeLists.txt": "include(cmake/Flags.cmake)\ninclude(GNUInstallDirs)\nadd_subdirectory(base)\n"
                      "if(EXISTS /usr/src/googletest/CMakeLists.txt)\nendif()\n"
                      "if(EXISTS ${USER_DIR}/x)\nendif()\n",
    "cmake/Flags.cmake": "function(version_resource target)\n  target_sources(${target} PRIVATE v.rc)\n"
                         "endfunction()\n",
    "base/CMakeLists.txt": "add_library(b STATIC\n  text.cpp  # the bounded texts\n  sub/parse.cpp\n)\n"
                           "target_sources(b PRIVATE more.cpp)\n",
    "base/text.cpp": "", "base/more.cpp": "", "base/sub/parse.cpp": "",
    "tools/payload/make.c": "",
    "multilang/payload/CMakeLists.txt": "set(tools ${PROJECT_SOURCE_DIR}/tools/payload)\n"
                                        "add_executable(make ${tools}/make.c)\n",
    "fuzz/CMakeLists.txt": "set(LUMISCAN_FUZZ_TARGETS\n  reply\n)\n",
    "fuzz/reply_fuzzer.cpp": "",
    "tests/CMakeLists.txt": "add_test(NAME unit.a COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/tools/test_a.py)\n"
                            "include(GoogleTest)\n",
    "tests/tools/test_a.py": "",
    "tests/lab/CMakeLists.txt": "set(lab_tests\n  discovery\n)\nforeach(name IN LISTS lab_tests)\n"
                                "  add_test(NAME lab.${name} COMMAND python3 test_${name}.py)\nendforeach()\n",
    "tests/lab/test_discovery.py": "",
}

# (what, files changed from GOOD (None removes one), a piece of the report)
CASES = [
    ("a glob of sources", {"base/CMakeLists.txt": "file(GLOB s *.cpp)\nadd_library(b ${s})\n"}, "file(GLOB)"),
    ("a recursive glob", {"base/CMakeLists.txt": "file(GLOB_RECURSE s *.cpp)\nadd_library(b ${s})\n"},
     "file(GLOB_RECURSE)"),
    ("sources into a parent's library",
     {"base/sub/CMakeLists.txt": "target_sources(b PRIVATE parse.cpp)\n"}, "target_sources(b) into a target"),
    ("a fragment included", {"base/CMakeLists.txt": GOOD["base/CMakeLists.txt"] + "include(extra.cmake)\n",
                             "base/extra.cmake": ""}, "include(extra.cmake) of a fragment"),
    ("a list of tests included from another folder",
     {"tests/CMakeLists.txt": GOOD["tests/CMakeLists.txt"] + "include(${PROJECT_SOURCE_DIR}/tests/gui/list.cmake)\n",
      "tests/gui/list.cmake": ""}, "tests/gui/list.cmake) of a fragment"),
    ("a folder probed before it is added",
     {"CMakeLists.txt": "if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/base/CMakeLists.txt)\n"
                        "  add_subdirectory(base)\nendif()\n"}, "probes our own tree"),
    ("a file of the tree probed through a variable",
     {"CMakeLists.txt": "set(icon ${PROJECT_SOURCE_DIR}/icons/a.png)\nif(NOT EXISTS ${icon})\nendif()\n"},
     "EXISTS ${icon} probes our own tree"),
    ("a relative path probed", {"CMakeLists.txt": "if(EXISTS LICENSE)\nendif()\n"}, "EXISTS LICENSE probes"),
    ("a test registered beside the code",
     {"base/CMakeLists.txt": GOOD["base/CMakeLists.txt"] + "add_test(NAME t COMMAND b)\n"},
     "base/CMakeLists.txt:6: add_test outside tests/"),
    ("a source in no list", {"base/forgotten.cpp": ""}, "base/forgotten.cpp: named in no build file"),
    ("a source in no list, in a folder named like a build tree", {"base/builders/b.cpp": ""},
     "base/builders/b.cpp: named in no build file"),
    ("a source named only in a comment", {"base/CMakeLists.txt": "# once.cpp\nadd_library(b text.cpp more.cpp\n"
                                          "sub/parse.cpp)\n", "base/once.cpp": ""}, "base/once.cpp: named in no"),
    ("a fuzz target missing from the list", {"fuzz/request_fuzzer.cpp": ""}, "fuzz/request_fuzzer.cpp: named in no"),
    ("a lab test missing from the list", {"tests/lab/test_floods.py": ""}, "test_floods.py: registered by no add_test"),
    ("a test script registered nowhere", {"tests/tools/test_b.py": ""}, "test_b.py: registered by no add_test"),
]


def plant(root, files):
    for name, text in files.items():
        path = os.path.join(root, name)
        if text is None:
            if os.path.exists(path):
                os.remove(path)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        pathlib.Path(path).write_text(text, encoding="utf-8")


def run_checker(root):
    return subprocess.run([sys.executable, str(CHECKER), root], capture_output=True, text=True, timeout=30)


class CheckBuildShape(unittest.TestCase):
    def test_the_shape_passes(self):
        with tempfile.TemporaryDirectory(prefix="lumiscan-shape-") as root:
            plant(root, GOOD)
            result = run_checker(root)
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_each_fault_on_a_planted_tree(self):
        for what, changes, report in CASES:
            with self.subTest(what), tempfile.TemporaryDirectory(prefix="lumiscan-shape-") as root:
                plant(root, GOOD)
                plant(root, changes)
                result = run_checker(root)
                self.assertEqual(result.returncode, 1, f"{what}: passed\n{result.stdout}")
                self.assertIn(report, result.stdout)

    def test_a_build_tree_inside_the_checkout_is_not_read(self):
        with tempfile.TemporaryDirectory(prefix="lumiscan-shape-") as root:
            plant(root, GOOD)
            plant(root, {"build/CMakeFiles/x.cpp": "", "build-asan/tests/CMakeLists.txt": "file(GLOB x *)\n"})
            result = run_checker(root)
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)


if __name__ == "__main__":
    unittest.main()
