#!/usr/bin/env python3
"""Start-up cost: exec to the complete first frame, beyond writing that frame.

Each subject is started in a fresh 80x25 pseudo-terminal and timed from just
before the spawn to the arrival of the last byte of its first frame. The same
frame, recorded once, is then written by a process that does nothing else
(bench/frame_writer.cpp, built here), and its time is subtracted: what is left
is what the program itself spends before its first frame (loading, linking,
set-up), without the cost of spawning a process and of the terminal taking the
bytes. The runs of all subjects are interleaved, round by round in a rotating
order, so that drift on a shared machine falls on every subject alike.

The peer is Debian's `dialog --menu` with the same 10 entries; the target is
a net start-up of at most a fifth of dialog's.
"""

import argparse
import fcntl
import gc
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

ROWS, COLS = 25, 80
QUIET_S = 0.3   # silence that ends the recorded first frame
RUNS = 40       # timed start-ups per subject
TARGET_RATIO = 0.2
MENU = ["About", "Applications", "Procedures", "Cross-Reference", "Instructions",
        "Enter Data", "Print Report", "Colors, (R)eset", "Help", "Exit"]


def environment():
    env = dict(os.environ, TERM="xterm", LANG="C.UTF-8")
    env.pop("COLORTERM", None)
    return env


def spawn(argv, cwd, env):
    """(process, pty master, start time) of `argv` on a fresh 80x25 pty."""
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLS, 0, 0))
    started = time.perf_counter()
    proc = subprocess.Popen(argv, cwd=cwd, env=env, stdin=slave, stdout=slave, stderr=slave,
                            start_new_session=True, close_fds=True)
    os.close(slave)
    return proc, master, started


def finish(proc, master):
    if proc.poll() is None:
        proc.kill()
    proc.wait()
    os.close(master)


def read_chunk(master, timeout):
    ready, _, _ = select.select([master], [], [], max(0.0, timeout))
    if not ready:
        return b""
    try:
        return os.read(master, 65536)
    except OSError:  # EIO: the writer has gone and the pty is drained
        return b""


def record_frame(argv, cwd, env):
    """The bytes the program sends before it falls silent."""
    proc, master, _ = spawn(argv, cwd, env)
    frame = bytearray()
    try:
        while True:
            data = read_chunk(master, QUIET_S)
            if not data:
                return bytes(frame)
            frame += data
    finally:
        finish(proc, master)


def time_frame(argv, cwd, env, size, timeout=5.0):
    """Milliseconds from the spawn to the last of `size` bytes."""
    proc, master, started = spawn(argv, cwd, env)
    try:
        got = 0
        deadline = started + timeout
        while got < size:
            data = read_chunk(master, deadline - time.perf_counter())
            if not data:
                raise RuntimeError("%s: first frame incomplete, %d of %d bytes"
                                   % (argv[0], got, size))
            got += len(data)
        return (time.perf_counter() - started) * 1000.0
    finally:
        finish(proc, master)


def build_writer(directory):
    """Builds the frame writer, statically where the toolchain allows."""
    source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "frame_writer.cpp")
    output = os.path.join(directory, "frame_writer")
    compiler = os.environ.get("CXX") or shutil.which("c++") or shutil.which("g++")
    if not compiler:
        raise RuntimeError("no C++ compiler to build the frame writer")
    for flags in (["-static"], []):
        if subprocess.run([compiler, "-O2", *flags, source, "-o", output],
                          stderr=subprocess.DEVNULL).returncode == 0:
            return output
    raise RuntimeError("the frame writer does not build")


class Subject:
    """A program to start, with the frame writer replaying its first frame."""

    def __init__(self, name, argv, cwd, writer, workdir):
        self.name = name
        self.argv = argv
        self.cwd = cwd
        env = environment()
        self.env = env
        frame = record_frame(argv, cwd, env)
        if not frame:
            raise RuntimeError("%s sent nothing" % name)
        self.frame_size = len(frame)
        frame_file = os.path.join(workdir, "%s.frame" % name)
        with open(frame_file, "wb") as f:
            f.write(frame)
        self.writer_argv = [writer, frame_file]
        self.starts = []
        self.writes = []

    def run_once(self):
        self.starts.append(time_frame(self.argv, self.cwd, self.env, self.frame_size))
        self.writes.append(time_frame(self.writer_argv, self.cwd, self.env, self.frame_size))

    def figures(self):
        start = statistics.median(self.starts)
        write = statistics.median(self.writes)
        return {"start": start, "write": write, "net": start - write}


def merivs_workdir(workdir, data):
    """A folder holding the information pages, as a user's would."""
    folder = os.path.join(workdir, "merivs-run")
    os.mkdir(folder)
    for entry in os.listdir(data):
        shutil.copy(os.path.join(data, entry), folder)
    return folder


def dialog_argv():
    items = []
    for number, label in enumerate(MENU, start=1):
        items += [str(number), label]
    return ["dialog", "--menu", "Main menu", "20", "40", "10"] + items


def measure(binaries, data, runs=RUNS, peer=True):
    """Net start-up figures per subject name; the first binary is "merivs"."""
    workdir = tempfile.mkdtemp(prefix="merivs-startup-")
    try:
        writer = build_writer(workdir)
        folder = merivs_workdir(workdir, data)
        subjects = []
        for index, binary in enumerate(binaries):
            name = "merivs" if index == 0 else binary
            subjects.append(Subject(name, [os.path.abspath(binary)], folder, writer, workdir))
        if peer and shutil.which("dialog"):
            subjects.append(Subject("dialog", dialog_argv(), workdir, writer, workdir))
        gc.disable()
        try:
            for round_number in range(runs):
                shift = round_number % len(subjects)
                for subject in subjects[shift:] + subjects[:shift]:
                    subject.run_once()
        finally:
            gc.enable()
        return {s.name: dict(s.figures(), bytes=s.frame_size) for s in subjects}
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


def report(figures):
    """Prints the table; True when the target is met (or there is no peer)."""
    header = "%-28s %7s %10s %10s %8s" % ("start-up, median of runs", "bytes", "exec ms",
                                          "write ms", "net ms")
    print(header)
    print("-" * len(header))
    for name, f in figures.items():
        print("%-28s %7d %10.3f %10.3f %8.3f" % (name, f["bytes"], f["start"], f["write"],
                                                 f["net"]))
    peer = figures.get("dialog")
    if peer is None:
        print("\nno dialog to compare with (apt-get install -y dialog)")
        return True
    ratio = figures["merivs"]["net"] / peer["net"]
    met = ratio <= TARGET_RATIO
    print("\nnet start-up, merivs / dialog: %.2f (target <= %.2f) %s"
          % (ratio, TARGET_RATIO, "ok" if met else "MISSED"))
    return met


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", action="append",
                        help="program to time (repeat to compare builds; the first is merivs)")
    parser.add_argument("--data", default=os.path.join(root, "data"))
    parser.add_argument("--runs", type=int, default=RUNS)
    parser.add_argument("--no-peer", action="store_true", help="skip dialog")
    args = parser.parse_args()
    binaries = args.binary or [os.path.join(root, "build", "merivs")]
    figures = measure(binaries, args.data, args.runs, not args.no_peer)
    sys.exit(0 if report(figures) else 1)


if __name__ == "__main__":
    main()
