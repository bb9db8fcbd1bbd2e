"""The terminal as a user meets it: options and terminal types refused
before anything is touched, a terminal of 24 rows, the enlarge notice, and
Ctrl+Z and stops from outside."""

import os
import shlex
import signal
import time
import unittest

from analysis_test import enter_data, enter_titles
from terminal_session import (DOWN, ENTER, ESCAPE, FIRST_ENTRY, MENU_FILES, PAGE_DOWN, TITLE, UP,
                              WAIT_S, Session, entry_after, main, move_bar, type_line,
                              wait_main_screen)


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


class Twin:
    """The program run twice on the same keys, at 80x25 and at 80x24, seen as
    one session: it shows a text or a cursor only when both do, and every
    wait also waits for rows 1..24 of the two to be the same cells."""

    def __init__(self):
        self.full = Session()
        self.short = Session(size=(24, 80))
        self.both = (self.full, self.short)
        self.compared = 0

    def close(self):
        for s in self.both:
            s.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def send(self, data):
        for s in self.both:
            s.send(data)

    def path(self, name):
        return self.full.path(name)

    @staticmethod
    def look(cell):
        """What a cell shows: a blank's foreground does not."""
        return cell._replace(fg=None, bold=None) if cell.data == " " else cell

    def difference(self):
        """The first cell of rows 1..24 where the two look different, or None."""
        for r in range(24):
            for c in range(80):
                a, b = (self.look(s.screen.buffer[r][c]) for s in self.both)
                if a != b:
                    return "%d,%d: %r at 80x25, %r at 80x24" % (r + 1, c + 1, a, b)
        # A hidden cursor's place is wherever the last cell was written.
        cursors = [None if s.screen.cursor.hidden else s.cursor() for s in self.both]
        # On row 25 the cursor cannot be shown at 80x24, so it is hidden there.
        expected = None if cursors[0] and cursors[0][0] == 25 else cursors[0]
        if cursors[1] != expected:
            return "the cursor: %r at 80x25, %r at 80x24 (None: hidden)" % tuple(cursors)
        return None

    def wait_for(self, predicate, what, timeout=WAIT_S):
        deadline = time.monotonic() + timeout
        while not (predicate() and self.difference() is None):
            left = deadline - time.monotonic()
            if left <= 0:
                raise AssertionError("timed out waiting for %s; %s\n%s\n%s" % (
                    what, self.difference(), self.full.dump(), self.short.dump()))
            for s in self.both:
                s.pump(min(left, 0.02))
        self.compared += 1

    def shows(self, r, c, text):
        return all(s.shows(r, c, text) for s in self.both)

    def wait_text(self, r, c, text, timeout=WAIT_S):
        self.wait_for(lambda: self.shows(r, c, text), repr(text) + " at %d,%d" % (r, c), timeout)

    def cursor(self):
        return self.full.cursor() if self.full.cursor() == self.short.cursor() else None

    def wait_cursor(self, r, c, timeout=WAIT_S):
        self.wait_for(lambda: self.cursor() == (r, c) and not any(
            s.screen.cursor.hidden for s in self.both), "the cursor at %d,%d" % (r, c), timeout)

    def colours_at(self, r, c):
        colours = {s.colours_at(r, c) for s in self.both}
        return colours.pop() if len(colours) == 1 else None

    def rows(self):
        return self.full.rows()[:24]

    def wait_exit(self):
        return [s.wait_exit() for s in self.both]


class TwentyFourRowsTest(unittest.TestCase):
    """80x24, the size most terminals open at, shows rows 1..24 of every
    screen exactly as 80x25 shows them, and takes every key."""

    def test_every_screen_is_the_same_on_rows_1_to_24(self):
        with Twin() as t:
            wait_main_screen(t)
            for label, _ in MENU_FILES:
                move_bar(t, label)
                t.send(ENTER)
                t.wait_for(lambda: any("more..." in text or "Press any key" in text
                                       for text in t.rows()), "a page of " + label)
                if not any("Press any key" in text for text in t.rows()):
                    t.send(ESCAPE)
                    t.wait_for(lambda: any("Press any key" in text for text in t.rows()),
                               "the prompt")
                t.send(b" ")
                wait_main_screen(t, bar=label)
            move_bar(t, "Exit")
            move_bar(t, "About")
            enter_data(t)
            enter_titles(t)
            t.send(b"s")
            t.wait_text(24, 5, "Page 1")
            t.send(PAGE_DOWN)
            t.wait_text(24, 5, "Page 2")
            t.send(ESCAPE)
            wait_main_screen(t, bar="Print Report")
            enter_titles(t)
            t.send(b"d")
            t.wait_cursor(3, 21)
            type_line(t, "report.txt")
            wait_main_screen(t, bar="Print Report")
            enter_titles(t)
            t.send(b"p")
            t.wait_for(lambda: any("Press any key" in text for text in t.rows()),
                       "the end of printing")
            t.send(b" ")
            wait_main_screen(t, bar="Print Report")
            move_bar(t, "Colors, (R)eset")
            t.send(ENTER)
            wait_main_screen(t, bar="Colors, (R)eset")
            t.send(b"r")
            wait_main_screen(t, bar="Colors, (R)eset")
            # A break while a line is edited: its screen scrolls rows 1..24.
            move_bar(t, "Enter Data")
            t.send(ENTER)
            t.wait_text(21, 5, "Press ENTER to Continue, or ESCAPE to Exit data entry.")
            t.send(ENTER)
            t.wait_cursor(3, 63)
            t.send(b"12\x03")
            t.wait_for(lambda: any("Hit any key to return to system" in text
                                   for text in t.rows()), "the break screen")
            t.send(b" ")
            self.assertEqual(t.wait_exit(), [1, 1])
            for name in ("report.txt", "printer.out"):
                with open(t.full.path(name), "rb") as a, open(t.short.path(name), "rb") as b:
                    self.assertEqual(a.read(), b.read(), name)
            self.assertGreater(t.compared, 60)


class EnlargeNoticeTest(unittest.TestCase):
    def assert_left(self, s, status):
        self.assertEqual(s.wait_exit(), status)
        out = bytes(s.output)
        self.assertGreater(out.rfind(b"\x1b[?1049l"), out.rfind(b"\x1b[?1049h"),
                           "the alternate screen is left")
        self.assertEqual(s.stty(), s.stty_before, "the terminal modes are as before")

    def test_x_and_ctrl_c_leave_from_the_notice_and_other_keys_are_dropped(self):
        for key, status in [(b"x", 0), (b"X", 0), (b"\x03", 1)]:
            with self.subTest(key=key), Session(size=(24, 79)) as s:
                s.wait_text(1, 1, "Please enlarge the terminal to 80x24 (now 79x24) "
                                  "or press X to leave")
                s.send(DOWN + ENTER + ESCAPE + b"q")
                s.wait_keys_read()
                # Still there after them: the notice follows the next size.
                s.resize(24, 78)
                s.wait_text(1, 1, "Please enlarge the terminal to 80x24 (now 78x24)")
                self.assertIsNone(s.proc.poll(), "a key other than X or Ctrl+C left")
                s.send(key)
                self.assert_left(s, status)

    def test_keys_typed_while_the_notice_is_up_are_dropped(self):
        with Session() as s:
            wait_main_screen(s)
            s.resize(24, 79)
            s.wait_text(1, 1, "Please enlarge the terminal to 80x24 (now 79x24)")
            # Down, Down, ENTER would open the third entry if they reached the menu.
            s.send(DOWN + DOWN + ENTER)
            s.wait_keys_read()
            s.resize(25, 80)
            wait_main_screen(s)
            self.assertEqual(s.row(5, 31, 30 + len(TITLE)), TITLE, s.dump())
            # Back and forth on the menu: no page was opened behind it.
            s.send(DOWN)
            wait_main_screen(s, bar=entry_after(FIRST_ENTRY))
            s.send(UP)
            wait_main_screen(s)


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
            wait_main_screen(s, bar=entry_after(FIRST_ENTRY, 2))
            self.assertNotEqual(s.stty(), self.cooked, "raw mode again")
            s.send(DOWN)
            wait_main_screen(s, bar=entry_after(FIRST_ENTRY, 3))
            s.send(b"x")
            s.wait_for(lambda: s.output.count(b"shell$ ") >= 3, "the prompt after the exit")
            s.send(b"exit" + ENTER)
            self.assertEqual(s.wait_exit(), 0)

    def test_ctrl_z_in_the_line_editor_keeps_the_line(self):
        with Session(command=self.SHELL, env={"PS1": "shell$ "}) as s:
            self.start(s)
            move_bar(s, "Print Report")
            s.send(ENTER)
            s.wait_cursor(3, 39)
            self.suspend_and_resume(s, b"Ac\x1a" + b"m")
            s.wait_text(3, 39, "Acm")
            s.wait_cursor(3, 42)
            s.send(b"e" + ENTER)
            s.wait_cursor(5, 39)
            self.assertEqual(s.row(3, 39, 42), "Acme")


class OrphanedStopTest(unittest.TestCase):
    """A Session starts the program in a session of its own, as setsid does
    (a tmux pane is the same): its process group is orphaned, so the kernel
    discards a stop sent to it, and the program has to take its terminal
    back from the handler that gave it up."""

    def test_a_discarded_stop_puts_the_screen_back(self):
        with Session() as s:
            wait_main_screen(s)
            s.send(DOWN)
            wait_main_screen(s, bar=entry_after(FIRST_ENTRY))
            raw = s.stty()
            before = len(s.output)
            os.kill(s.proc.pid, signal.SIGTSTP)
            s.wait_for(lambda: s.output.rfind(b"\x1b[?1049h") > s.output.rfind(b"\x1b[?1049l")
                       > before and TITLE.encode() in s.output[s.output.rfind(b"\x1b[?1049h"):],
                       "the alternate screen left, entered again and repainted")
            self.assertIsNone(s.proc.poll())
            self.assertEqual(s.stty(), raw, "raw mode again")
            s.send(DOWN)
            wait_main_screen(s, bar=entry_after(FIRST_ENTRY, 2))
            self.assertNotIn(b"^[", s.output[before:], "no key was echoed")


if __name__ == "__main__":
    main(UntouchedTerminalTest, TwentyFourRowsTest, EnlargeNoticeTest, SuspendTest,
         OrphanedStopTest)
