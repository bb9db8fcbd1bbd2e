"""Filings benchmark: a quarter's Financial Statement Data Set through
merivs --batch beside DuckDB.

Generates a quarter of realistic size (--submissions, about 6 000, and
--values, about 4 million numbers): a quarter of the submissions annual
reports (10-K, some 10-K/A amending a 10-K of the set, a few 20-F in euros),
the rest 10-Q; each annual report files the tags the mapping reads (at its
period end, the year before and for the year), some for a co-registrant
or a segment, and every submission many other tags, standard and its own,
for quarters and the year before, until num.txt holds the values asked
for. The folder is then analysed by `merivs --batch --format csv` (one
thread per core, and --jobs 1) and by DuckDB (@duckdb/node-api, the same
selection and a pivot to a column per tag, COPY ... TO), the runs
interleaved round by round, each under /usr/bin/time -v for its wall time
and peak memory; the zip of the folder goes through the program too.

The peer runs under Node.js from bench/node_modules (`npm ci` in bench/).

    /usr/bin/python3 bench/filings.py [--submissions 6000] [--values 4000000] [--rounds 3]
                                      [--binary build-bench/merivs]
"""

import argparse
import os
import random
import tempfile
import zipfile

from screening import timed

OTHER = ["Revenues", "CostOfRevenue", "GrossProfit", "SellingGeneralAndAdministrativeExpense",
         "ResearchAndDevelopmentExpense", "CashAndCashEquivalentsAtCarryingValue",
         "AccountsReceivableNetCurrent", "InventoryNet", "PropertyPlantAndEquipmentNet",
         "Goodwill", "AccountsPayableCurrent", "LiabilitiesCurrent", "Liabilities",
         "RetainedEarningsAccumulatedDeficit", "CommonStockValue", "DepreciationDepletionAndAmortization",
         "NetCashProvidedByUsedInOperatingActivities", "EarningsPerShareBasic",
         "WeightedAverageNumberOfSharesOutstandingBasic", "OtherAssetsNoncurrent"]
HEADER_SUB = ("adsh\tcik\tname\tsic\tcountryba\tstprba\tcityba\tzipba\tbas1\tfye\tform\tperiod\t"
              "fy\tfp\tfiled\taccepted\tprevrpt\tdetail\tinstance\tnciks\taciks\n")
HEADER_NUM = "adsh\ttag\tversion\tddate\tqtrs\tuom\tsegments\tcoreg\tvalue\tfootnote\n"


def month_end(year, month):
    days = [31, 29 if year % 4 == 0 and (year % 100 != 0 or year % 400 == 0) else 28, 31, 30, 31,
            30, 31, 31, 30, 31, 30, 31][month - 1]
    return f"{year:04d}{month:02d}{days:02d}"


def generate(folder, submissions, values, seed=7):
    rng = random.Random(seed)
    os.makedirs(folder, exist_ok=True)
    reports = []
    for i in range(submissions):
        cik = 100000 + i
        adsh = f"{cik:010d}-24-{i:06d}"
        month = rng.choice([12, 12, 12, 9, 6, 3, 1])
        kind = rng.random()
        if kind < 0.21:
            form, fp, unit = "10-K", "FY", "USD"
        elif kind < 0.23:
            form, fp, unit = "10-K/A", "FY", "USD"
        elif kind < 0.25:
            form, fp, unit = "20-F", "FY", "EUR"
        else:
            form, fp, unit = "10-Q", rng.choice(["Q1", "Q2", "Q3"]), "USD"
        reports.append((adsh, cik, form, fp, unit, month_end(2023, month), month_end(2022, month)))
    with open(os.path.join(folder, "sub.txt"), "w") as sub:
        sub.write(HEADER_SUB)
        for adsh, cik, form, fp, unit, period, _ in reports:
            amended = "1" if form == "10-K" and rng.random() < 0.05 else "0"
            sub.write(f"{adsh}\t{cik}\tCOMPANY {cik} INC\t{rng.randint(1000, 9999)}\tUS\tNY\tALBANY\t"
                      f"12207\t1 MAIN ST\t{period[4:]}\t{form}\t{period}\t2023\t{fp}\t20240215\t"
                      f"2024-02-15 16:05:00.0\t{amended}\t1\tx-{period}_htm.xml\t1\t\n")
    per_submission = max(1, values // submissions)
    written = 0
    with open(os.path.join(folder, "num.txt"), "w", buffering=1 << 20) as num:
        num.write(HEADER_NUM)
        for adsh, cik, form, fp, unit, period, before in reports:
            lines = []
            scale = 10 ** rng.randint(6, 10)
            def value(low=0.05, high=1.0):
                return f"{rng.uniform(low, high) * scale:.4f}"
            if fp == "FY":
                for date in (period, before):
                    pretax = rng.uniform(0.02, 0.2) * scale
                    tax = pretax * rng.uniform(0.1, 0.3)
                    net = pretax - tax
                    debts = [rng.uniform(0.05, 0.5) * scale for _ in range(3)]
                    year = {"OperatingIncomeLoss": pretax * 1.1, "IncomeTaxExpenseBenefit": tax,
                            "IncomeLossFromContinuingOperationsBeforeIncomeTaxesExtraordinaryItemsNoncontrollingInterest": pretax,
                            "NetIncomeLoss": net, "PaymentsOfDividends": net * rng.uniform(0.1, 0.6),
                            "InterestExpense": sum(debts) * rng.uniform(0.02, 0.08)}
                    end = {"StockholdersEquity": rng.uniform(0.5, 1.5) * scale,
                           "ShortTermBorrowings": debts[0], "LongTermDebtCurrent": debts[1],
                           "LongTermDebtNoncurrent": debts[2], "LongTermDebt": debts[1] + debts[2],
                           "Assets": rng.uniform(2, 3) * scale}
                    for tag, amount in year.items():
                        lines.append(f"{adsh}\t{tag}\tus-gaap/2023\t{date}\t4\t{unit}\t\t\t{amount:.4f}\t")
                    for tag, amount in end.items():
                        lines.append(f"{adsh}\t{tag}\tus-gaap/2023\t{date}\t0\t{unit}\t\t\t{amount:.4f}\t")
                lines.append(f"{adsh}\tOperatingIncomeLoss\tus-gaap/2023\t{period}\t4\t{unit}\t"
                             f"BusinessSegments=SegmentOneMember;\t\t{value()}\t")
                lines.append(f"{adsh}\tStockholdersEquity\tus-gaap/2023\t{period}\t0\t{unit}\t\t"
                             f"SubsidiaryMember\t{value()}\t")
                lines.append(f"{adsh}\tLongTermDebtWeightedAverageInterestRate\tus-gaap/2023\t{period}\t0\t"
                             f"pure\t\t\t{rng.uniform(0.02, 0.08):.4f}\t")
            while len(lines) < per_submission:
                tag = rng.choice(OTHER) if rng.random() < 0.8 else f"CustomTag{rng.randint(1, 400)}"
                version = "us-gaap/2023" if not tag.startswith("Custom") else adsh
                qtrs = rng.choice(["0", "1", "2", "3", "4"])
                date = rng.choice([period, before])
                segments = "" if rng.random() < 0.7 else f"ProductOrService={tag}Member;"
                lines.append(f"{adsh}\t{tag}\t{version}\t{date}\t{qtrs}\t{unit}\t{segments}\t\t"
                             f"{value(-1, 1)}\t")
            num.write("\n".join(lines))
            num.write("\n")
            written += len(lines)
    return written


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--submissions", type=int, default=6000)
    parser.add_argument("--values", type=int, default=4_000_000)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--binary", default="build-bench/merivs")
    args = parser.parse_args()
    here = os.path.dirname(os.path.abspath(__file__))
    peer = os.path.join(here, "filings_peer.mjs")
    with tempfile.TemporaryDirectory() as work:
        folder = os.path.join(work, "2024q1")
        written = generate(folder, args.submissions, args.values)
        zipped = os.path.join(work, "2024q1.zip")
        with zipfile.ZipFile(zipped, "w", zipfile.ZIP_DEFLATED) as archive:
            for name in ("sub.txt", "num.txt"):
                archive.write(os.path.join(folder, name), name)
        size = os.path.getsize(os.path.join(folder, "num.txt")) / 1e6
        print(f"{args.submissions} submissions, {written} values, num.txt {size:.0f} MB, "
              f"zip {os.path.getsize(zipped) / 1e6:.0f} MB")
        out = os.path.join(work, "out.csv")
        runs = {
            "merivs, every core": [args.binary, "--batch", "--format", "csv", folder],
            "merivs --jobs 1": [args.binary, "--batch", "--format", "csv", "--jobs", "1", folder],
            "merivs, the zip": [args.binary, "--batch", "--format", "csv", zipped],
            "duckdb": ["node", peer, folder, out],
        }
        times = {name: [] for name in runs}
        peaks = {name: 0.0 for name in runs}
        for _ in range(args.rounds):
            for name, command in runs.items():
                wall, peak = timed(command, out if name != "duckdb" else os.devnull)
                times[name].append(wall)
                peaks[name] = max(peaks[name], peak)
        duckdb = min(times["duckdb"])
        print(f"{'':22}{'least s':>9}{'median s':>10}{'peak MB':>9}{'x duckdb':>10}")
        for name in runs:
            ordered = sorted(times[name])
            print(f"{name:22}{ordered[0]:9.3f}{ordered[len(ordered) // 2]:10.3f}"
                  f"{peaks[name]:9.1f}{duckdb / ordered[0]:10.2f}")


if __name__ == "__main__":
    main()
