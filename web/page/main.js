// The page's side of the dialogue, set up as the page's script runs: the console view,
// the runs of the program, the answer field, Edit input, the result table and the
// formula field, each in a module of its own (web/page/); web/bundle-page.js joins them
// into mixcal-page.js, one script, which a page opened from a file: address can load.

import { say } from './console-view.js';
import { setUpAnswerField } from './answer-field.js';
import { setUpEditInput } from './edit-input.js';
import { setUpFormulaField, whenFormulaShown } from './formula-field.js';
import { setUpResultTable } from './result-table.js';
import { programCompiled, programFailed, programScriptLoaded, startRun, whenIdle } from './runs.js';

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
const needProgram = ['restart', 'edit', 'file', 'formula'].map((id) => document.getElementById(id));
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

// The first run's worker loads the program's script while the module compiles.
window.mixcalReady = loadProgram().then((bundled) => {
  programScriptLoaded(bundled.glue + '\n' + bundled.worker);
  const compiling = WebAssembly.compile(base64Bytes(bundled.wasm));
  delete window.mixcalProgram;  // its text is in the worker's script and the module now
  return compiling;
}).then((compiled) => {
  programCompiled(compiled);
  needProgram.forEach((control) => { control.disabled = false; });
  // The answer line, unless the person has gone on to another field meanwhile.
  if (document.activeElement === null || document.activeElement === document.body) {
    document.getElementById('line').focus();
  }
}).catch((error) => {
  programFailed();
  for (const control of document.querySelectorAll('main button, main input, main textarea')) {
    control.disabled = true;
  }
  say('mixcal could not start: ' + (error && error.message || error));
});

// For tests and scripts that drive the page: settles once the program has read
// everything sent so far and waits for more, or has ended.
window.mixcalIdle = () => window.mixcalReady.then(whenIdle);
