"""The main screen as a terminal shows it: characters, colours and the menu bar."""

import unittest

from terminal_session import (DOWN, FIRST_ENTRY, LABEL_COL, LAST_ENTRY, TITLE, UP, Session,
                              bar_row, entry_after, main, move_bar, row_of, wait_main_screen)

# The menu panel, columns 1..22 of rows 1..15, with the labels in place.
MENU_PANEL = [
    " " * 22,
    " ┌" + "─" * 17 + "┐  ",
    " │ About           │█ ",
    " │ Applications    │█ ",
    " │ Procedures      │█ ",
    " │ Cross-Reference │█ ",
    " │ Instructions    │█ ",
    " │ Enter Data      │█ ",
    " │ Print Report    │█ ",
    " │ Colors, (R)eset │█ ",
    " │ Help            │█ ",
    " ├" + "─" * 17 + "┤█ ",
    " │ Exit            │█ ",
    " └" + "─" * 17 + "┘█ ",
    "  " + "█" * 19 + " ",
]

BRIGHT_WHITE_ON_RED = ("white", True, "red")


class MainScreenTest(unittest.TestCase):
    def setUp(self):
        self.s = Session()
        self.addCleanup(self.s.close)
        wait_main_screen(self.s)
        # The rows below the menu may still be on their way: up to the panel's shadow.
        self.s.wait_for(lambda: self.s.shows(9, 31, "by") and
                        self.s.row(len(MENU_PANEL), 1, 22) == MENU_PANEL[-1],
                        "the menu panel's shadow and the title area")

    def test_characters(self):
        s = self.s
        for r, expected in enumerate(MENU_PANEL, start=1):
            self.assertEqual(s.row(r, 1, 22), expected, "menu panel row %d" % r)
        self.assertEqual(s.row(5, 31, 70), TITLE)
        self.assertEqual(s.row(9, 31, 32), "by")
        # Only the title area's rows hold text right of the menu panel.
        for r in (1, 19, 20, 21, 23, 24, 25):
            self.assertEqual(s.row(r).strip(), "", "row %d is blank" % r)
        for r in range(1, 26):
            self.assertEqual(s.row(r, 23, 30).strip(), "", "row %d between the areas" % r)
        for r in range(1, 26):
            text = s.row(r, 31)
            self.assertEqual(text[41:].strip(), "", "row %d ends by column 71" % r)

    def test_colours_of_default_pair(self):
        s = self.s
        cases = [
            ((1, 1), "cleared background", "red"),
            ((24, 80), "cleared background", "red"),
            ((4, 18), "menu interior", "white"),
        ]
        for (r, c), what, bg in cases:
            self.assertEqual(s.colours_at(r, c)[2], bg, what)
        glyphs = [
            ((5, 31), "title", BRIGHT_WHITE_ON_RED),
            ((9, 31), "by", BRIGHT_WHITE_ON_RED),
            ((2, 2), "frame corner", ("white", True, "white")),
            ((12, 20), "divider end", ("white", True, "white")),
            ((3, 21), "right shadow", ("black", False, "red")),
            ((15, 3), "bottom shadow", ("black", False, "red")),
            ((4, 4), "menu label", ("black", False, "white")),
            ((13, 4), "Exit label", ("black", False, "white")),
            ((3, 4), "highlighted label", ("white", True, "black")),
        ]
        for (r, c), what, colours in glyphs:
            self.assertEqual(s.colours_at(r, c), colours, what)
        for c in range(3, 20):
            self.assertEqual(s.colours_at(3, c)[2], "black", "bar cell at column %d" % c)
        for c in (2, 20):
            self.assertEqual(s.colours_at(3, c)[2], "white", "frame beside the bar")

    def test_menu_wraps_over_both_ends_and_skips_the_divider(self):
        s = self.s
        above_the_divider = entry_after(LAST_ENTRY, -1)
        s.send(UP)
        wait_main_screen(s, bar=LAST_ENTRY)
        s.send(DOWN)
        wait_main_screen(s, bar=FIRST_ENTRY)
        move_bar(s, above_the_divider)
        s.send(DOWN)
        wait_main_screen(s, bar=LAST_ENTRY)
        s.send(UP)
        wait_main_screen(s, bar=above_the_divider)
        # The old row takes the label colours back.
        self.assertEqual(s.colours_at(row_of(LAST_ENTRY), LABEL_COL), ("black", False, "white"))

    def test_letters_h_and_p_do_not_move_the_bar(self):
        s = self.s
        s.send(b"HPhp")
        s.send(DOWN)
        wait_main_screen(s, bar=entry_after(FIRST_ENTRY))
        self.assertEqual(bar_row(s), row_of(entry_after(FIRST_ENTRY)))


class TitlePanelTest(unittest.TestCase):
    def test_argument_m_frames_the_title_in_black_on_white(self):
        with Session(args=["m"]) as s:
            wait_main_screen(s)
            # The panel's lower rows may arrive after the menu is up.
            s.wait_text(3, 29, "┌" + "─" * 42 + "┐")
            s.wait_text(21, 29, "├" + "─" * 42 + "┤")
            s.wait_text(24, 30, "█" * 44)
            self.assertEqual(s.colours_at(5, 31), ("black", False, "white"))


if __name__ == "__main__":
    main(MainScreenTest, TitlePanelTest)
