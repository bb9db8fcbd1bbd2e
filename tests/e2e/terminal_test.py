"""The terminal as a user meets it: options and terminal types refused
before anything is touched, the enlarge notice, and Ctrl+Z."""

import os
import shlex
import unittest

from terminal_session import DOWN, ENTER, TITLE, Session, main, move_bar, wait_main_screen


class UntouchedTerminalTest(unittest.TestCase):
    """A refusal is one message and status 2; the terminal gets no control
    sequence and keeps its modes."""

    def assert_refused(self, s, message):
        self.assertEqual(s.wait_exit(), 2)
        out = bytes(s.output)
        self.assertIn(message.encode(), out)
        self.assertNotIn(b"\x1b", out, "no control sequence reached the terminal")
        self.assertEqual(s.stty(), s.stty_before, "the terminal modes are as before")

    def test_unknown_options_are_usage_errors(self):
        for args, message in [(["--frobnicate"], 'merivs: unknown option "--frobnicate"'),
                              (["--version", "x"], 'option "--version" takes no other'),
                              (["M", "-x"], 'merivs: unknown option "-x"'),
                              (["--batch"], "merivs: --batch needs at least one file"),
                              (["--batch", "--jobs", "0", "a"], "merivs: --jobs takes a number")]:
            with self.subTest(args=args), Session(args=args) as s:
                self.assert_refused(s, message)
                out = bytes(s.output)
                self.assertIn(b"Usage: merivs [M]", out)
                self.assertTrue(out.endswith(b"Try 'merivs --help' for more information.\r\n"),
                                out)

    def test_terminals_that_cannot_address_the_cursor_are_refused(self):
        for term, message in [("dumb", "merivs: TERM=dumb cannot move the cursor"),
                              ("unknown", "merivs: TERM=unknown cannot move the cursor"),
                              (None, "merivs: TERM is not set")]:
            with self.subTest(term=term), Session(env={"TERM": term}) as s:
                self.assert_refused(s, message)

    def test_batch_mode_needs_no_terminal_type(self):
        examples = os.path.join(os.path.dirname(os.environ["MERIVS_DATA"]), "examples")
        example = os.path.join(examples, "three-categories.txt")
        with Session(args=["--batch", "--format", "csv", example], env={"TERM": "dumb"}) as s:
            self.assertEqual(s.wait_exit(), 0)
            self.assertIn(b"company_name", bytes(s.output))


class EnlargeNoticeTest(unittest.TestCase):
    def test_keys_typed_while_the_notice_is_up_are_dropped(self):
        with Session() as s:
            wait_main_screen(s)
            s.resize(24, 80)
            s.wait_text(1, 1, "Please enlarge the terminal to 80x25 (now 80x24)")
            # Down, Down, ENTER would open "Instructions" if they reached the menu.
            s.send(DOWN + DOWN + ENTER)
            s.settle()
            s.resize(25, 80)
            wait_main_screen(s, bar=3)
            s.settle()
            self.assertEqual(s.row(5, 31, 30 + len(TITLE)), TITLE, s.dump())
            s.send(DOWN)
            wait_main_screen(s, bar=4)


class SuspendTest(unittest.TestCase):
    """Ctrl+Z under a job-control shell: the shell gets the terminal back as
    it was, and `fg` brings the screen back with every key typed around the
    Ctrl+Z kept."""

    SHELL = ["/bin/bash", "--norc", "--noprofile", "--noediting", "-i"]

    def start(self, s):
        s.wait_for(lambda: b"shell$ " in s.output, "the shell's prompt")
        self.cooked = s.stty()
        s.send(shlex.quote(os.environ["MERIVS_BINARY"]).encode() + ENTER)
        wait_main_screen(s)

    def suspend_and_resume(self, s, keys):
        """Sends `keys`, which hold a Ctrl+Z, in one write, so that the program
        reads all of them before it stops; checks the stop, then sends fg."""
        stops = s.output.count(b"Stopped")
        s.send(keys)
        s.wait_for(lambda: s.output.count(b"Stopped") > stops, "the shell reporting the stop")
        out = bytes(s.output)
        self.assertGreater(out.rfind(b"\x1b[?1049l"), out.rfind(b"\x1b[?1049h"),
                           "the alternate screen is left while stopped")
        self.assertGreater(out.rfind(b"\x1b[?25h"), out.rfind(b"\x1b[?25l"),
                           "the cursor is shown while stopped")
        self.assertEqual(s.stty(), self.cooked, "the shell has its terminal modes back")
        entered = out.rfind(b"\x1b[?1049h")
        s.send(b"fg" + ENTER)
        s.wait_for(lambda: s.output.rfind(b"\x1b[?1049h") > entered,
                   "the alternate screen again")

    def test_ctrl_z_at_the_menu_suspends_and_fg_resumes(self):
        with Session(command=self.SHELL, env={"PS1": "shell$ "}) as s:
            self.start(s)
            self.suspend_and_resume(s, DOWN + b"\x1a" + DOWN)
            wait_main_screen(s, bar=5)
            self.assertNotEqual(s.stty(), self.cooked, "raw mode again")
            s.send(DOWN)
            wait_main_screen(s, bar=6)
            s.send(b"x")
            s.wait_for(lambda: s.output.count(b"shell$ ") >= 3, "the prompt after the exit")
            s.send(b"exit" + ENTER)
            self.assertEqual(s.wait_exit(), 0)

    def test_ctrl_z_in_the_line_editor_keeps_the_line(self):
        with Session(command=self.SHELL, env={"PS1": "shell$ "}) as s:
            self.start(s)
            move_bar(s, 9)
            s.send(ENTER)
            s.wait_cursor(3, 39)
            self.suspend_and_resume(s, b"Ac\x1a" + b"m")
            s.wait_text(3, 39, "Acm")
            s.wait_cursor(3, 42)
            s.send(b"e" + ENTER)
            s.wait_cursor(5, 39)
            self.assertEqual(s.row(3, 39, 42), "Acme")


if __name__ == "__main__":
    main(UntouchedTerminalTest, EnlargeNoticeTest, SuspendTest)
