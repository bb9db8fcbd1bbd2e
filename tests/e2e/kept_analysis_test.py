"""`merivs FILE`: the real program opening an analysis file (the figures the
analysis tests type), keeping its figures through data entry, saving a
changed figure in place and nothing when nothing changed, failing to save
into a read-only folder and asking before leaving then, starting afresh from
an empty file, refusing the file as a disk report's name, and refusing a bad
file before the terminal is touched."""

import json
import os
import shutil
import subprocess
import unittest

import analysis_test as layouts
from terminal_session import (ENTER, ESCAPE, PAGE_DOWN, Session, main, move_bar, type_line,
                              wait_main_screen)

BINARY = os.environ.get("MERIVS_BINARY", "")
# The analysis the analysis tests type by hand, as a file, with titles of its own.
layouts.TITLES[:] = ["Example Manufacturing Co.", "Fiscal year 2026",
                     "Figures from the audited statements.",
                     "Rates are the contracted rates at year end."]
EXAMPLE = ("# A company with three kinds of debt.\n"
           "company_name = %s\nsubtitle = %s\nfootnote1 = %s\nfootnote2 = %s\n"
           "equity = %s\ntax_rate = %s\ndividends = %s\nearnings_after_dividends = %s\n"
           "beginning_assets = %s\nebit = %s\ndebt = %s\ninterest_rate = %s\n" % (
               *layouts.TITLES, layouts.EQUITY, layouts.TAX_RATE, layouts.DIVIDENDS,
               layouts.EARNINGS, layouts.ASSETS, layouts.EBIT, ", ".join(layouts.DEBTS),
               ", ".join(layouts.RATES))).encode("ascii")
# The questions after the count, in the order they are asked: row and category tag.
QUESTIONS = [(5, " Category A"), (5, " Category B"), (5, " Category C"), (7, None), (9, None),
             (11, None), (13, "Category A"), (13, "Category B"), (13, "Category C"), (15, None),
             (17, None), (19, None)]
DEFAULT_COLOURS = b"\x0f\x00\x0c\x00"


def batch(*args):
    done = subprocess.run([BINARY, "--batch", *args], capture_output=True, check=True)
    return done.stdout


def inputs(path):
    """The inputs and titles of an analysis file, as batch mode reads them."""
    record = json.loads(batch("--format", "json", path))[0]
    kept = {key: value for key, value in record.items() if key not in ("file", "results")}
    kept["categories"] = [{key: category[key] for key in ("debt", "interest_rate")}
                          for category in record["categories"]]
    return kept


def through_the_questions(s, replies):
    """From the main screen with the bar on Print Report: Enter Data, the
    count kept, then `replies` (None keeps the figure shown) and Y."""
    move_bar(s, "Enter Data")
    s.send(ENTER)
    s.wait_text(21, 5, "Press ENTER to Continue, or ESCAPE to Exit data entry.")
    s.send(ENTER)
    s.wait_text(3, 63, "3")
    s.send(ENTER)
    for (row, tag), reply in zip(QUESTIONS, replies):
        s.wait_for(lambda: (tag is None or tag in s.row(row)) and s.shows(row, 61, "? ") and
                   s.cursor() == (row, 63 + len(s.row(row, 63, 76).rstrip())),
                   "the question on row %d %s" % (row, tag or ""))
        s.send((reply or "").encode("ascii") + ENTER)
    s.wait_cursor(18, 32)
    s.send(b"y" + ENTER)


def keep_titles(s):
    """ENTER at Print Report and at each title, which the file's titles fill."""
    s.send(ENTER)
    for row, title in zip((3, 5, 7, 9), layouts.TITLES):
        # A title that reaches past column 80 goes on on the next row.
        s.wait_for(lambda: s.shows(row, 37, "? " + title[:30]) and
                   not s.screen.cursor.hidden and s.cursor()[0] in (row, row + 1),
                   "the title on row %d" % row)
        s.send(ENTER)


class KeptAnalysisTest(unittest.TestCase):
    def open_example(self, **kwargs):
        s = Session(args=["acme.txt"], files={"acme.txt": EXAMPLE}, cfg=DEFAULT_COLOURS, **kwargs)
        self.addCleanup(s.close)
        wait_main_screen(s, bar="Print Report")
        return s

    def example_inputs(self, s):
        path = s.path("example.txt")
        with open(path, "wb") as f:
            f.write(EXAMPLE)
        return inputs(path)

    def test_the_file_opens_on_print_report_with_its_report(self):
        s = self.open_example()
        keep_titles(s)
        s.wait_text(3, 5, "Send report to:")
        s.send(b"s")
        s.wait_text(24, 5, "Page 1")
        for r, text in enumerate(layouts.page_one(), start=1):
            self.assertEqual(s.row(r).rstrip(), text.rstrip(), "page 1 row %d" % r)
        s.send(PAGE_DOWN)
        s.wait_text(24, 5, "Page 2")
        for r, text in enumerate(layouts.page_two(), start=1):
            self.assertEqual(s.row(r).rstrip(), text.rstrip(), "page 2 row %d" % r)
        s.send(ESCAPE)
        wait_main_screen(s, bar="Print Report")

    def test_enter_at_every_question_keeps_the_figures(self):
        s = self.open_example()
        through_the_questions(s, [None] * len(QUESTIONS))
        wait_main_screen(s, bar="Print Report")
        self.assertEqual(inputs(s.path("acme.txt")), self.example_inputs(s))

    def test_enter_through_every_question_leaves_the_file_untouched(self):
        s = self.open_example()
        path = s.path("acme.txt")
        # A time long past, so that any write, however soon, shows.
        os.utime(path, ns=(10**18, 10**18))
        through_the_questions(s, [None] * len(QUESTIONS))
        wait_main_screen(s, bar="Print Report")
        keep_titles(s)
        s.wait_text(3, 5, "Send report to:")
        s.send(ENTER)
        wait_main_screen(s, bar="Print Report")
        s.send(b"x")
        self.assertEqual(s.wait_exit(), 0)
        with open(path, "rb") as f:
            self.assertEqual(f.read(), EXAMPLE)
        self.assertEqual(os.stat(path).st_mtime_ns, 10**18)

    def test_one_changed_figure_is_saved_and_printed_as_batch_mode_lists_it(self):
        s = self.open_example()
        replies = [None] * len(QUESTIONS)
        replies[3] = "2000"  # equity
        through_the_questions(s, replies)
        wait_main_screen(s, bar="Print Report")
        # Only the figure's own text changed: the comment line and the rest stay.
        with open(s.path("acme.txt"), "rb") as f:
            self.assertEqual(f.read(), EXAMPLE.replace(
                b"equity = %s\n" % layouts.EQUITY.encode(), b"equity = 2000\n"))
        saved, example = inputs(s.path("acme.txt")), self.example_inputs(s)
        self.assertEqual(saved["inputs"].pop("equity")["value"], 2000)
        example["inputs"].pop("equity")
        self.assertEqual(saved, example)

        keep_titles(s)
        s.wait_text(3, 5, "Send report to:")
        s.send(b"p")
        s.wait_text(8, 5, "PRINTER REPORT")
        s.send(b" ")
        wait_main_screen(s, bar="Print Report")
        with open(s.printer_file, "rb") as f:
            self.assertEqual(f.read(), batch("--crlf", s.path("acme.txt")))

    def test_a_save_into_a_read_only_folder_shows_the_panel_and_loses_nothing(self):
        command = None
        as_nobody = os.geteuid() == 0
        if as_nobody:
            # Root writes into any folder; the program runs as nobody instead,
            # from a copy in the folder, since a clone may lie where nobody may go.
            command = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                       "./merivs", "acme.txt"]

        def read_only(folder):
            if as_nobody:
                shutil.copy(BINARY, os.path.join(folder, "merivs"))
                # nobody's own file, so that only the folder stands in the way.
                os.chown(os.path.join(folder, "acme.txt"), 65534, 65534)
            os.chmod(folder, 0o555)
            self.addCleanup(lambda: os.path.isdir(folder) and os.chmod(folder, 0o755))

        s = self.open_example(command=command, prepare=read_only)
        replies = [None] * len(QUESTIONS)
        replies[3] = "2000"
        through_the_questions(s, replies)
        s.wait_text(3, 5, "acme.txt is not saved: Permission denied")
        s.wait_text(8, 5, "ANALYSIS FILE")
        s.send(b" ")
        wait_main_screen(s, bar="Print Report")
        with open(s.path("acme.txt"), "rb") as f:
            self.assertEqual(f.read(), EXAMPLE)
        expected = os.listdir(os.environ["MERIVS_DATA"]) + ["acme.txt", "merivs.cfg"]
        if as_nobody:
            expected.append("merivs")
        self.assertEqual(sorted(os.listdir(s.dir)), sorted(expected))
        # The titles cannot be saved either; the record holds the new equity all the same.
        keep_titles(s)
        s.wait_text(3, 5, "acme.txt is not saved: Permission denied")
        s.send(b" ")
        s.wait_text(3, 5, "Send report to:")
        s.send(b"s")
        s.wait_text(24, 5, "Page 1")
        self.assertEqual(s.row(6, 5).rstrip(), layouts.figure_line("Equity", "$", "2000"))
        # Leaving asks first; Y leaves, and the run fails, as the change is lost.
        s.send(ESCAPE)
        wait_main_screen(s, bar="Print Report")
        s.send(b"x")
        s.wait_text(3, 5, "acme.txt is not saved. Leave anyway (y/N)? ")
        s.send(ENTER)
        wait_main_screen(s, bar="Print Report")
        s.send(b"x")
        s.wait_text(3, 5, "acme.txt is not saved. Leave anyway (y/N)? ")
        s.send(b"y" + ENTER)
        self.assertEqual(s.wait_exit(), 1)
        with open(s.path("acme.txt"), "rb") as f:
            self.assertEqual(f.read(), EXAMPLE)

    def test_an_empty_file_starts_a_new_analysis(self):
        s = Session(args=["acme.txt"], files={"acme.txt": b""}, cfg=DEFAULT_COLOURS)
        self.addCleanup(s.close)
        wait_main_screen(s, bar="About")
        s.send(b"x")
        self.assertEqual(s.wait_exit(), 0)
        with open(s.path("acme.txt"), "rb") as f:
            self.assertEqual(f.read(), b"")

    def test_the_disk_report_refuses_the_analysis_file_under_any_name(self):
        s = self.open_example(prepare=lambda folder: os.symlink(
            "acme.txt", os.path.join(folder, "link.txt")))
        for name in ("link.txt", "./acme.txt", "merivs1.txt"):
            keep_titles(s)
            s.wait_text(3, 5, "Send report to:")
            s.send(b"d")
            s.wait_text(3, 5, "Disk file name? ")
            type_line(s, name)
            what = "an information page" if name == "merivs1.txt" else "the analysis file"
            s.wait_text(3, 5, "%s is %s; the report needs another name" % (name, what))
            s.send(b" ")
            wait_main_screen(s, bar="Print Report")
        with open(s.path("acme.txt"), "rb") as f:
            self.assertEqual(f.read(), EXAMPLE)
        self.assertTrue(os.path.islink(s.path("link.txt")))

    def test_a_bad_file_is_refused_before_the_terminal_is_touched(self):
        for name, data, message in [
                ("bad.txt", EXAMPLE.replace(b"ebit = 150", b"ebit = 1,5"),
                 'bad.txt:11: ebit: "1,5" has a comma'),
                ("book.csv", b"", "book.csv:1: no header row"),
                ("folder", None, "folder: cannot read: Is a directory")]:
            def make(folder, name=name, data=data):
                if data is None:
                    os.mkdir(os.path.join(folder, name))
            files = {name: data} if data is not None else {}
            with self.subTest(name=name), Session(args=[name], files=files, prepare=make) as s:
                self.assertEqual(s.wait_exit(), 2)
                out = bytes(s.output)
                self.assertIn(message.encode(), out)
                self.assertNotIn(b"\x1b", out)
                self.assertEqual(s.stty(), s.stty_before)


if __name__ == "__main__":
    if not shutil.which("setpriv") and os.geteuid() == 0:
        raise SystemExit("setpriv is needed to run the program as another user")
    main(KeptAnalysisTest)
