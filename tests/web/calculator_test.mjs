// Drives the web page's calculator (build/wasm/web, opened from its file: address, as
// the unpacked zip is) in Debian's Chromium, headless, as a person would: mixtures typed
// and pasted into the table give the exact ratios of their doubles rounded once (found
// here with BigInt rationals, not with the library), shown to the chosen digits; a
// field that cannot be read is marked and its row left out; a link holds the table and
// a hostile one is read as data; the copy and the CSV hold the result; the table goes
// to the console; axe-core finds nothing to fix at a desktop's width and a phone's.
//
//   node calculator_test.mjs [--web DIR] [--phone-screenshot FILE] [--figures]
//
// --phone-screenshot saves a filled table at 390 px; --figures prints the calculator's
// timings (from opening to the first field, a keystroke's result with 50 rows, a paste
// of 1,000 rows). The result is computed as the table changes, in the same task: what a
// check reads after a key press or a paste is that input's result.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';
import { exactComposition } from './exact_ratios.mjs';
import { axeSource, option, options, root, webDir } from './harness.mjs';

const pageUrl = pathToFileURL(path.join(webDir, 'index.html')).href;

const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'],
});

let failures = 0;
let passed = 0;
const check = (name, ok, what) => {
  if (ok) {
    passed += 1;
  } else {
    failures += 1;
    console.log(`FAIL ${name}: ${what}`);
  }
};

// A page in a fresh profile (no table kept from another test), opened at `fragment`,
// with what it copies kept in window.copied.
async function openCalculator({ fragment = '', width = 1000, height = 900 } = {}) {
  const context = await browser.newContext({ viewport: { width, height }, acceptDownloads: true });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.addInitScript(() => {
    window.copied = [];
    Object.defineProperty(navigator, 'clipboard', {
      value: { writeText: (text) => { window.copied.push(text); return Promise.resolve(); } },
    });
  });
  await page.goto(pageUrl + fragment);
  await page.evaluate(() => window.mixcalReady);
  return { page, context, errors };
}

// Types the rows from the first field on, as a person does: Enter after each field
// (which adds a row after the last one).
async function typeRows(page, rows) {
  await page.click('#calc-table tbody tr:first-child input.substance');
  for (const [substance, amount] of rows) {
    await page.keyboard.type(substance);
    await page.keyboard.press('Enter');
    await page.keyboard.type(amount);
    await page.keyboard.press('Enter');
  }
}

// As the browser delivers a paste into a field.
async function pasteInto(page, selector, text) {
  await page.evaluate(([where, pasted]) => {
    const data = new DataTransfer();
    data.setData('text/plain', pasted);
    document.querySelector(where).dispatchEvent(
      new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
  }, [selector, text]);
}

// The result table: per row its name and each cell's value and text.
const results = (page) => page.evaluate(() => [...document.querySelectorAll('#calc-results tbody tr')]
  .map((row) => {
    const cells = {};
    for (const cell of row.querySelectorAll('td')) {
      cells[cell.dataset.quantity] = { value: Number(cell.dataset.value), text: cell.textContent };
    }
    return { name: row.querySelector('th').textContent, cells };
  }));
const fields = (page) => page.evaluate(() => [...document.querySelectorAll('#calc-table tbody tr')]
  .map((row) => [row.querySelector('input.substance').value, row.querySelector('input.amount').value]));
const textOf = (page, id) => page.evaluate((which) => document.getElementById(which).textContent, id);

// A fraction in [1e-4, 1) to at most `digits` significant digits, as the page must show
// it: the double's own digits, without the zeros that end them.
const fixedDigits = (value, digits) => value.toPrecision(digits).replace(/(\.\d*?)0+$/, '$1').replace(/\.$/, '');

// Each shown ratio is the exact one's double, its text that double's digits; shares
// below a thousandth are in ppm or ppb.
function checkComposition(name, shown, { molarMasses, amounts, moles, digits, names }) {
  const want = exactComposition(molarMasses, amounts, moles);
  check(`${name}: a result row per component`, shown.length === amounts.length &&
    shown.every((row, at) => row.name === names[at]), JSON.stringify(shown.map((row) => row.name)));
  shown.forEach((row, at) => {
    for (const [quantity, exact] of [['mole-fraction', want.mole[at]], ['mass-fraction', want.mass[at]]]) {
      const cell = row.cells[quantity];
      check(`${name}: ${row.name} ${quantity} is the exact ratio's double`, cell && cell.value === exact,
        `${cell && cell.value} for ${exact}`);
      if (exact >= 1e-4) {
        check(`${name}: ${row.name} ${quantity} to ${digits} digits`, cell.text === fixedDigits(exact, digits),
          `"${cell.text}" for ${exact}`);
      }
      const percent = row.cells[quantity.replace('fraction', 'percent')].text;
      const [scale, unit] = exact >= 1e-3 ? [1e2, '%'] : exact >= 1e-6 ? [1e6, 'ppm'] : [1e9, 'ppb'];
      const number = Number(percent.slice(0, -unit.length - 1));
      check(`${name}: ${row.name} ${quantity} as a share`, percent.endsWith(` ${unit}`) &&
        Math.abs(number - exact * scale) <= Math.abs(exact * scale) * 10 ** (1 - digits), percent);
    }
  });
  return want;
}

// ---- the pure parts, called as they stand: numbers typed, digits shown, blocks pasted

const pageModule = (name) => import(pathToFileURL(path.join(root, 'web/page', name)).href);
const { readAmount, readMolarMass, looksLikeNumber } = await pageModule('calc-numbers.js');
const { significant, share, readFragment, fragmentOf } = await pageModule('calc-format.js');
const { readBlock } = await pageModule('calc-paste.js');
for (const [typed, want] of [
  ['10', 10], [' 0.25 ', 0.25], ['5,5', 5.5], ['0,125', 0.125], [',5', 0.5], ['1e3', 1000], ['2E-3', 0.002],
  ['46,0690', 46.069], ['1 000', 1000], ['12\u202f345,5', 12345.5], ['1 5', 'error'], ['10 5', 'error'], ['12,345', 'ambiguous'], ['1,000', 'ambiguous'], ['1,000.5', 'error'],
  ['1.000,5', 'error'], ['1,0,0', 'error'], ['-3', 'error'], ['\u22123', 'error'], ['abc', 'error'],
  ['1e999', 'error'], ['0x10', 'error'], ['Infinity', 'error'], ['', 'empty'],
]) {
  const read = readAmount(typed);
  const got = read.empty ? 'empty' : read.ambiguous ? 'ambiguous' : read.error ? 'error' : read.value;
  check(`amount "${typed}"`, got === want, JSON.stringify(read));
}
for (const [typed, want] of [['18,015', 18.015], ['46,069', 46.069], ['1,000', 1], ['0', 'error'], ['-18', 'error']]) {
  const read = readMolarMass(typed);
  check(`molar mass "${typed}"`, (read.error ? 'error' : read.value) === want, JSON.stringify(read));
}
for (const [typed, want] of [['18,015(2)', [18.015, 0.002]], ['1.0080(2)', [1.008, 0.0002]], ['12.011(20)', [12.011, 0.02]],
  ['18.015 \u00b1 0.002', [18.015, 0.002]], ['18.015+-0,002', [18.015, 0.002]], ['18.015 +/- 0.002', [18.015, 0.002]],
  ['1e3(2)', 'error'], ['18.015 \u00b1 x', 'error'], ['18.015 \u00b1 -1', 'error']]) {
  const read = readMolarMass(typed);
  const got = read.error ? 'error' : [read.value, read.uncertainty];
  check(`molar mass with its uncertainty "${typed}"`, JSON.stringify(got) === JSON.stringify(want), JSON.stringify(read));
}
for (const [typed, want] of [['18.015', true], ['1e3', true], ['18.015(2)', true], ['18.015 \u00b1 0.002', true],
  ['13CO2', false], ['H2O', false], ['2(H2O)', false], ['Ca3(PO4)2', false]]) {
  check(`"${typed}" is ${want ? '' : 'not '}a number`, looksLikeNumber(typed) === want, String(!want));
}
for (const [value, digits, shift, want] of [
  [0.123456789, 6, 0, '0.123457'], [0.75, 6, 0, '0.75'], [5, 6, 0, '5'], [1234567, 6, 0, '1.23457e+6'],
  [1.5e-7, 6, 0, '1.5e-7'], [0.000123456, 6, 2, '0.0123456'], [0.5, 3, 2, '50'], [0.99999951, 6, 0, '1'],
  [0.1, 17, 0, '0.10000000000000001'], [1 / 3, 4, 2, '33.33'], [120000, 6, 0, '120000'],
]) {
  check(`${value} to ${digits} digits`, significant(value, digits, shift) === want, significant(value, digits, shift));
}
for (const [fraction, want] of [[0.5, '50 %'], [0.001, '0.1 %'], [0.000999, '999 ppm'], [1.5e-7, '150 ppb'],
  [2e-13, '0.0002 ppb'], [0, '0 %']]) {
  check(`${fraction} as a share`, share(fraction, 6) === want, share(fraction, 6));
}
for (const [text, rows, words] of [
  ['H2O\t10\nNaCl\t5\n', [['H2O', '10'], ['NaCl', '5']], 'tab-separated'],
  ['Name\tg\tnote\nH2O\t1,5\tx\n', [['H2O', '1,5']], 'columns after the second'],
  ['H2O,10\nNaCl,5', [['H2O', '10'], ['NaCl', '5']], 'comma-separated'],
  ['18,015\n46,069\n', [['18,015', ''], ['46,069', '']], 'blank-separated'],
  ['H2O 10\nC2H5OH 4\n', [['H2O', '10'], ['C2H5OH', '4']], 'blank-separated'],
]) {
  const read = readBlock(text);
  check(`block ${JSON.stringify(text)}`, JSON.stringify(read.rows) === JSON.stringify(rows) &&
    read.words.includes(words), JSON.stringify(read));
}
const table = { basis: 'mol', digits: 8, uncertain: true, coverage: 2,
  rows: [['N2', '3', '0.01'], ['a "quoted" <b>', '1,5']] };
check('a table through its fragment', JSON.stringify(readFragment(fragmentOf(table)).table) === JSON.stringify(table),
  JSON.stringify(readFragment(fragmentOf(table))));

// ---- mixtures typed, in several bases and digits

const cases = [
  { name: 'masses in g, a decimal comma', basis: 'g', digits: 6, moles: false,
    rows: [['H2O', '10'], ['C2H5OH', '5,5'], ['NaCl', '2.25']],
    molarMasses: [18.015, 46.069, 58.44], amounts: [10, 5.5, 2.25] },
  { name: 'dry air in mole fractions, 8 digits', basis: 'mole-fraction', digits: 8, moles: true,
    rows: [['N2', '0.78084'], ['O2', '0.20946'], ['Ar', '0.00934'], ['CO2', '0.000417']],
    molarMasses: [28.014, 31.998, 39.95, 44.009], amounts: [0.78084, 0.20946, 0.00934, 0.000417] },
  { name: 'molar masses typed, mass %, 17 digits', basis: 'mass-percent', digits: 17, moles: false,
    rows: [['18,015', '50'], ['46.069', '50']], molarMasses: [18.015, 46.069], amounts: [50, 50] },
  { name: 'names of substances', basis: 'g', digits: 6, moles: false,
    rows: [['water', '50'], ['Ethanol', '50']], molarMasses: [18.015, 46.069], amounts: [50, 50] },
  { name: 'a trace in ppb, mmol', basis: 'mmol', digits: 4, moles: true,
    rows: [['H2O', '1000'], ['CuSO4·5H2O', '0.0002']], molarMasses: [18.015, 249.677], amounts: [1000, 0.0002] },
];
for (const item of cases) {
  const { page, context, errors } = await openCalculator();
  await page.selectOption('#calc-basis', item.basis);
  await page.selectOption('#calc-digits', String(item.digits));
  await typeRows(page, item.rows);
  const shown = await results(page);
  checkComposition(item.name, shown, { ...item, names: item.rows.map(([substance]) => substance) });
  check(`${item.name}: each molar mass is the reader's`, shown.every((row, at) =>
    row.cells['molar-mass'].value === item.molarMasses[at]), JSON.stringify(shown.map((row) => row.cells['molar-mass'])));
  const other = shown.map((row) => row.cells.other && row.cells.other.value);
  const wantOther = item.amounts.map((amount, at) => (item.moles ? amount * item.molarMasses[at] : amount / item.molarMasses[at]));
  if (['g', 'mmol'].includes(item.basis)) {
    check(`${item.name}: the other quantity`, other.every((value, at) => value === wantOther[at]), JSON.stringify(other));
  }
  check(`${item.name}: Enter in the last row added one`, (await fields(page)).length === item.rows.length + 1,
    JSON.stringify(await fields(page)));
  check(`${item.name}: no script error`, errors.length === 0, errors.join('; '));
  await context.close();
}

// ---- fields that cannot be read: marked where they are, their rows left out

{
  const { page, context } = await openCalculator();
  await typeRows(page, [['H2O', '10'], ['Xq2', '5'], ['NaCl', '1,000'], ['C2H5OH', '-3'], ['O2', 'abc'],
    ['CO2', '']]);
  const marks = await page.evaluate(() => [...document.querySelectorAll('#calc-table tbody tr')].map((row) =>
    [...row.querySelectorAll('input.substance, input.amount')].map((input) => ({ invalid: input.getAttribute('aria-invalid') === 'true',
      note: document.getElementById(input.getAttribute('aria-describedby')).textContent }))));
  const flagged = marks.map((row) => row.map((field) => field.invalid));
  check('bad fields marked at their field', JSON.stringify(flagged.slice(0, 6)) === JSON.stringify(
    [[false, false], [true, false], [false, true], [false, true], [false, true], [false, false]]), JSON.stringify(flagged));
  check('the formula reader says what it could not read', /Xq/.test(marks[1][0].note), marks[1][0].note);
  check('an ambiguous amount asks', marks[2][1].note.includes('1.000') && marks[2][1].note.includes('1000'),
    marks[2][1].note);
  const left = await textOf(page, 'calc-left');
  check('the rows left out are named', ['component 2', 'component 3', 'component 4', 'component 5',
    'component 6'].every((words) => left.includes(words)) && !left.includes('component 1 '), left);
  const shown = await results(page);
  check('the result holds only the readable row', shown.length === 1 && shown[0].name === 'H2O' &&
    shown[0].cells['mole-fraction'].value === 1, JSON.stringify(shown));
  // Mended, the row comes back.
  await page.fill('#calc-table tbody tr:nth-child(3) input.amount', '1000');
  check('a mended field joins the result', (await results(page)).map((row) => row.name).join() === 'H2O,NaCl',
    JSON.stringify(await results(page)));
  await context.close();
}

// ---- a name says the formula it stands for; a slip in one, the nearest known name

{
  const { page, context } = await openCalculator();
  await typeRows(page, [['ethanol', '1'], ['tolune', '1']]);
  const notes = await page.evaluate(() => [...document.querySelectorAll('#calc-table tbody tr input.substance')]
    .map((input) => document.getElementById(input.getAttribute('aria-describedby')).textContent));
  check('a name says which formula it stands for', notes[0].startsWith('Ethanol, C2H6O: 46.069 g/mol'), notes[0]);
  check('a slipped name points to the nearest', notes[1].includes('did you mean "Toluene" (C7H8)?'), notes[1]);
  await context.close();
}

// ---- uncertainties: the atomic weights' and the weighings', against a Monte Carlo drawn here

{
  const { page, context } = await openCalculator();
  await page.check('#calc-uncertain');
  await page.click('#calc-table tbody tr:first-child input.substance');
  for (const [substance, amount, u] of [['H2O', '50', '0,05'], ['C2H5OH', '50', '0.05']]) {
    for (const text of [substance, amount, u]) {
      await page.keyboard.type(text);
      await page.keyboard.press('Enter');
    }
  }
  const shown = await results(page);
  // 200,000 draws: H, C and O rectangular within the table's +- (shared by both
  // molecules), each weighing Gaussian with its standard uncertainty.
  let seed = 12345;
  const uniform = () => { seed = (seed * 1103515245 + 12345) % 2147483648; return seed / 2147483648; };
  const gaussian = () => Math.sqrt(-2 * Math.log(1 - uniform())) * Math.cos(2 * Math.PI * uniform());
  const draws = 200000;
  let sum = 0;
  let squares = 0;
  for (let d = 0; d < draws; d += 1) {
    const h = 1.0080 + 0.0002 * (2 * uniform() - 1);
    const c = 12.011 + 0.002 * (2 * uniform() - 1);
    const o = 15.999 + 0.001 * (2 * uniform() - 1);
    const qWater = (50 + 0.05 * gaussian()) / (2 * h + o);
    const qEthanol = (50 + 0.05 * gaussian()) / (2 * c + 6 * h + o);
    const x = qWater / (qWater + qEthanol);
    sum += x;
    squares += x * x;
  }
  const sd = Math.sqrt((squares - sum * sum / draws) / (draws - 1));
  const u = shown[0] && shown[0].cells['mole-fraction-u'];
  check('uncertainty of a mole fraction against a Monte Carlo', u && Math.abs(u.value / sd - 1) < 0.03,
    `${u && u.value} against ${sd}`);
  check('the uncertainty shown to two digits', u && u.text === Number(u.value.toPrecision(2)).toString(), u && u.text);
  const massU = shown[0].cells['mass-fraction-u'];
  // The mass fractions are the weighings' alone: sqrt(2) 0.05 x 50 / 100^2.
  check('uncertainty of a mass fraction', Math.abs(massU.value / (Math.SQRT2 * 0.05 * 50 / 1e4) - 1) < 1e-9, massU.value);
  await page.selectOption('#calc-coverage', '2');
  const expanded = (await results(page))[0].cells['mole-fraction-u'];
  check('expanded with k = 2', expanded.value === u.value &&
    expanded.text === significant(2 * u.value, 2) && (await textOf(page, 'calc-results')).includes('k = 2'), expanded.text);
  // The library's Monte Carlo evaluation: its 95 % interval against this test's draws
  // (1.96 standard deviations either side, the distribution being nearly normal here),
  // about the value, to the result's digits; its standard deviation in data-value.
  await page.selectOption('#calc-coverage', 'mc');
  const drawnU = (await results(page))[0].cells['mole-fraction-u'];
  const [low, high] = drawnU.text.split(' to ').map(Number);
  const value = shown[0].cells['mole-fraction'].value;
  check('a Monte Carlo interval about the value', low < value && value < high &&
    Math.abs((high - low) / (2 * 1.96 * sd) - 1) < 0.05 && Math.abs(drawnU.value / sd - 1) < 0.03 &&
    (await textOf(page, 'calc-results')).includes('95 % interval'), `${drawnU.text}, u ${drawnU.value}, sd ${sd}`);
  check('the same draws for the same table', (await results(page))[0].cells['mole-fraction-u'].text === drawnU.text,
    drawnU.text);
  // Exact weighings, so that only the molar masses count: first as formulas (correlated
  // through H and O), then typed with the same uncertainties, independent.
  await page.selectOption('#calc-coverage', '1');
  for (const row of [1, 2]) await page.fill(`#calc-table tbody tr:nth-child(${row}) input.uncertainty`, '');
  const correlated = (await results(page))[0].cells['mole-fraction-u'].value;
  const [u1, u2] = [Math.hypot(2 * 0.0002, 0.001) / Math.sqrt(3), Math.hypot(2 * 0.002, 6 * 0.0002, 0.001) / Math.sqrt(3)];
  await page.fill('#calc-table tbody tr:nth-child(1) input.substance', `18.015 \u00b1 ${u1}`);
  await page.fill('#calc-table tbody tr:nth-child(2) input.substance', `46.069000(${Math.round(u2 * 1e6)})`);
  const independent = (await results(page))[0].cells['mole-fraction-u'].value;
  // Two components, first order: u(x1)^2 = (x1 x2 / M1)^2 u1^2 + (x1 x2 / M2)^2 u2^2.
  const q1 = 50 / 18.015;
  const q2 = 50 / 46.069;
  const x1 = q1 / (q1 + q2);
  const x2 = 1 - x1;
  const want = Math.hypot(x1 * x2 / 18.015 * u1, x1 * x2 / 46.069 * (Math.round(u2 * 1e6) * 1e-6));
  check('molar masses typed with their uncertainty, independent', Math.abs(independent / want - 1) < 1e-9 &&
    independent > 1.1 * correlated &&
    (await page.evaluate(() => document.querySelector('#calc-table tbody tr input.substance').nextElementSibling.textContent))
      .includes('with a standard uncertainty of'), `${independent} against ${want}, correlated ${correlated}`);
  await page.fill('#calc-table tbody tr:nth-child(2) input.uncertainty', 'x');
  check('an uncertainty that cannot be read leaves its row out', (await results(page)).length === 1 &&
    (await textOf(page, 'calc-left')).includes('component 2 (its uncertainty cannot be read)'), await textOf(page, 'calc-left'));
  await context.close();
}

// ---- a block pasted from a spreadsheet

{
  const { page, context } = await openCalculator();
  await pasteInto(page, '#calc-table tbody tr:first-child input.substance',
    'Substance;Mass / g\r\nH2O;10,5\r\nC2H5OH;4\r\nNaCl;0,25\r\n');
  check('a pasted block fills the table', JSON.stringify(await fields(page)) ===
    JSON.stringify([['H2O', '10,5'], ['C2H5OH', '4'], ['NaCl', '0,25']]), JSON.stringify(await fields(page)));
  const words = await textOf(page, 'calc-paste-words');
  check('the paste says how it was read', words.includes('3 rows') && words.includes('semicolon') &&
    words.includes('header') && words.includes('decimal commas'), words);
  checkComposition('pasted with decimal commas', await results(page), { molarMasses: [18.015, 46.069, 58.44],
    amounts: [10.5, 4, 0.25], moles: false, digits: 6, names: ['H2O', 'C2H5OH', 'NaCl'] });

  // Rows reordered and removed by their buttons.
  await page.click('#calc-table tbody tr:nth-child(3) button[data-action="up"]');
  await page.click('#calc-table tbody tr:nth-child(1) button[data-action="remove"]');
  check('move up and remove', (await results(page)).map((row) => row.name).join() === 'NaCl,C2H5OH',
    JSON.stringify(await fields(page)));

  // Copied for a spreadsheet and downloaded as CSV: the result's doubles, every digit.
  const want = exactComposition([58.44, 46.069], [0.25, 4], false);
  const records = [['Substance', 'Molar mass (g/mol)', 'Mass (g)', 'Mole fraction', 'Mass fraction', 'Amount (mol)'],
    ['NaCl', '58.44', '0.25', String(want.mole[0]), String(want.mass[0]), String(0.25 / 58.44)],
    ['C2H5OH', '46.069', '4', String(want.mole[1]), String(want.mass[1]), String(4 / 46.069)]];
  await page.click('#calc-copy');
  const copied = await page.evaluate(() => window.copied.at(-1));
  check('copy for a spreadsheet', copied === records.map((record) => record.join('\t')).join('\n') + '\n',
    JSON.stringify(copied));
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#calc-csv')]);
  const bytes = fs.readFileSync(await download.path(), 'latin1');
  check('the CSV file', bytes === records.map((record) => record.join(',')).join('\r\n') + '\r\n', JSON.stringify(bytes));

  // The table kept in the browser between visits.
  await page.reload();
  await page.evaluate(() => window.mixcalReady);
  check('the table is kept between visits', JSON.stringify(await fields(page)) ===
    JSON.stringify([['NaCl', '0,25'], ['C2H5OH', '4']]), JSON.stringify(await fields(page)));

  // The table sent to the console runs there to its exit status.
  await page.click('#calc-to-console');
  await page.waitForFunction(() => document.getElementById('status').textContent !== '');
  const stdout = await textOf(page, 'stdout');
  const rows = stdout.split('\n').filter((line) => /^ {5}[ 0-9]{5} {3}/.test(line));
  check('the table runs in the console', (await textOf(page, 'status')) === '0' && rows.length === 2 &&
    !(await page.isHidden('#console-view')) && rows[0].includes(want.mole[0].toFixed(4)),
    `${await textOf(page, 'status')}: ${stdout}`);
  await context.close();
}

// ---- links: the table in the fragment; hostile ones read as data

{
  const { page, context } = await openCalculator();
  await page.selectOption('#calc-basis', 'mol');
  await typeRows(page, [['N2', '3'], ['<b>O2</b>', '1']]);
  const link = await page.getAttribute('#calc-share', 'href');
  await context.close();
  const opened = await openCalculator({ fragment: link });
  check('a link opens the same table', JSON.stringify(await fields(opened.page)) ===
    JSON.stringify([['N2', '3'], ['<b>O2</b>', '1'], ['', '']]) &&
    (await opened.page.inputValue('#calc-basis')) === 'mol', JSON.stringify(await fields(opened.page)));
  await opened.context.close();
}
const hostile = [
  ['markup', '#table=<img src=x onerror="window.pwned=1">'],
  ['script in a field', '#table=' + encodeURIComponent(JSON.stringify({ basis: 'g', digits: 6,
    rows: [['<script>window.pwned=1</script>', '1'], ['"><img src=x onerror=window.pwned=1>', '2']] }))],
  ['a broken escape', '#table=%E0%A4%A'],
  ['a field of the wrong kind', '#table=' + encodeURIComponent('{"basis":"g","digits":6,"rows":[[1,2]]}')],
  ['an unknown basis', '#table=' + encodeURIComponent('{"basis":"lb","digits":6,"rows":[]}')],
  ['a prototype', '#table=' + encodeURIComponent('{"__proto__":{"basis":"g"},"digits":6,"rows":[]}')],
  ['a huge fragment', '#table=' + 'x'.repeat(1500000)],
];
for (const [what, fragment] of hostile) {
  const { page, context, errors } = await openCalculator({ fragment });
  const state = await page.evaluate(() => ({
    pwned: window.pwned,
    injected: document.querySelectorAll('main img, main script, main b').length,
    words: document.getElementById('calc-paste-words').textContent,
  }));
  const rows = await fields(page);
  const safe = state.pwned === undefined && state.injected === 0 && errors.length === 0;
  if (what === 'script in a field') {
    check(`hostile link (${what}): read as text`, safe && rows[0][0] === '<script>window.pwned=1</script>' &&
      rows[1][0] === '"><img src=x onerror=window.pwned=1>', JSON.stringify({ state, rows, errors }));
  } else {
    check(`hostile link (${what}): an empty table, said`, safe && rows.length === 1 && rows[0].join('') === '' &&
      state.words.startsWith("The link's table could not be read"), JSON.stringify({ state, rows, errors }));
  }
  await context.close();
}

// ---- accessibility and a phone's width

async function accessibility(page, what) {
  await page.addScriptTag({ content: axeSource });
  const violations = await page.evaluate(async () => (await window.axe.run()).violations
    .filter((v) => ['moderate', 'serious', 'critical'].includes(v.impact))
    .map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`));
  check(`axe-core, ${what}`, violations.length === 0, violations.join('; '));
}
const noSidewaysScroll = async (page, what) => {
  const widths = await page.evaluate(() => [document.documentElement.scrollWidth, document.documentElement.clientWidth]);
  check(`no sideways scroll, ${what}`, widths[0] <= widths[1], `${widths[0]} px wide in ${widths[1]}`);
};
for (const [width, height] of [[1280, 900], [390, 844]]) {
  const { page, context } = await openCalculator({ width, height });
  await accessibility(page, `empty table at ${width} px`);
  await typeRows(page, [['CuSO4·5H2O', '12.5'], ['H2O', '87,5'], ['[13C]O2', '0.001']]);
  await accessibility(page, `filled table at ${width} px`);
  await noSidewaysScroll(page, `filled table at ${width} px`);
  if (width < 400 && option('--phone-screenshot')) {
    await page.screenshot({ path: option('--phone-screenshot'), fullPage: true });
    console.log(`saved ${option('--phone-screenshot')}`);
  }
  await typeRows(page, [['Xq', '1,000'], ['H2O', 'x']]);
  await accessibility(page, `table with errors at ${width} px`);
  await page.check('#calc-uncertain');
  await accessibility(page, `table with uncertainties at ${width} px`);
  await noSidewaysScroll(page, `table with errors and uncertainties at ${width} px`);
  if (width < 400) {
    // A checkbox's target is its label; controls not shown (the uncertainties' while
    // they are off) have no size.
    const small = await page.evaluate(() => [...document.querySelectorAll(
      '#calculator button, #calculator input:not([type=checkbox]), #calculator select, #calculator label:has(input[type=checkbox])')]
      .map((control) => control.getBoundingClientRect()).filter((box) => box.width > 0 && (box.height < 40 || box.width < 40)).length);
    check('touch targets at a phone\'s width', small === 0, `${small} controls under 40 px`);
  }
  await context.close();
}

// ---- timings, measured inside the page

if (options.includes('--figures')) {
  const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
  const runs = 5;
  const usable = [];
  const keystroke = [];
  const paste = [];
  const rowsOf = (n) => Array.from({ length: n }, (_, at) =>
    `${['H2O', 'C2H5OH', 'NaCl', 'CuSO4·5H2O', 'C6H12O6'][at % 5]}\t${1 + (at % 17)}`).join('\n') + '\n';
  // From an event dispatched in the page to its result laid out (the layout forced, so
  // that the figure is the work a frame must hold, not the wait for the next one).
  const inPage = (page, what, text) => page.evaluate(([kind, pasted]) => {
    const at = performance.now();
    if (kind === 'paste') {
      const data = new DataTransfer();
      data.setData('text/plain', pasted);
      document.querySelector('#calc-table input').dispatchEvent(
        new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
    } else {
      const field = document.querySelector('#calc-table tbody tr:nth-child(50) input.amount');
      field.value += '5';
      field.dispatchEvent(new Event('input', { bubbles: true }));
    }
    if (document.querySelector('#calc-results').offsetHeight === 0) return NaN;
    return performance.now() - at;
  }, [what, text]);
  for (let i = 0; i < runs; i += 1) {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.addInitScript(() => {
      document.addEventListener('DOMContentLoaded', () => requestAnimationFrame(() => {
        window.usableAt = document.querySelector('#calc-table input') === document.activeElement ? performance.now() : NaN;
      }));
    });
    await page.goto(pageUrl);
    await page.waitForFunction(() => window.usableAt !== undefined);
    usable.push(await page.evaluate(() => window.usableAt));
    await page.evaluate(() => window.mixcalReady);
    await pasteInto(page, '#calc-table tbody tr:first-child input.substance', rowsOf(50));
    keystroke.push(await inPage(page, 'key'));
    await page.click('#calc-clear');
    paste.push(await inPage(page, 'paste', rowsOf(1000)));
    await context.close();
  }
  console.log(`figures: opened to the calculator's first field focused ${median(usable).toFixed(0)} ms; ` +
    `a keystroke's result with 50 rows laid out in ${median(keystroke).toFixed(1)} ms; a paste of 1,000 rows ` +
    `with its result laid out in ${median(paste).toFixed(0)} ms (medians of ${runs}; ${os.cpus()[0].model})`);
}

await browser.close();
console.log(`${passed} passed, ${failures} failed`);
process.exit(failures === 0 ? 0 : 1);
