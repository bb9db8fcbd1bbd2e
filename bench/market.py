#!/usr/bin/env python3
"""The market screen over a generated table, in a pseudo-terminal.

Writes a table of N rows (1 000 000 by default; two debt categories, figures
that vary from row to row), starts `merivs TABLE` on an 80x25 pty and times:
the reading (from the spawn to the terminal's first byte, which the program
sends only once the table is read), the first screen after it (to the last
byte of the first frame), the sort by growth (S), and keys after it (Down,
PgDn, End, Home, Right, Left), each from the key to the last byte of its
frame. It also gives the program's peak resident memory (VmHWM) and that
memory per row beyond a run on a table of one row.

Targets: the first screen within 1 s of the reading, the sort within 1 s,
every key within 10 ms.
"""

import argparse
import fcntl
import os
import select
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import time

ROWS, COLS = 25, 80
QUIET_S = 0.05  # silence that ends a frame
HEADER = ("company_name,equity,tax_rate,dividends,earnings_after_dividends,"
          "beginning_assets,ebit,debt_A,interest_rate_A,debt_B,interest_rate_B\n")
UP_ARROW = "\u2191".encode()


def write_table(path, rows):
    with open(path, "w") as f:
        f.write(HEADER)
        for i in range(rows):
            f.write("Company %d,1000,0.34,%d,60,1600,%d,100,0.05,200,%.2f\n"
                    % (i, 40 + i % 37, 100 + (i * 7919) % 1000, 0.06 + (i % 11) / 100))


class Run:
    def __init__(self, binary, table):
        self.master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLS, 0, 0))
        env = dict(os.environ, TERM="xterm", LANG="C.UTF-8",
                   XDG_CONFIG_HOME=tempfile.mkdtemp(prefix="merivs-bench-"))
        env.pop("COLORTERM", None)
        self.started = time.perf_counter()
        self.proc = subprocess.Popen([binary, table], cwd=os.path.dirname(table), env=env,
                                     stdin=slave, stdout=slave, stderr=slave,
                                     start_new_session=True, close_fds=True)
        os.close(slave)

    def read_until(self, wanted, timeout=120):
        """(time of the first byte, time of the last) of output holding `wanted`,
        then silent for QUIET_S."""
        out = b""
        first = last = None
        deadline = time.perf_counter() + timeout
        while time.perf_counter() < deadline:
            ready, _, _ = select.select([self.master], [], [], QUIET_S)
            if not ready:
                if first is not None and wanted in out:
                    return first, last
                continue
            data = os.read(self.master, 65536)
            now = time.perf_counter()
            if first is None:
                first = now
            last = now
            out += data
        raise RuntimeError("no %r in the output" % wanted)

    def key(self, data, wanted=b""):
        sent = time.perf_counter()
        os.write(self.master, data)
        _, last = self.read_until(wanted)
        return last - sent

    def peak_memory_kb(self):
        with open("/proc/%d/status" % self.proc.pid) as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
        return 0

    def leave(self):
        os.write(self.master, b"x")
        self.proc.wait(timeout=30)
        os.close(self.master)


def measure(binary, table, keys=True):
    run = Run(binary, table)
    opened, frame = run.read_until(b"X exit")
    result = {"reading_s": opened - run.started, "first_screen_s": frame - opened}
    if not keys:
        result["peak_kb"] = run.peak_memory_kb()
        run.leave()
        return result
    result["sort_s"] = run.key(b"s", UP_ARROW)
    keys = [b"\x1b[B"] * 20 + [b"\x1b[6~"] * 5 + [b"\x1b[F", b"\x1b[H", b"\x1b[C", b"\x1b[D"]
    times = [run.key(k) for k in keys]
    result["key_median_ms"] = statistics.median(times) * 1000
    result["key_slowest_ms"] = max(times) * 1000
    result["peak_kb"] = run.peak_memory_kb()
    run.leave()
    return result


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", default="build/merivs")
    parser.add_argument("--rows", type=int, default=1_000_000)
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)
    folder = tempfile.mkdtemp(prefix="merivs-market-")
    big = os.path.join(folder, "big.csv")
    small = os.path.join(folder, "one.csv")
    write_table(big, args.rows)
    write_table(small, 1)
    base = measure(binary, small, keys=False)
    result = measure(binary, big)
    per_row = (result["peak_kb"] - base["peak_kb"]) * 1024 / args.rows
    print("rows                          %d" % args.rows)
    print("reading, s                    %.3f" % result["reading_s"])
    print("first screen after it, s      %.4f   (target <= 1)" % result["first_screen_s"])
    print("sort by growth, s             %.4f   (target <= 1)" % result["sort_s"])
    print("key, median ms                %.3f" % result["key_median_ms"])
    print("key, slowest ms               %.3f   (target <= 10)" % result["key_slowest_ms"])
    print("peak resident memory, MB      %.1f   (one row: %.1f)"
          % (result["peak_kb"] / 1024, base["peak_kb"] / 1024))
    print("peak memory per row, bytes    %.0f" % per_row)
    ok = (result["first_screen_s"] <= 1 and result["sort_s"] <= 1
          and result["key_slowest_ms"] <= 10)
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
