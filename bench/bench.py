#!/usr/bin/env python3
"""Terminal cost of the real program, side by side with Debian's dialog.

Runs build/merivs (or --binary) in an 80x25 pseudo-terminal and measures
what a user's terminal sees: bytes sent for the first frame, a menu move, a
full redraw and a report page; key-to-screen latency of menu moves; start-up
time to the first complete frame; CPU used while idle; peak resident memory.
The same measurements run on `dialog --menu` with a 10-entry menu as a peer
(and `dialog --textbox` for the idle text page), and the table gives our
figure over the peer's.

R repaints the main screen in the colours it already has, so with a frame
renderer that sends only changed cells it costs nothing on the wire; the
colour step (ENTER on "Colors, (R)eset") shows the cost of changing every
cell. CPU is read from /proc in clock ticks (one tick is 0.1 % of 10 s).

A response is complete when the terminal has received all its bytes: the
byte count of each kind of response is learnt first from a run that waits
for silence, then timed responses end when that many bytes have arrived.
"""

import argparse
import fcntl
import os
import select
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import time

import startup

ROWS, COLS = 25, 80
QUIET_S = 0.3            # silence that ends a response of unknown length
IDLE_S = 10.0            # idle CPU window
MOVES = 200              # timed menu moves
STARTS = 10              # start-ups timed
VIEWS = 5                # viewer listings timed
VIEWER_SKIP_BYTES = 1 << 20
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")

MENU = ["About", "Applications", "Procedures", "Cross-Reference", "Instructions",
        "Enter Data", "Print Report", "Colors, (R)eset", "Help", "Exit"]

TARGETS = {
    "idle_menu": ("< 0.5 %", lambda v, p: v < 0.5),
    "idle_page": ("< 0.5 %", lambda v, p: v < 0.5),
    "move_bytes": ("<= ~120 and < peer", lambda v, p: v <= 120 and (p is None or v < p)),
    "latency_p99": ("< 5 ms", lambda v, p: v < 5.0),
    "startup": ("< 20 ms and < peer", lambda v, p: v < 20.0 and (p is None or v < p)),
    "peak_rss": ("< 8 MB", lambda v, p: v < 8.0),
    "startup_net": ("<= 1/5 of peer", lambda v, p: p is None or v <= p / 5),
}


class Pty:
    """A program on a fresh 80x25 pseudo-terminal."""

    def __init__(self, argv, cwd, env):
        self.master, self.slave = os.openpty()
        fcntl.ioctl(self.slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLS, 0, 0))
        self.output = bytearray()
        self.started = time.perf_counter()
        self.proc = subprocess.Popen(argv, cwd=cwd, env=env, stdin=self.slave,
                                     stdout=self.slave, stderr=self.slave,
                                     start_new_session=True, close_fds=True)

    def read(self, timeout):
        """One chunk of output within `timeout` seconds, or b""."""
        ready, _, _ = select.select([self.master], [], [], max(0.0, timeout))
        if not ready:
            return b""
        try:
            data = os.read(self.master, 65536)
        except OSError:
            return b""
        self.output += data
        return data

    def until_quiet(self, quiet=QUIET_S):
        """Reads until `quiet` seconds pass without output: (bytes, time of the last byte)."""
        total = 0
        last = None
        while True:
            data = self.read(quiet)
            if not data:
                return total, last
            total += len(data)
            last = time.perf_counter()

    def until_bytes(self, count, timeout=2.0):
        """Reads until `count` more bytes have come: the time the last one came."""
        got = 0
        deadline = time.perf_counter() + timeout
        while got < count:
            data = self.read(deadline - time.perf_counter())
            if not data:
                raise RuntimeError("response incomplete: %d of %d bytes" % (got, count))
            got += len(data)
        return time.perf_counter()

    def send(self, data):
        os.write(self.master, data)

    def application_keys(self):
        """Whether the program asked for application cursor keys (SS3 arrows)."""
        return self.output.rfind(b"\x1b[?1h") > self.output.rfind(b"\x1b[?1l")

    def arrow(self, direction):
        return (b"\x1bO" if self.application_keys() else b"\x1b[") + direction

    def check_running(self):
        if self.proc.poll() is not None:
            raise RuntimeError("the program ended (status %d)" % self.proc.returncode)

    def cpu_ticks(self):
        self.check_running()
        with open("/proc/%d/stat" % self.proc.pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])  # utime, stime

    def peak_rss_mb(self):
        self.check_running()
        with open("/proc/%d/status" % self.proc.pid) as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1]) / 1024.0
        return None

    def idle_cpu_percent(self, seconds=IDLE_S):
        self.until_quiet()
        before = self.cpu_ticks()
        start = time.perf_counter()
        while time.perf_counter() - start < seconds:
            self.read(seconds - (time.perf_counter() - start))
        elapsed = time.perf_counter() - start
        return 100.0 * (self.cpu_ticks() - before) / CLOCK_TICKS / elapsed

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        os.close(self.master)
        os.close(self.slave)


def environment():
    env = dict(os.environ, TERM="xterm", LANG="C.UTF-8")
    env.pop("COLORTERM", None)
    return env


class Subject:
    """One program under measurement: how to start it and drive its menu."""

    name = ""

    def start(self):
        raise NotImplementedError

    def menu_moves(self, pty):
        """Keys for one sweep over the 10 entries and back: 9 down, 9 up."""
        return [pty.arrow(b"B")] * 9 + [pty.arrow(b"A")] * 9


class Merivs(Subject):
    name = "merivs"

    def __init__(self, binary, data):
        self.binary = binary
        self.dir = tempfile.mkdtemp(prefix="merivs-bench-")
        for entry in os.listdir(data):
            shutil.copy(os.path.join(data, entry), self.dir)
        self.write_pages()
        self.env = environment()
        self.env["MERIVS_PRINTER"] = os.path.join(self.dir, "printer.out")

    def start(self):
        return Pty([self.binary], self.dir, self.env)

    def redraw_key(self):
        return b"R"

    def colour_step(self, pty):
        """ENTER on "Colors, (R)eset" repaints every cell; R then restores the
        pair. Returns the bytes of the step. The bar ends back on "About"."""
        for _ in range(7):
            pty.send(pty.arrow(b"B"))
            pty.until_quiet(0.1)
        pty.send(b"\r")
        count = pty.until_quiet()[0]
        pty.send(b"R")
        pty.until_quiet()
        for _ in range(7):
            pty.send(pty.arrow(b"A"))
            pty.until_quiet(0.1)
        return count

    def open_page(self, pty):
        """From the main menu to page 1 of the screen report; returns its bytes."""
        for _ in range(6):
            pty.send(pty.arrow(b"B"))
            pty.until_quiet(0.1)
        pty.send(b"\r")
        pty.until_quiet(0.1)
        for _ in range(4):
            pty.send(b"\r")
            pty.until_quiet(0.1)
        pty.send(b"s")
        return pty.until_quiet()[0]

    def write_pages(self):
        """About becomes one full page of 22 lines; Applications a megabyte of
        bytes the viewer drops (so only its per-byte work counts) and one line."""
        with open(os.path.join(self.dir, "merivs1.txt"), "wb") as f:
            f.write(b"".join(b"%02d " % i + b"x" * 76 + b"\r\n" for i in range(1, 23)))
        with open(os.path.join(self.dir, "merivs2.txt"), "wb") as f:
            f.write(b"\x01" * VIEWER_SKIP_BYTES + b"The end\r\n")

    def viewer_times(self, pty):
        """Milliseconds from ENTER to the whole listing of the two pages of
        write_pages: the medians over VIEWS runs. The bar starts and ends on
        "About"."""
        times = {}
        for name, downs in (("viewer_page", 0), ("viewer_skip", 1)):
            for _ in range(downs):
                pty.send(pty.arrow(b"B"))
                pty.until_quiet(0.1)
            # The first listing starts from other colours and cursor than
            # the rest: learn the size from the second.
            for _ in range(2):
                pty.send(b"\r")
                size = pty.until_quiet(3.0)[0]
                pty.send(b"x")
                pty.until_quiet()
            runs = []
            for _ in range(VIEWS):
                sent = time.perf_counter()
                pty.send(b"\r")
                runs.append((pty.until_bytes(size, timeout=30.0) - sent) * 1000.0)
                pty.until_quiet(0.05)
                pty.send(b"x")
                pty.until_quiet()
            times[name] = statistics.median(runs)
            for _ in range(downs):
                pty.send(pty.arrow(b"A"))
                pty.until_quiet(0.1)
        return times

    def cleanup(self):
        shutil.rmtree(self.dir, ignore_errors=True)


class Dialog(Subject):
    name = "dialog"

    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="dialog-bench-")
        self.env = environment()
        self.page = os.path.join(self.dir, "page.txt")
        with open(self.page, "w") as f:
            f.write("\n".join("Line %d of a report page" % i for i in range(1, 24)))

    def start(self):
        items = []
        for number, label in enumerate(MENU, start=1):
            items += [str(number), label]
        return Pty(["dialog", "--menu", "Main menu", "20", "40", "10"] + items, self.dir,
                   self.env)

    def redraw_key(self):
        return b"\x0c"  # Ctrl+L repaints a curses screen

    def start_page(self):
        return Pty(["dialog", "--textbox", self.page, "25", "80"], self.dir, self.env)

    def cleanup(self):
        shutil.rmtree(self.dir, ignore_errors=True)


def measure(subject):
    results = {}

    starts = []
    first_frame = None
    for _ in range(STARTS):
        pty = subject.start()
        count, last = pty.until_quiet()
        starts.append((last - pty.started) * 1000.0)
        first_frame = count
        pty.close()
    results["first_frame"] = first_frame
    results["startup"] = statistics.median(starts)

    pty = subject.start()
    pty.until_quiet()
    moves = subject.menu_moves(pty)
    # Learn the size of each move's response on the second sweep (the first
    # one starts from the first frame's cursor and colours), then time the
    # moves from the same place in the sweep.
    for sweep in range(2):
        sizes = []
        for key in moves:
            pty.send(key)
            sizes.append(pty.until_quiet(0.15)[0])
    results["move_bytes"] = statistics.median(sizes)
    latencies = []
    for i in range(MOVES):
        key, size = moves[i % len(moves)], sizes[i % len(moves)]
        time.sleep(0.02)
        sent = time.perf_counter()
        pty.send(key)
        latencies.append((pty.until_bytes(size) - sent) * 1000.0)
        if pty.until_quiet(0.005)[0]:
            raise RuntimeError("a move sent more bytes than it did before")
    # Finish the sweep, so the bar stands on the first entry again.
    for key in moves[MOVES % len(moves):] if MOVES % len(moves) else []:
        pty.send(key)
        pty.until_quiet(0.1)
    latencies.sort()
    results["latency_median"] = statistics.median(latencies)
    results["latency_p99"] = latencies[int(0.99 * (len(latencies) - 1))]

    pty.send(subject.redraw_key())
    results["redraw_bytes"] = pty.until_quiet()[0]
    results["idle_menu"] = pty.idle_cpu_percent()

    if isinstance(subject, Merivs):
        results.update(subject.viewer_times(pty))
        results["colour_bytes"] = subject.colour_step(pty)
        results["page_bytes"] = subject.open_page(pty)
        results["idle_page"] = pty.idle_cpu_percent()
        results["peak_rss"] = pty.peak_rss_mb()
        pty.close()
    else:
        results["peak_rss"] = pty.peak_rss_mb()
        pty.close()
        page = subject.start_page()
        results["page_bytes"] = page.until_quiet()[0]
        results["idle_page"] = page.idle_cpu_percent()
        results["peak_rss"] = max(results["peak_rss"], page.peak_rss_mb())
        page.close()
    return results


ROWS_SHOWN = [
    ("first_frame", "bytes, first frame", "%d"),
    ("move_bytes", "bytes, one menu move (median)", "%d"),
    ("redraw_bytes", "bytes, full redraw (R; peer Ctrl+L)", "%d"),
    ("colour_bytes", "bytes, colour step (every cell new)", "%d"),
    ("page_bytes", "bytes, report page (peer: textbox)", "%d"),
    ("latency_median", "menu move latency, median ms", "%.3f"),
    ("latency_p99", "menu move latency, p99 ms", "%.3f"),
    ("startup", "start-up to first frame, ms", "%.2f"),
    ("viewer_page", "viewer, one full page listed, ms", "%.2f"),
    ("viewer_skip", "viewer, 1 MiB of dropped bytes, ms", "%.1f"),
    ("idle_menu", "CPU idle at the menu, %", "%.3f"),
    ("idle_page", "CPU idle on a page, %", "%.3f"),
    ("peak_rss", "peak resident memory, MB", "%.2f"),
    ("startup_net", "start-up beyond writing the frame, ms", "%.3f"),
]


def report(ours, peer):
    header = "%-38s %12s %12s %8s  %s" % ("measure", "merivs", "dialog", "ratio", "target")
    print(header)
    print("-" * len(header))
    failed = []
    for key, label, fmt in ROWS_SHOWN:
        mine = ours[key]
        theirs = peer.get(key) if peer else None
        ratio = "%.2f" % (mine / theirs) if theirs else "-"  # none, or a zero peer
        target, check = TARGETS.get(key, ("", None))
        verdict = ""
        if check:
            ok = check(mine, theirs)
            verdict = "ok" if ok else "MISSED"
            if not ok:
                failed.append(label)
        print("%-38s %12s %12s %8s  %s %s" % (label, fmt % mine,
                                              fmt % theirs if theirs is not None else "-",
                                              ratio, target, verdict))
    print()
    print("targets missed: " + (", ".join(failed) if failed else "none"))
    return failed


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", default=os.path.join(root, "build", "merivs"))
    parser.add_argument("--data", default=os.path.join(root, "data"))
    parser.add_argument("--no-peer", action="store_true", help="skip the dialog runs")
    args = parser.parse_args()

    subject = Merivs(os.path.abspath(args.binary), args.data)
    try:
        ours = measure(subject)
    finally:
        subject.cleanup()
    peer = None
    if not args.no_peer:
        if shutil.which("dialog"):
            dialog = Dialog()
            try:
                peer = measure(dialog)
            finally:
                dialog.cleanup()
        else:
            print("dialog is not installed (apt-get install -y dialog): no peer figures\n")
    # Interleaved with the peer's runs, and net of the cost of a process that
    # only writes the same frame: the plain start-up figure above drifts with
    # the machine's load by more than the difference between the builds.
    net = startup.measure([args.binary], args.data, peer=peer is not None)
    ours["startup_net"] = net["merivs"]["net"]
    if peer:
        peer["startup_net"] = net["dialog"]["net"]
    failed = report(ours, peer)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
