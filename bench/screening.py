"""Screening benchmark: a table of companies through merivs --batch beside
Polars, DuckDB and pandas.

Generates a table of companies (three debt categories, realistic figures) of
each size asked for, and screens it with `merivs --batch --format csv` (one
thread per core, and --jobs 1), with Polars (nodejs-polars, a lazy scan and
sink), with DuckDB (@duckdb/node-api, COPY ... TO) and with pandas (at the
sizes up to --pandas-rows), every peer computing the same result columns in
float32 step by step and writing a CSV file. The floor is `cat` of the
program's own output into a new file: what writing that many bytes costs.
The runs are interleaved, round by round, each under /usr/bin/time -v for
its wall time and peak memory; the table shows the least and the median
time, the peak memory and the ratios. Then every growth rate of each peer
is checked against the program's, bit for bit: the peers multiply the last
step in float32, where the program multiplies in extended precision and
rounds once, so some differ by one unit in the last place; those are
counted and each is checked against the extended product.

Two tables as people have them go the same way at the first size, through
the program and pandas: the same companies with two text columns of their
own (ticker and sector) in front, and as a European spreadsheet exports
them, with semicolons and decimal commas. With --baseline, another build of
the program (the one before a change) screens the plain tables too, in the
same rounds, so that both builds are timed in one run on the same machine.

With --what-if, every round also runs the program's what-if at every size
(`--target 0.12 --sensitivity`, csv) beside `cat` of that what-if output into
a new file, and the baseline's what-if too where one is given; the what-if
table shows their least and median times and the ratio of the what-if to
its own floor.

The peers run under Node.js from bench/node_modules (`npm ci` in bench/).

    /usr/bin/python3 bench/screening.py [--rows 1000000 10000000] [--rounds 3]
                                        [--binary build-bench/merivs] [--baseline OTHER/merivs]
                                        [--what-if]

The program is timed as it ships: the bench preset builds it as the package
preset does (Release), which the Debian package holds.
"""

import argparse
import os
import random
import re
import struct
import subprocess
import sys
import tempfile
import time

CATEGORIES = "ABC"
FIGURES = ["equity", "tax_rate", "dividends", "earnings_after_dividends", "beginning_assets",
           "ebit"] + [f"{name}_{c}" for c in CATEGORIES for name in ("debt", "interest_rate")]
ZERO_DIVISOR_SUBSTITUTE = struct.unpack("<f", struct.pack("<I", 0x33D6BF95))[0]


SECTORS = ["Industrials", "Consumer, Retail", "Utilities", "Technology", "Health Care"]
# The tables, each the same companies: the plain one, and two as people have them.
KINDS = {
    "plain": "three categories",
    "extra": "with ticker and sector columns",
    "european": "with ; and decimal commas",
}


def generate(path, rows, seed=14, kind="plain"):
    """Companies with equity, three debts at market rates, and assets near their sum."""
    rng = random.Random(seed)
    # The sectors drawn apart, so that every table holds the very same figures.
    sectors = random.Random(seed + 1)
    separator = ";" if kind == "european" else ","
    own = "ticker,sector," if kind == "extra" else ""
    with open(path, "w", newline="") as f:
        f.write(own + separator.join(["company_name"] + FIGURES) + "\n")
        for i in range(rows):
            debts = [rng.uniform(1e4, 5e7) for _ in CATEGORIES]
            equity = rng.uniform(1e5, 2e8)
            assets = (equity + sum(debts)) * rng.uniform(0.97, 1.03)
            cells = [f"{equity:.2f}", rng.choice(["0.21", "0.25", "0.3", "0.34"]),
                     f"{rng.uniform(0, 1e7):.2f}", f"{rng.uniform(-2e6, 2e7):.2f}",
                     f"{assets:.2f}", f"{rng.uniform(-1e6, assets * 0.2):.2f}"]
            for debt in debts:
                cells += [f"{debt:.2f}", f"{rng.uniform(0.01, 0.12):.4f}"]
            if kind == "european":
                cells = [cell.replace(".", ",") for cell in cells]
            elif kind == "extra":
                sector = sectors.choice(SECTORS)
                f.write(f'T{i:07d},"{sector}",' if "," in sector else f"T{i:07d},{sector},")
            f.write(f"Company {i}{separator}" + separator.join(cells) + "\n")


def pandas_screen(kind, source, target):
    """The growth formula in pandas, float32 step by step, as a user would write it."""
    import numpy as np
    import pandas as pd

    f32 = np.float32
    dialect = dict(sep=";", decimal=",") if kind == "european" else {}
    df = pd.read_csv(source, dtype={name: f32 for name in FIGURES},
                     float_precision="round_trip", **dialect)
    zero = f32(ZERO_DIVISOR_SUBSTITUTE)
    out = pd.DataFrame({"company_name": df["company_name"]})
    for own in ("ticker", "sector"):
        if own in df:
            out[own] = df[own]
    for name in FIGURES[:6]:
        out[name] = df[name]
    out["beginning_assets"] = out["beginning_assets"].where(out["beginning_assets"] != 0, zero)
    out["eoa"] = out["ebit"] / out["beginning_assets"]
    out["equity"] = out["equity"].where(out["equity"] != 0, zero)
    total = pd.Series(f32(0), index=df.index, dtype=f32)
    for c in CATEGORIES:
        total = df[f"debt_{c}"] + total
    out["total_debt"] = total
    out["total_debt_to_equity"] = total / out["equity"]
    leverage = None
    for c in CATEGORIES:
        out[f"debt_{c}"] = df[f"debt_{c}"]
        out[f"interest_rate_{c}"] = df[f"interest_rate_{c}"]
        out[f"debt_to_equity_{c}"] = df[f"debt_{c}"] / out["equity"]
        out[f"spread_{c}"] = out["eoa"] - df[f"interest_rate_{c}"]
        out[f"leverage_term_{c}"] = out[f"debt_to_equity_{c}"] * out[f"spread_{c}"]
        term = out[f"leverage_term_{c}"]
        leverage = term if leverage is None else leverage + term
    out["leverage_sum"] = leverage
    eoa_plus_leverage = out["eoa"] + leverage
    after_tax = f32(1) - out["tax_rate"]
    out["dividends"] = out["dividends"].where(out["dividends"] != 0, zero)
    out["retention_ratio"] = out["earnings_after_dividends"] / out["dividends"]
    out["growth_rate"] = out["retention_ratio"] * after_tax * eoa_plus_leverage
    out.to_csv(target, index=False)


def timed(command, stdout):
    """Wall seconds and peak resident megabytes of `command` under /usr/bin/time -v.

    Every run starts with nothing left to write: the files of the runs before
    it, the generated tables and the output kept for comparing, would
    otherwise still be going to disk, and the kernel holds back whichever
    tool then writes fast, by seconds at ten million rows.
    """
    os.sync()
    with open(stdout, "wb") as out:
        started = time.monotonic()
        done = subprocess.run(["/usr/bin/time", "-v", *command], stdout=out,
                              stderr=subprocess.PIPE, check=False)
        wall = time.monotonic() - started
    report = done.stderr.decode()
    if done.returncode != 0:
        sys.exit(f"{' '.join(command)} failed:\n{report}")
    peak_kb = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", report).group(1))
    return wall, peak_kb / 1024


def compare(ours_path, theirs_path):
    """Growth rates equal to the bit, and the differing ones explained."""
    import numpy as np
    import pandas as pd

    read = dict(float_precision="round_trip")
    ours = pd.read_csv(ours_path, usecols=["retention_ratio", "tax_rate", "eoa", "leverage_sum",
                                           "growth_rate"], dtype=np.float32, **read)
    theirs = pd.read_csv(theirs_path, usecols=["growth_rate"], dtype=np.float32, **read)
    a = ours["growth_rate"].to_numpy()
    b = theirs["growth_rate"].to_numpy()
    if len(a) != len(b):
        sys.exit(f"{theirs_path} has {len(b)} rows, not {len(a)}")
    same = a.view(np.uint32) == b.view(np.uint32)
    # The program's last step: multiplied left to right with a 64-bit
    # significand (numpy's longdouble on x86), rounded to float once.
    ld = np.longdouble
    f32 = np.float32
    after_tax = (f32(1) - ours["tax_rate"].to_numpy()).astype(ld)
    eoa_plus = (ours["eoa"].to_numpy() + ours["leverage_sum"].to_numpy()).astype(ld)
    extended = (ours["retention_ratio"].to_numpy().astype(ld) * after_tax * eoa_plus).astype(f32)
    explained = int(np.count_nonzero(~same & (extended.view(np.uint32) == a.view(np.uint32))))
    return len(a), int(np.count_nonzero(same)), explained


def tools(binary, pandas_rows, baseline=None, kind="plain"):
    """Each tool's name, the rows it runs at (None: every size), and its command. The tables
    as people have them go through the program and pandas only."""
    here = os.path.dirname(os.path.abspath(__file__))
    peers = os.path.join(here, "screening_peers.mjs")
    merivs = [binary, "--batch", "--format", "csv"]
    pandas = ("pandas", pandas_rows,
              lambda source, target: [sys.executable, os.path.abspath(__file__), "--pandas", kind,
                                      source, target])
    if kind != "plain":
        return [("merivs", None, lambda source, target: merivs + [source]), pandas]
    listed = [
        ("merivs", None, lambda source, target: merivs + [source]),
        ("merivs --jobs 1", None, lambda source, target: merivs + ["--jobs", "1", source]),
    ]
    if baseline:
        before = [baseline, "--batch", "--format", "csv"]
        listed.append(("baseline", None, lambda source, target: before + [source]))
    return listed + [
        ("Polars", None,
         lambda source, target: ["node", peers, "polars", source, target, CATEGORIES]),
        ("DuckDB", None,
         lambda source, target: ["node", peers, "duckdb", source, target, CATEGORIES]),
        pandas,
    ]


# The what-if the benchmark times: every lever and every sensitivity.
WHAT_IF = ["--target", "0.12", "--sensitivity"]


def what_if_tools(binary, baseline):
    """The builds whose what-if is timed, each beside `cat` of its own output."""
    listed = [("merivs what-if", binary)]
    if baseline:
        listed.append(("baseline what-if", baseline))
    return listed


def median(values):
    ordered = sorted(values)
    middle = len(ordered) // 2
    return ordered[middle] if len(ordered) % 2 else (ordered[middle - 1] + ordered[middle]) / 2


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--rows", type=int, nargs="+", default=[1_000_000, 10_000_000])
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--binary", default="build-bench/merivs")
    parser.add_argument("--pandas-rows", type=int, default=1_000_000,
                        help="pandas runs at the sizes up to this")
    parser.add_argument("--baseline", help="another build, timed on the plain tables too")
    parser.add_argument("--what-if", action="store_true",
                        help="time the what-if csv beside cat of it, in the same rounds")
    parser.add_argument("--pandas", nargs=3, metavar=("KIND", "IN", "OUT"), help=argparse.SUPPRESS)
    args = parser.parse_args()
    if args.pandas:
        pandas_screen(*args.pandas)
        return

    binary = os.path.abspath(args.binary)
    baseline = os.path.abspath(args.baseline) if args.baseline else None
    people = {}  # (tool, kind) -> [(seconds, peak MB)], at the first size
    sizes = sorted(args.rows)
    load_before = os.getloadavg()
    times = {}  # (tool, rows) -> [seconds]
    peaks = {}  # (tool, rows) -> the largest peak, MB
    agreement = {}  # (tool, rows) -> (rows, same, explained)
    with tempfile.TemporaryDirectory() as folder:
        sources = {}
        for rows in sizes:
            sources[rows] = os.path.join(folder, f"firms-{rows}.csv")
            generate(sources[rows], rows)
        for kind in list(KINDS)[1:]:
            sources[kind] = os.path.join(folder, f"firms-{kind}.csv")
            generate(sources[kind], sizes[0], kind=kind)
        for round_number in range(args.rounds):
            for rows in sizes:
                source = sources[rows]
                ours = os.path.join(folder, f"merivs-{rows}.csv")
                for name, only_up_to, command in tools(binary, args.pandas_rows, baseline):
                    if only_up_to is not None and rows > only_up_to:
                        continue
                    target = ours if name == "merivs" else os.path.join(folder, "peer.csv")
                    # pandas writes its file itself; the others write standard output or
                    # their file.
                    stdout = os.devnull if name == "pandas" else target
                    wall, peak = timed(command(source, target), stdout)
                    times.setdefault((name, rows), []).append(wall)
                    peaks[(name, rows)] = max(peaks.get((name, rows), 0.0), peak)
                    if rows == sizes[0]:
                        people.setdefault((name, "plain"), []).append((wall, peak))
                    if round_number == 0 and name not in ("merivs", "merivs --jobs 1", "baseline"):
                        agreement[(name, rows)] = compare(ours, target)
                    if target != ours and os.path.exists(target):
                        os.remove(target)
                # The floor: the program's own output copied into a new file.
                floor = os.path.join(folder, "floor.csv")
                wall, peak = timed(["cat", ours], floor)
                os.remove(floor)
                times.setdefault(("floor", rows), []).append(wall)
                peaks[("floor", rows)] = max(peaks.get(("floor", rows), 0.0), peak)
                os.remove(ours)
                for name, build in what_if_tools(binary, baseline) if args.what_if else []:
                    output = os.path.join(folder, "what-if.csv")
                    command = [build, "--batch", *WHAT_IF, "--format", "csv", source]
                    for timed_name, timed_command in ((name, command),
                                                      (f"{name} floor", ["cat", output])):
                        target = floor if timed_command[0] == "cat" else output
                        wall, peak = timed(timed_command, target)
                        times.setdefault((timed_name, rows), []).append(wall)
                        peaks[(timed_name, rows)] = max(peaks.get((timed_name, rows), 0.0), peak)
                    os.remove(floor)
                    os.remove(output)
            for kind in list(KINDS)[1:]:
                ours = os.path.join(folder, f"merivs-{kind}.csv")
                for name, _, command in tools(binary, args.pandas_rows, kind=kind):
                    target = ours if name == "merivs" else os.path.join(folder, "peer.csv")
                    stdout = os.devnull if name == "pandas" else target
                    people.setdefault((name, kind), []).append(
                        timed(command(sources[kind], target), stdout))
                    if round_number == 0 and name == "pandas":
                        agreement[(f"pandas, table {KINDS[kind]}", sizes[0])] = compare(ours,
                                                                                       target)
                    if target != ours and os.path.exists(target):
                        os.remove(target)
                os.remove(ours)
            print(f"round {round_number + 1} of {args.rounds} done", file=sys.stderr)
    load_after = os.getloadavg()

    size_text = {rows: f"{rows:,}".replace(",", " ") for rows in sizes}
    print(f"screening {', '.join(size_text.values())} companies, {len(CATEGORIES)} categories, "
          f"{args.rounds} rounds interleaved, on {os.cpu_count()} cores; load average "
          f"{load_before[0]:.1f} before, {load_after[0]:.1f} after")
    print()
    names = [name for name, _, _ in tools(binary, args.pandas_rows, baseline)] + ["floor"]
    print("| tool | " + " | ".join(f"{size_text[rows]} rows, s (min / median)"
                                   for rows in sizes) + " | peak memory, MB |")
    print("|---|" + "---|" * len(sizes) + "---|")
    for name in names:
        cells = []
        for rows in sizes:
            runs = times.get((name, rows))
            cells.append(f"{min(runs):.2f} / {median(runs):.2f}" if runs else "")
        peak = max(peaks.get((name, rows), 0.0) for rows in sizes)
        shown = {"floor": "floor: `cat` of merivs's output to a new file"}.get(name, name)
        print(f"| {shown} | " + " | ".join(cells) + f" | {peak:.1f} |")
    print()

    def best(name, rows):
        return min(times[(name, rows)])

    print("| ratio (of the least times) | " + " | ".join(size_text[rows] for rows in sizes) + " |")
    print("|---|" + "---|" * len(sizes))
    rows_of = [
        ("Polars / merivs (speed over Polars)", lambda r: best("Polars", r) / best("merivs", r)),
        ("DuckDB / merivs", lambda r: best("DuckDB", r) / best("merivs", r)),
        ("merivs / floor", lambda r: best("merivs", r) / best("floor", r)),
        ("merivs --jobs 1 / Polars", lambda r: best("merivs --jobs 1", r) / best("Polars", r)),
    ]
    if all(("pandas", rows) in times for rows in sizes[:1]):
        rows_of.append(("pandas / merivs", lambda r: (best("pandas", r) / best("merivs", r))
                        if ("pandas", r) in times else None))
    if baseline:
        rows_of.append(("baseline / merivs (speed over the baseline)",
                        lambda r: best("baseline", r) / best("merivs", r)))
    for label, ratio in rows_of:
        cells = []
        for rows in sizes:
            value = ratio(rows)
            cells.append("" if value is None else f"{value:.2f}")
        print(f"| {label} | " + " | ".join(cells) + " |")
    if len(sizes) > 1:
        growth = best("merivs", sizes[-1]) / best("merivs", sizes[0])
        print(f"\nmerivs at {size_text[sizes[-1]]} rows over {size_text[sizes[0]]}: {growth:.2f} "
              f"(the rows grow {sizes[-1] / sizes[0]:.0f} times)")
    if args.what_if:
        print()
        print(f"what-if: `merivs --batch {' '.join(WHAT_IF)} --format csv`, beside `cat` of its "
              "own output into a new file")
        print()
        print("| what-if | " + " | ".join(f"{size_text[rows]} rows, s (min / median)"
                                        for rows in sizes) + " | peak memory, MB |")
        print("|---|" + "---|" * len(sizes) + "---|")
        for name, _ in what_if_tools(binary, baseline):
            for shown, key in ((name, name), (f"floor: `cat` of {name}'s output", f"{name} floor")):
                cells = [f"{min(times[(key, r)]):.2f} / {median(times[(key, r)]):.2f}"
                         for r in sizes]
                peak = max(peaks[(key, r)] for r in sizes)
                print(f"| {shown} | " + " | ".join(cells) + f" | {peak:.1f} |")
            cells = [f"{min(times[(name, r)]) / min(times[(f'{name} floor', r)]):.2f} / "
                     f"{median(times[(name, r)]) / median(times[(f'{name} floor', r)]):.2f}"
                     for r in sizes]
            print(f"| {name} / its floor (least / median) | " + " | ".join(cells) + " | |")
    print()
    print(f"| table, {size_text[sizes[0]]} rows | merivs, s (min / median) | pandas, s (min / median) "
          f"| pandas / merivs | merivs peak MB | pandas peak MB |")
    print("|---|---|---|---|---|---|")
    for kind, text in KINDS.items():
        ours = people.get(("merivs", kind), [])
        theirs = people.get(("pandas", kind), [])
        if not ours:
            continue
        ours_times = [t for t, _ in ours]
        theirs_times = [t for t, _ in theirs]
        theirs_cell = f"{min(theirs_times):.2f} / {median(theirs_times):.2f}" if theirs else ""
        ratio = f"{min(theirs_times) / min(ours_times):.1f}" if theirs else ""
        theirs_peak = f"{max(m for _, m in theirs):.1f}" if theirs else ""
        print(f"| {text} | {min(ours_times):.2f} / {median(ours_times):.2f} | {theirs_cell} | "
              f"{ratio} | {max(m for _, m in ours):.1f} | {theirs_peak} |")
    print()
    failed = False
    for (name, rows), (count, same, explained) in sorted(agreement.items()):
        print(f"{name} at {size_text[rows]} rows: growth rates equal to the bit {same} of {count} "
              f"({100 * same / count:.1f} %); of the {count - same} others {explained} equal the "
              f"extended product the program uses")
        failed = failed or same + explained != count
    if failed:
        sys.exit("some growth rates differ for another reason")


if __name__ == "__main__":
    main()
