#!/usr/bin/env python3
"""The layering check passes a tree that points down and fails, naming file and line, on the
fixtures that do not."""
import os
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "fixtures")


def run(root, table=None):
    cmd = [sys.executable, os.path.join(HERE, "check_layers.py"), "--root", root]
    if table:
        cmd += ["--table", table]
    done = subprocess.run(cmd, capture_output=True, text=True, check=False)
    return done.returncode, done.stdout


class CheckLayersTest(unittest.TestCase):
    def test_includes_that_point_down_pass(self):
        code, out = run(os.path.join(FIXTURES, "clean"))
        self.assertEqual(code, 0, out)

    def test_an_upward_include_fails_with_file_and_line(self):
        code, out = run(os.path.join(FIXTURES, "wrong_include"))
        self.assertNotEqual(code, 0)
        self.assertIn('src/core/Bus.h:4: core may not include "gameplay/Run.h" (gameplay)', out)

    def test_a_folder_without_a_line_fails(self):
        code, out = run(os.path.join(FIXTURES, "wrong_include"))
        self.assertNotEqual(code, 0)
        self.assertIn("tests/mystery: no line in the table of allowed uses", out)

    def test_a_table_whose_folders_use_each_other_fails(self):
        code, out = run(os.path.join(FIXTURES, "clean"), os.path.join(FIXTURES, "two_way_table.txt"))
        self.assertNotEqual(code, 0)
        self.assertIn("'core' may use itself through others", out)
        self.assertIn("'engine' may use itself through others", out)


if __name__ == "__main__":
    unittest.main()
