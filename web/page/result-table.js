// The result as a table, from what the program tells the page beside its output: its
// rows (the values as its table shows them, in the order of the input, numbered by
// their place where the console numbers components past 99 as **), and each note on
// standard error with the component it is about, which goes in that row. Copied for a
// spreadsheet, downloaded as CSV, or copied as the console's text.

import { outputBetween, outputLength, say } from './console-view.js';

const section = document.getElementById('result');
const body = document.querySelector('#result-table tbody');
const more = document.getElementById('result-more');
const shownRowsLimit = 1000;  // a larger table is in the copy and the download

// {rows: [[component, mole, weight, molar, notes]], general: [...], from, to}, where the
// console's table is the run's standard output from `from` to `to`.
let result = null;
let notesHeard = [];   // the run's notes: {component, text}
let tableStart = 0;    // where the table the program is writing begins in its output
let rowsHeard = null;  // the rows of the run's table, once written
let resultShown = false;  // the result shows everything heard

// The program's {note}, {table} and {rows} messages.
export function heardNote(note) {
  notesHeard.push(note);
  resultShown = false;
}
export function tableBegins() {
  tableStart = outputLength();
}
export function heardRows(rows) {
  rowsHeard = { rows, from: tableStart, to: outputLength() };
  resultShown = false;
}

function readResult() {
  const rows = rowsHeard.rows.map((row) => [...row, []]);
  const general = [];
  for (const { component, text } of notesHeard) {
    if (component >= 1 && component <= rows.length) rows[component - 1][4].push(text);
    else general.push(text);
  }
  return { rows, general, from: rowsHeard.from, to: rowsHeard.to };
}

export function clearResult() {
  result = null;
  notesHeard = [];
  rowsHeard = null;
  resultShown = false;
  section.hidden = true;
  body.textContent = '';
}

function cell(row, text, className) {
  const td = document.createElement('td');
  td.className = className;
  td.textContent = text;
  row.append(td);
  return td;
}

function showResult() {
  if (rowsHeard === null || resultShown) return;
  resultShown = true;
  result = readResult();
  const { rows, general } = result;
  const shown = document.createDocumentFragment();
  for (const [component, mole, weight, molar, notes] of rows.slice(0, shownRowsLimit)) {
    const row = document.createElement('tr');
    const th = document.createElement('th');
    th.scope = 'row';
    th.textContent = component;
    row.append(th);
    for (const value of [mole, weight, molar]) cell(row, value, 'num');
    cell(row, notes.join(' '), 'notes');
    shown.append(row);
    if (notes.length > 0) {
      // The same notes under the row, for a screen too narrow to show them beside it.
      row.className = 'has-notes-below';
      const below = document.createElement('tr');
      below.className = 'notes-below';
      cell(below, notes.join(' '), 'notes').colSpan = 4;
      shown.append(below);
    }
  }
  body.replaceChildren(shown);
  const lines = [];
  if (rows.length > shownRowsLimit) {
    lines.push(`Rows ${(shownRowsLimit + 1).toLocaleString('en')} to ` +
      `${rows.length.toLocaleString('en')} are in the copy and the download.`);
  }
  lines.push(...general);
  more.textContent = lines.join(' ');
  more.hidden = lines.length === 0;
  section.hidden = false;
}

// Built after the frame that shows the program's own table, which it would delay: a
// few hundred rows take longer to lay out than the console's text.
let resultScheduled = false;
export function scheduleResult() {
  if (rowsHeard === null || resultShown || resultScheduled) return;
  resultScheduled = true;
  requestAnimationFrame(() => setTimeout(() => {
    resultScheduled = false;
    showResult();
  }, 0));
}

const resultHeader = ['Component', 'Mole ratio', 'Weight ratio', 'Molar mass', 'Notes'];
function resultRecords() {
  return [resultHeader, ...result.rows.map(([c, x, w, m, notes]) => [c, x, w, m, notes.join(' ')])];
}

// Tab-separated, as a spreadsheet takes a paste: one record a line.
function resultTsv() {
  return resultRecords().map((record) => record.map((field) => field.replace(/[\t\r\n]+/g, ' '))
    .join('\t')).join('\n') + '\n';
}

// Comma-separated, fields quoted where they need it, records ended by CR LF.
function resultCsv() {
  const quoted = (field) => (/[",\r\n]/.test(field) ? `"${field.replace(/"/g, '""')}"` : field);
  return resultRecords().map((record) => record.map(quoted).join(',')).join('\r\n') + '\r\n';
}

export function setUpResultTable() {
  document.getElementById('copy').addEventListener('click', async () => {
    if (result === null) {
      say('There is no table yet.');
      return;
    }
    try {
      await navigator.clipboard.writeText(outputBetween(result.from, result.to));
      say('');
    } catch (error) {
      say('The browser did not allow copying; select the table instead.');
    }
  });
  document.getElementById('copy-tsv').addEventListener('click', async () => {
    if (result === null) return;
    try {
      await navigator.clipboard.writeText(resultTsv());
      say('');
    } catch (error) {
      say('The browser did not allow copying; use Download CSV instead.');
    }
  });
  document.getElementById('download-csv').addEventListener('click', () => {
    if (result === null) return;
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([resultCsv()], { type: 'text/csv' }));
    link.download = 'mixcal-result.csv';
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  });
}
