// The runs of the program. Each run is one Web Worker (mixcal-worker.js), started with
// the program compiled once when the page loaded: the program reads each line when it
// is sent, as a console program reads its terminal, and the page stays free while it
// computes. Stop ends the worker at once. Every byte shown as the program's output is
// the program's.

import { clearConsole, say, showOutput } from './console-view.js';
import { drawProgress, heard, hideProgress, noteProgress, noteSent } from './progress.js';
import { clearResult, heardNote, heardRows, scheduleResult, tableBegins } from './result-table.js';

const stopButton = document.getElementById('stop');
const runWords = document.getElementById('run-words');
const statusView = document.getElementById('status');
const statusPart = document.getElementById('status-part');
const stateText = document.getElementById('state-text');

// Loaded once with the page: nothing is fetched after, so the page works offline.
let program = null;       // the compiled module
let workerScript = null;  // the program's glue and the worker's script, as one text

// A worker's thread takes a tenth of a second or more to start while the page loads.
// Every worker starts as a stub that runs the program's script when it is sent, so the
// first run's can start now, while the program loads; the messages sent after that one
// reach the program's worker. The stub evaluates the text it is sent (the page's own,
// from mixcal-program.js): loading it from an address would cost a fetch of some
// 40 ms, and a page opened from a file: address cannot give its worker one.
const stubUrl = URL.createObjectURL(new Blob(
  ['onmessage = (event) => { (0, eval)(event.data.script); };'], { type: 'text/javascript' }));
let firstWorker = new Worker(stubUrl);

// A worker that has been given the program's script.
export function newWorker() {
  const run = firstWorker !== null ? firstWorker : new Worker(stubUrl);
  firstWorker = null;
  run.postMessage({ script: workerScript });
  return run;
}

export function compiledProgram() {
  return program;
}

// The run in progress (or the last one). The page's first run begins as the page
// opens: what is typed before the program has loaded waits in `pending` and is sent in
// order once its worker starts.
let worker = null;
let pending = [];         // messages for a run whose worker has not started yet
let running = true;       // the program has not exited (nor been stopped)
let inputEnded = false;   // end of input was sent
let sentBlocks = 0;       // input messages posted to this run
let readBlocks = -1;      // input messages the program had when it last waited
let sentText = '';        // everything this run was sent, for Edit input
let sentAsLatin1 = false; // sentText is a file's bytes that are not UTF-8, one a character
let idleWaiters = [];
let startSent = false;    // the run's worker was given the program

function idle() {
  return !running || (!inputEnded && readBlocks === sentBlocks);
}

// Whether the run is at work on input it has been sent (or on none yet).
function working() {
  return running && worker !== null && !idle();
}
setInterval(() => drawProgress(working()), 100);

function settle() {
  const waiters = idleWaiters;
  idleWaiters = [];
  waiters.forEach((resolve) => resolve());
}

// Settles once the program has read everything sent so far and waits for more, or has
// ended.
export function whenIdle() {
  return idle() ? Promise.resolve() : new Promise((resolve) => idleWaiters.push(resolve));
}

// What the run is doing, in words beside the exit status: "running", "finished" (exit
// status 0), "stopped" (by Stop) or "stopped with an error".
function showRunState(words, statusText) {
  runWords.textContent = words;
  statusView.textContent = statusText;
  statusPart.hidden = !/^[0-9]+$/.test(statusText);
}

function finish(words, statusText, announcement) {
  running = false;
  showRunState(words, statusText);
  stateText.textContent = announcement;
  hideProgress();
  stopButton.disabled = true;
  settle();
}

function exitWords(status) {
  return status === 0 ? 'finished' : 'stopped with an error';
}

// A new run: its view cleared and its state reset. Its worker starts at once when the
// program has loaded, else when it has (see startWorker).
export function startRun() {
  if (worker !== null) worker.terminate();
  worker = null;
  pending = [];
  clearConsole();
  clearResult();
  showRunState(program === null ? 'starting' : 'running', '');
  stateText.textContent = 'Running.';
  say('');
  running = true;
  heard();
  inputEnded = false;
  sentBlocks = 0;
  readBlocks = -1;
  sentText = '';
  sentAsLatin1 = false;
  if (program !== null) startWorker();
}

function sendStart() {
  worker.postMessage({ start: true, module: program });
  startSent = true;
  showRunState('running', '');
}

// A run nobody sees, started when the page's first run shows its first prompt: the
// browser compiles the program's busy functions fully only after they have run for a
// while, and until then a solve runs on its quick first compilation, two to three
// times slower. Every run's worker shares the compiled program, so the person's first
// solve gets the full one. It only takes time the person leaves idle: input sent
// before it has ended ends it.
let warmedUp = false;
let warmUpRun = null;
function warmUp() {
  warmedUp = true;
  const count = 200;
  const lines = [String(count)];
  for (let c = 0; c < count; c += 1) lines.push(`${10 + (c % 90)} ${(c % 13) + 1}`);
  const run = newWorker();
  warmUpRun = run;
  run.onmessage = (event) => {
    if (event.data.exit !== undefined || event.data.failed) endWarmUp();
  };
  run.onerror = endWarmUp;
  run.postMessage({ start: true, module: program });
  run.postMessage({ text: lines.join('\n') + '\n\n' });
  run.postMessage({ end: true });
}

function endWarmUp() {
  if (warmUpRun === null) return;
  warmUpRun.terminate();
  warmUpRun = null;
}

// What the run's worker tells the page.
function heardFromRun(run, message) {
  if (message.progress !== undefined) {
    noteProgress(message, working());
    return;
  }
  heard();
  if (message.output) {
    showOutput(message.output);
  } else if (message.note) {
    heardNote(message.note);
  } else if (message.table) {
    tableBegins();
  } else if (message.rows) {
    heardRows(message.rows);
  } else if (message.waiting) {
    readBlocks = message.received;
    scheduleResult();
    if (idle()) settle();
    // Only while the person reads the prompt: not with input already on its way.
    if (!warmedUp && idle()) warmUp();
  } else if (message.exit !== undefined) {
    run.terminate();  // its memory goes at once, not when the next run starts
    scheduleResult();
    finish(exitWords(message.exit), String(message.exit),
      `The run ${exitWords(message.exit)}, with exit status ${message.exit}.`);
  } else if (message.failed) {
    finish('stopped with an error', '', 'The program failed.');
    say('mixcal stopped unexpectedly: ' + message.failed);
  }
}

// The run's worker, then the program (at once, or as soon as it has compiled: the
// worker starts up meanwhile) and what was sent before the worker started.
function startWorker() {
  stopButton.disabled = false;
  const run = newWorker();
  worker = run;
  startSent = false;
  run.onmessage = (event) => {
    if (run === worker) heardFromRun(run, event.data);  // else a run stopped or replaced
  };
  run.onerror = (event) => {
    if (run !== worker) return;
    finish('stopped with an error', '', 'The program failed.');
    say('mixcal stopped unexpectedly: ' + event.message);
  };
  if (program !== null) sendStart();
  const waiting = pending;
  pending = [];
  for (const [message, transfer] of waiting) run.postMessage(message, transfer);
}

export function stopRun() {
  if (!running || worker === null) return;
  worker.terminate();
  finish('stopped', 'stopped', 'The run was stopped.');
}

function post(message, transfer = []) {
  if (worker === null) pending.push([message, transfer]);
  else worker.postMessage(message, transfer);
}

function postInput(message, transfer = []) {
  endWarmUp();
  noteSent();
  sentBlocks += 1;
  post(message, transfer);
}

// Sends `text` (lines with their line ends, or a last part without one) to the run.
// (The worker encodes it: for megabytes, that takes longer than a frame.)
export function sendText(text) {
  sentText += text;
  postInput({ text });
}

// Sends a file's `bytes`, kept for Edit input as `text` (its UTF-8, or each byte as the
// Latin-1 character of that code where it is not UTF-8).
export function sendBytes(bytes, text, asLatin1) {
  sentText = text;
  sentAsLatin1 = asLatin1;
  postInput({ input: bytes }, [bytes.buffer]);
}

export function sendEnd() {
  endWarmUp();
  inputEnded = true;
  post({ end: true });
}

// What this run was sent, for Edit input.
export function sentInput() {
  return { text: sentText, asLatin1: sentAsLatin1, ended: inputEnded };
}

// Whether the run can take more input; if not, says why and what to do.
export function acceptsInput() {
  if (running && !inputEnded) return true;
  if (running) {
    say('The input has ended: the program reads nothing more in this run. ' +
        'New run starts again; Edit input changes what was sent and runs it again.');
  } else {
    say('This run has ended, so the line was not sent. ' +
        'New run starts again; Edit input changes what was sent and runs it again.');
  }
  return false;
}

// The program's script has loaded: the first run's worker can take it.
export function programScriptLoaded(script) {
  workerScript = script;
  if (running && worker === null) startWorker();
}

// The program has compiled: the run starts, or its worker is given it.
export function programCompiled(compiled) {
  program = compiled;
  if (running && worker === null) startWorker();
  else if (running && !startSent) sendStart();
}

// The program could not load: no run can start.
export function programFailed() {
  if (firstWorker !== null) firstWorker.terminate();
  firstWorker = null;
  if (worker !== null) worker.terminate();
  worker = null;
  running = false;
  pending = [];
  stateText.textContent = '';
  showRunState('not started', '');
}
