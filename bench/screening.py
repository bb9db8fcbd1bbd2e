"""Screening benchmark: a CSV of companies through merivs --batch beside pandas.

Generates a table of companies (three debt categories, realistic figures),
runs `merivs --batch --format csv` over it, and runs pandas reading the same
file, computing the same formula in float32 step by step and writing a CSV,
each under /usr/bin/time -v for its wall time and peak memory. Then it checks
every growth rate of the two outputs bit for bit. pandas multiplies the last
step in float32, where the program multiplies in extended precision and
rounds once, so a few growth rates differ by one unit in the last place;
those are counted and each is checked against the extended product.

    python3 bench/screening.py [--rows N] [--binary build/merivs] [--jobs N]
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


def generate(path, rows, seed=14):
    """Companies with equity, three debts at market rates, and assets near their sum."""
    rng = random.Random(seed)
    with open(path, "w", newline="") as f:
        f.write("company_name," + ",".join(FIGURES) + "\n")
        for i in range(rows):
            debts = [rng.uniform(1e4, 5e7) for _ in CATEGORIES]
            equity = rng.uniform(1e5, 2e8)
            assets = (equity + sum(debts)) * rng.uniform(0.97, 1.03)
            cells = [f"{equity:.2f}", rng.choice(["0.21", "0.25", "0.3", "0.34"]),
                     f"{rng.uniform(0, 1e7):.2f}", f"{rng.uniform(-2e6, 2e7):.2f}",
                     f"{assets:.2f}", f"{rng.uniform(-1e6, assets * 0.2):.2f}"]
            for debt in debts:
                cells += [f"{debt:.2f}", f"{rng.uniform(0.01, 0.12):.4f}"]
            f.write(f"Company {i}," + ",".join(cells) + "\n")


def pandas_screen(source, target):
    """The growth formula in pandas, float32 step by step, as a user would write it."""
    import numpy as np
    import pandas as pd

    f32 = np.float32
    df = pd.read_csv(source, dtype={name: f32 for name in FIGURES},
                     float_precision="round_trip")
    zero = f32(ZERO_DIVISOR_SUBSTITUTE)
    out = pd.DataFrame({"company_name": df["company_name"]})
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
    """Wall seconds and peak resident megabytes of `command` under /usr/bin/time -v."""
    with open(stdout, "wb") as out:
        started = time.monotonic()
        done = subprocess.run(["/usr/bin/time", "-v", *command], stdout=out,
                              stderr=subprocess.PIPE, check=False)
        wall = time.monotonic() - started
    report = done.stderr.decode()
    if done.returncode != 0:
        sys.exit(f"{command[0]} failed:\n{report}")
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


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--rows", type=int, default=1_000_000)
    parser.add_argument("--binary", default="build/merivs")
    parser.add_argument("--jobs", type=int, default=0, help="merivs --jobs (default: its own)")
    parser.add_argument("--pandas", nargs=2, metavar=("IN", "OUT"), help=argparse.SUPPRESS)
    args = parser.parse_args()
    if args.pandas:
        pandas_screen(*args.pandas)
        return

    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, "firms.csv")
        generate(source, args.rows)
        ours_out = os.path.join(folder, "merivs.csv")
        theirs_out = os.path.join(folder, "pandas.csv")
        command = [os.path.abspath(args.binary), "--batch", "--format", "csv"]
        if args.jobs:
            command += ["--jobs", str(args.jobs)]
        ours_time, ours_mb = timed(command + [source], ours_out)
        theirs_time, theirs_mb = timed(
            [sys.executable, os.path.abspath(__file__), "--pandas", source, theirs_out], os.devnull)
        rows, same, explained = compare(ours_out, theirs_out)

    print(f"screening {args.rows} companies, 3 categories, on {os.cpu_count()} cores")
    print("| measure | merivs | pandas | ratio |")
    print("|---|---|---|---|")
    print(f"| time, s | {ours_time:.2f} | {theirs_time:.2f} | "
          f"{theirs_time / ours_time:.1f}x the throughput |")
    print(f"| rows per second | {rows / ours_time:,.0f} | {rows / theirs_time:,.0f} | |")
    print(f"| peak memory, MB | {ours_mb:.1f} | {theirs_mb:.1f} | {ours_mb / theirs_mb:.2f} |")
    print(f"growth rates equal to the bit: {same} of {rows}; the {rows - same} others differ "
          f"where pandas rounds the last product to float32 before the final multiplication, "
          f"and {explained} of them equal the extended product the program uses")
    if same + explained != rows:
        sys.exit("some growth rates differ for another reason")


if __name__ == "__main__":
    main()
