// Drives the web page (build/wasm/web) in Debian's Chromium, headless, as a person
// would: every dialogue of tests/e2e/cases that ends on its own is typed, key by key
// with Enter after each line, and the page's standard output, standard error and exit
// status must be the expected files' bytes. Every dialogue also runs as a file opened
// on the page (as when it is piped). A pasted block must act like the lines typed one
// by one, and nothing may be fetched once the page has loaded.
//
//   node page_test.mjs [--web DIR] [--screenshot FILE] [--phone-screenshot FILE] [--figures]
//
// --screenshot saves a finished run of three components as a PNG (docs/web-page.png,
// the README's picture), --phone-screenshot the same at a phone's width; --figures
// prints the page's timings.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const options = process.argv.slice(2);
const option = (name) => {
  const at = options.indexOf(name);
  return at < 0 ? null : options[at + 1];
};
const webDir = path.resolve(option('--web') || path.join(root, 'build/wasm/web'));
const casesDir = path.join(root, 'tests/e2e/cases');
const version = execFileSync(path.join(root, 'scripts/version'), { encoding: 'utf8' }).trim();

// A static server on the loopback address for the page's files.
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
const server = http.createServer((request, response) => {
  const name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
  const file = path.join(webDir, name === '/' ? 'index.html' : name);
  if (!file.startsWith(webDir + path.sep) || !fs.existsSync(file)) {
    response.writeHead(404).end();
    return;
  }
  response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
  response.end(fs.readFileSync(file));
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
let skipped = 0;
const fail = (name, what) => {
  failures += 1;
  console.log(`FAIL ${name}: ${what}`);
};

async function openPage() {
  const page = await context.newPage();
  const requests = [];
  page.on('request', (request) => requests.push(request.url()));
  await page.goto(url);
  await page.evaluate(() => window.mixcalIdle());
  const loaded = requests.length;
  return { page, laterRequests: () => requests.slice(loaded) };
}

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

function compare(name, how, got, want) {
  for (const key of ['stdout', 'stderr', 'status']) {
    if (got[key] !== want[key]) {
      fail(`${name} (${how})`, `${key} differs:\n--- expected\n${JSON.stringify(want[key])}\n--- got\n${JSON.stringify(got[key])}`);
      return false;
    }
  }
  return true;
}

// Why a dialogue cannot be typed, or null when it can.
function untypeable(input, want) {
  if (want.stderr.includes('end of input')) return 'it needs the end of the input';
  if (!input.endsWith('\n')) return 'its last line has no line end';
  if (/[^\x20-\x7e\n]/.test(input)) return 'it holds bytes a text field does not take as typed';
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
    await page.evaluate(() => window.mixcalIdle());
  }
}

const names = fs.readdirSync(casesDir).filter((f) => f.endsWith('.in')).map((f) => f.slice(0, -3)).sort();
for (const name of names) {
  const input = fs.readFileSync(path.join(casesDir, `${name}.in`), 'latin1');
  const want = expected(name);

  // As a file opened on the page, whatever it holds.
  {
    const { page, laterRequests } = await openPage();
    await page.setInputFiles('#file', { name: `${name}.txt`, mimeType: 'text/plain', buffer: Buffer.from(input, 'latin1') });
    await page.evaluate(() => window.mixcalIdle());
    if (compare(name, 'file', await shown(page), want)) passed += 1;
    if (laterRequests().length > 0) fail(name, `requests after load: ${laterRequests()}`);
    await page.close();
  }

  // Typed, line by line.
  const reason = untypeable(input, want);
  if (reason) {
    skipped += 1;
    console.log(`skip ${name} (typed): ${reason}`);
    continue;
  }
  const { page, laterRequests } = await openPage();
  await type(page, input.slice(0, -1).split('\n'));
  if (compare(name, 'typed', await shown(page), want)) passed += 1;
  if (laterRequests().length > 0) fail(name, `requests after load: ${laterRequests()}`);
  await page.close();
}

// A block pasted at once acts as its lines typed one by one.
{
  const name = 'three_components';
  const input = fs.readFileSync(path.join(casesDir, `${name}.in`), 'latin1');
  const { page } = await openPage();
  await paste(page, input);
  await page.evaluate(() => window.mixcalIdle());
  if (compare(name, 'pasted', await shown(page), expected(name))) passed += 1;
  await page.close();
}

// Timings, measured here in headless Chromium.
if (options.includes('--figures')) {
  const timings = [];
  for (let i = 0; i < 5; i += 1) {
    const page = await context.newPage();
    const start = Date.now();
    await page.goto(url);
    await page.waitForFunction(() => document.getElementById('stdout').textContent.includes('e.g. 3'));
    const toPrompt = Date.now() - start;
    await type(page, ['3', '10 0.2', '20 0.3']);
    await page.keyboard.type('40 0.5');
    const before = Date.now();
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.getElementById('stdout').textContent.includes(' ----------- ------------ -------------- ------------\n\n'));
    const toTable = Date.now() - before;
    const lines = ['500'];
    for (let c = 0; c < 500; c += 1) lines.push(`${10 + (c % 90)}.${c % 7} ${(c % 13) + 1}`);
    await page.click('#restart');
    await page.evaluate(() => window.mixcalIdle());
    const pasteStart = Date.now();
    await paste(page, lines.join('\n') + '\n');
    await page.waitForFunction(() => document.getElementById('stdout').textContent.includes('Press ENTER'));
    const pasted = Date.now() - pasteStart;
    timings.push([toPrompt, toTable, pasted]);
    await page.close();
  }
  const median = (k) => timings.map((t) => t[k]).sort((a, b) => a - b)[2];
  console.log(`figures (median of 5, ms): page load to first prompt ${median(0)}; ` +
    `last Enter to table, 3 components ${median(1)}; pasted 500 components to table ${median(2)}`);
}

// A finished run of three components, as a picture `width` pixels wide.
async function saveFinishedRun(file, width, height) {
  const page = await context.newPage();
  await page.setViewportSize({ width, height });
  await page.goto(url);
  await page.evaluate(() => window.mixcalIdle());
  await type(page, ['3', '10 0.2', '20 0.3', '40 0.5', '']);
  await page.screenshot({ path: file, fullPage: true });
  await page.close();
  console.log(`saved ${file}`);
}
if (option('--screenshot')) await saveFinishedRun(option('--screenshot'), 640, 760);
if (option('--phone-screenshot')) await saveFinishedRun(option('--phone-screenshot'), 375, 800);

await browser.close();
server.close();
console.log(`${passed} passed, ${failures} failed, ${skipped} skipped`);
process.exit(failures === 0 ? 0 : 1);
