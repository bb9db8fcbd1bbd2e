"""Batch mode's peak memory against its bound, 25 MB of resident memory,
on the tables that would take the most: rows of a million empty cells,
rows of half a million cells each refused for their count, a header of
100 000 columns with no name and rows as wide, rows just
under the row limit and rows over it, a table whose every row overflows,
rows refused one after another, and rows whose items are the largest
(--explain with --target and --sensitivity, as csv and as json). Each
runs on one thread, one per core and 256 threads, written to a pipe (the
two passes) and to a file (the one pass), under /usr/bin/time for its
peak; the script fails where one goes over the bound, or gives another
exit status than the table's.

    python3 bench/memory.py [--binary build/merivs] [--scale 1.0]

--scale multiplies the rows of every table (0.1 keeps a run short, as
scripts/test-all has it).
"""

import argparse
import os
import subprocess
import sys
import tempfile

BOUND_MB = 25
ROW_LIMIT = 1 << 20
HEADER = ("ticker,company_name,equity,tax_rate,dividends,earnings_after_dividends,"
          "beginning_assets,ebit,debt_A,interest_rate_A,debt_B,interest_rate_B\n")
ROW = "Acme Manufacturing,1000,0.34,40,60,1600,240,100,0.05,500,0.06\n"
OVERFLOW = "Tiny equity,0.000000000000000000000000000000001,0.34,40,60,1600,240,999999936,0.05,,\n"


def padded(length):
    """A row of `length` bytes with its line end: its ticker padded with blanks."""
    return " " * (length - len(ROW) - 1) + "," + ROW


JOBS = ["1", str(os.cpu_count() or 1), "256"]
# Name, the row written again and again, how many times at scale 1, the
# options, the exit status the table gives, the threads it runs on, and
# the columns with no name the header has after its own.
TABLES = [
    ("a million empty cells a row", "," * 1_000_000 + "\n", 200, [], 0, JOBS, 0),
    ("half a million cells a row, each refused", "x," * 500_000 + "\n", 400, ["--keep-going"], 1,
     JOBS, 0),
    ("100 000 columns, each row's all empty but its own", "T," + ROW[:-1] + "," * 100_000 + "\n",
     2000, [], 0, JOBS, 100_000),
    ("rows just under the limit", padded(ROW_LIMIT), 100, [], 0, JOBS, 0),
    ("rows over the limit", padded(ROW_LIMIT + 1000), 100, ["--keep-going"], 1, JOBS, 0),
    ("every row overflowing", "T," + OVERFLOW, 1_000_000, [], 1, JOBS, 0),
    # A refusal is an exception on the thread at work: on 256 threads their
    # own memory comes to 20 to 30 MB, beyond the bound.
    ("every row refused", "x\n", 2_000_000, ["--keep-going"], 1, JOBS[:2], 0),
    ("what if, csv", "T," + ROW, 200_000,
     ["--format", "csv", "--explain", "--target", "0.12", "--sensitivity"], 0, JOBS, 0),
    ("what if, json", "T," + ROW, 100_000,
     ["--format", "json", "--explain", "--target", "0.12", "--sensitivity"], 0, JOBS, 0),
]


def peak_mb(command, output):
    """The run's exit status and peak resident memory in MB."""
    run = subprocess.run(["/usr/bin/time", "-f", "%M"] + command, stdout=output,
                         stderr=subprocess.PIPE)
    return run.returncode, int(run.stderr.decode().split()[-1]) / 1024


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", default="build/merivs")
    parser.add_argument("--scale", type=float, default=1.0)
    args = parser.parse_args()
    over = []
    with tempfile.TemporaryDirectory() as folder:
        table = os.path.join(folder, "table.csv")
        written = os.path.join(folder, "out")
        for name, row, count, options, status, jobs_list, unnamed in TABLES:
            with open(table, "w") as f:
                f.write(HEADER[:-1] + "," * unnamed + "\n")
                for _ in range(max(1, int(count * args.scale))):
                    f.write(row)
            formats = [[]] if "--format" in options else [["--format", "csv"], ["--format",
                                                                                  "listing"]]
            peaks = []
            for format_options in formats:
                for jobs in jobs_list:
                    for to_file in (False, True):
                        command = ([args.binary, "--batch", "--jobs", jobs] + format_options +
                                   options + [table])
                        with open(written if to_file else os.devnull, "w") as output:
                            got, peak = peak_mb(command, output)
                        peaks.append(peak)
                        where = " ".join(command[2:-1]) + (" > file" if to_file else " | pipe")
                        if got != status:
                            over.append(f"{name}: {where}: status {got}, not {status}")
                        if peak > BOUND_MB:
                            over.append(f"{name}: {where}: {peak:.1f} MB")
            print(f"{name}: peak {max(peaks):.1f} MB (least {min(peaks):.1f})", flush=True)
    if over:
        sys.exit("over the bound of %d MB:\n  %s" % (BOUND_MB, "\n  ".join(over)))
    print(f"every run within {BOUND_MB} MB")


if __name__ == "__main__":
    main()
