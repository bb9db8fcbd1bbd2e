"""The five information entries and Help show their files page by page."""

import unittest

from terminal_session import (ENTER, ESCAPE, MENU_FILES, Session, cp437_to_unicode, main,
                              move_bar, wait_main_screen)

PAGE_ROWS = 23
PROMPT = "Press any key to continue"


def pages(data):
    """The pages the viewer shows, each a list of at most 23 rows.

    CR breaks the line, LF and the other control codes are dropped, a row
    holds 80 characters, and a page ends when the next byte would go to
    row 24.
    """
    shown = [[""]]
    pending_wrap = False
    for byte in data:
        rows = shown[-1]
        if len(rows) + (1 if pending_wrap else 0) > PAGE_ROWS:
            shown.append([""])
            rows = shown[-1]
            pending_wrap = False
        if byte == 13:
            rows.append("")
            pending_wrap = False
        elif byte >= 32:
            if pending_wrap:
                rows.append("")
                pending_wrap = False
            rows[-1] += cp437_to_unicode(bytes([byte]))
            pending_wrap = len(rows[-1]) == 80
    return [rows[:PAGE_ROWS] for rows in shown]


def file_pages(session, name):
    with open(session.path(name), "rb") as f:
        return pages(f.read())


def each_entry_opened(session):
    """Opens each information entry in turn from the main menu and gives its
    label, file name and pages; the caller brings the menu back each time."""
    wait_main_screen(session)
    for label, name in MENU_FILES:
        move_bar(session, label)
        shown = file_pages(session, name)
        session.send(ENTER)
        yield label, name, shown


class InfoPagesTest(unittest.TestCase):
    def assert_page(self, s, rows, name):
        for r in range(1, len(rows) + 1):
            text = rows[r - 1] if r <= len(rows) else ""
            self.assertEqual(s.row(r).rstrip(), text.rstrip(), "%s row %d" % (name, r))

    def test_each_entry_shows_its_file_and_returns_to_the_menu(self):
        with Session() as s:
            for label, name, shown in each_entry_opened(s):
                with self.subTest(file=name):
                    if len(shown) > 1:
                        s.wait_text(24, 1, "more...")
                        self.assert_page(s, shown[0], name)
                        s.send(ESCAPE)
                        # ESCAPE at the pause: cleared screen, the prompt on row 3.
                        s.wait_text(3, 1, PROMPT)
                        self.assertEqual(s.row(1).strip() + s.row(2).strip(), "")
                    else:
                        self.assert_last_page(s, shown[0], name)
                    s.send(b" ")
                    wait_main_screen(s, bar=label)

    def assert_last_page(self, s, rows, name):
        """The prompt two rows below the cursor's row at the end of the text,
        with room for it on the page, so that nothing scrolls away."""
        prompt_row = len(rows) + 2
        self.assertLessEqual(prompt_row, PAGE_ROWS, "%s: the prompt scrolls the page" % name)
        s.wait_text(prompt_row, 1, PROMPT)
        self.assert_page(s, rows, name)

    def test_every_page_of_every_file_is_seen_from_its_first_line(self):
        with Session() as s:
            for label, name, shown in each_entry_opened(s):
                with self.subTest(file=name):
                    for number, rows in enumerate(shown[:-1], start=1):
                        s.wait_for(lambda: s.shows(24, 1, "more...") and
                                   s.row(1).rstrip() == rows[0].rstrip(),
                                   "%s page %d" % (name, number))
                        self.assert_page(s, rows, "%s page %d" % (name, number))
                        s.send(b" ")
                    self.assert_last_page(s, shown[-1], name)
                    s.send(b" ")
                    wait_main_screen(s, bar=label)

    def test_a_key_at_the_pause_turns_the_page(self):
        with Session() as s:
            wait_main_screen(s)
            shown = file_pages(s, "merivs1.txt")
            s.send(ENTER)
            s.wait_text(24, 1, "more...")
            s.send(b" ")
            second = shown[1]
            s.wait_for(lambda: s.row(1).rstrip() == second[0].rstrip() and
                       s.row(len(second)).rstrip() == second[-1].rstrip(), "page 2")
            if len(shown) > 2:
                s.wait_text(24, 1, "more...")
            else:
                s.wait_text(len(second) + 2, 1, PROMPT)
            self.assert_page(s, second, "merivs1.txt")


if __name__ == "__main__":
    main(InfoPagesTest)
