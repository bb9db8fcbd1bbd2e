"""A whole analysis typed into the real program, and its report on the
screen, on disk and on the printer, compared with the layouts written out
here line by line."""

import struct
import unittest
from decimal import ROUND_HALF_UP, Decimal

from terminal_session import (ENTER, ESCAPE, PAGE_DOWN, PAGE_UP, TITLE, Session, main, move_bar,
                              type_line, wait_main_screen)

# Three categories whose growth rate works out by hand:
# eoa 150/1000 = 0.15, debt to equity 0.1, 0.2, 0.3 (total 0.6), spreads
# 0.10, 0.09, 0.08, leverage 0.052, retention 60/40 = 1.5, and growth
# 1.5 x 0.66 x 0.202 = 0.19998.
DEBTS = ["100", "200", "300"]
RATES = ["0.05", "0.06", "0.07"]
EQUITY, TAX_RATE, DIVIDENDS = "1000", "0.34", "40"
EARNINGS, ASSETS, EBIT = "60", "1000", "150"
RESULTS = {"total": 0.6, "eoa": 0.15, "retention": 1.5, "growth": 0.19998}
RATIOS = [0.1, 0.2, 0.3]

TITLES = ["Acme Tools Ltd", "Fiscal year 1991", "All figures in dollars", "Unaudited"]
LETTERS = "ABC"


def single(text):
    """The float a figure is held as."""
    return struct.unpack("f", struct.pack("f", float(text)))[0]


def picture(value, before_point, decimals, mark=""):
    """A non-negative figure that fits a "#" field, rounded halves up on its
    exact single-precision value."""
    exact = Decimal(single(value))
    rounded = exact.quantize(Decimal(1).scaleb(-decimals), rounding=ROUND_HALF_UP)
    text = "%.*f" % (decimals, rounded)
    assert len(text.split(".")[0]) <= before_point, "figure does not fit"
    return mark + text.rjust(before_point + (decimals + 1 if decimals else 0))


def amount(v):
    return picture(v, 12, 2)


def dollars(v):
    return picture(v, 12, 2, "$")


def rate(v):
    return picture(v, 2, 2, "%")


def ratio(v):
    return picture(v, 5, 2)


def result(v):
    return picture(v, 6, 2)


FIGURE_LINES = [
    ("Equity", "$", EQUITY), ("Dividends", "$", DIVIDENDS),
    ("Earnings After Dividends", "$", EARNINGS), ("Beginning-of-Period Assets", "$", ASSETS),
    ("Earnings Before Interest and Taxes", "$", EBIT),
    ("Tax Rate (decimal percentage)", "%", TAX_RATE),
]
RESULT_LINES = [
    ("Total Debt to Equity Ratio", "total"), ("EOA (EBIT on Assets)", "eoa"),
    ("Earnings Retention Ratio", "retention"), ("Sustainable Growth Rate", "growth"),
]


def figure_line(label, mark, value):
    return label.ljust(41) + mark + amount(value)


def result_line(label, key):
    return label.ljust(35) + result(RESULTS[key])


def page_one(prompt=True):
    """Rows 1..25 of page 1 with all four titles set."""
    rows = ["", "    " + TITLE, "    For " + TITLES[0], "    " + TITLES[1], ""]
    rows += ["    " + figure_line(*line) for line in FIGURE_LINES]
    rows += [""]
    rows += ["       Int Rate %s     %s       Debt %s    %s" % (x, rate(r), x, dollars(d))
             for x, r, d in zip(LETTERS, RATES, DEBTS)]
    rows += [""] * (25 - len(rows))
    if prompt:
        rows[23] = "    Page 1        Press PAGE DOWN for next page, or ESCAPE to exit."
    return rows


def page_two(prompt=True, footnote_gap=1):
    rows = [""]
    rows += ["       Debt %s to Equity Ratio     %s" % (x, ratio(v))
             for x, v in zip(LETTERS, RATIOS)]
    for label, key in RESULT_LINES:
        rows += ["", "    " + result_line(label, key)]
    rows += [""] * footnote_gap
    rows += ["    " + TITLES[2], "    " + TITLES[3]]
    rows += [""] * (25 - len(rows))
    if prompt:
        rows[23] = "    Page 2        Press PAGE UP for previous page, or ESCAPE to exit."
    return rows


def disk_report():
    """Each page's first 13 + 3 rows, every row CR LF and columns 1..79."""
    copied = 13 + len(DEBTS)
    data = b""
    for page in (page_one(prompt=False), page_two(prompt=False, footnote_gap=2)):
        for text in page[:copied]:
            data += b"\r\n" + text.ljust(79)[:79].encode("ascii")
    return data


def printer_listing():
    """The listing: text from print column 12, CR LF line ends."""
    at12 = " " * 11
    lines = ["", "", "", "", at12 + TITLE, "", at12 + "For " + TITLES[0], "", at12 + TITLES[1],
             "", ""]
    lines += [at12 + figure_line(*line) for line in FIGURE_LINES[:5]]
    lines += ["", at12 + figure_line(*FIGURE_LINES[5]), ""]
    lines += [at12 + "   Int Rate %s  %s          Debt %s    %s" % (x, rate(r), x, dollars(d))
              for x, r, d in zip(LETTERS, RATES, DEBTS)]
    lines += [""]
    lines += [at12 + "   Debt %s to Equity Ratio %s" % (x, ratio(v))
              for x, v in zip(LETTERS, RATIOS)]
    for label, key in RESULT_LINES:
        lines += ["", at12 + result_line(label, key)]
    lines += ["", "", "", "", at12 + TITLES[2], at12 + TITLES[3]]
    return "".join(line + "\r\n" for line in lines).encode("ascii")


def enter_data(s):
    """Types the whole analysis from the main screen and confirms it."""
    move_bar(s, "Enter Data")
    s.send(ENTER)
    s.wait_text(21, 5, "Press ENTER to Continue, or ESCAPE to Exit data entry.")
    s.send(ENTER)
    s.wait_text(21, 5, "DATA ENTRY")
    s.wait_cursor(3, 63)
    type_line(s, "3")
    for letter, debt in zip(LETTERS, DEBTS):
        s.wait_for(lambda: s.shows(5, 47, " Category " + letter) and s.cursor() == (5, 63),
                   "the debt of category " + letter)
        type_line(s, debt)
    for row, figure in ((7, EQUITY), (9, TAX_RATE), (11, DIVIDENDS)):
        s.wait_cursor(row, 63)
        type_line(s, figure)
    for letter, r in zip(LETTERS, RATES):
        s.wait_for(lambda: s.shows(13, 38, ")  . . .  Category " + letter) and
                   s.cursor() == (13, 63), "the interest rate of category " + letter)
        type_line(s, r)
    for row, figure in ((15, EARNINGS), (17, ASSETS), (19, EBIT)):
        s.wait_cursor(row, 63)
        type_line(s, figure)
    # More than one category: the listing, then the question below it.
    s.wait_cursor(18, 32)
    listing = s.rows()
    s.send(b"y" + ENTER)
    wait_main_screen(s, bar="Print Report")
    return listing


# One category whose growth calculation overflows, and one rejected with N.
OVERFLOWING = ["999999900", "0", "0", "0", "0", "999999900", "0", "999999900"]
REJECTED = ["700", "2000", "0.2", "5", "0.09", "30", "500", "100"]


def unfinished_entry(s, figures, reply):
    """From the main screen after a confirmed analysis: a one-category entry
    answered with `reply` that leaves no new analysis, then ESCAPE at the
    form that follows."""
    move_bar(s, "Enter Data")
    s.send(ENTER)
    s.wait_text(21, 5, "Press ENTER to Continue, or ESCAPE to Exit data entry.")
    s.send(ENTER)
    s.wait_cursor(3, 63)
    type_line(s, "1")
    for row, figure in zip((5, 7, 9, 11, 13, 15, 17, 19), figures):
        s.wait_cursor(row, 63)
        type_line(s, figure)
    s.wait_cursor(21, 32)
    type_line(s, reply)
    if reply != "n":
        s.wait_text(3, 5, "Overflow")
        s.send(b" ")
    s.wait_text(21, 5, "Press ENTER to Continue, or ESCAPE to Exit data entry.")
    s.send(ESCAPE)
    wait_main_screen(s, bar="Enter Data")
    move_bar(s, "Print Report")


def enter_titles(s):
    s.send(ENTER)
    for row, text in zip((3, 5, 7, 9), TITLES):
        s.wait_cursor(row, 39)
        type_line(s, text)
    s.wait_text(3, 5, "Send report to:")
    s.wait_text(14, 5, "PRINT MENU")


class AnalysisTest(unittest.TestCase):
    def setUp(self):
        self.s = Session()
        self.addCleanup(self.s.close)
        wait_main_screen(self.s)

    def assert_rows(self, expected, what):
        for r, text in enumerate(expected, start=1):
            self.assertEqual(self.s.row(r).rstrip(), text.rstrip(), "%s row %d" % (what, r))

    def test_data_entry_lists_the_categories_and_ends_on_print_report(self):
        listing = enter_data(self.s)
        self.assertEqual(listing[1][4:51], "CATEGORY             DEBT              INTEREST")
        for i, (letter, debt, r) in enumerate(zip(LETTERS, DEBTS, RATES)):
            row = listing[3 + i]
            self.assertEqual(row[7], letter)
            self.assertEqual(row[19:35], dollars(debt))
            self.assertEqual(row[39:55], dollars(r))
        self.assertEqual(listing[17][4:31], "Is the data correct (Y/n)? ")
        self.assertEqual(self.s.colours_at(8, 4), ("black", False, "white"))

    def test_screen_report_pages(self):
        s = self.s
        enter_data(s)
        enter_titles(s)
        s.send(b"s")
        s.wait_text(24, 5, "Page 1")
        self.assert_rows(page_one(), "page 1")
        self.assertEqual(s.colours_at(2, 5), ("white", True, "red"))
        s.send(PAGE_DOWN)
        s.wait_text(24, 5, "Page 2")
        self.assert_rows(page_two(), "page 2")
        s.send(PAGE_UP)
        s.wait_text(24, 5, "Page 1")
        s.send(ENTER)
        s.wait_text(24, 5, "Page 2")
        s.send(ESCAPE)
        wait_main_screen(s, bar="Print Report")

    def test_disk_report_file(self):
        s = self.s
        enter_data(s)
        enter_titles(s)
        s.send(b"d")
        s.wait_cursor(3, 21)
        type_line(s, "report.txt")
        wait_main_screen(s, bar="Print Report")
        with open(s.path("report.txt"), "rb") as f:
            data = f.read()
        self.assertEqual(len(data), 2592)
        expected = disk_report()
        for offset in range(0, len(expected), 81):
            self.assertEqual(data[offset:offset + 81], expected[offset:offset + 81],
                             "file row %d" % (offset // 81 + 1))

    def test_printer_listing(self):
        s = self.s
        enter_data(s)
        enter_titles(s)
        s.send(b"p")
        s.wait_text(8, 5, "PRINTER REPORT")
        self.assertEqual(s.row(3, 5, 38), "Sending report to printer on LPT1.")
        self.assertEqual(s.row(5, 5, 30), "Press any key to continue.")
        s.send(b" ")
        wait_main_screen(s, bar="Print Report")
        with open(s.printer_file, "rb") as f:
            printed = f.read()
        expected = printer_listing()
        self.assertEqual(printed.split(b"\r\n"), expected.split(b"\r\n"))
        self.assertEqual(printed, expected)

    def test_report_after_an_overflowing_entry_is_the_previous_analysis(self):
        s = self.s
        enter_data(s)
        unfinished_entry(s, OVERFLOWING, "y")
        enter_titles(s)
        s.send(b"p")
        s.wait_text(8, 5, "PRINTER REPORT")
        s.send(b" ")
        wait_main_screen(s, bar="Print Report")
        with open(s.printer_file, "rb") as f:
            self.assertEqual(f.read().split(b"\r\n"), printer_listing().split(b"\r\n"))

    def test_screen_report_after_a_rejected_entry_is_the_previous_analysis(self):
        s = self.s
        enter_data(s)
        unfinished_entry(s, REJECTED, "n")
        enter_titles(s)
        s.send(b"s")
        s.wait_text(24, 5, "Page 1")
        self.assert_rows(page_one(), "page 1")
        s.send(PAGE_DOWN)
        s.wait_text(24, 5, "Page 2")
        self.assert_rows(page_two(), "page 2")
        s.send(ESCAPE)
        wait_main_screen(s, bar="Print Report")


class FailingPrinterTest(unittest.TestCase):
    def test_a_printer_that_fails_is_shown_and_merivs_printer_named_once_at_exit(self):
        with Session(env={"MERIVS_PRINTER": "|merivs-no-such-spooler"}) as s:
            wait_main_screen(s)
            enter_data(s)
            for _ in range(2):
                enter_titles(s)
                s.send(b"p")
                s.wait_text(3, 5, "Device unavailable")
                s.send(b" ")
                wait_main_screen(s, bar="Print Report")
            s.send(b"x")
            self.assertEqual(s.wait_exit(), 0)
            out = bytes(s.output)
            note = (b"merivs: the printer |merivs-no-such-spooler failed (Device unavailable); "
                    b"MERIVS_PRINTER names another: a file, a device, or |command")
            self.assertEqual(out.count(note), 1, out[-300:])
            self.assertGreater(out.find(note), out.rfind(b"\x1b[?1049l"),
                               "said after the terminal is restored")


if __name__ == "__main__":
    main(AnalysisTest, FailingPrinterTest)
