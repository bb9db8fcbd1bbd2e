#!/usr/bin/env python3
"""The levers and the sensitivities, checked bit for bit against an
independent computation in exact rational arithmetic (Python's integers and
fractions).

The growth rate is found exactly as a function of one input at a time from its
form alone: linear in the tax rate, the earnings after dividends, EBIT, a
debt and a rate; of the form a / x + b in the dividends, the beginning assets
and the equity. The ordinary calculation is redone here step by step, each
step rounded to single precision, the last product in 64-bit extended
precision. The program is run as `merivs --batch --format jsonl --target G
--sensitivity` over tables of the cases, one run per target.
Usage: what_if_check.py MERIVS [RANDOM_CASES]
"""

import math
import multiprocessing
import random
import struct
import json
import os
import subprocess
import sys
import tempfile
from fractions import Fraction as F

SCALARS = ["equity", "tax_rate", "dividends", "earnings_after_dividends",
           "beginning_assets", "ebit"]
DIVISORS = {"equity", "dividends", "beginning_assets"}
INVERSE_FORM = DIVISORS
LETTERS = "ABCDEFGHIJ"


def from_bits(bits):
    return struct.unpack("<f", struct.pack("<I", bits))[0]


def bits_of(value):
    return struct.unpack("<I", struct.pack("<f", value))[0]


def f32(value):
    """A Python float rounded to single precision, as a C cast does."""
    return struct.unpack("<f", struct.pack("<f", value))[0]


ZERO_DIVISOR_SUBSTITUTE = from_bits(0x33D6BF95)
LARGEST_AMOUNT = 999999999


def rounded_whole(n, d, bits, lowest_quantum=None):
    """The ratio n / d (d > 0, n not 0) as sign x whole x 2^quantum with `whole`
    of `bits` significant bits (fewer below 2^lowest_quantum), rounded to
    nearest, ties to even. Plain integers: a Fraction would reduce every
    intermediate ratio, which none of the roundings needs."""
    sign, n = (-1, -n) if n < 0 else (1, n)
    e = n.bit_length() - d.bit_length()
    if (n << max(-e, 0)) < (d << max(e, 0)):
        e -= 1
    quantum = e - (bits - 1)
    if lowest_quantum is not None:
        quantum = max(quantum, lowest_quantum)
    num, den = (n, d << quantum) if quantum >= 0 else (n << -quantum, d)
    whole, rest = divmod(num, den)
    if 2 * rest > den or (2 * rest == den and whole & 1):
        whole += 1
    return sign * whole, quantum


def round_bits(n, d, bits):
    """n / d rounded to `bits` significant bits, ties to even, as a ratio."""
    if n == 0:
        return 0, 1
    whole, quantum = rounded_whole(n, d, bits)
    return (whole << quantum, 1) if quantum >= 0 else (whole, 1 << -quantum)


def ratio_to_f32(n, d, negative_zero=False):
    """n / d (d > 0) rounded once to single precision: a Python float, or an
    infinity; a zero takes the sign of n / d, or else `negative_zero`."""
    if n == 0:
        return -0.0 if negative_zero else 0.0
    whole, quantum = rounded_whole(n, d, 24, -149)
    if whole == 0:
        return -0.0 if n < 0 else 0.0
    if abs(whole) >= 2 ** (128 - quantum):
        return math.copysign(math.inf, whole)
    return math.ldexp(whole, quantum)


def to_f32(value, negative_zero=False):
    """A Fraction rounded once to single precision, as ratio_to_f32() does."""
    return ratio_to_f32(value.numerator, value.denominator, negative_zero)


def negative(x):
    return math.copysign(1.0, x) < 0


def extended_product(a, b, c):
    if a == 0 or b == 0 or c == 0:
        return f32(a * b * c)
    (na, da), (nb, db), (nc, dc) = (x.as_integer_ratio() for x in (a, b, c))
    n, d = round_bits(na * nb, da * db, 64)
    return ratio_to_f32(*round_bits(n * nc, d * dc, 64))


def exact_to_f32(x):
    """A double that holds a result exactly, rounded once to single precision
    (as a C cast does, ties to even), or an infinity."""
    try:
        return f32(x)
    except OverflowError:
        return math.copysign(math.inf, x)


# Each operation rounds its exact result once. The product of two singles is
# exact in a double (48 bits); so is their double sum whenever the error of
# that sum (Knuth's two-sum, itself exact) is 0; otherwise the sum is worked
# out from the floats' own ratios.
# IEEE signed zeros: an exact zero sum is -0 only from -0 + -0.
def add(a, b):
    total = a + b
    b_part = total - a
    if (a - (total - b_part)) + (b - b_part) == 0:
        return exact_to_f32(total)
    (na, da), (nb, db) = a.as_integer_ratio(), b.as_integer_ratio()
    return ratio_to_f32(na * db + nb * da, da * db, negative(a) and negative(b))


def sub(a, b): return add(a, -b)


def mul(a, b): return exact_to_f32(a * b)


def div(a, b):
    (na, da), (nb, db) = a.as_integer_ratio(), b.as_integer_ratio()
    n, d = na * db, da * nb
    return ratio_to_f32(-n if d < 0 else n, abs(d), negative(a) != negative(b))


def calculate(inputs, count):
    """The ordinary calculation: the growth rate, or None where a step overflows."""
    v = dict(inputs)
    steps = []

    def step(value):
        steps.append(value)
        return value

    for name in DIVISORS:
        if v[name] == 0:
            v[name] = ZERO_DIVISOR_SUBSTITUTE
    n = round(count)
    eoa = step(div(v["ebit"], v["beginning_assets"]))
    total = 0.0
    for k in range(n):
        total = step(add(v["debt_" + LETTERS[k]], total))
    step(div(total, v["equity"]))
    terms = []
    for k in range(n):
        ratio = step(div(v["debt_" + LETTERS[k]], v["equity"]))
        spread = step(sub(eoa, v["interest_rate_" + LETTERS[k]]))
        terms.append(step(mul(ratio, spread)))
    leverage = terms[0]
    for term in terms[1:]:
        leverage = step(add(leverage, term))
    eoa_plus_leverage = step(add(eoa, leverage))
    after_tax = step(sub(1.0, v["tax_rate"]))
    retention = step(div(v["earnings_after_dividends"], v["dividends"]))
    growth = step(extended_product(retention, after_tax, eoa_plus_leverage))
    if any(not math.isfinite(s) for s in steps):
        return None
    return growth


def exact_growth(v, count):
    """The formula without roundings; `v` holds Fractions, divisors already replaced."""
    eoa = v["ebit"] / v["beginning_assets"]
    leverage = sum((v["debt_" + LETTERS[k]] / v["equity"] *
                    (eoa - v["interest_rate_" + LETTERS[k]]) for k in range(round(count))),
                   F(0))
    return (1 - v["tax_rate"]) * v["earnings_after_dividends"] / v["dividends"] * (eoa + leverage)


REASONS = {
    "independent": "the growth rate does not depend on it",
    "unreachable": "no finite figure gives it: the solution divides by zero",
    "zero divisor": "it would be 0, which the calculation replaces as a divisor",
    "beyond range": "beyond the single-precision range",
    "rate limit": "above 1, the largest rate data entry accepts",
    "amount limit": "above 999999936, the largest amount data entry accepts",
    "overflow": "the calculation overflows with it",
    "zero growth": "the growth rate is 0",
}


def input_names(count):
    names = list(SCALARS)
    for k in range(round(count)):
        names += ["debt_" + LETTERS[k], "interest_rate_" + LETTERS[k]]
    return names


def is_rate(name):
    return name == "tax_rate" or name.startswith("interest_rate")


def expected(case):
    """What the program should say for one case, in the lines answer_lines() gives."""
    target, count, inputs = case
    growth = calculate(inputs, count)
    if growth is None:
        return ["overflow"]
    held = dict(inputs)
    for name in DIVISORS:
        if held[name] == 0:
            held[name] = ZERO_DIVISOR_SUBSTITUTE
    exact = {name: F(value) for name, value in held.items()}
    g = exact_growth(exact, count)

    def g_with(name, value):
        trial = dict(exact)
        trial[name] = value
        return exact_growth(trial, count)

    def shape(name):
        """(a, b) with g = a x + b, or g = a / x + b for the inverse inputs."""
        if name in INVERSE_FORM:
            at_one = g_with(name, F(1))
            a = 2 * (at_one - g_with(name, F(2)))
            return a, at_one - a
        b = g_with(name, F(0))
        return g_with(name, F(1)) - b, b

    def text(value):
        return "-" if value is None else "%08x" % bits_of(value)

    def reason(key):
        return "-" if key is None else '"%s"' % REASONS[key]

    lines = ["growth " + text(growth)]
    # Each shape is worked out once, for the levers and the sensitivities both.
    shapes = {name: shape(name) for name in input_names(count)}
    for name, (a, b) in shapes.items():
        figure = reached = why = None
        if a == 0:
            why = "independent"
        elif name in INVERSE_FORM and F(target) == b:
            why = "unreachable"
        else:
            solution = a / (F(target) - b) if name in INVERSE_FORM else (F(target) - b) / a
            figure = to_f32(solution)
            if not math.isfinite(figure):
                why = "beyond range"
            elif is_rate(name) and figure > 1:
                why = "rate limit"
            elif not is_rate(name) and figure > LARGEST_AMOUNT:
                why = "amount limit"
            elif name in DIVISORS and figure == 0:
                why = "zero divisor"
            if why:
                figure = None
            else:
                trial = dict(held)
                trial[name] = figure
                reached = calculate(trial, count)
                if reached is None:
                    why = "overflow"
        lines.append("lever %s %s %s %s" % (name, text(figure), text(reached), reason(why)))
    for name, (a, _) in shapes.items():
        x = exact[name]
        low, high = to_f32(x * F(9, 10)), to_f32(x * F(11, 10))
        growths = []
        for figure in (low, high):
            trial = dict(held)
            trial[name] = figure
            growths.append(calculate(trial, count))
        why = "overflow" if None in growths else None
        elasticity = None
        if g == 0:
            why = why or "zero growth"
        else:
            slope_times_x = -a / x if name in INVERSE_FORM else a * x
            elasticity = to_f32(slope_times_x / g)
            if not math.isfinite(elasticity):
                elasticity = None
                why = why or "beyond range"
        lines.append("sensitivity %s %s %s %s %s %s %s" % (
            name, text(low), text(growths[0]), text(high), text(growths[1]), text(elasticity),
            reason(why)))
    lines.append("end")
    return lines


def case(target, scalars, debts, rates):
    """A case from plain figures, each held in single precision."""
    inputs = {name: f32(value) for name, value in zip(SCALARS, scalars)}
    for k, (debt, rate) in enumerate(zip(debts, rates)):
        inputs["debt_" + LETTERS[k]] = f32(debt)
        inputs["interest_rate_" + LETTERS[k]] = f32(rate)
    return (f32(target), float(len(debts)), inputs)


# (what the case must show, target, [equity, tax_rate, dividends,
# earnings_after_dividends, beginning_assets, ebit], debts, rates)
EXAMPLE = [1000, 0.34, 40, 60, 1000, 150]
HAND_CASES = [
    ("lever tax_rate", 0.12, EXAMPLE, [100, 200, 300], [0.05, 0.06, 0.07]),
    ("lever interest_rate_C", 0.25, EXAMPLE, [100, 200, 300], [0.05, 0.06, 0.07]),
    ("independent interest_rate_B", 0.12, EXAMPLE, [100, 0, 300], [0.05, 0.06, 0.07]),
    ("independent debt_A", 0.12, [1000, 0.34, 40, 60, 1000, 125], [100], [0.125]),
    ("unreachable dividends", 0, EXAMPLE, [100], [0.05]),
    ("unreachable equity", 0.09375, [1000, 0.5, 40, 60, 1000, 125], [100], [0.05]),
    ("rate limit tax_rate", -5, EXAMPLE, [100], [0.05]),
    ("rate limit interest_rate_A", -1, EXAMPLE, [100], [0.05]),
    ("amount limit earnings_after_dividends", 1e9, EXAMPLE, [100], [0.05]),
    ("beyond range dividends", 1e-38, EXAMPLE, [100], [0.05]),
    ("zero growth", 0.1, [1000, 0.34, 40, 0, 1000, 150], [100], [0.05]),
    ("independent earnings_after_dividends", 0.1, [1000, 1, 40, 60, 1000, 150], [100], [0.05]),
    ("replaced divisors", 0.1, [0, 0.2, 0, 5, 0, 7], [3, 4], [0.1, 0.2]),
    ("overflow", 0.1, [0, 0, 0, 1e6, 0, 1e6], [3.2e5], [0]),
    ("negative figures", -0.05, [-500, -0.5, -20, 35, 800, -40], [-100, 250], [-0.02, 0.5]),
    ("ten categories", 0.08, [5e6, 0.3, 1e5, 4e5, 2e7, 3e6],
     [1e5 * (k + 1) for k in range(10)], [0.01 * (k + 1) for k in range(10)]),
    ("largest amounts", 0.3, [999999936, 0.1, 999999936, 999999936, 999999936, 999999936],
     [999999936], [1]),
    ("tiny figures", 0.01, [1e-30, 0.5, 1e-30, 1e-30, 1e-30, 1e-30], [1e-30], [1e-3]),
]


def random_figure(rng, rate):
    kind = rng.random()
    if kind < 0.08:
        return 0.0
    if rate:
        if kind < 0.12:
            return 1.0
        return f32(rng.uniform(-0.3, 1.0))
    if kind < 0.16:
        return f32(rng.choice([1, 2, 100, 1000, 999999936]))
    magnitude = 10 ** rng.uniform(-4, 9)
    sign = -1 if rng.random() < 0.15 else 1
    return f32(min(sign * magnitude, 999999936))


# The random cases' targets: one run of the program each.
RANDOM_TARGETS = [f32(t) for t in (-0.5, -0.1, -0.01, 0.0, 0.01, 0.05, 0.08, 0.1, 0.12, 0.15,
                                   0.2, 0.25, 0.3, 0.5, 0.75, 1.0, 2.5, 1e-3, 1e3, 1e-20)]


def random_case(rng):
    count = rng.randint(1, 10)
    scalars = [random_figure(rng, name == "tax_rate") for name in SCALARS]
    debts = [random_figure(rng, False) for _ in range(count)]
    rates = [random_figure(rng, True) for _ in range(count)]
    built = case(0, scalars, debts, rates)
    return (rng.choice(RANDOM_TARGETS),) + built[1:]


def table(cases):
    """The cases as a CSV table, figures as Python writes doubles: exactly the
    floats, which the program's figure reader holds exactly."""
    header = list(SCALARS)
    for k in range(10):
        header += ["debt_" + LETTERS[k], "interest_rate_" + LETTERS[k]]
    lines = [",".join(header)]
    for _, count, inputs in cases:
        cells = [repr(inputs[name]) for name in SCALARS]
        for k in range(10):
            if k < round(count):
                cells += [repr(inputs["debt_" + LETTERS[k]]),
                          repr(inputs["interest_rate_" + LETTERS[k]])]
            else:
                cells += ["", ""]
        lines.append(",".join(cells))
    return "\n".join(lines) + "\n"


def bits_text(value):
    return "-" if value is None else "%08x" % bits_of(f32(float(value)))


def none_text(reason):
    return "-" if reason is None else '"%s"' % reason


def answer_lines(obj):
    """An object of the program's jsonl output in the lines expected() gives."""
    if obj.get("error") or "results" not in obj:
        return ["overflow"]
    lines = ["growth " + bits_text(obj["results"]["growth_rate"]["value"])]
    for lever in obj["target"]["levers"]:
        lines.append("lever %s %s %s %s" % (lever["input"], bits_text(lever["figure"]),
                                            bits_text(lever["growth_rate"]),
                                            none_text(lever["none"])))
    for s in obj["sensitivity"]["inputs"]:
        lines.append("sensitivity %s %s %s %s %s %s %s" % (
            s["input"], bits_text(s["low_figure"]), bits_text(s["low_growth_rate"]),
            bits_text(s["high_figure"]), bits_text(s["high_growth_rate"]),
            bits_text(s["elasticity"]), none_text(s["none"])))
    lines.append("end")
    return lines


def program_answers(merivs, target_bits, cases):
    """The program's answer for each of `cases`, which share the target:
    its lines, or ["overflow"] for an analysis it leaves out or writes with
    an error."""
    answers = [["overflow"] for _ in cases]
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "cases.csv")
        with open(path, "w") as f:
            f.write(table(cases))
        run = subprocess.run(
            [merivs, "--batch", "--format", "jsonl", "--target", repr(from_bits(target_bits)),
             "--sensitivity", "--jobs", "4", path], capture_output=True, text=True)
    if run.returncode not in (0, 1):
        # An exception, not an exit, so that it reaches the pool's caller.
        raise RuntimeError("merivs failed: " + run.stderr)
    for line in run.stdout.splitlines():
        obj = json.loads(line)
        row = int(obj["file"].rsplit(":", 1)[1])  # the header is line 1
        answers[row - 2] = answer_lines(obj)
    return answers


def shows(lines, label):
    """Whether the answer shows what a hand case is there for."""
    words = label.split()
    if label == "overflow":
        return any('"%s"' % REASONS["overflow"] in line for line in lines)
    if words[0] in ("lever",):
        return any(line.startswith("lever %s " % words[1]) and line.endswith(" -")
                   and " - " not in line for line in lines)
    for key, text in REASONS.items():
        if label.startswith(key):
            name = label[len(key):].strip()
            return any('"%s"' % text in line and (not name or " %s " % name in line)
                       for line in lines)
    return len(lines) > 1


def main():
    merivs = sys.argv[1]
    random_count = int(sys.argv[2]) if len(sys.argv) > 2 else 10000
    rng = random.Random(20260522)
    labelled = [(label, case(*rest)) for label, *rest in HAND_CASES]
    cases = [c for _, c in labelled] + [random_case(rng) for _ in range(random_count)]
    by_target = {}
    for index, c in enumerate(cases):
        by_target.setdefault(bits_of(c[0]), []).append(index)
    # The exact work and reading the program's answers take a while: on every
    # core this process may use, the program's runs first.
    with multiprocessing.Pool(len(os.sched_getaffinity(0))) as pool:
        runs = [(indices, pool.apply_async(program_answers,
                                           (merivs, target_bits, [cases[i] for i in indices])))
                for target_bits, indices in by_target.items()]
        wanted = pool.map(expected, cases, chunksize=20)
        answers = [None] * len(cases)
        for indices, run in runs:
            for index, answer in zip(indices, run.get()):
                answers[index] = answer
    failures = 0
    for index, (c, answer, want) in enumerate(zip(cases, answers, wanted)):
        if answer != want:
            failures += 1
            if failures <= 5:
                print("case %d: target %r, %r categories, %r" % (index, c[0], c[1], c[2]))
                for got_line, want_line in zip(answer, want):
                    if got_line != want_line:
                        print("  got  " + got_line)
                        print("  want " + want_line)
    for (label, _), answer in zip(labelled, answers):
        if not shows(answer, label):
            failures += 1
            print("hand case %r does not show what it is for:\n  %s" % (label, "\n  ".join(answer)))
    print("%d cases, %d failures" % (len(cases), failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
