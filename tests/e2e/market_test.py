"""`merivs TABLE`: the real program opening a table on the market screen,
sorting it by growth, opening the top company and showing its report as
batch mode's disk report has it, at 80x25 and 80x24; a bad row refused
before the terminal is touched, or shown in its place with --keep-going."""

import os
import subprocess
import unittest

from terminal_session import ENTER, ESCAPE, PAGE_DOWN, Session, main, wait_main_screen

BINARY = os.environ.get("MERIVS_BINARY", "")
HEADER = (b"company_name,equity,tax_rate,dividends,earnings_after_dividends,beginning_assets,"
          b"ebit,debt_A,interest_rate_A\n")
ROWS = [b"Slow Mills,1000,0.34,40,60,1100,110,100,0.05\n",
        b"Quick Works,1000,0.3,20,80,1100,220,100,0.05\n",
        b"Middle Trade,1000,0.34,40,60,1100,160,100,0.06\n"]
BOOK = HEADER + b"".join(ROWS)


def disk_report_lines(folder, row):
    """The lines of batch mode's disk report of one row of the table."""
    path = os.path.join(folder, "one.csv")
    with open(path, "wb") as f:
        f.write(HEADER + row)
    done = subprocess.run([BINARY, "--batch", "--format", "disk", path], capture_output=True,
                          check=True)
    return done.stdout.decode("cp437").split("\r\n")


def wait_market(s, rows):
    s.wait_for(lambda: s.shows(1, 1, "book.csv: %d rows" % rows) and s.shows(3, 3, "Company"),
               "the market screen")


class MarketScreen(unittest.TestCase):
    def test_sorts_by_growth_and_opens_the_top_company(self):
        with Session(args=["book.csv"], files={"book.csv": BOOK}) as s:
            wait_market(s, 3)
            self.assertEqual(s.row(4, 3, 19).rstrip(), "Slow Mills")
            self.assertEqual(s.row(24).rstrip()[-6:], "X exit")
            self.assertEqual(s.row(25).strip(), "")
            s.send(b"s")
            s.wait_text(3, 21, "Growth\u2191")
            s.send(b"s")
            s.wait_text(3, 21, "Growth\u2193")
            s.wait_text(4, 3, "Quick Works")
            s.send(ENTER)
            wait_main_screen(s, bar="Print Report")
            s.send(ENTER)
            for row in (3, 5, 7, 9):
                s.wait_for(lambda: not s.screen.cursor.hidden and s.cursor()[0] == row,
                           "the title on row %d" % row)
                s.send(ENTER)
            s.wait_text(3, 5, "Send report to:")
            s.send(b"s")
            s.wait_text(24, 5, "Page 1")
            lines = disk_report_lines(s.dir, ROWS[1])
            page_one = [line.rstrip() for line in s.rows()]
            for line in lines[1:13]:
                if line.strip():
                    self.assertIn(line.rstrip(), page_one)
            s.send(PAGE_DOWN)
            s.wait_text(24, 5, "Page 2")
            page_two = [line.rstrip() for line in s.rows()]
            for line in lines[16:25]:
                if line.strip():
                    self.assertIn(line.rstrip(), page_two)
            s.send(ESCAPE)
            wait_main_screen(s, bar="Print Report")
            s.send(ESCAPE)
            wait_market(s, 3)
            self.assertEqual(s.colours_at(4, 3)[2], "black")
            s.send(b"x")
            self.assertEqual(s.wait_exit(), 0)
            self.assertEqual(sorted(os.listdir(s.dir)).count("book.csv"), 1)
            with open(s.path("book.csv"), "rb") as f:
                self.assertEqual(f.read(), BOOK)

    def test_a_terminal_of_24_rows_shows_it_all(self):
        with Session(args=["book.csv"], files={"book.csv": BOOK}, size=(24, 80)) as s:
            wait_market(s, 3)
            s.wait_text(24, 1, "\u2191\u2193 move")
            s.send(ESCAPE)
            self.assertEqual(s.wait_exit(), 0)

    def test_a_bad_row_is_refused_before_the_terminal_is_touched(self):
        bad = BOOK + b"Broken,1000,0.34,40,60,1100,x,100,0.05\n"
        with Session(args=["book.csv"], files={"book.csv": bad}) as s:
            self.assertEqual(s.wait_exit(), 2)
            out = bytes(s.output)
            self.assertIn(b'book.csv:5:7: ebit: "x" is not a figure', out)
            self.assertNotIn(b"\x1b", out)
        with Session(args=["--keep-going", "book.csv"], files={"book.csv": bad}) as s:
            wait_market(s, 4)
            s.wait_text(7, 3, "Broken")
            self.assertEqual(s.row(7, 67, 77), 'ebit: "x" \u00bb')
            s.send(b"x")
            self.assertEqual(s.wait_exit(), 0)


if __name__ == "__main__":
    main(MarketScreen)
