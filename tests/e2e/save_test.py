"""`merivs FILE` saving, in the real program: a signal in the middle of a
save leaves no new file behind, a start tells of what an unfinished save
left, a pipe where a file belongs never hangs the program, and a file that
another program or an editor changed is written over only when asked."""

import os
import shutil
import signal
import time
import unittest

import kept_analysis_test as kept
from analysis_test import figure_line
from kept_analysis_test import DEFAULT_COLOURS, EXAMPLE, QUESTIONS, inputs, keep_titles
from terminal_session import ESCAPE, Session, WAIT_S, main, wait_main_screen

BINARY = os.environ.get("MERIVS_BINARY", "")
# The program's first fsync is the one of a save's new file: strace holds it
# there (the program is static, so nothing can be preloaded into it).
STRACE = shutil.which("strace")
HOLD_THE_FIRST_FSYNC = ["-qq", "-o", "/dev/null", "-e", "trace=fsync",
                        "-e", "inject=fsync:delay_enter=2000000:when=1"]
EQUITY_QUESTION = 3


def new_equity(equity):
    replies = [None] * len(QUESTIONS)
    replies[EQUITY_QUESTION] = equity
    return replies


def with_equity(equity):
    return EXAMPLE.replace(b"equity = 1000\n", b"equity = %s\n" % equity.encode())


def leftovers(folder):
    return sorted(name for name in os.listdir(folder) if name.startswith(".acme.txt."))


class SaveTest(unittest.TestCase):
    def session(self, args=("acme.txt",), **kwargs):
        s = Session(args=list(args), cfg=DEFAULT_COLOURS, **kwargs)
        self.addCleanup(s.close)
        return s

    def open_example(self, **kwargs):
        s = self.session(files={"acme.txt": EXAMPLE}, **kwargs)
        wait_main_screen(s, bar="Print Report")
        return s

    def test_a_signal_in_the_middle_of_a_save_leaves_the_file_whole_and_nothing_beside_it(self):
        if not STRACE:
            self.skipTest("strace is needed to hold a save at its fsync")
        for signal_number in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
            with self.subTest(signal=signal_number.name):
                s = self.open_example(command=[STRACE, *HOLD_THE_FIRST_FSYNC, BINARY, "acme.txt"])
                kept.through_the_questions(s, new_equity("2000"))
                s.wait_for(lambda: len(leftovers(s.dir)) == 1 and
                           os.path.getsize(os.path.join(s.dir, leftovers(s.dir)[0])) > 0,
                           "the save's new file, written")
                with open("/proc/%d/task/%d/children" % (s.proc.pid, s.proc.pid)) as f:
                    program = int(f.read().split()[0])
                os.kill(program, signal_number)
                self.assertEqual(s.wait_exit(timeout=15), -signal_number)
                self.assertEqual(leftovers(s.dir), [])
                with open(s.path("acme.txt"), "rb") as f:
                    self.assertEqual(f.read(), EXAMPLE)
                self.assertEqual(s.stty(), s.stty_before)

    def test_a_start_tells_of_what_unfinished_saves_left_and_removes_none(self):
        def left_long_ago(folder):
            for name in (".acme.txt.Ab12Cd", ".acme.txt.x9Y8z7"):
                path = os.path.join(folder, name)
                with open(path, "wb") as f:
                    f.write(EXAMPLE[:40])
                os.utime(path, (time.time() - 3600,) * 2)

        s = self.open_example(prepare=left_long_ago)
        s.send(b"x")
        self.assertEqual(s.wait_exit(), 0)
        said = bytes(s.output)
        self.assertEqual(said.count(b"merivs: unfinished saves of acme.txt left"), 1)
        self.assertIn(b"left .acme.txt.Ab12Cd .acme.txt.x9Y8z7 beside it; acme.txt holds the "
                      b"last finished save", said)
        self.assertEqual(leftovers(s.dir), [".acme.txt.Ab12Cd", ".acme.txt.x9Y8z7"])

        quiet = self.open_example()
        quiet.send(b"x")
        self.assertEqual(quiet.wait_exit(), 0)
        self.assertNotIn(b"unfinished", bytes(quiet.output))

    def test_a_pipe_where_a_file_belongs_never_hangs_the_program(self):
        # The colours: the program starts in the default pair and leaves on X.
        s = Session(prepare=lambda folder: os.mkfifo(os.path.join(folder, "merivs.cfg")))
        self.addCleanup(s.close)
        wait_main_screen(s)
        s.send(b"x")
        self.assertEqual(s.wait_exit(), 0)
        # The analysis file: refused as a file that cannot be read.
        s = self.session(args=["pipe.txt"],
                         prepare=lambda folder: os.mkfifo(os.path.join(folder, "pipe.txt")))
        self.assertEqual(s.wait_exit(), 2)
        self.assertIn(b"pipe.txt: cannot read: No such device or address", bytes(s.output))
        self.assertEqual(s.stty(), s.stty_before)

    def test_two_programs_on_one_file_each_see_the_others_save(self):
        first = self.open_example()
        path = first.path("acme.txt")
        second = self.session(args=[path])
        wait_main_screen(second, bar="Print Report")

        kept.through_the_questions(first, new_equity("2000"))
        wait_main_screen(first, bar="Print Report")
        kept.through_the_questions(second, new_equity("5000"))
        second.wait_text(3, 5, path + " changed since it was read.")
        second.wait_text(5, 5, "R reload, O save over it, ESC keep editing")
        self.assertEqual(inputs(path)["inputs"]["equity"]["value"], 2000)
        second.send(b"o")
        wait_main_screen(second, bar="Print Report")
        self.assertEqual(inputs(path)["inputs"]["equity"]["value"], 5000)

        # The first program's next change finds the second's save; R takes its figures.
        kept.through_the_questions(first, new_equity("3000"))
        first.wait_text(3, 5, "acme.txt changed since it was read.")
        first.send(b"r")
        wait_main_screen(first, bar="Print Report")
        keep_titles(first)
        first.wait_text(3, 5, "Send report to:")
        first.send(b"s")
        first.wait_text(24, 5, "Page 1")
        self.assertEqual(first.row(6, 5).rstrip(), figure_line("Equity", "$", "5000"))
        self.assertEqual(inputs(path)["inputs"]["equity"]["value"], 5000)

    def test_an_edit_behind_the_programs_back_is_not_reverted(self):
        s = self.open_example()
        edited = with_equity("4321") + b"# edited by hand\n"
        with open(s.path("acme.txt"), "wb") as f:
            f.write(edited)
        kept.through_the_questions(s, new_equity("2000"))
        s.wait_text(3, 5, "acme.txt changed since it was read.")
        s.send(ESCAPE)
        wait_main_screen(s, bar="Print Report")
        with open(s.path("acme.txt"), "rb") as f:
            self.assertEqual(f.read(), edited)
        # Asked again at the next save of the change, until a choice is made.
        keep_titles(s)
        s.wait_text(3, 5, "acme.txt changed since it was read.")
        s.send(b"r")
        s.wait_text(3, 5, "Send report to:")
        s.send(b"s")
        s.wait_text(24, 5, "Page 1", timeout=WAIT_S)
        self.assertEqual(s.row(6, 5).rstrip(), figure_line("Equity", "$", "4321"))
        with open(s.path("acme.txt"), "rb") as f:
            self.assertEqual(f.read(), edited)


if __name__ == "__main__":
    main(SaveTest)
