// The filings benchmark's peer: DuckDB (@duckdb/node-api) doing the
// selection and pivot merivs does over a quarter's Financial Statement Data
// Set, in SQL as a user of it would write it: the annual reports not
// amended later, the consolidated entity's values of the mapping's tags in
// a standard taxonomy, each at its period, one row per report with a column
// per tag. bench/filings.py runs this under /usr/bin/time.
//
//   node bench/filings_peer.mjs FOLDER OUT.csv
import { createRequire } from "node:module";

const require = createRequire(import.meta.url);
const [folder, target] = process.argv.slice(2);

// Each tag with the span it is taken for: the period end, the year before it, the year.
const tags = [
  ["StockholdersEquity", "end"], ["StockholdersEquityIncludingPortionAttributableToNoncontrollingInterest", "end"],
  ["Assets", "before"], ["OperatingIncomeLoss", "year"], ["IncomeTaxExpenseBenefit", "year"],
  ["IncomeLossFromContinuingOperationsBeforeIncomeTaxesExtraordinaryItemsNoncontrollingInterest", "year"],
  ["IncomeLossFromContinuingOperationsBeforeIncomeTaxesMinorityInterestAndIncomeLossFromEquityMethodInvestments", "year"],
  ["PaymentsOfDividends", "year"], ["PaymentsOfDividendsCommonStock", "year"], ["DividendsCommonStockCash", "year"],
  ["NetIncomeLoss", "year"], ["ProfitLoss", "year"], ["ShortTermBorrowings", "end"], ["CommercialPaper", "end"],
  ["LongTermDebtCurrent", "end"], ["LongTermDebtNoncurrent", "end"], ["LongTermDebt", "end"], ["DebtCurrent", "end"],
  ["ShortTermDebtWeightedAverageInterestRate", "end"], ["LongTermDebtWeightedAverageInterestRate", "end"],
  ["InterestExpense", "year"],
];
const span = { end: "n.qtrs = '0' AND n.ddate = s.period", before: "n.qtrs = '0' AND n.ddate = s.year_before",
  year: "n.qtrs = '4' AND n.ddate = s.period" };
const read = (name) => `read_csv('${folder}/${name}', delim = '\t', header = true, quote = '', escape = '', all_varchar = true)`;
const pivot = tags.map(([tag, when]) =>
  `max(CASE WHEN n.tag = '${tag}' AND ${span[when]} THEN n.value END) AS "${tag}"`).join(",\n  ");
const sql = `COPY (
WITH s AS (
  SELECT adsh, cik, name, sic, form, period, fy, filed,
    strftime(last_day(strptime(period, '%Y%m%d') - INTERVAL 1 YEAR), '%Y%m%d') AS year_before
  FROM ${read("sub.txt")}
  WHERE fp = 'FY' AND prevrpt <> '1' AND form IN ('10-K', '10-K/A', '20-F', '40-F')),
n AS (
  SELECT adsh, tag, ddate, qtrs, uom, value FROM ${read("num.txt")}
  WHERE coalesce(coreg, '') = '' AND coalesce(segments, '') = '' AND version <> adsh
    AND tag IN (${tags.map(([tag]) => `'${tag}'`).join(", ")}))
SELECT s.adsh, s.cik, s.name, s.sic, s.form, s.period, s.fy, s.filed,
  ${pivot}
FROM s LEFT JOIN n ON n.adsh = s.adsh
GROUP BY ALL ORDER BY s.adsh) TO '${target}' (HEADER)`;

const { DuckDBInstance } = require("@duckdb/node-api");
const instance = await DuckDBInstance.create(":memory:");
const connection = await instance.connect();
await connection.run(sql);
