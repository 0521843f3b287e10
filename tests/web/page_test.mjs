// Drives the web page (build/wasm/web) in Debian's Chromium, headless, as a person
// would: every dialogue of tests/e2e/cases is typed, key by key with Enter after each
// line (and End of input where the dialogue reaches the end of its input), and runs as
// a file opened on the page (as when it is piped); the page's standard output,
// standard error and exit status must be the expected files' bytes. Then what makes
// the page an application (its console view; calculator_test.mjs drives the calculator,
// the first view): a paste acts as the lines typed, a long solve leaves the
// page answering, shows its progress and can be stopped, lines are recalled and the
// input edited and run again, a line after the end is not lost, the page stays within
// its size and fetches nothing after loading, opens from a file: address, and axe-core
// finds nothing to fix.
//
//   node page_test.mjs [--web DIR] [--screenshot FILE] [--phone-screenshot FILE]
//                      [--phone-table-screenshot FILE] [--figures]
//
// --screenshot saves a finished run of three components as a PNG (docs/page.png,
// docs/page.md's picture), --phone-screenshot the same at a phone's width; --figures
// prints the page's timings (a few minutes: it solves 2,000 components five times).
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';
import { axeSource, option, options, root, webDir } from './harness.mjs';

const casesDir = path.join(root, 'tests/e2e/cases');
const version = execFileSync(path.join(root, 'scripts/version'), { encoding: 'utf8' }).trim();

// Everything the page may load, together: 236 KB before the formula reader, 263 KB with
// it (the library's parser and table in mixcal.wasm, its field in the page's scripts),
// 277 KB with the result table, its copy and download, and the progress in words,
// about 330 KB with the module as base64 in a script, which a page opened from a file:
// address can load, 397 KB with the formula reader's ions and nuclides (the measured
// masses of 2,549 nuclides, 8 bytes each, in the module and again in its base64), and
// 473 KB with the calculator (its scripts 38 KB, its HTML and styles 9 KB, and the
// library's correctly rounded conversion in the module 29 KB as base64), and 505 KB with
// its uncertainties (the library's propagation 22 KB as base64, the page's part 9 KB),
// and 542 KB in the release's web zip with the names of 343 substances (each name and
// formula, and the weight the list gives) and the natural isotopes' abundances that tell
// H218O's count from its mass number: some 37 KB with the base64; then some 24 KB more
// with the calculator's Monte Carlo evaluation (its draws and their statistics, 21 KB
// as base64 in the module, the page's part 3 KB), and 15 KB with the nuclides' standard
// uncertainties (4 bytes each, in the module and again in its base64).
const pageBudgetBytes = 600000;

// A static server on the loopback address for the page's files; it counts the bytes
// it serves.
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
let servedBytes = 0;
const server = http.createServer((request, response) => {
  const name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
  const file = path.join(webDir, name === '/' ? 'index.html' : name);
  if (!file.startsWith(webDir + path.sep) || !fs.existsSync(file)) {
    response.writeHead(404).end();
    return;
  }
  const body = fs.readFileSync(file);
  servedBytes += body.length;
  response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
  response.end(body);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const url = `http://127.0.0.1:${server.address().port}/`;

// Debian's Chromium, with a fresh profile of Playwright's own, kept off the network
// (this machine has none beyond the loopback address).
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});
const context = await browser.newContext({ viewport: { width: 760, height: 900 } });

let failures = 0;
let passed = 0;
const fail = (name, what) => {
  failures += 1;
  console.log(`FAIL ${name}: ${what}`);
};
const check = (name, ok, what) => {
  if (ok) passed += 1;
  else fail(name, what);
};

// The page opens on its calculator; the console is its second view.
const showConsole = (page) => page.click('#view-console');

async function openPage(address = url, view = 'console') {
  const page = await context.newPage();
  const requests = [];
  const errors = [];
  // The workers' scripts are blob: addresses the page made itself: nothing is fetched.
  page.on('request', (request) => {
    if (!request.url().startsWith('blob:')) requests.push(request.url());
  });
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(address);
  await idle(page);
  if (view === 'console') await showConsole(page);
  const loaded = requests.length;
  return { page, laterRequests: () => requests.slice(loaded), errors };
}

// Settles once the program has read all that was sent and waits, or has ended; a page
// that never settles fails the test instead of hanging it.
const idle = (page) => Promise.race([
  page.evaluate(() => window.mixcalIdle()),
  new Promise((resolve, reject) => setTimeout(
    () => reject(new Error('the page did not settle within 120 s')), 120000).unref()),
]);
const textOf = (page, id) => page.evaluate((which) => document.getElementById(which).textContent, id);

const shown = (page) => page.evaluate(() => ({
  stdout: document.getElementById('stdout').textContent,
  stderr: document.getElementById('stderr').textContent,
  status: document.getElementById('status').textContent,
}));

function expected(name) {
  const read = (ext) => fs.readFileSync(path.join(casesDir, `${name}.${ext}`), 'latin1')
    .replaceAll('@MIXCAL_VERSION@', version);
  return { stdout: read('out'), stderr: read('err'), status: read('status').trim() };
}

// The table's rows in the expected standard output, cut at its fixed columns, each
// numbered by its place (the console shows ** past 99), with the notes on standard
// error that name its component.
function expectedRows(want) {
  const lines = want.stdout.split('\n');
  const rules = lines.map((line, at) => (/^ -{11} -{12} -{14} -{12}$/.test(line) ? at : -1))
    .filter((at) => at >= 0);
  if (rules.length < 3) return null;
  const rows = lines.slice(rules[1] + 1, rules[2]).map((line, at) => [
    String(at + 1), line.slice(12, 25).trim(), line.slice(25, 40).trim(), line.slice(40, 53).trim(), []]);
  for (const { component, text } of namedNotes(want)) {
    if (component <= rows.length) rows[component - 1][4].push(text);
  }
  return rows;
}

// The notes on standard error that name one component, as the page shows their text:
// after a heading "component N: ", or a line's note that names it ("input line 2:
// ignored "40" after the weight ratio of component 1").
function namedNotes(want) {
  const named = [];
  for (const line of want.stderr.split('\n')) {
    const text = line.replace(/^mixcal: /, '');
    const own = /^component ([0-9]+): (.*)$/.exec(text);
    const inside = /\bcomponent ([0-9]+)\b/.exec(text);
    if (own) named.push({ component: Number(own[1]), text: own[2] });
    else if (inside && line.startsWith('mixcal: input line ')) named.push({ component: Number(inside[1]), text });
  }
  return named;
}

// The result table as the page shows it: each row's cells, and its notes.
const resultRows = (page) => page.evaluate(() => [...document.querySelectorAll('#result-table tbody tr')]
  .filter((row) => row.className !== 'notes-below')
  .map((row) => [...row.cells].map((cell) => cell.textContent)));

// The table shown beside the console holds the console's rows, and each row the notes
// that name its component; a run without a table shows none.
async function checkResultTable(page, name, want) {
  // The page builds it after the frame that shows the console's table.
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 50))));
  const rows = expectedRows(want);
  const hidden = await page.evaluate(() => document.getElementById('result').hidden);
  if (rows === null) {
    check(`${name}: no result table`, hidden, 'a table is shown for a run that printed none');
    return;
  }
  const shownRows = await resultRows(page);
  // Each row holds the notes that name it, and no row the notes that name another.
  const wrong = rows.slice(0, 1000).findIndex((row, at) => {
    const got = shownRows[at];
    return !got || got.slice(0, 4).join('|') !== row.slice(0, 4).join('|') ||
      !row[4].every((note) => got[4].includes(note)) ||
      rows.some((other, elsewhere) => elsewhere !== at && other[4].some((note) => !row[4].includes(note) && got[4].includes(note)));
  });
  check(`${name}: result table`, !hidden && shownRows.length === Math.min(rows.length, 1000) && wrong < 0,
    wrong < 0 ? `${shownRows.length} rows for ${rows.length}` :
      `row ${wrong + 1}: ${JSON.stringify(shownRows[wrong])}, expected ${JSON.stringify(rows[wrong])}`);
}

// The run's state in words beside its exit status.
async function checkRunWords(page, name) {
  const status = await textOf(page, 'status');
  const words = await textOf(page, 'run-words');
  const want = status === '0' ? 'finished' : 'stopped with an error';
  check(`${name}: the run's state in words`, words === want, `"${words}" for exit status ${status}`);
}

function compare(name, how, got, want) {
  for (const key of ['stdout', 'stderr', 'status']) {
    if (got[key] !== want[key]) {
      fail(`${name} (${how})`, `${key} differs:\n--- expected\n${JSON.stringify(want[key])}\n--- got\n${JSON.stringify(got[key])}`);
      return false;
    }
  }
  passed += 1;
  return true;
}

// Why a dialogue cannot be typed into a text field, or null when it can. A tab can be
// typed between values (the field keeps it), not at the start of a line, where Tab
// leaves the field.
function untypeable(input) {
  if (/[^\x20-\x7e\n\t]/.test(input)) return 'it holds bytes a text field does not take as typed';
  if (/(^|\n)\t/.test(input)) return 'a line starts with a tab';
  return null;
}

// As the browser delivers a paste into the answer field.
async function paste(page, text) {
  await page.evaluate((pasted) => {
    const data = new DataTransfer();
    data.setData('text/plain', pasted);
    document.getElementById('line').dispatchEvent(
      new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
  }, text);
}

async function type(page, lines) {
  for (const line of lines) {
    await page.keyboard.type(line);
    await page.keyboard.press('Enter');
    await idle(page);
  }
}

// Types the dialogue; where the program still reads once every line is in, the input
// ends there, as a piped file's does.
async function typeDialogue(page, input) {
  const lines = input.split('\n');
  const last = lines.pop();  // '' after a final line end
  await type(page, lines);
  if (last !== '' || (await textOf(page, 'status')) === '') {
    await page.keyboard.type(last);
    await page.click('#eof');
    await idle(page);
  }
}

const names = fs.readdirSync(casesDir).filter((f) => f.endsWith('.in')).map((f) => f.slice(0, -3)).sort();
let skipped = 0;
for (const name of names) {
  const input = fs.readFileSync(path.join(casesDir, `${name}.in`), 'latin1');
  const want = expected(name);

  // As a file opened on the page, whatever it holds.
  {
    const { page, laterRequests } = await openPage();
    await page.setInputFiles('#file', { name: `${name}.txt`, mimeType: 'text/plain', buffer: Buffer.from(input, 'latin1') });
    await page.waitForFunction(() => document.getElementById('status').textContent !== '');
    compare(name, 'file', await shown(page), want);
    await checkResultTable(page, name, want);
    await checkRunWords(page, name);
    // Edit input then holds the file's text (as UTF-8 where it is, else a character a
    // byte), ending the input as the file did; run again, it gives the same bytes, but
    // where a text field cannot hold the file (its carriage returns become line ends).
    let text = input;
    try {
      text = new TextDecoder('utf-8', { fatal: true, ignoreBOM: true }).decode(Buffer.from(input, 'latin1'));
    } catch (error) { /* not UTF-8: a character a byte, as read */ }
    await page.click('#edit');
    const held = await page.inputValue('#edit-text');
    check(`${name}: Edit input after a file`, held === text.replace(/\r\n?/g, '\n') &&
      (await page.isChecked('#edit-end')), JSON.stringify(held.slice(0, 80)));
    if (!input.includes('\r')) {
      await page.click('#rerun');
      await page.waitForFunction(() => document.getElementById('status').textContent !== '');
      await idle(page);
      compare(name, 'file edited and run again', await shown(page), want);
    }
    if (laterRequests().length > 0) fail(name, `requests after load: ${laterRequests()}`);
    await page.close();
  }

  // Typed, line by line.
  const reason = untypeable(input);
  if (reason) {
    skipped += 1;
    console.log(`skip ${name} (typed): ${reason}`);
    continue;
  }
  const { page, laterRequests, errors } = await openPage();
  await typeDialogue(page, input);
  compare(name, 'typed', await shown(page), want);
  if (laterRequests().length > 0) fail(name, `requests after load: ${laterRequests()}`);
  if (errors.length > 0) fail(name, `page errors: ${errors}`);
  await page.close();
}

// A block pasted at once acts as its lines typed one by one; the page loads within its
// size, and a new run fetches nothing.
{
  const name = 'three_components';
  const input = fs.readFileSync(path.join(casesDir, `${name}.in`), 'latin1');
  servedBytes = 0;
  const { page, laterRequests } = await openPage();
  const loadedBytes = servedBytes;
  check('page size', loadedBytes > 0 && loadedBytes <= pageBudgetBytes,
    `the page loads ${loadedBytes} bytes, more than ${pageBudgetBytes}`);
  await paste(page, input);
  await idle(page);
  compare(name, 'pasted', await shown(page), expected(name));
  await page.click('#restart');
  await idle(page);
  await paste(page, input);
  await idle(page);
  compare(name, 'pasted in a new run', await shown(page), expected(name));
  check('no fetch after load', laterRequests().length === 0, `requests: ${laterRequests()}`);
  await page.close();
}

// Recall, Tab between values, a line after the end, and Edit input.
{
  const name = 'three_components';
  const want = expected(name);
  const { page } = await openPage();
  await type(page, ['3', '10 0.2']);
  await page.keyboard.press('ArrowUp');
  check('ArrowUp', (await page.inputValue('#line')) === '10 0.2', 'does not recall the last line');
  await page.keyboard.press('ArrowUp');
  check('ArrowUp twice', (await page.inputValue('#line')) === '3', 'does not recall the line before');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('ArrowDown');
  check('ArrowDown', (await page.inputValue('#line')) === '', 'does not come back to the empty field');
  await page.keyboard.type('20');
  await page.keyboard.press('Tab');
  await page.keyboard.type('0.3');
  check('Tab between values', (await page.inputValue('#line')) === '20\t0.3' &&
    (await page.evaluate(() => document.activeElement.id)) === 'line', 'Tab lost what followed');
  await page.keyboard.press('Enter');
  await idle(page);
  await type(page, ['40 0.5', '']);
  compare(name, 'typed with a Tab', await shown(page), want);

  await page.keyboard.type('3');
  await page.keyboard.press('Enter');
  check('line after the end', (await page.inputValue('#line')) === '3' &&
    /run has ended/.test(await textOf(page, 'notice')), 'the line was dropped without a word');

  // The first weight ratio mistyped, then mended in the editor and run again.
  await page.fill('#line', '');
  await page.click('#restart');
  await idle(page);
  await type(page, ['3', '10 0.9', '20 0.3', '40 0.5', '']);
  await page.click('#edit');
  const sent = await page.inputValue('#edit-text');
  check('Edit input holds what was sent', sent === '3\n10 0.9\n20 0.3\n40 0.5\n\n', JSON.stringify(sent));
  await page.fill('#edit-text', sent.replace('10 0.9', '10 0.2'));
  await page.click('#rerun');
  await idle(page);
  compare(name, 'edited and run again', await shown(page), want);

  // A file of 3 MB (the dialogue, then lines the program never reads): Edit input shows
  // its first megabyte, read-only, says so, and Run again sends all of it again.
  const large = fs.readFileSync(path.join(casesDir, `${name}.in`), 'latin1') +
    'a line after the end of the dialogue\n'.repeat(80000);
  await page.setInputFiles('#file', { name: 'large.txt', mimeType: 'text/plain', buffer: Buffer.from(large, 'latin1') });
  await page.waitForFunction(() => document.getElementById('status').textContent !== '');
  const fromFile = await shown(page);
  await page.click('#edit');
  const part = await page.evaluate(() => ({
    length: document.getElementById('edit-text').value.length,
    readOnly: document.getElementById('edit-text').readOnly,
    note: document.getElementById('edit-note').textContent,
  }));
  check('a large input shown in part in Edit input', part.length <= 1000000 && part.length > 900000 &&
    part.readOnly && part.note.includes('3.0 MB') && part.note.includes('sends all of it'), JSON.stringify(part));
  await page.click('#rerun');
  await page.waitForFunction(() => document.getElementById('status').textContent !== '');
  await idle(page);
  const again = await shown(page);
  // What the second run was sent, as Edit input sees it: all 3 MB again.
  await page.click('#edit');
  const resent = await textOf(page, 'edit-note');
  check('a large input run again whole', again.stdout === fromFile.stdout && again.status === fromFile.status &&
    resent.includes('3.0 MB'), `${again.status} ${again.stdout.length} against ${fromFile.stdout.length}; ${resent}`);
  await page.close();
}

// 2,000 components: while the solve runs the page answers at once, the progress bar
// advances, and Stop ends the run; a new run then starts as before.
{
  const lines = ['2000'];
  for (let c = 0; c < 2000; c += 1) lines.push(`${10 + (c % 90)}.${c % 7} ${(c % 13) + 1}`);
  const { page } = await openPage();
  await paste(page, lines.join('\n') + '\n');
  // At once a bar, and in words what the run does; from the first panel on the share
  // the solver tells, and from the second the time left.
  await page.waitForFunction(() => !document.getElementById('progress-line').hidden, null, { timeout: 5000 });
  await page.waitForFunction(() => document.getElementById('progress').hasAttribute('value'),
    null, { timeout: 120000 });
  const [first, firstWords] = await page.evaluate(() => [document.getElementById('progress').value,
    document.getElementById('progress-text').textContent]);
  check('progress in words', new RegExp(`^solving 1999 equations: ${Math.floor(first * 100)} %( \\(([0-9]+ s|[0-9]+ min [0-9]+ s) left\\))?$`).test(firstWords),
    `bar at ${first}, words "${firstWords}"`);
  check('the run is running', (await textOf(page, 'run-words')) === 'running' &&
    (await textOf(page, 'status')) === '', await textOf(page, 'run-words'));
  // The page's own thread, watched from inside for 2 s while keys are typed into the
  // field: the longest task it ran (the browser's long-task timing, which reports
  // every task over 50 ms). A task's length is what the page did, so a machine busy
  // with other work, which only delays when the thread runs, does not count against
  // it; a solve on the page's thread would be one task of seconds.
  const watch = page.evaluate(() => new Promise((resolve) => {
    let longest = 0;
    const observer = new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) longest = Math.max(longest, entry.duration);
    });
    observer.observe({ type: 'longtask' });
    setTimeout(() => {
      for (const entry of observer.takeRecords()) longest = Math.max(longest, entry.duration);
      observer.disconnect();
      resolve(longest);
    }, 2000);
  }));
  for (let i = 0; i < 6; i += 1) {
    await page.keyboard.type('x');  // the field takes keys during the solve
    await page.waitForTimeout(200);
  }
  const longest = await watch;
  // The instrument itself: a task of 150 ms on the page's thread, queued as the page's
  // own tasks are (a script run through the test's connection is not timed as one),
  // is reported.
  const control = await page.evaluate(() => new Promise((resolve) => {
    let longest = 0;
    const observer = new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) longest = Math.max(longest, entry.duration);
    });
    observer.observe({ type: 'longtask' });
    setTimeout(() => {
      const start = performance.now();
      while (performance.now() - start < 150) { /* the page's thread busy */ }
    }, 0);
    setTimeout(() => {
      for (const entry of observer.takeRecords()) longest = Math.max(longest, entry.duration);
      observer.disconnect();
      resolve(longest);
    }, 500);
  }));
  check('a long task is seen', control >= 150, `a 150 ms task was reported as ${control} ms`);
  check('answers during a solve', longest < 100, `the page's thread ran a task of ${longest} ms`);
  check('typing during a solve', (await page.inputValue('#line')) === 'xxxxxx', 'keys were lost');
  // The share is told after each panel of columns, several seconds apart here.
  await page.waitForFunction((from) => document.getElementById('progress').value > from,
    first, { timeout: 120000 });
  const later = await page.evaluate(() => document.getElementById('progress').value);
  check('progress advances', later > first && later < 1, `progress ${first}, then ${later}`);
  const laterWords = await textOf(page, 'progress-text');
  check('time left', /^solving 1999 equations: [0-9]+ % \(([0-9]+ s|[0-9]+ min [0-9]+ s) left\)$/.test(laterWords),
    laterWords);
  // A line sent during the solve (here the Enter that the table's prompt will read)
  // leaves the bar and its words as they are.
  await page.fill('#line', '');
  await paste(page, '\n');
  await page.waitForTimeout(400);
  const afterInput = await page.evaluate(() => [document.getElementById('progress-line').hidden,
    document.getElementById('progress').hasAttribute('value'), document.getElementById('progress-text').textContent]);
  check('progress after input during a solve', !afterInput[0] && afterInput[1] && afterInput[2].startsWith('solving 1999 equations: '),
    JSON.stringify(afterInput));
  // End of input during the solve: a line typed after it is kept in the field, with
  // the notice that the input has ended, not sent.
  await page.fill('#line', '');
  await page.click('#eof');
  await page.fill('#line', '5');
  await page.keyboard.press('Enter');
  check('a line after End of input during a solve', (await page.inputValue('#line')) === '5' &&
    (await textOf(page, 'notice')).includes('The input has ended'),
    `field ${JSON.stringify(await page.inputValue('#line'))}, notice ${JSON.stringify(await textOf(page, 'notice'))}`);
  await page.click('#stop');
  check('Stop', (await textOf(page, 'status')) === 'stopped' &&
    (await textOf(page, 'run-words')) === 'stopped' &&
    /stopped/.test(await textOf(page, 'state-text')) &&
    (await page.evaluate(() => document.getElementById('progress-line').hidden)), 'the run was not stopped');
  // Stopped means the run's worker is gone: nothing of the solve comes back.
  await page.waitForTimeout(4000);
  check('Stop ends the run', (await textOf(page, 'status')) === 'stopped' &&
    (await page.evaluate(() => document.getElementById('progress-line').hidden)),
    'the progress bar came back after Stop');
  await page.fill('#line', '');
  await page.click('#restart');
  await idle(page);
  await type(page, ['3', '10 0.2', '20 0.3', '40 0.5', '']);
  compare('three_components', 'after a stop', await shown(page), expected('three_components'));
  await page.close();
}

// The molar mass of a formula: shown as it is typed, put into the answer line by Enter
// or by its button, and sent to the program as the number it is.
{
  const { page, laterRequests, errors } = await openPage();
  const formulaShown = () => page.evaluate(() => window.mixcalFormulaShown());
  await page.click('#formula');
  await page.keyboard.type('CuSO4·5H2O');
  await formulaShown();
  const hydrate = await textOf(page, 'formula-mass');
  check('a formula\'s molar mass as it is typed',
    hydrate === '249.677 g/mol: Cu 1 (25.45 %), S 1 (12.84 %), O 9 (57.67 %), H 10 (4.04 %)', hydrate);
  await page.fill('#formula', 'co');
  await formulaShown();
  const slip = await textOf(page, 'formula-mass');
  check('a formula that cannot be read says why and where',
    slip === 'column 1: "co" is not an element\'s symbol: symbols begin with a capital, as in "Co" or "CO"' &&
    (await page.isDisabled('#formula-use')), slip);
  await accessibility(page, 'a formula\'s error shown');

  // water and ethanol, half and half by weight, their masses from the field
  await page.click('#line');
  await type(page, ['2']);
  await page.fill('#formula', 'H2O');
  await formulaShown();
  await page.focus('#formula');
  await page.keyboard.press('Enter');
  check('Enter in the formula field puts its molar mass in the answer line',
    (await page.inputValue('#line')) === '18.015 ' &&
    (await page.evaluate(() => document.activeElement.id)) === 'line',
    `the line holds ${JSON.stringify(await page.inputValue('#line'))}`);
  await type(page, ['0.5']);
  await page.fill('#formula', 'C2H5OH');
  await formulaShown();
  await page.click('#formula-use');
  await type(page, ['0.5', '']);
  compare('water_and_ethanol', 'with molar masses from formulas', await shown(page), expected('water_and_ethanol'));
  await accessibility(page, 'a formula\'s molar mass shown');
  await page.setViewportSize({ width: 390, height: 844 });
  await page.fill('#formula', 'Na2CO3·10H2O');
  await formulaShown();
  await accessibility(page, 'a formula\'s molar mass shown at 390 px');
  check('formulas fetch nothing', laterRequests().length === 0, laterRequests().join(', '));
  check('formulas raise no error', errors.length === 0, errors.join('; '));
  await page.close();
}

// The result as a table: at a phone's width it fits the screen with its notes, and it
// goes to a spreadsheet as tab-separated text and as a CSV file.
{
  const name = 'trace_below_the_solves_rounding';
  const input = fs.readFileSync(path.join(casesDir, `${name}.in`), 'latin1');
  const { page } = await openPage();
  await page.setViewportSize({ width: 390, height: 844 });
  await page.evaluate(() => {
    navigator.clipboard.writeText = async (text) => { window.copied = text; };
  });
  await paste(page, input);
  await idle(page);
  const want = expected(name);
  await checkResultTable(page, name, want);
  const widths = await page.evaluate(() => ({
    document: [document.documentElement.scrollWidth, document.documentElement.clientWidth],
    table: [document.getElementById('result-table').scrollWidth,
      document.getElementById('result').clientWidth],
  }));
  check('the table fits a phone', widths.document[0] === widths.document[1] && widths.table[0] <= widths.table[1],
    `document ${widths.document.join(' in ')}, table ${widths.table.join(' in ')}`);
  // The whole page as a picture is as wide as the phone's screen (a PNG's width is the
  // big-endian word at byte 16).
  const picture = await page.screenshot({ fullPage: true });
  check('the page\'s picture at 390 px', picture.readUInt32BE(16) === 390,
    `the full-page screenshot is ${picture.readUInt32BE(16)} px wide`);
  const notesBelow = await page.evaluate(() => {
    const below = document.querySelector('#result-table tr.notes-below');
    return below !== null && getComputedStyle(below).display !== 'none' ? below.textContent : '';
  });
  check('a row\'s notes under it on a phone', notesBelow.includes('below the solve\'s rounding error'), notesBelow);
  if (option('--phone-table-screenshot')) {
    await page.locator('#result').screenshot({ path: option('--phone-table-screenshot') });
  }
  const rows = expectedRows(want).map((row) => [...row.slice(0, 4), row[4].join(' ')]);
  const header = ['Component', 'Mole ratio', 'Weight ratio', 'Molar mass', 'Notes'];
  await page.click('#copy-tsv');
  const copied = await page.evaluate(() => window.copied);
  check('Copy for a spreadsheet', copied === [header, ...rows].map((r) => r.join('\t')).join('\n') + '\n',
    JSON.stringify(copied));
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download-csv')]);
  const csv = fs.readFileSync(await download.path(), 'utf8');
  const quoted = (field) => (/[",]/.test(field) ? `"${field.replaceAll('"', '""')}"` : field);
  check('Download CSV', download.suggestedFilename().endsWith('.csv') &&
    csv === [header, ...rows].map((r) => r.map(quoted).join(',')).join('\r\n') + '\r\n', JSON.stringify(csv));
  // The console's table as the program wrote it: from its first rule to its last.
  const lastRule = want.stdout.lastIndexOf(' -----------');
  const table = want.stdout.slice(want.stdout.indexOf(' -----------'), want.stdout.indexOf('\n', lastRule) + 1);
  await page.click('#copy');
  check('Copy the table as text', await page.evaluate(() => window.copied) === table,
    JSON.stringify(await page.evaluate(() => window.copied)));
  await accessibility(page, 'a table with notes at 390 px');
  await page.close();
}

// Typed before the program has loaded (its module held back here, as on a slow machine
// or network): the lines wait for the run and none is lost.
{
  const name = 'three_components';
  const page = await context.newPage();
  let release;
  const held = new Promise((resolve) => { release = resolve; });
  await page.route('**/mixcal-program.js', async (route) => {
    await held;
    await route.continue();
  });
  await page.goto(url, { waitUntil: 'domcontentloaded' });
  check('before the program has loaded', (await textOf(page, 'run-words')) === 'starting' &&
    (await page.isDisabled('#restart')) && (await page.isDisabled('#edit')), await textOf(page, 'run-words'));
  await showConsole(page);
  await page.focus('#line');
  for (const line of ['3', '10 0.2', '20 0.3', '40 0.5']) {
    await page.keyboard.type(line);
    await page.keyboard.press('Enter');
  }
  release();
  await idle(page);
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.getElementById('status').textContent !== '');
  compare(name, 'typed before the program loaded', await shown(page), expected(name));
  await page.close();
}

// On a touch screen the hints speak of its buttons, not of keys it has not.
{
  const touchContext = await browser.newContext({ viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true });
  const page = await touchContext.newPage();
  await page.goto(url);
  const hints = await textOf(page, 'keys');
  check('hints on a touch screen', hints.includes('End of input') && !hints.includes('Ctrl'), hints);
  await touchContext.close();
}

// Opened from a file: address, as a double-click opens the unpacked zip, the page runs
// a dialogue to its exit status as it does served.
{
  const name = 'three_components';
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(pathToFileURL(path.join(webDir, 'index.html')).href);
  await idle(page);
  await showConsole(page);
  check('file: address loads the program', (await textOf(page, 'notice')) === '' && errors.length === 0,
    `${await textOf(page, 'notice')} ${errors.join('; ')}`);
  await typeDialogue(page, fs.readFileSync(path.join(casesDir, `${name}.in`), 'latin1'));
  compare(name, 'typed into the page opened from a file: address', await shown(page), expected(name));
  await page.close();
}

// A page whose program cannot load says why, and leaves nothing active that cannot work.
{
  const page = await context.newPage();
  await page.route('**/mixcal-program.js', (route) => route.fulfill({ status: 404, body: '' }));
  await page.goto(url);
  await idle(page);
  const notice = await textOf(page, 'notice');
  check('a program that does not load', notice.startsWith('mixcal could not start') &&
    (await textOf(page, 'run-words')) === 'not started' &&
    (await textOf(page, 'calc-status')).startsWith('mixcal could not start'), notice);
  const active = await page.evaluate(() => [...document.querySelectorAll('main button, main input, main textarea, main select')]
    .filter((control) => !control.disabled).map((control) => control.id));
  check('nothing active that cannot work', active.length === 0, `still active: ${active.join(', ')}`);
  await page.close();
}

// axe-core on the loaded page, a finished run with its table, and a run with warnings,
// at a desktop's width and a phone's.
async function accessibility(page, what) {
  // After the page's last frame and task, so that a run's result table is built.
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 50))));
  await page.addScriptTag({ content: axeSource });
  const violations = await page.evaluate(async () => (await window.axe.run()).violations
    .filter((v) => ['moderate', 'serious', 'critical'].includes(v.impact))
    .map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`));
  check(`axe-core, ${what}`, violations.length === 0, violations.join('; '));
}
for (const [width, height] of [[1280, 900], [390, 844]]) {
  const { page } = await openPage();
  await page.setViewportSize({ width, height });
  await accessibility(page, `loaded page at ${width} px`);
  await type(page, ['3', '10 0.2', '20 0.3', '40 0.5', '']);
  await accessibility(page, `finished run at ${width} px`);
  await page.click('#restart');
  await idle(page);
  await type(page, ['2', '18.015, 0.5', '46,069 0.5 7', '']);
  check('warnings shown', (await textOf(page, 'stderr')) !== '', 'no warning');
  await accessibility(page, `run with warnings at ${width} px`);
  if (width < 400) {
    const size = await page.evaluate(() => parseFloat(getComputedStyle(document.getElementById('console')).fontSize));
    check('phone text size', size >= 12, `console text ${size} px`);
  }
  await page.close();
}

// Timings, measured here in headless Chromium, inside the page: from the navigation's
// start, or from the keydown of the last Enter, to the next frame after the prompt or
// the table's end reached the page (Playwright's own key presses and polling add about
// 100 ms on this machine, which a person does not wait for).
if (options.includes('--figures')) {
  const componentLines = (n) => {
    const lines = [String(n)];
    for (let c = 0; c < n; c += 1) lines.push(`${10 + (c % 90)}.${c % 7} ${(c % 13) + 1}`);
    return lines;
  };
  const tableEnd = ' ----------- ------------ -------------- ------------\n\n';
  // Every figure is the median of this many runs.
  const runs = 5;
  const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
  // The spread beside the median: this host's speed changes from one minute to the next.
  const range = (values) => `${Math.min(...values).toFixed(0)} to ${Math.max(...values).toFixed(0)} ms`;
  // Resolves, in the page, with the time of the first frame after the element `id`
  // holds `text` (or anything, for null).
  const frameWhen = (page, id, text) => page.evaluate(([which, wanted]) => new Promise((resolve) => {
    const element = document.getElementById(which);
    const reached = () => (wanted === null ? element.textContent !== ''
      : element.textContent.includes(wanted));
    const done = () => requestAnimationFrame(() => resolve(performance.now()));
    if (reached()) {
      done();
      return;
    }
    const observer = new MutationObserver(() => {
      if (reached()) {
        observer.disconnect();
        done();
      }
    });
    observer.observe(element, { childList: true, subtree: true, characterData: true });
  }), [id, text]);
  const markEnter = (page) => page.evaluate(() => {
    document.getElementById('line').addEventListener('keydown', (event) => {
      if (event.key === 'Enter') window.enterAt = performance.now();
    }, { capture: true });
  });

  // The first prompt's frame, watched from before the page's own script runs.
  const loads = [];
  for (let i = 0; i < runs; i += 1) {
    const page = await context.newPage();
    await page.addInitScript(() => {
      document.addEventListener('DOMContentLoaded', () => {
        const stdout = document.getElementById('stdout');
        const observer = new MutationObserver(() => {
          if (stdout.textContent.includes('e.g. 3')) {
            observer.disconnect();
            requestAnimationFrame(() => { window.promptAt = performance.now(); });
          }
        });
        observer.observe(stdout, { childList: true, subtree: true, characterData: true });
      });
    });
    await page.goto(url);
    await page.waitForFunction(() => window.promptAt !== undefined);
    loads.push(await page.evaluate(() => window.promptAt));
    await page.close();
  }
  console.log(`figures: page load to first prompt ${median(loads).toFixed(0)} ms (median of ${runs}; ${range(loads)})`);
  // Each from a page just opened, the input pasted at once; and n = 300 once more from
  // a page left open two seconds first, as a person's reading of the first prompt
  // leaves it (time for the page's warm-up run, docs/page.md).
  for (const [n, openFor] of [[3, 0], [300, 0], [300, 2000], [2000, 0]]) {
    const times = [];
    const exits = [];
    for (let i = 0; i < runs; i += 1) {
      const { page } = await openPage();
      await new Promise((resolve) => setTimeout(resolve, openFor));
      const lines = componentLines(n);
      const last = lines.pop();
      await paste(page, lines.join('\n') + '\n');
      await idle(page);
      await markEnter(page);
      await page.keyboard.type(last);
      const table = frameWhen(page, 'stdout', tableEnd);
      await page.keyboard.press('Enter');
      times.push((await table) - (await page.evaluate(() => window.enterAt)));
      await idle(page);
      const exit = frameWhen(page, 'status', null);
      await page.keyboard.press('Enter');
      exits.push((await exit) - (await page.evaluate(() => window.enterAt)));
      await page.close();
    }
    const how = (openFor > 0 ? `, the page open ${openFor / 1000} s first` : '') +
      ` (medians of ${runs}; the table ${range(times)})`;
    console.log(`figures: n = ${n}: last Enter to table ${median(times).toFixed(0)} ms, ` +
      `the final Enter to the exit status ${median(exits).toFixed(0)} ms${how}`);
  }
  // The largest count whose workspace the browser gives: the first prompt for a
  // component, or the storage message.
  for (const n of [13369, 13370]) {
    const { page } = await openPage();
    await type(page, [String(n)]);
    const accepted = (await textOf(page, 'stdout')).includes('of component 1');
    console.log(`figures: a count of ${n} is ${accepted ? 'accepted' : 'refused: ' + (await textOf(page, 'stderr')).trim()}`);
    await page.close();
  }
}

// A finished run of three components, as a picture `width` pixels wide.
async function saveFinishedRun(file, width, height) {
  const page = await context.newPage();
  await page.setViewportSize({ width, height });
  await page.goto(url);
  await idle(page);
  await showConsole(page);
  await type(page, ['3', '10 0.2', '20 0.3', '40 0.5', '']);
  await page.screenshot({ path: file, fullPage: true });
  await page.close();
  console.log(`saved ${file}`);
}
if (option('--screenshot')) await saveFinishedRun(option('--screenshot'), 640, 760);
if (option('--phone-screenshot')) await saveFinishedRun(option('--phone-screenshot'), 390, 844);

await browser.close();
server.close();
console.log(`${passed} passed, ${failures} failed, ${skipped} dialogues not typed`);
process.exit(failures === 0 ? 0 : 1);
