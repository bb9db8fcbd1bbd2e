"""scripts/install-deps calls apt-get directly as root and through sudo as
anyone else, against stand-ins for apt-get and sudo that only log their calls.
The ordinary-user cases run as nobody, so they need a root test run.

Every case runs a copy of the script in a temporary folder of its own that
anyone may enter: the clone may sit in a folder only its owner can reach
(mktemp -d, /root, a home of mode 0700), where nobody could not read it."""

import os
import shutil
import stat
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts",
                      "install-deps")


class InstallDepsTest(unittest.TestCase):
    def setUp(self):
        # /tmp is open to every user; a TMPDIR may not be.
        root = "/tmp" if os.path.isdir("/tmp") else None
        self.dir = tempfile.mkdtemp(prefix="merivs-install-deps-", dir=root)
        os.chmod(self.dir, 0o777)
        self.script = os.path.join(self.dir, "install-deps")
        shutil.copy(SCRIPT, self.script)
        os.chmod(self.script, 0o755)
        self.bin = os.path.join(self.dir, "bin")
        os.mkdir(self.bin)
        os.chmod(self.bin, 0o755)
        self.log = os.path.join(self.dir, "log")
        for tool in ("id", "env"):
            os.symlink(shutil.which(tool), os.path.join(self.bin, tool))
        self.stand_in("apt-get", 'echo "apt-get $*" >> %s\n' % self.log)

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def stand_in(self, name, body):
        path = os.path.join(self.bin, name)
        with open(path, "w") as f:
            f.write("#!/bin/sh\n" + body)
        os.chmod(path, 0o755)

    def run_script(self, *args, as_nobody=False):
        command = ["/bin/sh", self.script, *args]
        if as_nobody:
            command = [shutil.which("setpriv"), "--reuid=nobody", "--regid=nogroup", "--clear-groups"] + command
        result = subprocess.run(command, env={"PATH": self.bin}, capture_output=True, text=True)
        if not os.path.exists(self.log):
            return result, []
        with open(self.log) as f:
            return result, f.read().splitlines()

    def test_root_needs_no_sudo(self):
        if os.geteuid() != 0:
            self.skipTest("needs root")
        result, calls = self.run_script()
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(len(calls), 2)
        self.assertEqual(calls[0], "apt-get update -qq")
        self.assertTrue(calls[1].startswith("apt-get install -y"))
        self.assertIn(" g++ cmake ninja-build libgtest-dev libgmock-dev", calls[1])
        self.assertNotIn("python3-pyte", calls[1])

    def test_test_packages_come_with_test(self):
        if os.geteuid() != 0:
            self.skipTest("needs root")
        result, calls = self.run_script("--test")
        self.assertEqual(result.returncode, 0, result.stderr)
        for package in ("g++", "python3-pyte", "clang-format", "libclang-rt-dev", "emscripten",
                        "chromium"):
            self.assertIn(" " + package, calls[1])

    def test_web_packages_alone_come_with_web(self):
        if os.geteuid() != 0:
            self.skipTest("needs root")
        result, calls = self.run_script("--web")
        self.assertEqual(result.returncode, 0, result.stderr)
        # No npm on the stand-in PATH, so Debian's comes too.
        for package in ("cmake", "ninja-build", "emscripten", "nodejs", "npm"):
            self.assertIn(" " + package, calls[1])
        for package in ("g++", "python3-pyte", "chromium"):
            self.assertNotIn(" " + package, calls[1])

    def test_a_user_goes_through_sudo(self):
        if os.geteuid() != 0:
            self.skipTest("needs root to become nobody")
        self.stand_in("sudo", 'echo "sudo" >> %s\nexec "$@"\n' % self.log)
        result, calls = self.run_script(as_nobody=True)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(calls[0::2], ["sudo", "sudo"])
        self.assertEqual(calls[1], "apt-get update -qq")

    def test_a_user_without_sudo_is_told(self):
        if os.geteuid() != 0:
            self.skipTest("needs root to become nobody")
        result, calls = self.run_script(as_nobody=True)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr, "install-deps: run this as root, or install sudo\n")
        self.assertEqual(calls, [])

    def test_an_unknown_argument_is_refused(self):
        result, calls = self.run_script("--frobnicate")
        self.assertEqual(result.returncode, 2)
        self.assertIn("usage: scripts/install-deps [--test | --web]", result.stderr)
        self.assertEqual(calls, [])


if __name__ == "__main__":
    sys.exit(0 if unittest.main(exit=False, verbosity=2).result.wasSuccessful() else 1)
