// The Explore panel: every input of the run's analysis as a field, on a
// copy of the record; as the visitor types, the program itself reads the
// figures and calculates the results, the levers that reach a target growth
// rate, the sensitivities and the chart, and "Use these figures" asks the
// program to take the copy as its record. merivs-page.js starts it with the
// program's calls.
'use strict';

// eslint-disable-next-line no-unused-vars
function merivsExplore({ explore, useFigures, atMainMenu }) {
  const element = (id) => document.getElementById(id);
  const panel = element('explore');
  const toggle = element('explore-toggle');
  const fields = element('explore-fields');
  const target = element('explore-target');
  const useButton = element('explore-use');
  const useNote = element('explore-use-note');
  const NOT_AT_MENU = 'Only at the main menu: leave the screen the program shows first.';
  let names = [];
  let pending = false;
  // The record the fields started from: saving the same figures again (with
  // new titles) leaves the visitor's copy alone.
  let startedFrom = null;

  function cell(row, text, className) {
    const td = document.createElement(row.parentElement?.tagName === 'THEAD' ? 'th' : 'td');
    td.textContent = text;
    if (className) td.className = className;
    row.append(td);
    return td;
  }

  // The exact decimal value of a single-precision figure, every digit.
  function exactDecimal(figure) {
    const value = Math.fround(figure);
    if (value === 0 || !Number.isFinite(value)) return Object.is(value, -0) ? '-0' : String(value);
    const bits = new DataView(new ArrayBuffer(8));
    bits.setFloat64(0, value);
    const word = bits.getBigUint64(0);
    const exponent = Number((word >> 52n) & 0x7ffn);
    const fraction = word & ((1n << 52n) - 1n);
    // value = mantissa x 2^power, exactly.
    const mantissa = exponent === 0 ? fraction : fraction | (1n << 52n);
    const power = (exponent === 0 ? 1 : exponent) - 1075;
    let digits;
    if (power >= 0) {
      digits = (mantissa << BigInt(power)).toString();
    } else {
      // mantissa x 5^-power is the value times 10^-power.
      const scaled = (mantissa * 5n ** BigInt(-power)).toString().padStart(1 - power, '0');
      digits = `${scaled.slice(0, power)}.${scaled.slice(power)}`.replace(/\.?0+$/, '');
    }
    return (value < 0 ? '-' : '') + digits;
  }

  // Digits in groups of three, from the decimal point.
  const grouped = (digits) => digits.replace(/\B(?=(\d{3})+$)/g, ' ');

  // A figure as the panel shows it: a rate as per cent, an amount grouped,
  // each with two decimals.
  function shownFigure(value, unit) {
    const scaled = unit === 'rate' ? value * 100 : value;
    const mark = unit === 'rate' ? ' %' : '';
    // Beyond fixed notation, as the figure is.
    if (!(Math.abs(scaled) < 1e21)) return `${scaled}${mark}`;
    const [whole, decimals] = Math.abs(scaled).toFixed(2).split('.');
    const sign = scaled < 0 && /[1-9]/.test(whole + decimals) ? '-' : '';
    return `${sign}${unit === 'amount' ? grouped(whole) : whole}.${decimals}${mark}`;
  }

  // A figure cell: the figure as shown, its exact value in the tooltip, and
  // data-value keeps its shortest text for tests.
  function figureCell(row, value, unit) {
    const text = value === null ? '' : Object.is(value, -0) ? '-0' : String(value);
    const td = cell(row, value === null ? 'none' : shownFigure(value, unit), 'figure');
    td.dataset.value = text;
    if (value !== null) td.title = exactDecimal(value);
    return td;
  }

  // One row per item; why a figure is none, and why one given is not
  // feasible, go on a row of their own below. Each column is the item's
  // member and its unit (else the item's own).
  function fill(tableId, rows, columns) {
    const body = element(tableId).tBodies[0];
    body.replaceChildren(...rows.flatMap((item) => {
      const row = document.createElement('tr');
      row.dataset.name = item.name ?? item.input;
      cell(row, item.label);
      for (const [column, unit] of columns) figureCell(row, item[column], unit ?? item.unit);
      const notes = [item.none, item.not_feasible, item.high_figure_refused].filter(Boolean);
      if (notes.length === 0) return [row];
      const reason = document.createElement('tr');
      reason.className = 'reason';
      cell(reason, notes.join('; ')).colSpan = columns.length + 1;
      return [row, reason];
    }));
  }

  function request() {
    const lines = names.map((name) => `${name}=${element(`explore-${name}`).value.trim()}`);
    lines.push(`target=${target.value.trim()}`);
    return lines.join('\n');
  }

  function recalculate() {
    pending = false;
    explore(request());
  }

  // Typing coalesces into one calculation a frame.
  function typed() {
    if (pending) return;
    pending = true;
    window.requestAnimationFrame(recalculate);
  }

  function show(shown) {
    panel.hidden = !shown;
    toggle.setAttribute('aria-pressed', String(shown));
  }
  toggle.addEventListener('click', () => show(panel.hidden));
  element('explore-close').addEventListener('click', () => show(false));
  target.addEventListener('input', typed);
  useButton.addEventListener('click', () => {
    useNote.textContent = '';
    useFigures(request());
  });

  return {
    // The record's inputs as typed ({ inputs: [{ name, label, text }] }), or
    // null: the fields start again from them.
    record(record) {
      const seen = JSON.stringify(record);
      if (seen === startedFrom) return;
      startedFrom = seen;
      toggle.hidden = record === null;
      if (record === null) {
        names = [];
        fields.replaceChildren();
        show(false);
        return;
      }
      names = record.inputs.map((input) => input.name);
      fields.replaceChildren(...record.inputs.map((input) => {
        const label = document.createElement('label');
        label.dataset.name = input.name;
        const caption = document.createElement('span');
        caption.textContent = input.label;
        const box = document.createElement('input');
        box.id = `explore-${input.name}`;
        box.name = input.name;
        box.value = input.text;
        box.inputMode = 'decimal';
        box.autocomplete = 'off';
        box.spellcheck = false;
        box.addEventListener('input', typed);
        const refusal = document.createElement('small');
        refusal.className = 'refusal';
        label.append(caption, box, refusal);
        return label;
      }));
      recalculate();
    },

    // What the program made of the figures: the refusals, or the results,
    // levers, sensitivities and chart.
    explored(outcome) {
      for (const label of fields.children) label.querySelector('.refusal').textContent = '';
      element('explore-target-refusal').textContent = '';
      const general = [];
      for (const { name, message } of outcome.refusals) {
        const where = name === 'target' ? element('explore-target-refusal')
          : fields.querySelector(`label[data-name="${name}"] .refusal`);
        if (where) where.textContent = message;
        else general.push(message);
      }
      if (outcome.overflow) general.push('Overflow: a step of the calculation leaves the single-precision range.');
      element('explore-refusal').textContent = general.join(' ');
      const current = outcome.results !== undefined;
      panel.classList.toggle('stale', !current);
      useButton.disabled = !current;
      if (!current) return;
      fill('explore-results', outcome.results, [['value']]);
      const growth = outcome.results.find((result) => result.name === 'growth_rate');
      const shownGrowth = element('explore-growth');
      shownGrowth.textContent = shownFigure(growth.value, growth.unit);
      shownGrowth.title = exactDecimal(growth.value);
      shownGrowth.dataset.value = String(growth.value);
      element('explore-levers').hidden = outcome.levers === undefined;
      if (outcome.levers) fill('explore-levers', outcome.levers, [['figure'], ['growth_rate', 'rate']]);
      fill('explore-sensitivity', outcome.sensitivity,
        [['low_growth_rate', 'rate'], ['high_growth_rate', 'rate'], ['elasticity', 'ratio']]);
      element('explore-chart').innerHTML = outcome.chart;
    },

    // Empty when the figures became the record, else why not.
    used(refusal) {
      useNote.textContent = refusal || 'In use, and kept.';
    },

    // The program waits for a key: the button says whether it can act now.
    waiting() {
      if (panel.hidden) return;
      const ready = atMainMenu();
      useButton.classList.toggle('blocked', !ready);
      if (!ready) useNote.textContent = NOT_AT_MENU;
      else if (useNote.textContent === NOT_AT_MENU) useNote.textContent = '';
    },
  };
}
