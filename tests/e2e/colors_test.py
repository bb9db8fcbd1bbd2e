"""The colour cycle through the menu and the R key, kept in merivs.cfg."""

import unittest

from terminal_session import ENTER, Session, main, move_bar, wait_main_screen


def read_cfg(session):
    with open(session.path("merivs.cfg"), "rb") as f:
        return f.read()


class ColorsTest(unittest.TestCase):
    def wait_title_colours(self, s, colours):
        s.wait_for(lambda: s.colours_at(5, 31) == colours, "the title in %r" % (colours,))

    def test_first_run_writes_default_pair_and_enter_steps_the_cycle(self):
        with Session() as s:
            wait_main_screen(s)
            self.assertEqual(read_cfg(s), bytes([0x0F, 0, 0x0C, 0]))
            move_bar(s, 10)
            s.send(ENTER)
            # 0 on 15: black text on a background shown as white.
            self.wait_title_colours(s, ("black", False, "white"))
            wait_main_screen(s, bar=10)
            self.assertEqual(read_cfg(s), bytes([0, 0, 0x0F, 0]))
            self.assertEqual(s.colours_at(1, 1)[2], "white")
            s.send(ENTER)
            self.wait_title_colours(s, ("blue", False, "black"))
            self.assertEqual(read_cfg(s), bytes([1, 0, 0, 0]))
            s.send(b"r")
            self.wait_title_colours(s, ("white", True, "red"))
            wait_main_screen(s, bar=10)
            self.assertEqual(read_cfg(s), bytes([0x0F, 0, 0x0C, 0]))

    def test_stored_pair_is_loaded_and_an_equal_pair_repaired(self):
        with Session(cfg=bytes([14, 0, 1, 0])) as s:
            wait_main_screen(s)
            self.assertEqual(s.colours_at(5, 31), ("brown", True, "blue"))
            self.assertEqual(read_cfg(s), bytes([14, 0, 1, 0]))
        with Session(cfg=bytes([5, 0, 5, 0])) as s:
            wait_main_screen(s)
            self.assertEqual(s.colours_at(5, 31), ("white", True, "red"))
            self.assertEqual(read_cfg(s), bytes([0x0F, 0, 0x0C, 0]))


if __name__ == "__main__":
    main(ColorsTest)
