"""Batch output of two builds, byte for byte: a change that should only make
the program faster must leave every byte of standard output, standard error
and the exit status as they were.

Runs both binaries over the shipped example, a 20 000-row table of varied
companies (quoted titles with commas and quotes, one to ten
debt categories, zero divisors, negative equity, overflowing figures,
blank lines, CR LF rows), a table with a bad row and a table split by
semicolons, in every format, with and without --explain and --crlf, on
--jobs 1 to 8, from files and from standard input, to pipes, to a file and
to one file for both streams (there the lines, not their order); then
every format with the what-if views, each alone and together, on one and
four threads, to pipes; and reports every difference.

With --what-if, the same tables go through every format with levers, with
sensitivities and with both (targets 0.12, -0.05 and 0), on one and eight
threads, to pipes and to a file: a change to the what-if arithmetic must
leave those bytes as they were too.

    python3 bench/output_bytes.py [--what-if] OLD_BINARY NEW_BINARY
"""

import itertools
import os
import random
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
EXAMPLE = os.path.join(HERE, "..", "examples", "three-categories.txt")
SCALARS = ["equity", "tax_rate", "dividends", "earnings_after_dividends", "beginning_assets",
           "ebit"]
LETTERS = "ABCDEFGHIJ"


def company_name(rng, i):
    """Mostly plain names, some that need quoting in CSV, a few in code page 437."""
    kind = rng.random()
    if kind < 0.7:
        return f"Company {i}"
    if kind < 0.8:
        return f'"Smith, Jones & Co {i}"'
    if kind < 0.88:
        return f'"The ""Best"" Firm {i}"'
    if kind < 0.94:
        return f'"Lines, many {i}"'
    return f"Caf\u00e9 {i}"


def figure(rng, low, high):
    """A figure written as people write them: whole, with cents, or in E form."""
    value = rng.uniform(low, high)
    kind = rng.random()
    if kind < 0.5:
        return f"{value:.2f}"
    if kind < 0.8:
        return f"{value:.0f}"
    if kind < 0.95:
        return repr(value)
    return f"{value:.3e}"


def varied_table(path, rows, seed=24):
    rng = random.Random(seed)
    header = ["company_name", "subtitle", *SCALARS]
    for c in LETTERS:
        header += [f"debt_{c}", f"interest_rate_{c}"]
    with open(path, "w", newline="") as f:
        f.write(",".join(header) + "\n")
        for i in range(rows):
            equity = figure(rng, -1e6, 2e8) if rng.random() < 0.05 else figure(rng, 1e5, 2e8)
            cells = [company_name(rng, i), "Screened" if rng.random() < 0.5 else "",
                     equity, rng.choice(["0.21", "0.25", "0.3", "0.34", "-0.1", "1"]),
                     "0" if rng.random() < 0.03 else figure(rng, 0, 1e7),
                     figure(rng, -2e6, 2e7),
                     "0" if rng.random() < 0.02 else figure(rng, 1e5, 4e8),
                     figure(rng, -1e6, 5e7)]
            if rng.random() < 0.002:
                # Zero divisors meeting large amounts: the calculation overflows.
                cells[2:8] = ["0", "0", "0", "100000000", "0", "100000000"]
            categories = rng.randint(1, 10)
            for c in range(10):
                if c < categories:
                    cells += [figure(rng, 0, 5e7), f"{rng.uniform(0, 0.15):.4f}"]
                else:
                    cells += ["", ""]
            end = "\r\n" if rng.random() < 0.05 else "\n"
            f.write(",".join(cells) + end)
            if rng.random() < 0.01:
                f.write("\n")


def plain_table(path, rows, separator=",", bad_row=None, seed=3):
    rng = random.Random(seed)
    header = ["company_name", *SCALARS, "debt_A", "interest_rate_A", "debt_B", "interest_rate_B"]
    with open(path, "w", newline="") as f:
        f.write(separator.join(header) + "\n")
        for i in range(rows):
            cells = [f"Firm {i}", f"{rng.uniform(1e5, 2e8):.2f}", "0.34",
                     f"{rng.uniform(0, 1e7):.2f}", f"{rng.uniform(-2e6, 2e7):.2f}",
                     f"{rng.uniform(1e6, 4e8):.2f}", f"{rng.uniform(-1e6, 5e7):.2f}",
                     f"{rng.uniform(0, 5e7):.2f}", "0.05", f"{rng.uniform(0, 5e7):.2f}", "0.07"]
            if i == bad_row:
                cells[6] = "1,5x"
            f.write(separator.join(cells) + "\n")


def formats(binary):
    text = subprocess.run([binary, "--help"], capture_output=True, text=True).stdout
    return re.findall(r"^\s+--format (\w+)", text, re.MULTILINE)


# Where the output goes: pipes, a file (which the program may write in one
# pass and take back), or one file for both streams, as `>file 2>&1` has it.
DESTINATIONS = ("pipes", "file", "one file")

# The what-if views alone and together, a target as a fraction, a
# percentage and below 0, with and without the explanation.
WHAT_IF_VIEWS = (["--target", "0.12"], ["--sensitivity"], ["--target", "12%", "--sensitivity"],
                 ["--sensitivity", "--explain", "--target", "-0.5"], ["--crlf", "--sensitivity"])


def run(binary, arguments, stdin_path, destination, folder):
    stdin = open(stdin_path, "rb") if stdin_path else subprocess.DEVNULL
    command = [binary, "--batch", *arguments]
    try:
        if destination == "pipes":
            done = subprocess.run(command, stdin=stdin, capture_output=True)
            return done.returncode, done.stdout, done.stderr
        path = os.path.join(folder, "out")
        with open(path, "wb") as out:
            if destination == "file":
                done = subprocess.run(command, stdin=stdin, stdout=out, stderr=subprocess.PIPE)
            else:
                done = subprocess.run(command, stdin=stdin, stdout=out, stderr=out)
        with open(path, "rb") as out:
            written = out.read()
        if destination == "one file":
            # Standard error's lines fall between the rows where shares of
            # work end, which the number of threads and the size of the
            # shares decide: the lines are compared, not their order.
            written = b"".join(sorted(written.splitlines(keepends=True)))
        return done.returncode, written, done.stderr
    finally:
        if stdin_path:
            stdin.close()


# The what-if runs: levers, sensitivities and both, at a target above, below
# and at 0.
WHAT_IF = (["--target", "0.12"], ["--sensitivity"], ["--target", "-0.05", "--sensitivity"],
           ["--target", "0", "--sensitivity"])


def runs(names, what_if, inputs):
    """Each run's arguments and its file on standard input."""
    if what_if:
        for name, options, jobs, (files, stdin), destination in itertools.product(
                names, WHAT_IF, (1, 8), inputs, DESTINATIONS[:2]):
            yield ["--format", name, "--jobs", str(jobs), *options, *files], stdin, destination
        return
    for name, explain, crlf, jobs, (files, stdin), destination in itertools.product(
            names, (False, True), (False, True), range(1, 9), inputs, DESTINATIONS):
        arguments = ["--format", name, "--jobs", str(jobs)]
        yield arguments + ["--explain"] * explain + ["--crlf"] * crlf + files, stdin, destination


def main():
    what_if = "--what-if" in sys.argv[1:2]
    paths = sys.argv[2:] if what_if else sys.argv[1:]
    if len(paths) != 2:
        sys.exit(__doc__)
    old, new = (os.path.abspath(path) for path in paths)
    with tempfile.TemporaryDirectory() as folder:
        varied = os.path.join(folder, "varied.csv")
        varied_table(varied, 20_000)
        bad = os.path.join(folder, "bad.csv")
        plain_table(bad, 3_000, bad_row=2_500)
        semicolons = os.path.join(folder, "semicolons.csv")
        plain_table(semicolons, 2_000, separator=";")
        example = os.path.abspath(EXAMPLE)
        # (arguments, file given on standard input)
        inputs = [([example], None), ([varied], None), ([example, varied, example], None),
                  ([bad], None), (["--keep-going", bad], None), ([semicolons], None),
                  (["--input", "csv", "-"], varied), (["-"], example),
                  (["--input", "csv", "-"], bad)]
        names = formats(new)
        if names != formats(old):
            sys.exit(f"the formats differ: {formats(old)} and {names}")
        compared = 0
        differences = []
        for arguments, stdin, destination in runs(names, what_if, inputs):
            if (run(old, arguments, stdin, destination, folder)
                    != run(new, arguments, stdin, destination, folder)):
                differences.append(" ".join(arguments) + (f" < {stdin}" if stdin else "")
                                   + f" to {destination}")
            compared += 1
        for name, views, jobs, (files, stdin) in itertools.product(
                names, WHAT_IF_VIEWS, (1, 4), inputs):
            arguments = ["--format", name, "--jobs", str(jobs)] + views + files
            if (run(old, arguments, stdin, "pipes", folder)
                    != run(new, arguments, stdin, "pipes", folder)):
                differences.append(" ".join(arguments) + (f" < {stdin}" if stdin else ""))
            compared += 1
    for difference in differences:
        print("differs:", difference)
    print(f"{compared} runs compared, {len(differences)} differ")
    sys.exit(1 if differences else 0)


if __name__ == "__main__":
    main()
