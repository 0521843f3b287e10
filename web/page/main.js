// The page's script, set up as it runs: the calculator (the first view), and the
// console view with the runs of the program, the answer field, Edit input, the result
// table and the formula field, each in a module of its own (web/page/);
// web/bundle-page.js joins them into mixcal-page.js, one script, which a page opened
// from a file: address can load.

import { say } from './console-view.js';
import { setUpAnswerField } from './answer-field.js';
import { setUpEditInput } from './edit-input.js';
import { setUpFormulaField, whenFormulaShown } from './formula-field.js';
import { setUpResultTable } from './result-table.js';
import { programCompiled, programFailed, programScriptLoaded, sendEnd, sendText, startRun, whenIdle } from './runs.js';
import { calculatorFailed, calculatorReady, consoleInput, setUpCalculator } from './calculator.js';
import { startLibrary } from './library.js';
import { setUpViews, showView } from './views.js';

setUpViews();
setUpCalculator();
document.querySelector('#calc-table input').focus();

setUpAnswerField();
setUpEditInput();
setUpResultTable();
setUpFormulaField();
window.mixcalFormulaShown = whenFormulaShown;

// Hints for the keys there are: a touch screen has no Ctrl+D nor a Tab key.
const keys = document.getElementById('keys');
const keyHints = keys.innerHTML;
const touchHints = document.getElementById('touch-keys').innerHTML;
const touch = window.matchMedia('(pointer: coarse)');
const showHints = () => { keys.innerHTML = touch.matches ? touchHints : keyHints; };
showHints();
touch.addEventListener('change', showHints);

// What works only with the program loaded waits for it; if it cannot load, nothing
// that needs it stays active.
const needProgram = ['restart', 'edit', 'file', 'formula', 'calc-to-console'].map((id) => document.getElementById(id));
needProgram.forEach((control) => { control.disabled = true; });
startRun();

// The program comes as one script, mixcal-program.js (the glue and the worker's script
// as text, the module as base64), loaded by this script rather than by the HTML so
// that the page answers while it loads. A script, unlike a fetch, loads from a file:
// address too.
function loadProgram() {
  return new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = 'mixcal-program.js';
    script.onload = () => (window.mixcalProgram ? resolve(window.mixcalProgram)
      : reject(new Error('mixcal-program.js holds no program')));
    script.onerror = () => reject(new Error('mixcal-program.js did not load'));
    document.body.append(script);
  });
}

// Natively where the browser can: the loop takes a frame or two on a slow machine.
function base64Bytes(text) {
  if (typeof Uint8Array.fromBase64 === 'function') return Uint8Array.fromBase64(text);
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let at = 0; at < binary.length; at += 1) bytes[at] = binary.charCodeAt(at);
  return bytes;
}

// The first run's worker loads the program's script while the module compiles; the
// calculator's library starts on this thread once it has.
let glue = null;
window.mixcalReady = loadProgram().then((bundled) => {
  programScriptLoaded(bundled.glue + '\n' + bundled.worker);
  glue = bundled.glue;
  const compiling = WebAssembly.compile(base64Bytes(bundled.wasm));
  delete window.mixcalProgram;  // its text is in the worker's script and the module now
  return compiling;
}).then((compiled) => {
  programCompiled(compiled);
  needProgram.forEach((control) => { control.disabled = false; });
  // The answer line, if the console is shown and the person has gone on to no other
  // field meanwhile.
  const consoleView = document.getElementById('console-view');
  if (!consoleView.hidden && (document.activeElement === null || document.activeElement === document.body)) {
    document.getElementById('line').focus();
  }
  return startLibrary(glue, compiled).then(calculatorReady);
}).catch((error) => {
  programFailed();
  for (const control of document.querySelectorAll('main button, main input, main textarea, main select')) {
    control.disabled = true;
  }
  const words = 'mixcal could not start: ' + (error && error.message || error);
  say(words);
  calculatorFailed(words);
});

// The calculator's table as the console's input, in a new run.
document.getElementById('calc-to-console').addEventListener('click', () => {
  const status = document.getElementById('calc-status');
  const input = consoleInput();
  if (input === null) {
    status.textContent = 'Every row needs a formula or molar mass and an amount that can be read before the table can go to the console.';
    return;
  }
  showView('console');
  startRun();
  sendText(input);
  sendEnd();
});

// For tests and scripts that drive the page: settles once the program has read
// everything sent so far and waits for more, or has ended.
window.mixcalIdle = () => window.mixcalReady.then(whenIdle);
