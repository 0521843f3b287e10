// The calculator: a table of components (a formula or molar mass, an amount and, where
// asked, its uncertainty), the result under it on every keystroke, from the library's
// correctly rounded conversion on the page's thread (microseconds a row). A field that
// cannot be read is marked where it is, and its row is left out of the result, which
// says so: no result comes from a misread value.

import { looksLikeNumber, readAmount, readMolarMass } from './calc-numbers.js';
import { basisOf, bases, csv, defaultDigits, digitChoices, fragmentOf, otherUnit, readFragment, readTable, share, significant, tableText, tsv } from './calc-format.js';
import { isBlock, readBlock } from './calc-paste.js';
import { drawChart } from './calc-chart.js';
import { convert, convertMonteCarlo, convertUncertainty, formulaCovariance, formulaMass, libraryReady } from './library.js';

const tableBody = document.querySelector('#calc-table tbody');
const basisField = document.getElementById('calc-basis');
const digitsField = document.getElementById('calc-digits');
const resultsBody = document.querySelector('#calc-results tbody');
const resultsFoot = document.querySelector('#calc-results tfoot');
const otherHeader = document.getElementById('calc-other');
const status = document.getElementById('calc-status');
const left = document.getElementById('calc-left');
const pasteWords = document.getElementById('calc-paste-words');
const shareLink = document.getElementById('calc-share');
const storageKey = 'mixcal-calculator';

let rows = [];             // [{substance, amount, uncertainty}] as typed
let basis = 'g';
let digits = defaultDigits;
let uncertain = false;     // the amounts' +- column and the results' uncertainties shown
let coverage = 1;          // the factor k the uncertainties are shown with, or 'mc': a
                           // Monte Carlo evaluation's 95 % intervals
const monteCarloDraws = 100000;
const calculator = document.getElementById('calculator');
const uncertainField = document.getElementById('calc-uncertain');
const coverageField = document.getElementById('calc-coverage');
const resultsHead = document.querySelector('#calc-results thead tr');
let last = null;           // the latest table and its result: {request, answer}
let libraryFailed = null;  // why the library could not start, if it could not

// ---- the table of components

// A row of fields, cloned from the page's template, with its number and labels.
const rowTemplate = document.getElementById('calc-row').content.firstElementChild;
function fieldRow(at) {
  const row = rowTemplate.cloneNode(true);
  const number = String(at + 1);
  row.cells[0].textContent = number;
  for (const [key, label] of [['substance', 'Substance (formula or molar mass)'], ['amount', 'Amount'],
    ['uncertainty', 'Standard uncertainty of the amount']]) {
    const input = row.querySelector(`input.${key}`);
    input.value = rows[at][key] || '';
    input.setAttribute('aria-label', `${label} of component ${number}`);
    const note = input.nextElementSibling;
    note.id = `calc-${key}-note-${at}`;
    input.setAttribute('aria-describedby', note.id);
  }
  for (const button of row.querySelectorAll('button')) {
    button.setAttribute('aria-label', `${button.title} component ${number}`);
  }
  return row;
}

// Each row's fields and their notes, by row, so that a result for a thousand rows does
// not look them up in the document: [{substance: {input, note, text}, amount: ...}].
let fieldsOf = [];

function rowFields(row) {
  const entry = {};
  for (const key of ['substance', 'amount', 'uncertainty']) {
    const input = row.querySelector(`input.${key}`);
    entry[key] = { input, note: input.nextElementSibling, text: '', invalid: false };
  }
  return entry;
}

function drawTable() {
  if (rows.length === 0) rows.push({ substance: '', amount: '', uncertainty: '' });
  const fragment = document.createDocumentFragment();
  fieldsOf = rows.map((_, at) => {
    const row = fieldRow(at);
    fragment.append(row);
    return rowFields(row);
  });
  tableBody.replaceChildren(fragment);
}

const rowIndex = (element) => Array.prototype.indexOf.call(tableBody.rows, element.closest('tr'));
const inputOf = (at, key) => fieldsOf[at][key].input;

function addRow(focus) {
  rows.push({ substance: '', amount: '', uncertainty: '' });
  const row = fieldRow(rows.length - 1);
  tableBody.append(row);
  fieldsOf.push(rowFields(row));
  if (focus) inputOf(rows.length - 1, 'substance').focus();
  changed();
}

function onAction(event) {
  const button = event.target.closest('button[data-action]');
  if (!button) return;
  const at = rowIndex(button);
  const action = button.dataset.action;
  const to = action === 'up' ? at - 1 : at + 1;
  if (action === 'remove') {
    rows.splice(at, 1);
  } else {
    if (to < 0 || to >= rows.length) return;
    [rows[at], rows[to]] = [rows[to], rows[at]];
  }
  drawTable();
  const next = action === 'remove' ? Math.min(at, rows.length - 1) : to;
  const buttonThere = tableBody.rows[next].querySelector(`button[data-action="${action}"]`);
  (buttonThere || inputOf(next, 'substance')).focus();
  changed();
}

function onKey(event) {
  if (event.key !== 'Enter' || !event.target.matches('input')) return;
  event.preventDefault();
  const at = rowIndex(event.target);
  if (event.target.classList.contains('substance')) {
    inputOf(at, 'amount').focus();
  } else if (event.target.classList.contains('amount') && uncertain) {
    inputOf(at, 'uncertainty').focus();
  } else if (at === rows.length - 1) {
    addRow(true);
  } else {
    inputOf(at + 1, 'substance').focus();
  }
}

function onInput(event) {
  if (!event.target.matches('input')) return;
  const at = rowIndex(event.target);
  const key = ['substance', 'amount', 'uncertainty'].find((name) => event.target.classList.contains(name));
  rows[at][key] = event.target.value;
  changed();
}

// A block from a spreadsheet fills the table from the row it is pasted in.
function onPaste(event) {
  if (!event.target.matches('input')) return;
  const text = event.clipboardData && event.clipboardData.getData('text/plain');
  if (!text || !isBlock(text)) return;
  event.preventDefault();
  const read = readBlock(text);
  const at = rowIndex(event.target);
  rows.splice(at, Math.max(0, Math.min(read.rows.length, rows.length - at)),
    ...read.rows.map(([substance, amount]) => ({ substance, amount, uncertainty: '' })));
  drawTable();
  pasteWords.textContent = read.words;
  changed();
}

// ---- reading the rows and asking for the result

// What each row holds, and why a row is left out.
function readRows() {
  return rows.map(({ substance, amount, uncertainty }) => {
    const blank = substance.trim() === '' && amount.trim() === '';
    const entry = { blank };
    if (substance.trim() === '') entry.substanceError = blank ? '' : 'no substance';
    else if (looksLikeNumber(substance)) entry.number = readMolarMass(substance);
    else entry.formula = substance.trim();
    entry.amount = readAmount(amount);
    // An empty +- is an amount taken as exact.
    entry.uncertainty = uncertain ? readAmount(uncertainty || '') : { empty: true };
    return entry;
  });
}

function changed() {
  save();
  calculate();
}

// Each formula read, and the rows with a molar mass and an amount converted together:
// {formulas: [answer or null, ...], included: [row, ...], failure, mole, mass, mean}.
function answerFor(read, moles) {
  const formulas = read.map((entry) => (entry.formula !== undefined ? formulaMass(entry.formula) : null));
  const included = [];
  const molarMasses = [];
  const amounts = [];
  read.forEach((entry, at) => {
    const molarMass = entry.formula !== undefined ? formulas[at].molar_mass
      : entry.number && entry.number.value;
    if (molarMass === undefined || entry.amount.value === undefined || entry.uncertainty.error) return;
    included.push(at);
    molarMasses.push(molarMass);
    amounts.push(entry.amount.value);
  });
  const answer = { formulas, included, molarMasses, amounts, failure: 0 };
  if (included.length > 0) Object.assign(answer, convert(moles, molarMasses, amounts));
  if (uncertain && included.length > 0 && answer.failure === 0) {
    const given = included.map((at) => (read[at].uncertainty.value !== undefined ? read[at].uncertainty.value : 0));
    let u;
    if (coverage === 'mc') {
      // The same draws for the same table: the figures change only as the table does.
      const typed = included.map((at) => (read[at].number && read[at].number.uncertainty) || 0);
      u = convertMonteCarlo(moles, included.map((at) => read[at].formula || ''), molarMasses, typed,
        amounts, given, monteCarloDraws, 1);
    } else {
      const covariance = formulaCovariance(included.map((at) => (read[at].formula !== undefined ? read[at].formula : '')));
      // A molar mass typed with its uncertainty ("18.015(2)") is independent of the others.
      included.forEach((at, k) => {
        const typed = read[at].number;
        if (covariance !== null && typed && typed.uncertainty !== undefined) {
          covariance[k * included.length + k] = typed.uncertainty * typed.uncertainty;
        }
      });
      u = covariance === null ? { failure: -1 } : convertUncertainty(moles, molarMasses, amounts, covariance, given);
    }
    if (u.failure === undefined) Object.assign(answer, u);
  }
  return answer;
}

function calculate() {
  const read = readRows();
  const request = { read, basis, digits, rows: rows.map((row) => ({ ...row })) };
  last = { request, answer: libraryReady() ? answerFor(read, basisOf(basis).moles) : null };
  drawResult();
}

// ---- the result

const withUnit = (text, unit) => (unit === '' ? text : `${text} ${unit}`);

// A field's note and mark, changed only where they change.
function noteFor(at, key, text, invalid) {
  const field = fieldsOf[at] && fieldsOf[at][key];
  if (!field || (field.text === text && field.invalid === invalid)) return;
  field.note.textContent = text;
  field.note.classList.toggle('error', invalid);
  if (invalid) field.input.setAttribute('aria-invalid', 'true');
  else field.input.removeAttribute('aria-invalid');
  field.text = text;
  field.invalid = invalid;
}

function formulaWords(answer) {
  const elements = answer.composition
    .map(([symbol, count, part]) => `${symbol} ${count} (${significant(part * 100, 4)} %)`).join(', ');
  const named = answer.substance === undefined ? '' : `${answer.substance}, ${answer.formula}: `;
  return `${named}${answer.molar_mass} g/mol: ${elements}`;
}

// Sums amounts with their rounding errors carried (Neumaier's), so that a total is the
// double nearest the exact sum but in cases far rarer than a last digit shown.
function total(values) {
  let sum = 0;
  let carried = 0;
  for (const value of values) {
    const next = sum + value;
    carried += Math.abs(sum) >= Math.abs(value) ? (sum - next) + value : (value - next) + sum;
    sum = next;
  }
  return sum + carried;
}

// Each cell's column in words, shown beside it where the phone's layout has no header
// row; the roles keep the table a table for a screen reader in that layout too.
const columnWords = { 'mole-fraction-u': '\u00b1 mole fraction', 'mass-fraction-u': '\u00b1 mass fraction',
  'molar-mass': 'Molar mass (g/mol)', 'mole-fraction': 'Mole fraction',
  'mole-percent': 'Mole %', 'mass-fraction': 'Mass fraction', 'mass-percent': 'Mass %',
  'mean-molar-mass': 'Molar mass (g/mol)' };

const labelOf = (quantity) => columnWords[quantity.replace(/-total$/, '')] ||
  (quantity.startsWith('other') ? otherHeader.textContent : '');

function setText(element, text) {
  if (element.textContent !== text) element.textContent = text;
}

function newResultRow(cells) {
  const tr = document.createElement('tr');
  tr.setAttribute('role', 'row');
  const name = document.createElement('th');
  name.scope = 'row';
  name.setAttribute('role', 'rowheader');
  tr.append(name);
  for (let i = 0; i < cells; i += 1) {
    const td = document.createElement('td');
    td.className = 'num';
    td.setAttribute('role', 'cell');
    tr.append(td);
  }
  return tr;
}

// Rows of cells ([{name, cells: [{value, text, quantity}]}]) into a table section,
// reusing the rows and cells there and changing only what differs: a keystroke changes
// a few texts, not the table, which keeps its layout within a frame.
function fillRows(section, data) {
  while (section.rows.length > data.length) section.lastElementChild.remove();
  data.forEach((row, k) => {
    let tr = section.rows[k];
    if (!tr || tr.cells.length !== row.cells.length + 1) {
      const made = newResultRow(row.cells.length);
      if (tr) tr.replaceWith(made);
      else section.append(made);
      tr = made;
    }
    setText(tr.cells[0], row.name);
    row.cells.forEach(({ value, text, quantity }, i) => {
      const td = tr.cells[i + 1];
      setText(td, text);
      if (td.dataset.quantity !== quantity) td.dataset.quantity = quantity;
      const label = labelOf(quantity);
      if (td.dataset.label !== label) td.dataset.label = label;
      const kept = value === undefined ? undefined : String(value);
      if (td.dataset.value !== kept) {
        if (kept === undefined) delete td.dataset.value;
        else td.dataset.value = kept;
      }
    });
  });
}

function drawResult() {
  const { request, answer } = last;
  const { read } = request;
  const reasons = [];
  read.forEach((entry, at) => {
    let substanceText = '';
    let substanceBad = false;
    let reason = null;
    if (entry.substanceError !== undefined) {
      reason = entry.substanceError;
    } else if (entry.number) {
      if (entry.number.error) [substanceText, substanceBad, reason] = [entry.number.error, true, 'its molar mass cannot be read'];
      else if (entry.number.uncertainty !== undefined) {
        substanceText = `read as ${entry.number.value} g/mol with a standard uncertainty of ${entry.number.uncertainty} g/mol`;
      } else substanceText = entry.number.decimalComma ? `read as ${entry.number.value} g/mol` : '';
    } else if (answer && answer.formulas) {
      const formula = answer.formulas[at];
      if (formula.error !== undefined) [substanceText, substanceBad, reason] = [formula.error, true, 'its formula cannot be read'];
      else substanceText = formulaWords(formula);
    }
    noteFor(at, 'substance', substanceText, substanceBad);
    const amount = entry.amount;
    if (amount.error) {
      noteFor(at, 'amount', amount.error, true);
      reason = reason || (amount.ambiguous ? 'its amount is ambiguous' : 'its amount cannot be read');
    } else {
      noteFor(at, 'amount', amount.decimalComma ? `read as ${amount.value}` : '', false);
      if (amount.empty && !entry.blank) reason = reason || 'it has no amount';
    }
    const u = entry.uncertainty;
    noteFor(at, 'uncertainty', u.error || (u.decimalComma ? `read as ${u.value}` : ''), Boolean(u.error));
    if (u.error) reason = reason || 'its uncertainty cannot be read';
    if (reason && !entry.blank) reasons.push(`component ${at + 1} (${reason})`);
  });
  setText(left, reasons.length === 0 ? '' : `Left out of the result: ${reasons.join('; ')}.`);

  last.records = null;
  const chosen = basisOf(request.basis);
  const other = otherUnit[chosen.id];
  otherHeader.textContent = other ? (chosen.moles ? `Mass (${other})` : `Amount (${other})`) : '';
  otherHeader.hidden = !other;
  const records = [];
  const bodyRows = [];
  const footRows = [];
  let statusText = '';
  if (answer === null) {
    statusText = libraryFailed || 'The calculator is loading\u2026';
  } else if (answer.included.length === 0) {
    statusText = reasons.length === 0 ? 'Type a formula or molar mass and an amount in a row.' : '';
  } else if (answer.failure !== 0) {
    statusText = 'These components cannot be converted together.';
  } else if (!answer.mole.every(Number.isFinite)) {
    statusText = 'The amounts sum to zero: there is no composition to give.';
  } else {
    const d = request.digits;
    const givenAmounts = answer.amounts;
    const molarMasses = answer.molarMasses;
    const others = other ? givenAmounts.map((value, k) => (chosen.moles ? value * molarMasses[k] : value / molarMasses[k])) : null;
    // Uncertainties to two significant digits, times the coverage factor; the standard
    // uncertainty itself in data-value and in the copy.
    const withU = answer.moleU !== undefined;
    const drawn = answer.moleLow !== undefined;
    // A Monte Carlo evaluation's cell is its 95 % interval, to the result's digits; the
    // draws' standard deviation is its data-value.
    const uCell = (u, quantity, low, high) => ({ value: u, quantity,
      text: drawn ? `${significant(low, d)} to ${significant(high, d)}` : significant(u * coverage, 2) });
    answer.included.forEach((at, k) => {
      const name = request.rows[at].substance.trim();
      bodyRows.push({ name, cells: [
        { value: molarMasses[k], text: significant(molarMasses[k], d), quantity: 'molar-mass' },
        { value: answer.mole[k], text: significant(answer.mole[k], d), quantity: 'mole-fraction' },
        ...(withU ? [uCell(answer.moleU[k], 'mole-fraction-u', drawn && answer.moleLow[k], drawn && answer.moleHigh[k])] : []),
        { value: answer.mole[k], text: share(answer.mole[k], d), quantity: 'mole-percent' },
        { value: answer.mass[k], text: significant(answer.mass[k], d), quantity: 'mass-fraction' },
        ...(withU ? [uCell(answer.massU[k], 'mass-fraction-u', drawn && answer.massLow[k], drawn && answer.massHigh[k])] : []),
        { value: answer.mass[k], text: share(answer.mass[k], d), quantity: 'mass-percent' },
        ...(others ? [{ value: others[k], text: significant(others[k], d), quantity: 'other' }] : []),
      ] });
      const interval = (low, high) => (drawn ? [String(low[k]), String(high[k])] : []);
      records.push([name, String(molarMasses[k]), String(givenAmounts[k]),
        String(answer.mole[k]), ...(withU ? [String(answer.moleU[k])] : []),
        ...interval(answer.moleLow, answer.moleHigh),
        String(answer.mass[k]), ...(withU ? [String(answer.massU[k])] : []),
        ...interval(answer.massLow, answer.massHigh),
        ...(others ? [String(others[k])] : [])]);
    });
    const sum = others ? total(others) : 0;
    footRows.push({ name: 'Total', cells: [
      { value: answer.mean, text: `${significant(answer.mean, d)} (mean)`, quantity: 'mean-molar-mass' },
      { text: '1', quantity: 'mole-fraction-total' },
      ...(withU ? [{ text: '', quantity: 'mole-fraction-u-total' }] : []),
      { text: '100 %', quantity: 'mole-percent-total' },
      { text: '1', quantity: 'mass-fraction-total' },
      ...(withU ? [{ text: '', quantity: 'mass-fraction-u-total' }] : []),
      { text: '100 %', quantity: 'mass-percent-total' },
      ...(others ? [{ value: sum, text: significant(sum, d), quantity: 'other-total' }] : []),
    ] });
    const given = total(givenAmounts);
    statusText = `${answer.included.length} component${answer.included.length === 1 ? '' : 's'}; ` +
      `amounts given: ${withUnit(significant(given, d), chosen.unit)} in all; mean molar mass ` +
      `${significant(answer.mean, d)} g/mol.`;
    const quantiles = (of) => (drawn ? [`${of} 2.5 %`, `${of} 97.5 %`] : []);
    last.records = [['Substance', 'Molar mass (g/mol)', chosen.column, 'Mole fraction',
      ...(withU ? ['u(mole fraction)'] : []), ...quantiles('mole fraction'), 'Mass fraction',
      ...(withU ? ['u(mass fraction)'] : []), ...quantiles('mass fraction'),
      ...(others ? [otherHeader.textContent] : [])], ...records];
  }
  fillRows(resultsBody, bodyRows);
  fillRows(resultsFoot, footRows);
  setText(status, statusText);
  drawChart(records.length === 0 ? [] : answer.included.map((at, k) => ({
    name: request.rows[at].substance.trim(), mole: answer.mole[k], mass: answer.mass[k] })));
  for (const head of resultsHead.querySelectorAll('.calc-u-head')) {
    setText(head, coverage === 'mc' ? '95 % interval' : coverage === 1 ? '\u00b1 u (k = 1)' : '\u00b1 U (k = 2)');
  }
  shareLink.href = fragmentOf(tableNow());
}

// ---- keeping the table: the browser's storage, and links

// The table as it is kept: rows of two fields, or three with an uncertainty.
function tableNow() {
  return { basis, digits, uncertain, coverage,
    rows: rows.map((row) => (row.uncertainty ? [row.substance, row.amount, row.uncertainty]
      : [row.substance, row.amount])) };
}

function showUncertain() {
  calculator.classList.toggle('uncertain', uncertain);
  uncertainField.checked = uncertain;
  coverageField.value = String(coverage);
}

function save() {
  try {
    localStorage.setItem(storageKey, tableText(tableNow()));
  } catch (error) {
    // Storage refused (a private window, a full quota): the table lives in the page only.
  }
}

function load(table) {
  basis = table.basis;
  digits = table.digits;
  uncertain = table.uncertain;
  coverage = table.coverage;
  rows = table.rows.map(([substance, amount, uncertainty = '']) => ({ substance, amount, uncertainty }));
  showUncertain();
  basisField.value = basis;
  digitsField.value = String(digits);
  drawTable();
}

function openFragment() {
  const read = readFragment(location.hash);
  if (read.table) {
    load(read.table);
    pasteWords.textContent = 'Opened the table of the link.';
  } else if (read.error) {
    load({ basis: 'g', digits: defaultDigits, uncertain: false, coverage: 1, rows: [] });
    pasteWords.textContent = `The link's table could not be read (${read.error}); the table is empty.`;
  }
  return read.table !== undefined || read.error !== undefined;
}

// ---- out of the page

async function copyTable() {
  if (!last || !last.records) {
    status.textContent = 'There is no result to copy yet.';
    return;
  }
  try {
    await navigator.clipboard.writeText(tsv(last.records));
    pasteWords.textContent = 'Copied the result for a spreadsheet.';
  } catch (error) {
    pasteWords.textContent = 'The browser did not allow copying; use Download CSV instead.';
  }
}

function downloadCsv() {
  if (!last || !last.records) {
    status.textContent = 'There is no result to download yet.';
    return;
  }
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([csv(last.records)], { type: 'text/csv' }));
  link.download = 'mixcal-calculator.csv';
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
}

// The console's input for the table: the count, then a molar mass and a weight a line
// (the amounts given where they are masses, the mass fractions where they are moles),
// each as the shortest digits that read back as its double.
// null when a row is left out or there is no result.
export function consoleInput() {
  if (!last || !last.answer || !last.answer.mole || last.answer.failure !== 0) return null;
  const { answer, request } = last;
  const filled = request.read.filter((entry) => !entry.blank).length;
  if (filled !== answer.included.length) return null;
  const moles = basisOf(request.basis).moles;
  const lines = answer.included.map((at, k) => {
    const weight = moles ? answer.mass[k] : answer.amounts[k];
    return `${answer.molarMasses[k]} ${weight}\n`;
  });
  // The last line end is the Enter that the finished table asks for.
  return `${lines.length}\n${lines.join('')}\n`;
}

export function setUpCalculator() {
  for (const choice of bases) basisField.add(new Option(choice.label, choice.id));
  for (const choice of digitChoices) digitsField.add(new Option(String(choice), String(choice)));
  basisField.value = basis;
  digitsField.value = String(digits);
  if (!openFragment()) {
    let stored = null;
    try {
      stored = localStorage.getItem(storageKey);
    } catch (error) {
      stored = null;
    }
    const read = stored === null ? {} : readTable(stored);
    if (read.table) load(read.table);
    else drawTable();
  }
  tableBody.addEventListener('input', onInput);
  tableBody.addEventListener('keydown', onKey);
  tableBody.addEventListener('click', onAction);
  tableBody.addEventListener('paste', onPaste);
  document.getElementById('calc-add').addEventListener('click', () => addRow(true));
  document.getElementById('calc-clear').addEventListener('click', () => {
    rows = [];
    drawTable();
    pasteWords.textContent = '';
    inputOf(0, 'substance').focus();
    changed();
  });
  basisField.addEventListener('change', () => { basis = basisField.value; changed(); });
  uncertainField.addEventListener('change', () => {
    uncertain = uncertainField.checked;
    showUncertain();
    changed();
  });
  coverageField.addEventListener('change', () => {
    coverage = coverageField.value === 'mc' ? 'mc' : Number(coverageField.value);
    changed();
  });
  digitsField.addEventListener('change', () => { digits = Number(digitsField.value); changed(); });
  document.getElementById('calc-copy').addEventListener('click', copyTable);
  document.getElementById('calc-csv').addEventListener('click', downloadCsv);
  window.addEventListener('hashchange', () => { if (openFragment()) changed(); });
  calculate();
}

// Once the library has loaded, the table's result; if it cannot load, why.
export const calculatorReady = () => calculate();
export function calculatorFailed(words) {
  libraryFailed = words;
  calculate();
}
