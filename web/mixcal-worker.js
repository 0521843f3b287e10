// One run of the program, in a Web Worker, so that the page never waits for it. The
// program reads standard input as a console program reads its terminal: when it needs
// a byte the page has not sent yet, it is suspended until the next message brings one
// (or the end of input). Its output goes to the page in order, stream by stream, at
// each line end once a moment has passed, before the program waits, and at its exit.
//
// The page sends {start, module} once (the compiled mixcal.wasm), then any number of
// {input: Uint8Array} (a file's bytes) or {text} (lines typed or pasted, sent as UTF-8)
// and at most one {end: true}. The worker answers with
// {output: [[stream, text], ...]}, {waiting: true, received} when the program waits for
// input (having received that many input messages), {progress: share, words} during a
// solve, the program's data ({note: {component, text}} for each line on standard error,
// {table: 'begins'} and {rows: [[component, mole ratio, weight ratio, molar mass], ...]}
// around its table), and {exit: status}; {failed: message} if the program could not run
// at all.
'use strict';

const encoder = new TextEncoder();
const queue = [];         // blocks of input not yet read, oldest first
let queueOffset = 0;      // bytes of queue[0] already read
let inputEnded = false;
let wake = null;          // resolves the program's wait for input
let received = 0;         // input messages received

function dropReadBlocks() {
  while (queue.length > 0 && queueOffset === queue[0].length) {
    queue.shift();
    queueOffset = 0;
  }
}

function nextByte() {
  dropReadBlocks();
  if (queue.length > 0) return queue[0][queueOffset++];
  return inputEnded ? null : undefined;  // undefined: nothing yet (the program waits first)
}

const inputMissing = () => {
  dropReadBlocks();
  return queue.length === 0 && !inputEnded ? 1 : 0;
};

// Output gathered as text (the program writes ASCII) and sent in order.
const flushInterval = 40;  // ms between two sends while the program writes
let parts = [];
let current = null;        // [stream, codes] being gathered
let lastFlush = 0;

function closeCurrent() {
  if (current !== null) parts.push([current[0], String.fromCharCode.apply(null, current[1])]);
  current = null;
}

function flush() {
  closeCurrent();
  if (parts.length > 0) {
    postMessage({ output: parts });
    parts = [];
  }
  lastFlush = performance.now();
}

function put(stream, byte) {
  if (current === null || current[0] !== stream || current[1].length === 8192) {
    closeCurrent();
    current = [stream, []];
  }
  current[1].push(byte);
  if (byte === 10 && performance.now() - lastFlush >= flushInterval) flush();
}

// A solve's progress, with its words, as the program tells it: at its start (a share of
// 0), after its first panel and then as often as the terminal's line is rewritten.
function progress(share, words) {
  flush();
  postMessage({ progress: share, words });
}

// What the program tells the page as data, in order with its output: the table's
// start and rows, and each note on standard error with the component it is about.
function data(json) {
  flush();
  postMessage(JSON.parse(json));
}

function inputArrival() {
  flush();
  postMessage({ waiting: true, received });
  return new Promise((resolve) => { wake = resolve; });
}

function start(module) {
  createMixcal({
    noInitialRun: false,
    stdin: nextByte,
    stdout: (byte) => put(1, byte),
    stderr: (byte) => put(2, byte),
    print: () => {},
    printErr: () => {},
    inputMissing,
    inputArrival,
    progress,
    data,
    instantiateWasm: (imports, ready) => {
      WebAssembly.instantiate(module, imports)
        .then((instance) => ready(instance, module))
        .catch((error) => postMessage({ failed: String(error && error.message || error) }));
      return {};
    },
    onExit: (status) => {
      flush();
      postMessage({ exit: status });
    },
    onAbort: (what) => {
      flush();
      postMessage({ failed: 'the program stopped: ' + what });
    },
  }).catch((error) => postMessage({ failed: String(error && error.message || error) }));
}

// A worker for formulas instead of a run: the program instantiated without running its
// main(), asked for each formula's molar mass as the person types it.
let formulas = null;
function readFormula(module, id, text) {
  if (formulas === null) {
    formulas = createMixcal({
      noInitialRun: true,
      print: () => {},
      printErr: () => {},
      instantiateWasm: (imports, ready) => {
        WebAssembly.instantiate(module, imports).then((instance) => ready(instance, module));
        return {};
      },
    });
  }
  formulas.then((instance) => {
    const answer = JSON.parse(instance.ccall('mixcal_formula_mass', 'string', ['string'], [text]));
    postMessage({ formula: answer, id });
  }).catch((error) => postMessage({ formula: { error: String(error && error.message || error) }, id }));
}

onmessage = (event) => {
  const message = event.data;
  if (message.start) {
    start(message.module);
    return;
  }
  if (message.formula !== undefined) {
    readFormula(message.module, message.id, message.formula);
    return;
  }
  if (message.input || message.text !== undefined) {
    queue.push(message.input || encoder.encode(message.text));
    received += 1;
  }
  if (message.end) inputEnded = true;
  if (wake !== null && !inputMissing()) {
    const resume = wake;
    wake = null;
    resume();
  }
};

// The program ends by exit(), which unwinds by throwing once the exit status is sent.
const exited = (error) => error && error.name === 'ExitStatus';
addEventListener('error', (event) => { if (exited(event.error)) event.preventDefault(); });
addEventListener('unhandledrejection', (event) => { if (exited(event.reason)) event.preventDefault(); });
