#!/usr/bin/env python3
"""`merivs --batch --format svg` parsed as XML: a valid SVG 1.1 document
with nothing but shapes and text (no script, no handlers, no links out),
fonts every browser has, and the figures it is drawn from printed on it.
Usage: svg_check.py MERIVS"""

import json
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

SVG = "{http://www.w3.org/2000/svg}"
ALLOWED = {"svg", "title", "defs", "pattern", "rect", "path", "line", "text"}

ANALYSIS = """company_name = Smith & Söhne <GmbH>
equity = 1000
tax_rate = 0.34
dividends = 40
earnings_after_dividends = 60
beginning_assets = 1000
ebit = 150
debt = 100, 200, 300
interest_rate = 0.05, 0.09, 0.2
"""

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def run(merivs, *args):
    result = subprocess.run([merivs, "--batch", *args], capture_output=True)
    check(result.returncode == 0, "%s: status %d, %s" % (args, result.returncode, result.stderr))
    return result.stdout


def parsed(document, what):
    """The document's root, checked as SVG 1.1 with nothing active in it."""
    root = ElementTree.fromstring(document)
    check(root.tag == SVG + "svg" and root.get("version") == "1.1", what + ": not SVG 1.1")
    check("sans-serif" in root.get("font-family", ""), what + ": no generic font family")
    for element in root.iter():
        name = element.tag.replace(SVG, "")
        check(name in ALLOWED, "%s: a <%s> element" % (what, name))
        for attribute in element.attrib:
            check(not attribute.lower().startswith("on") and "href" not in attribute,
                  "%s: attribute %s on <%s>" % (what, attribute, name))
    return root


def texts(root):
    return [element.text for element in root.iter(SVG + "text")]


def chart_figure(value):
    return "%.4f" % value


def main():
    merivs = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        analysis = os.path.join(folder, "smith.txt")
        with open(analysis, "w", encoding="utf-8") as f:
            f.write(ANALYSIS)

        root = parsed(run(merivs, "--format", "svg", "--target", "0.25", "--sensitivity",
                          analysis), "one analysis")
        shown = texts(root)
        facts = json.loads(run(merivs, "--format", "json", "--explain", analysis))[0]
        explained = facts["explanation"]
        check(root.find(SVG + "title").text == "Smith & Söhne <GmbH>", "the title")
        check("+" + chart_figure(explained["base_term"]) in shown, "the base term's bar")
        for term in explained["category_terms"]:
            sign = "+" if term["term"] >= 0 else ""
            check(sign + chart_figure(term["term"]) in shown, "debt %s's bar" % term["letter"])
        check(chart_figure(facts["results"]["growth_rate"]["value"]) in shown, "the growth bar")
        check("How much each figure matters" in shown, "the tornado")
        check("What reaches a growth rate of 0.2500" in shown, "the levers")
        # Twelve inputs in the levers; the two smallest swings (equity's and
        # A's rate) are left out of the tornado's ten.
        for name in ("beginning_assets", "tax_rate", "debt_C", "interest_rate_C"):
            check(shown.count(name) == 2, name + " in the tornado and the levers")
        for name in ("equity", "interest_rate_A"):
            check(shown.count(name) == 1, name + " in the levers only")

        table = os.path.join(folder, "many.csv")
        with open(table, "w") as f:
            f.write("equity,tax_rate,dividends,earnings_after_dividends,beginning_assets,ebit,"
                    "debt_A,interest_rate_A\n")
            for i in range(1000):
                f.write("%d,0.3,40,%d,2000,%d,500,0.05\n" % (1000 + i, 20 + i % 50, 100 + i % 7))
        root = parsed(run(merivs, "--format", "svg", table), "many analyses")
        shown = texts(root)
        check("1,000 growth rates" in shown, "the count: %s" % shown[:3])
        check(any(t and t.startswith("median ") for t in shown), "the median")
        check(len(list(root.iter(SVG + "rect"))) > 5, "the histogram's bars")

    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
