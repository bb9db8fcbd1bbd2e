"""A screened table through `merivs --batch --format svg`: the distribution
of 1 000 000 growth rates, timed and its peak memory taken under
/usr/bin/time -v, the document parsed as XML.

    python3 bench/svg_distribution.py [--rows N] [--binary build/merivs] [--jobs N]
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.dirname(__file__))
import screening  # noqa: E402  (the same generated companies)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rows", type=int, default=1_000_000)
    parser.add_argument("--binary", default="build/merivs")
    parser.add_argument("--jobs", type=int, default=0)
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as folder:
        table = os.path.join(folder, "companies.csv")
        screening.generate(table, args.rows)
        command = [args.binary, "--batch", "--format", "svg", table]
        if args.jobs:
            command[2:2] = ["--jobs", str(args.jobs)]
        times, peaks = [], []
        for _ in range(args.runs):
            run = subprocess.run(["/usr/bin/time", "-v"] + command, capture_output=True)
            if run.returncode != 0:
                sys.exit(run.stderr.decode())
            report = run.stderr.decode()
            wall = re.search(r"Elapsed \(wall clock\) time.*: (?:(\d+):)?(\d+\.\d+)", report)
            times.append(int(wall.group(1) or 0) * 60 + float(wall.group(2)))
            peaks.append(int(re.search(r"Maximum resident set size.*: (\d+)", report).group(1)))
        ElementTree.fromstring(run.stdout)
        print("%d rows, %s, %d runs: best %.2f s, median %.2f s, peak %.1f MB" % (
            args.rows, "--jobs %d" % args.jobs if args.jobs else "every core", args.runs,
            min(times), sorted(times)[len(times) // 2], max(peaks) / 1024))


if __name__ == "__main__":
    main()
