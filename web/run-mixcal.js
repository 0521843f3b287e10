// The WebAssembly program on the command line, under node, as build/wasm/run-mixcal
// starts it: standard input, standard output and standard error are the process's
// own, byte for byte, and the exit status is the program's.
'use strict';
const fs = require('fs');
const path = require('path');
const createMixcal = require(path.join(__dirname, 'program', 'mixcal.js'));

// Standard input, read in blocks as the program asks for bytes.
const input = Buffer.alloc(1 << 16);
let inputNext = 0;
let inputEnd = 0;
let inputEnded = false;
const pause = new Int32Array(new SharedArrayBuffer(4));

function readBlock() {
  for (;;) {
    try {
      return fs.readSync(0, input, 0, input.length, null);
    } catch (error) {
      if (error.code === 'EOF') return 0;
      if (error.code !== 'EAGAIN') throw error;
      Atomics.wait(pause, 0, 0, 10);  // a non-blocking terminal: wait for more
    }
  }
}

function nextInputByte() {
  if (inputNext === inputEnd) {
    if (inputEnded) return null;
    flush();  // what the program wrote reaches its reader before the program waits
    const count = readBlock();
    if (count === 0) {
      inputEnded = true;
      return null;
    }
    inputNext = 0;
    inputEnd = count;
  }
  return input[inputNext++];
}

// Standard output and error: bytes gathered and written at each line end, when the
// other stream is written, before input is read and at exit, so that both keep their
// order on a shared terminal.
const pending = Buffer.alloc(1 << 16);
let pendingLength = 0;
let pendingFd = 1;

function flush() {
  let written = 0;
  while (written < pendingLength) {
    written += fs.writeSync(pendingFd, pending, written, pendingLength - written);
  }
  pendingLength = 0;
}

function put(fd, byte) {
  if (fd !== pendingFd || pendingLength === pending.length) {
    flush();
    pendingFd = fd;
  }
  pending[pendingLength++] = byte;
  if (byte === 10) flush();
}

createMixcal({
  arguments: process.argv.slice(2),
  stdin: nextInputByte,
  stdout: (byte) => put(1, byte),
  stderr: (byte) => put(2, byte),
  onExit: (status) => {
    flush();
    process.exit(status);
  },
});
