"""Batch mode of the real binary: standard output for scripts, no terminal."""

import csv
import io
import json
import os
import pty
import select
import struct
import subprocess
import sys
import tempfile
import unittest

BINARY = os.environ.get("MERIVS_BINARY", "build/merivs")
EXAMPLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples",
                       "three-categories.txt")
FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures", "tables")
QUARTER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures", "filings",
                       "2024q1")
FIXTURE_TABLES = ["spreadsheet-export.csv", "european-export.csv", "unicode-text-export.txt",
                  "vendor-table.csv", "blank-rows.csv", "titles-any-script.csv"]


def pandas_or_skip(test):
    try:
        import pandas
        return pandas
    except ImportError:
        # CI installs python3-pandas and must not pass without it.
        if os.environ.get("CI"):
            raise
        test.skipTest("pandas is not installed")


def as_float(value):
    return struct.unpack("f", struct.pack("f", value))[0]


class BatchTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)

    def batch(self, *args, stdin=b""):
        return subprocess.run([BINARY, "--batch", *args], input=stdin, capture_output=True,
                              cwd=self.dir.name, timeout=30)

    def write(self, name, text):
        path = os.path.join(self.dir.name, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        return path

    def test_listing_without_a_terminal_touches_no_file_of_the_program(self):
        done = self.batch(EXAMPLE)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stderr, b"")
        lines = done.stdout.decode().split("\n")
        self.assertEqual(lines[4], " " * 11 + "MERIVANTHOLM SUSTAINABLE-GROWTH ANALYSIS")
        self.assertIn(" " * 11 + "Sustainable Growth Rate                 0.20", lines)
        self.assertEqual(os.listdir(self.dir.name), [], "no merivs.cfg, no report file")

    def test_on_a_terminal_it_still_writes_plain_text(self):
        pid, fd = pty.fork()
        if pid == 0:
            os.execv(BINARY, [BINARY, "--batch", EXAMPLE])
        out = b""
        while True:
            try:
                chunk = os.read(fd, 4096)
            except OSError:
                break
            if not chunk:
                break
            out += chunk
        _, status = os.waitpid(pid, 0)
        self.assertEqual(os.waitstatus_to_exitcode(status), 0)
        self.assertNotIn(b"\x1b", out, "no escape sequence reaches the terminal")
        self.assertIn(b"MERIVANTHOLM SUSTAINABLE-GROWTH ANALYSIS", out)

    def test_json_reads_back_into_the_same_floats(self):
        with open(EXAMPLE, "rb") as f:
            done = self.batch("--format", "json", "--explain", "-", stdin=f.read())
        self.assertEqual(done.returncode, 0, done.stderr)
        # The shipped example is consistent: no warning on its figures.
        self.assertEqual(done.stderr, b"")
        [report] = json.loads(done.stdout)
        self.assertEqual(report["file"], "-")
        self.assertEqual(report["titles"]["company_name"], "Example Manufacturing Co.")
        growth = report["results"]["growth_rate"]
        self.assertEqual(growth["text"], "0.20")
        typed = {"equity": 1000, "tax_rate": 0.34, "dividends": 40,
                 "earnings_after_dividends": 60, "beginning_assets": 1600, "ebit": 240}
        for name, value in typed.items():
            self.assertEqual(as_float(report["inputs"][name]["value"]), as_float(value), name)
        self.assertEqual(as_float(report["results"]["eoa"]["value"]), as_float(240 / 1600))
        rates = [as_float(c["interest_rate"]["value"]) for c in report["categories"]]
        self.assertEqual(rates, [as_float(0.05), as_float(0.06), as_float(0.07)])
        self.assertEqual([c["letter"] for c in report["categories"]], ["A", "B", "C"])
        self.assertEqual(report["categories"][1]["debt"]["text"], "$200.00")
        explanation = report["explanation"]
        terms = explanation["base_term"] + sum(c["term"] for c in explanation["category_terms"])
        self.assertAlmostEqual(terms, growth["value"], delta=1e-6)

    def test_csv_of_several_files_is_one_table(self):
        one = self.write("one.txt", "\n".join([
            "company_name = Smith, Jones & Co", "equity = 500", "tax_rate = 0.3",
            "dividends = 10", "earnings_after_dividends = 20", "beginning_assets = 800",
            "ebit = 80", "debt = 300", "interest_rate = 0.04", ""]))
        done = self.batch("--format", "csv", one, EXAMPLE)
        self.assertEqual(done.returncode, 0, done.stderr)
        rows = list(csv.DictReader(io.StringIO(done.stdout.decode())))
        self.assertEqual(len(rows), 2)
        self.assertEqual(rows[0]["company_name"], "Smith, Jones & Co")
        self.assertEqual(rows[0]["debt_C"], "")
        self.assertEqual(rows[1]["category_count"], "3")
        self.assertEqual(as_float(float(rows[1]["eoa"])), as_float(0.15))

    def test_bad_input_gives_status_2_and_nothing_on_standard_output(self):
        bad = self.write("bad.txt", "equity = 12a\n")
        done = self.batch(EXAMPLE, bad)
        self.assertEqual(done.returncode, 2)
        self.assertEqual(done.stdout, b"")
        self.assertTrue(done.stderr.decode().startswith(bad + ":1: "), done.stderr)

    def test_overflow_gives_status_1_and_reports_the_other_files(self):
        big = self.write("big.txt", "\n".join([
            "equity = 0", "tax_rate = 0", "dividends = 0",
            "earnings_after_dividends = 100000000", "beginning_assets = 0",
            "ebit = 100000000", "debt = 100000000", "interest_rate = 0", ""]))
        done = self.batch(big, EXAMPLE)
        self.assertEqual(done.returncode, 1)
        self.assertIn(b"Overflow", done.stderr)
        self.assertEqual(done.stdout.count(b"MERIVANTHOLM SUSTAINABLE-GROWTH ANALYSIS"), 1)

    def table(self, name, rows):
        return self.write(name, "\n".join([
            "company_name,equity,tax_rate,dividends,earnings_after_dividends,beginning_assets,"
            "ebit,debt_A,interest_rate_A,debt_B,interest_rate_B", *rows, ""]))

    def test_csv_output_of_a_table_loads_in_pandas(self):
        pd = pandas_or_skip(self)
        firms = self.table("firms.csv", ['"Smith, Jones & Co",1000,0.34,40,60,1000,150,100,0.05,'
                                         '200,0.06', "Plain,500,0.3,10,20,800,80,300,0.04,,"])
        done = self.batch("--format", "csv", "--explain", firms)
        self.assertEqual(done.returncode, 0, done.stderr)
        frame = pd.read_csv(io.BytesIO(done.stdout), float_precision="round_trip")
        self.assertEqual(list(frame["company_name"]), ["Smith, Jones & Co", "Plain"])
        self.assertEqual(list(frame["file"]), [firms + ":2", firms + ":3"])
        self.assertEqual(list(frame["category_count"]), [2, 1])
        self.assertEqual(as_float(frame["eoa"][0]), as_float(0.15))
        self.assertTrue(pd.isna(frame["debt_B"][1]))
        self.assertEqual(str(frame["growth_rate"].dtype), "float64")

    def test_every_format_of_the_fixture_tables_loads_in_pandas_with_their_own_columns(self):
        pd = pandas_or_skip(self)
        growth = None
        for name in FIXTURE_TABLES:
            with self.subTest(name):
                table = os.path.join(FIXTURES, name)
                frames = {}
                for output in ("csv", "json", "jsonl"):
                    done = self.batch("--format", output, "--input", "csv", table)
                    self.assertEqual(done.returncode, 0, done.stderr)
                    text = io.BytesIO(done.stdout)
                    if output == "csv":
                        frames[output] = pd.read_csv(text, dtype={"Ticker": str, "Sector": str},
                                                     float_precision="round_trip")
                    else:
                        records = pd.read_json(text, lines=output == "jsonl", orient="records",
                                               dtype=False)
                        frames[output] = pd.json_normalize(records.to_dict("records"))
                rates = [as_float(v) for v in frames["csv"]["growth_rate"]]
                self.assertEqual(len(rates), 2)
                growth = growth or rates
                self.assertEqual(rates, growth, "the same companies in every table")
                for output in ("json", "jsonl"):
                    self.assertEqual([as_float(v) for v in frames[output]["results.growth_rate.value"]],
                                     growth)
                if name == "vendor-table.csv":
                    self.assertEqual(list(frames["csv"].columns[:4]),
                                     ["file", "Ticker", "Sector", "company_name"])
                    self.assertEqual(list(frames["csv"]["Sector"]),
                                     ["Industrials", "Consumer, Retail"])
                    for output in ("json", "jsonl"):
                        self.assertEqual(list(frames[output]["extra.Ticker"]), ["FMC", "SEC"])
                if name == "titles-any-script.csv":
                    for frame in frames.values():
                        names = frame["company_name" if "company_name" in frame
                                      else "titles.company_name"]
                        self.assertEqual(list(names), ["Bjørn Ølsen & Søn", "Smith – Jones, Ltd"])

    def test_a_quarters_zip_loads_in_pandas_with_where_each_figure_came_from(self):
        pd = pandas_or_skip(self)
        import zipfile
        quarter = os.path.join(self.dir.name, "2024q1.zip")
        with zipfile.ZipFile(quarter, "w", zipfile.ZIP_DEFLATED) as archive:
            for name in ("sub.txt", "num.txt"):
                archive.write(os.path.join(QUARTER, name), name)
        done = self.batch("--format", "csv", "--keep-going", quarter)
        self.assertEqual(done.returncode, 1, done.stderr)
        frame = pd.read_csv(io.BytesIO(done.stdout), dtype={"cik": str, "adsh": str, "fy": str},
                            float_precision="round_trip")
        self.assertEqual(list(frame["adsh"])[:2], ["0000111111-24-000010", "0000222222-24-000009"])
        self.assertEqual(list(frame["unit"])[0], "USD thousands")
        self.assertEqual(frame["equity_tag"][0], "StockholdersEquity")
        self.assertEqual(as_float(frame["equity"][0]), 1250000.0)
        self.assertTrue(pd.isna(frame["growth_rate"][3]), "the loss year has no results")
        records = [json.loads(line) for line in
                   self.batch("--format", "jsonl", "--keep-going", quarter).stdout.splitlines()]
        flat = pd.json_normalize(records)
        self.assertEqual(flat["sources.beginning_assets.date"][0], "2022-12-31")
        self.assertEqual(flat["extra.cik"][0], "111111")

    def test_keep_going_writes_every_row_in_its_place_from_a_slow_pipe(self):
        pd = pandas_or_skip(self)
        header = (b"ticker,equity,tax_rate,dividends,earnings_after_dividends,beginning_assets,"
                  b"ebit,debt_A,interest_rate_A\n")
        rows = [b"A,1000,0.34,40,60,1000,150,100,0.05\n", b"B,1000,0.34,40,60,1000,x,100,0.05\n",
                b"C,0,0,0,100000000,0,100000000,100000000,0\n",
                b"D,500,0.3,10,20,800,80,300,0.04\n"]
        for jobs in ("1", "8"):
            with self.subTest(jobs=jobs):
                proc = subprocess.Popen(
                    [BINARY, "--batch", "--keep-going", "--jobs", jobs, "--format", "csv",
                     "--input", "csv", "-"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                    stderr=subprocess.PIPE, cwd=self.dir.name)
                try:
                    proc.stdin.write(header)
                    out = b""
                    # Each row, good or bad, is written before the next one is sent.
                    for row in rows:
                        proc.stdin.write(row)
                        proc.stdin.flush()
                        lines = out.count(b"\n")
                        while out.count(b"\n") < lines + 1 + (out == b""):
                            ready, _, _ = select.select([proc.stdout], [], [], 20)
                            self.assertTrue(ready, "no output for a row before the next")
                            out += os.read(proc.stdout.fileno(), 65536)
                    proc.stdin.close()
                    out += proc.stdout.read()
                    self.assertEqual(proc.wait(timeout=20), 1)
                    err = proc.stderr.read().decode()
                finally:
                    proc.kill()
                    proc.wait()
                    proc.stdout.close()
                    proc.stderr.close()
                frame = pd.read_csv(io.BytesIO(out), dtype={"error": str})
                self.assertEqual(list(frame["ticker"]), ["A", "B", "C", "D"])
                self.assertEqual(list(frame["file"]), ["-:2", "-:3", "-:4", "-:5"])
                self.assertEqual(list(frame["error"].fillna("")),
                                 ["", 'ebit: "x" is not a figure', "Overflow", ""])
                self.assertTrue(pd.isna(frame["growth_rate"][1]) and pd.isna(frame["growth_rate"][2]))
                self.assertEqual(frame["equity"][2], 0)
                self.assertTrue(err.startswith('standard input:3:7: ebit: "x" is not a figure\n'
                                               "standard input:4: Overflow"), err)

    def test_jsonl_has_the_objects_of_json_one_per_line(self):
        firms = self.table("firms.csv", ["A,1000,0.34,40,60,1000,150,100,0.05,200,0.06",
                                         "B,500,0.3,10,20,800,80,300,0.04,,"])
        lines = self.batch("--format", "jsonl", firms, EXAMPLE)
        whole = self.batch("--format", "json", firms, EXAMPLE)
        self.assertEqual(lines.returncode, 0, lines.stderr)
        rows = lines.stdout.decode().split("\n")
        self.assertEqual(rows[-1], "")
        self.assertEqual([json.loads(row) for row in rows[:-1]], json.loads(whole.stdout))

    def test_a_table_on_standard_input_streams_until_a_bad_row(self):
        rows = ["A,1000,0.34,40,60,1000,150,100,0.05,,", "B,500,0.3,10,x,800,80,300,0.04,,",
                "C,500,0.3,10,20,800,80,300,0.04,,"]
        with open(self.table("firms.txt", rows), "rb") as f:
            done = self.batch("--format", "csv", "--input", "csv", "-", stdin=f.read())
        self.assertEqual(done.returncode, 2)
        self.assertEqual(done.stderr,
                         b'standard input:3:5: earnings_after_dividends: "x" is not a figure\n')
        written = list(csv.DictReader(io.StringIO(done.stdout.decode())))
        self.assertEqual([row["company_name"] for row in written], ["A"])

    def test_rows_that_come_slowly_are_written_as_they_come(self):
        header = (b"equity,tax_rate,dividends,earnings_after_dividends,beginning_assets,ebit,"
                  b"debt_A,interest_rate_A\n")
        row = b"1000,0.34,40,60,1000,150,100,0.05\n"
        proc = subprocess.Popen([BINARY, "--batch", "--format", "jsonl", "--input", "csv", "-"],
                                stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, cwd=self.dir.name)
        try:
            proc.stdin.write(header + row)
            proc.stdin.flush()
            # The first row's object comes while the input is still open.
            ready, _, _ = select.select([proc.stdout], [], [], 20)
            self.assertTrue(ready, "no output before the end of the input")
            self.assertEqual(json.loads(proc.stdout.readline())["file"], "-:2")
            proc.stdin.write(row)
            proc.stdin.close()
            self.assertEqual(json.loads(proc.stdout.read())["file"], "-:3")
            self.assertEqual(proc.wait(timeout=20), 0)
        finally:
            proc.kill()
            proc.wait()
            proc.stdout.close()
            proc.stderr.close()

    def test_endless_input_is_refused_unread(self):
        done = self.batch("/dev/zero")
        self.assertEqual(done.returncode, 2)
        self.assertEqual(done.stdout, b"")
        self.assertEqual(done.stderr, b"/dev/zero: larger than 1 MiB\n")


if __name__ == "__main__":
    unittest.main(verbosity=2)
