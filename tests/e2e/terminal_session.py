"""The real program in a pseudo-terminal, read through a terminal emulator.

Each Session runs the binary named by MERIVS_BINARY in a fresh temporary
directory holding copies of the files in MERIVS_DATA, on an 80x25 pty whose
output feeds a pyte screen. Tests type bytes as a terminal would send them
and wait (bounded) for the screen to show what they expect.
"""

import fcntl
import os
import re
import select
import shutil
import struct
import subprocess
import sys
import tempfile
import termios
import time

SKIP = 77  # ctest's SKIP_RETURN_CODE for these tests


def _import_pyte():
    try:
        import pyte  # noqa: F401
        return
    except ImportError:
        pass
    if os.environ.get("CI"):
        # A skip would let CI pass without ever running these tests.
        print("FAIL: python3-pyte is not installed, and CI needs these tests to run")
        sys.exit(1)
    print("SKIP: python3-pyte is not installed")
    sys.exit(SKIP)


_import_pyte()
import pyte  # noqa: E402

ROWS, COLS = 25, 80
WAIT_S = 5.0

# Keys as an xterm sends them.
UP = b"\x1b[A"
DOWN = b"\x1b[B"
PAGE_UP = b"\x1b[5~"
PAGE_DOWN = b"\x1b[6~"
ENTER = b"\r"
ESCAPE = b"\x1b"

# DOS colour numbers 0..7 by the names the emulator uses; 8..15 are the
# same names, bright.
_DOS_NAMES = ["black", "blue", "green", "cyan", "red", "magenta", "brown", "white"]


class DosScreen(pyte.Screen):
    """A pyte screen that tells bright foregrounds (SGR 90..97) apart.

    pyte shows them as bold, but never clears bold again on SGR 30..37; here
    `bold` means exactly "bright" after every colour change.
    """

    def __init__(self, columns, lines, reply):
        super().__init__(columns, lines)
        self._reply = reply

    def write_process_input(self, data):
        self._reply(data.encode())

    def select_graphic_rendition(self, *attrs, **kwargs):
        super().select_graphic_rendition(*attrs, **kwargs)
        bright = None
        codes = list(attrs)
        i = 0
        while i < len(codes):
            code = codes[i]
            if code in (38, 48):
                # Extended colours carry their own arguments.
                i += 3 if i + 1 < len(codes) and codes[i + 1] == 5 else 5
                continue
            if 30 <= code <= 37 or code == 39 or code == 0:
                bright = False
            elif 90 <= code <= 97:
                bright = True
            i += 1
        if bright is not None:
            self.cursor.attrs = self.cursor.attrs._replace(bold=bright)


def dos_fg(n):
    """The (name, bright) a DOS foreground 0..31 shows as."""
    n &= 15
    return _DOS_NAMES[n & 7], n >= 8


def dos_bg(n):
    """The name a DOS background 0..15 shows as (modulo 8)."""
    return _DOS_NAMES[n & 7]


class Session:
    """`env` entries set to None are removed from the environment. `command`,
    when given, runs instead of the program (a shell that starts it, say).
    `binary` defaults to MERIVS_BINARY; with `copy_data` false the program
    starts in an empty folder and has to find its pages elsewhere. `size` is
    the terminal's (rows, columns). `files` maps names to the bytes of files
    put in the folder before the start, and `prepare`, when given, is called
    with the folder after that."""

    def __init__(self, args=(), env=None, cfg=None, command=None, binary=None,
                 copy_data=True, size=(ROWS, COLS), files=None, prepare=None):
        binary = binary or os.environ.get("MERIVS_BINARY")
        if not binary or (copy_data and "MERIVS_DATA" not in os.environ):
            raise RuntimeError("MERIVS_BINARY and MERIVS_DATA must name the program and "
                               "its data directory")
        self.dir = tempfile.mkdtemp(prefix="merivs-e2e-")
        if copy_data:
            data = os.environ["MERIVS_DATA"]
            for name in os.listdir(data):
                shutil.copy(os.path.join(data, name), self.dir)
        if cfg is not None:
            with open(self.path("merivs.cfg"), "wb") as f:
                f.write(cfg)
        for name, data in (files or {}).items():
            with open(self.path(name), "wb") as f:
                f.write(data)
        if prepare:
            prepare(self.dir)
        self.printer_file = self.path("printer.out")
        # The user's configuration folder, empty, so that no test reads or
        # writes the real one.
        self.config_home = tempfile.mkdtemp(prefix="merivs-config-")
        environment = dict(os.environ)
        environment.pop("COLORTERM", None)
        environment["TERM"] = "xterm"
        environment["MERIVS_PRINTER"] = self.printer_file
        environment["XDG_CONFIG_HOME"] = self.config_home
        environment.update(env or {})
        environment = {k: v for k, v in environment.items() if v is not None}

        self.lines, self.columns = size
        self.master, self.slave = os.openpty()
        fcntl.ioctl(self.slave, termios.TIOCSWINSZ,
                    struct.pack("HHHH", self.lines, self.columns, 0, 0))
        self.stty_before = self.stty()

        def controlling_terminal():
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)

        self.output = bytearray()
        self.screen = DosScreen(self.columns, self.lines, self.send)
        self.stream = pyte.ByteStream(self.screen)
        self.started = time.monotonic()
        self.proc = subprocess.Popen(
            command or [binary, *args], cwd=self.dir, env=environment,
            stdin=self.slave, stdout=self.slave, stderr=self.slave,
            start_new_session=True, preexec_fn=controlling_terminal, close_fds=True)

    def resize(self, rows, cols):
        """Resizes the terminal, as a user dragging its window does (SIGWINCH)."""
        fcntl.ioctl(self.master, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))

    def path(self, name):
        return os.path.join(self.dir, name)

    def settings_path(self):
        """Where the colours go when the working folder holds no merivs.cfg."""
        return os.path.join(self.config_home, "merivs", "merivs.cfg")

    def stty(self):
        return subprocess.run(["stty", "-g"], stdin=self.slave, capture_output=True,
                              text=True, check=True).stdout.strip()

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        os.close(self.master)
        os.close(self.slave)
        shutil.rmtree(self.dir, ignore_errors=True)
        shutil.rmtree(self.config_home, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    # --- terminal traffic -------------------------------------------------

    def send(self, data):
        os.write(self.master, data)

    def pump(self, timeout):
        """Reads what the program sent within `timeout` seconds; True if anything came."""
        ready, _, _ = select.select([self.master], [], [], max(0.0, timeout))
        if not ready:
            return False
        try:
            data = os.read(self.master, 65536)
        except OSError:
            return False
        self.output += data
        self.stream.feed(data)
        return True

    def wait_for(self, predicate, what, timeout=WAIT_S):
        deadline = time.monotonic() + timeout
        while True:
            if predicate():
                return
            left = deadline - time.monotonic()
            if left <= 0:
                raise AssertionError("timed out waiting for " + what + "\n" + self.dump())
            self.pump(min(left, 0.05))

    def wait_exit(self, timeout=WAIT_S):
        deadline = time.monotonic() + timeout
        while self.proc.poll() is None and time.monotonic() < deadline:
            self.pump(0.02)
        if self.proc.poll() is None:
            raise AssertionError("the program did not end\n" + self.dump())
        # Whatever it wrote is in the terminal's buffer by now.
        while self.pump(0):
            pass
        return self.proc.returncode

    def unread(self):
        """How many of the bytes typed the program has not read yet."""
        return struct.unpack("i", fcntl.ioctl(self.slave, termios.FIONREAD, b"\0" * 4))[0]

    def wait_keys_read(self, timeout=WAIT_S):
        """Waits until the program has read every byte typed so far."""
        self.wait_for(lambda: self.unread() == 0, "the program to read the keys typed", timeout)

    # --- the screen -------------------------------------------------------

    def row(self, r, first=1, last=None):
        """Row r (1-based), columns first..last (the last one shown), as text."""
        line = self.screen.buffer[r - 1]
        last = self.columns if last is None else last
        return "".join(line[c - 1].data or " " for c in range(first, last + 1))

    def rows(self):
        return [self.row(r) for r in range(1, self.lines + 1)]

    def cell(self, r, c):
        return self.screen.buffer[r - 1][c - 1]

    def cursor(self):
        return self.screen.cursor.y + 1, self.screen.cursor.x + 1

    def shows(self, r, c, text):
        return self.row(r, c, c + len(text) - 1) == text

    def wait_text(self, r, c, text, timeout=WAIT_S):
        self.wait_for(lambda: self.shows(r, c, text), repr(text) + " at %d,%d" % (r, c),
                      timeout)

    def wait_cursor(self, r, c, timeout=WAIT_S):
        self.wait_for(lambda: self.cursor() == (r, c) and not self.screen.cursor.hidden,
                      "the cursor at %d,%d" % (r, c), timeout)

    def colours_at(self, r, c):
        """(fg name, bright, bg name) of a cell."""
        cell = self.cell(r, c)
        return cell.fg, cell.bold, cell.bg

    def dump(self):
        lines = ["screen (cursor %d,%d):" % self.cursor()]
        lines += ["%2d|%s|" % (i + 1, text) for i, text in enumerate(self.rows())]
        return "\n".join(lines)


def type_line(session, text):
    session.send(text.encode("ascii") + ENTER)


def cp437_to_unicode(data):
    """Code page 437 bytes as the terminal shows them (0 as a blank)."""
    text = data.decode("cp437")
    return text.replace("\x00", " ")


def _main_menu():
    """The main menu's entries as (row, label, file name or None), and the
    labels' column, read from the program's own table (src/shell/menu.h), so
    that the tests find each entry where the program puts it."""
    header = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src", "shell",
                          "menu.h")
    with open(header, encoding="utf-8") as f:
        text = f.read()
    table = text[text.index("kEntries = std::to_array<Entry>({"):]
    table = table[:table.index("});")]
    entries = [(int(row), label, file_name or None) for row, label, file_name in re.findall(
        r'\{(\d+), "([^"]*)", Action::\w+, (?:"([^"]*)"|\{\})\}', table)]
    column = re.search(r"kLabelCol = (\d+);", text)
    if not entries or not column:
        raise RuntimeError("the main menu's table is not where it was: " + header)
    return entries, int(column.group(1))


MENU_ENTRIES, LABEL_COL = _main_menu()
MAIN_MENU = [(row, label) for row, label, _ in MENU_ENTRIES]
# The entries that show a file: (label, file name).
MENU_FILES = [(label, file_name) for _, label, file_name in MENU_ENTRIES if file_name]
FIRST_ENTRY, LAST_ENTRY = MAIN_MENU[0][1], MAIN_MENU[-1][1]
TITLE = "MERIVANTHOLM SUSTAINABLE-GROWTH ANALYSIS"


def row_of(label):
    """The menu row of the entry labelled `label`."""
    for row, text in MAIN_MENU:
        if text == label:
            return row
    raise KeyError("the main menu has no entry %r" % label)


def entry_after(label, steps=1):
    """The label of the entry `steps` presses of Down below `label` (Up for a
    negative count), round the ends of the menu."""
    labels = [text for _, text in MAIN_MENU]
    return labels[(labels.index(label) + steps) % len(labels)]


def bar_row(session):
    """The menu row showing the highlight bar (bright white on black), or None."""
    for row, _ in MAIN_MENU:
        if session.colours_at(row, LABEL_COL) == ("white", True, "black") and \
                session.colours_at(row, 19)[2] == "black":
            return row
    return None


def wait_main_screen(session, bar=FIRST_ENTRY, timeout=WAIT_S):
    """Waits for the main screen with the bar on the entry labelled `bar`."""
    rows = [(row_of(label), label) for label in (FIRST_ENTRY, LAST_ENTRY, bar)]
    session.wait_for(lambda: session.shows(5, 31, TITLE) and
                     all(session.shows(row, LABEL_COL, label) for row, label in rows) and
                     bar_row(session) == rows[2][0],
                     "the main screen with the bar on %r" % bar, timeout)


def move_bar(session, label):
    """Moves the highlight bar to the entry labelled `label` the shorter way
    round the menu, one key at a time, each step seen on the screen."""
    rows = [row for row, _ in MAIN_MENU]
    target = rows.index(row_of(label))
    if bar_row(session) is None:
        raise AssertionError("the bar is on no entry of the main menu")
    at = rows.index(bar_row(session))
    downs = (target - at) % len(rows)
    key, step = (DOWN, 1) if downs <= len(rows) - downs else (UP, -1)
    while at != target:
        at = (at + step) % len(rows)
        session.send(key)
        wait_main_screen(session, bar=MAIN_MENU[at][1])


def main(*test_classes):
    import unittest
    loader = unittest.TestLoader()
    suite = unittest.TestSuite(loader.loadTestsFromTestCase(c) for c in test_classes)
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    failed = len(result.failures) + len(result.errors)
    print("%d passed, %d failed" % (result.testsRun - failed, failed))
    sys.exit(0 if result.wasSuccessful() else 1)
