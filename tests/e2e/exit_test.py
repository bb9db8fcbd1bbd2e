"""Leaving the program gives the terminal back exactly as it was."""

import signal
import unittest

from terminal_session import ENTER, Session, main, move_bar, wait_main_screen


class ExitTest(unittest.TestCase):
    def assert_terminal_restored(self, s):
        out = bytes(s.output)
        self.assertIn(b"\x1b[?1049h", out, "the program used the alternate screen")
        self.assertGreater(out.rfind(b"\x1b[?1049l"), out.rfind(b"\x1b[?1049h"),
                           "the alternate screen is left at the end")
        self.assertGreater(out.rfind(b"\x1b[?25h"), out.rfind(b"\x1b[?25l"),
                           "the cursor is shown again at the end")
        self.assertGreater(out.rfind(b"\x1b[?7h"), out.rfind(b"\x1b[?7l"),
                           "autowrap is back on at the end")
        self.assertEqual(s.stty(), s.stty_before, "the terminal modes are as before")

    def test_x_exits_with_status_0(self):
        with Session() as s:
            wait_main_screen(s)
            s.send(b"x")
            self.assertEqual(s.wait_exit(), 0)
            self.assert_terminal_restored(s)

    def test_enter_on_exit_row_exits_with_status_0(self):
        with Session() as s:
            wait_main_screen(s)
            move_bar(s, "Exit")
            s.send(ENTER)
            self.assertEqual(s.wait_exit(), 0)
            self.assert_terminal_restored(s)

    def test_sigterm_restores_the_terminal(self):
        with Session() as s:
            wait_main_screen(s)
            s.proc.send_signal(signal.SIGTERM)
            self.assertEqual(s.wait_exit(), -signal.SIGTERM)
            self.assert_terminal_restored(s)

    def test_sigterm_while_a_line_is_edited_restores_the_terminal(self):
        # The cursor is shown and the decoder may hold half a key sequence.
        with Session() as s:
            wait_main_screen(s)
            move_bar(s, "Print Report")
            s.send(ENTER)
            s.wait_cursor(3, 39)
            s.send(b"Acme\x1b[")
            s.wait_text(3, 39, "Acme")
            s.proc.send_signal(signal.SIGTERM)
            self.assertEqual(s.wait_exit(), -signal.SIGTERM)
            self.assert_terminal_restored(s)


if __name__ == "__main__":
    main(ExitTest)
