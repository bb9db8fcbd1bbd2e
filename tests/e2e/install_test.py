"""The program started from an empty folder finds its pages and writes
nothing, there or anywhere else: the build's binary (pages beside it) and
the installed one (pages in the installed data folder, manual page for man). And
`cmake --install` of the build lays out exactly the files a package holds.

The installed program is MERIVS_INSTALLED_BINARY, or `merivs` on PATH. Where
there is none its tests are skipped, except under CI, where the package is
installed before the tests run and a missing program is a failure.
"""

import os
import shutil
import subprocess
import tempfile
import unittest

from info_pages_test import pages
from terminal_session import ENTER, ESCAPE, MENU_FILES, Session, main, move_bar, wait_main_screen

PROMPT = "Press any key to continue"
MORE = "more..."


def installed_binary():
    return os.environ.get("MERIVS_INSTALLED_BINARY") or shutil.which("merivs")


def require_installed(what):
    """Skips the calling test when `what` is missing, or fails it under CI."""
    message = "%s: install the package (dpkg -i merivs_*.deb) or cmake --install" % what
    if os.environ.get("CI"):
        raise AssertionError(message)
    raise unittest.SkipTest(message)


def prompted(session):
    return any(PROMPT in text for text in session.rows())


def file_state(path):
    """What a later write to `path` would change: None when it is absent."""
    try:
        info = os.stat(path)
    except FileNotFoundError:
        return None
    return info.st_size, info.st_mtime_ns


class FromAnEmptyFolder:
    """Checks shared by both programs; `binary()` names the one under test."""

    def binary(self):
        raise NotImplementedError

    def setUp(self):
        self.home = tempfile.mkdtemp(prefix="merivs-home-")
        # Places where a stray merivs.cfg would land.
        self.elsewhere = [os.path.join(os.path.dirname(os.path.realpath(self.binary())),
                                       "merivs.cfg"),
                          os.path.join(self.home, "merivs.cfg")]
        self.before = [file_state(p) for p in self.elsewhere]

    def tearDown(self):
        shutil.rmtree(self.home, ignore_errors=True)

    def test_every_page_shows_its_text_and_nothing_is_written(self):
        data = os.environ["MERIVS_DATA"]
        with Session(binary=self.binary(), copy_data=False,
                     env={"HOME": self.home, "XDG_CONFIG_HOME": None}) as s:
            wait_main_screen(s)
            for label, name in MENU_FILES:
                move_bar(s, label)
                # The last line of the first page stays in sight, even where a
                # short page scrolls up to make room for the prompt.
                with open(os.path.join(data, name), "rb") as f:
                    last = [row.rstrip() for row in pages(f.read())[0] if row.strip()][-1]
                s.send(ENTER)
                s.wait_for(lambda: last in (text.rstrip() for text in s.rows()),
                           "the text of " + name)
                s.wait_for(lambda: s.shows(24, 1, MORE) or prompted(s), "a pause")
                if not prompted(s):
                    s.send(ESCAPE)
                    s.wait_for(lambda: prompted(s), "the prompt")
                s.send(b" ")
                wait_main_screen(s, bar=label)
            s.send(b"x")
            self.assertEqual(s.wait_exit(), 0)
            self.assertEqual(os.listdir(s.dir), [])
        self.assertEqual([file_state(p) for p in self.elsewhere], self.before,
                         "merivs.cfg written somewhere")
        self.assertEqual(os.listdir(self.home), [])

    def test_colours_go_to_the_home_configuration_folder(self):
        with Session(binary=self.binary(), copy_data=False,
                     env={"HOME": self.home, "XDG_CONFIG_HOME": None}) as s:
            wait_main_screen(s)
            move_bar(s, "Colors, (R)eset")
            s.send(ENTER)
            s.wait_for(lambda: s.colours_at(5, 31) == ("black", False, "white"), "0 on 15")
            s.send(b"x")
            self.assertEqual(s.wait_exit(), 0)
            self.assertEqual(os.listdir(s.dir), [])
        with open(os.path.join(self.home, ".config", "merivs", "merivs.cfg"), "rb") as f:
            self.assertEqual(f.read(), b"\x00\x00\x0f\x00")


class BuildBinaryTest(FromAnEmptyFolder, unittest.TestCase):
    def binary(self):
        return os.environ["MERIVS_BINARY"]


class InstalledBinaryTest(FromAnEmptyFolder, unittest.TestCase):
    def binary(self):
        return installed_binary()

    def setUp(self):
        if not installed_binary():
            require_installed("no installed merivs on PATH")
        super().setUp()
        data_dir = os.path.join(os.path.dirname(os.path.dirname(
            os.path.realpath(self.binary()))), "share", "merivs")
        self.elsewhere.append(os.path.join(data_dir, "merivs.cfg"))
        self.before.append(file_state(self.elsewhere[-1]))

    def test_the_installed_example_runs_in_batch_mode(self):
        prefix = os.path.dirname(os.path.dirname(os.path.realpath(self.binary())))
        example = os.path.join(prefix, "share", "doc", "merivs", "three-categories.txt")
        run = subprocess.run([self.binary(), "--batch", "--format", "csv", example],
                             cwd=self.home, capture_output=True, text=True)
        self.assertEqual((run.returncode, run.stderr), (0, ""))
        self.assertEqual(len(run.stdout.splitlines()), 2)
        self.assertIn("Example Manufacturing Co.", run.stdout)

    def test_man_shows_the_manual_page(self):
        if not shutil.which("man"):
            require_installed("no man command (apt-get install man-db)")
        env = dict(os.environ, MANPAGER="cat", PAGER="cat", MANWIDTH="80", LANG="C.UTF-8")
        shown = subprocess.run(["man", "merivs"], env=env, capture_output=True, text=True)
        self.assertEqual(shown.returncode, 0, shown.stderr)
        for heading in ("NAME", "SYNOPSIS", "SCREENS AND KEYS", "BATCH MODE", "ENVIRONMENT",
                        "FILES", "EXIT STATUS"):
            self.assertIn("\n" + heading + "\n", shown.stdout)
        self.assertIn("merivs --batch", shown.stdout.replace("\u2010", "-"))


class InstallTreeTest(unittest.TestCase):
    def test_cmake_install_lays_out_program_pages_manual_and_documentation(self):
        build = os.path.dirname(os.environ["MERIVS_BINARY"])
        pages = sorted(os.listdir(os.environ["MERIVS_DATA"]))
        prefix = tempfile.mkdtemp(prefix="merivs-prefix-")
        try:
            subprocess.run(["cmake", "--install", build, "--prefix", prefix], check=True,
                           capture_output=True)
            installed = sorted(os.path.relpath(os.path.join(folder, name), prefix)
                               for folder, _, names in os.walk(prefix) for name in names)
            self.assertEqual(installed, sorted(
                ["bin/merivs", "share/man/man1/merivs.1.gz", "share/lintian/overrides/merivs"] +
                ["share/merivs/" + name for name in pages] +
                ["share/doc/merivs/" + name for name in
                 ("README.md", "three-categories.txt", "copyright", "changelog.gz")]))
            self.assertEqual(len(pages), 6)
        finally:
            shutil.rmtree(prefix, ignore_errors=True)


if __name__ == "__main__":
    main(BuildBinaryTest, InstalledBinaryTest, InstallTreeTest)
