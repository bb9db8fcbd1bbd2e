// The screening benchmark's peers: the growth formula over a table of
// companies in Polars (lazy scan and sink) or DuckDB (COPY ... TO), each
// figure a float32 and each step rounded to float32, as a user of either
// would write it. bench/screening.py runs this under /usr/bin/time.
//
//   node bench/screening_peers.mjs polars|duckdb IN.csv OUT.csv CATEGORIES
import { createRequire } from "node:module";

const require = createRequire(import.meta.url);
const [tool, source, target, letters] = process.argv.slice(2);
const categories = [...letters];
const scalars = ["equity", "tax_rate", "dividends", "earnings_after_dividends", "beginning_assets",
  "ebit"];
const figures = [...scalars, ...categories.flatMap((c) => [`debt_${c}`, `interest_rate_${c}`])];
// The float32 nearest to 1e-7, which stands in for a zero divisor.
const zeroDivisorSubstitute = new Float32Array(new Uint32Array([0x33d6bf95]).buffer)[0];

async function polars() {
  const pl = require("nodejs-polars");
  const f32 = pl.Float32;
  const col = (name) => pl.col(name);
  const lit = (value) => pl.lit(value).cast(f32);
  const nonZero = (name) => pl.when(col(name).eq(lit(0))).then(lit(zeroDivisorSubstitute))
    .otherwise(col(name)).alias(name);
  // The whole table's schema, in its column order: the name, then the figures.
  const schema = { company_name: pl.Utf8, ...Object.fromEntries(figures.map((name) => [name, f32])) };
  let frame = pl.scanCSV(source, { schema })
    .withColumns(nonZero("beginning_assets"), nonZero("equity"), nonZero("dividends"))
    .withColumns(col("ebit").div(col("beginning_assets")).alias("eoa"));
  let total = lit(0);
  for (const c of categories) total = col(`debt_${c}`).add(total);
  frame = frame.withColumns(total.alias("total_debt"));
  frame = frame.withColumns(col("total_debt").div(col("equity")).alias("total_debt_to_equity"));
  for (const c of categories) {
    frame = frame.withColumns(col(`debt_${c}`).div(col("equity")).alias(`debt_to_equity_${c}`),
      col("eoa").sub(col(`interest_rate_${c}`)).alias(`spread_${c}`));
    frame = frame.withColumns(col(`debt_to_equity_${c}`).mul(col(`spread_${c}`))
      .alias(`leverage_term_${c}`));
  }
  let leverage = col(`leverage_term_${categories[0]}`);
  for (const c of categories.slice(1)) leverage = leverage.add(col(`leverage_term_${c}`));
  frame = frame.withColumns(leverage.alias("leverage_sum"),
    col("earnings_after_dividends").div(col("dividends")).alias("retention_ratio"));
  frame = frame.withColumns(col("retention_ratio").mul(lit(1).sub(col("tax_rate")))
    .mul(col("eoa").add(col("leverage_sum"))).alias("growth_rate"));
  await frame.select(resultColumns().map(col)).sinkCSV(target).collect();
}

function resultColumns() {
  return ["company_name", ...scalars, "eoa", "total_debt", "total_debt_to_equity",
    ...categories.flatMap((c) => [`debt_${c}`, `interest_rate_${c}`, `debt_to_equity_${c}`,
      `spread_${c}`, `leverage_term_${c}`]),
    "leverage_sum", "retention_ratio", "growth_rate"];
}

async function duckdb() {
  const { DuckDBInstance } = require("@duckdb/node-api");
  const instance = await DuckDBInstance.create(":memory:");
  const connection = await instance.connect();
  const quote = (text) => `'${text.replaceAll("'", "''")}'`;
  const columns = ["company_name: 'VARCHAR'", ...figures.map((name) => `${name}: 'FLOAT'`)];
  const f = (value) => `CAST(${value} AS FLOAT)`;
  const nonZero = (name) =>
    `CASE WHEN ${name} = ${f(0)} THEN ${f(zeroDivisorSubstitute.toPrecision(17))} ELSE ${name} END`;
  let total = f(0);
  for (const c of categories) total = `(debt_${c} + ${total})`;
  const leverage = categories.map((c) => `leverage_term_${c}`).join(" + ");
  const sql = `
    COPY (
      WITH input AS (
        SELECT company_name, ${scalars.filter((s) => !["equity", "dividends",
          "beginning_assets"].includes(s)).join(", ")},
          ${nonZero("equity")} AS equity, ${nonZero("dividends")} AS dividends,
          ${nonZero("beginning_assets")} AS beginning_assets,
          ${categories.map((c) => `debt_${c}, interest_rate_${c}`).join(", ")}
        FROM read_csv(${quote(source)}, header = true, columns = {${columns.join(", ")}})),
      steps AS (
        SELECT *, ebit / beginning_assets AS eoa, ${total} AS total_debt FROM input),
      terms AS (
        SELECT *, total_debt / equity AS total_debt_to_equity,
          ${categories.map((c) => `debt_${c} / equity AS debt_to_equity_${c},
            eoa - interest_rate_${c} AS spread_${c}`).join(", ")}
        FROM steps),
      leverage AS (
        SELECT *, ${categories.map((c) => `debt_to_equity_${c} * spread_${c} AS leverage_term_${c}`)
          .join(", ")} FROM terms),
      sums AS (
        SELECT *, ${leverage} AS leverage_sum,
          earnings_after_dividends / dividends AS retention_ratio FROM leverage)
      SELECT ${resultColumns().filter((c) => c !== "growth_rate").join(", ")},
        retention_ratio * (${f(1)} - tax_rate) * (eoa + leverage_sum) AS growth_rate
      FROM sums
    ) TO ${quote(target)} (HEADER, DELIMITER ',')`;
  await connection.run(sql);
}

if (tool === "polars") {
  await polars();
} else if (tool === "duckdb") {
  await duckdb();
} else {
  console.error("usage: node bench/screening_peers.mjs polars|duckdb IN.csv OUT.csv CATEGORIES");
  process.exit(2);
}
