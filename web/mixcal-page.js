// The page's side of the dialogue. The program reads standard input as a console
// program does; the page runs it afresh on every line sent so far (a few
// milliseconds), and when it asks for more than has been sent, shows what it had
// written until then and waits for the next line. A file runs with its end as the
// end of input, as when it is piped. Every byte shown is the program's.
'use strict';

(function () {
  const maxInputBytes = 4 * 1024 * 1024;
  const encoder = new TextEncoder();
  // The program writes ASCII (it escapes any other byte it quotes).
  const decoder = new TextDecoder('latin1');

  const view = {
    console: document.getElementById('console'),
    stdout: document.getElementById('stdout'),
    stderr: document.getElementById('stderr'),
    status: document.getElementById('status'),
    line: document.getElementById('line'),
    notice: document.getElementById('notice'),
  };

  let wasmBinary = null;   // fetched once; every run instantiates it again
  let sent = [];           // what was sent, block by block: each one line, or a paste
  let ended = false;       // the program has exited: lines do nothing until a new run
  let busy = Promise.resolve();

  function concat(blocks) {
    const total = blocks.reduce((sum, block) => sum + block.length, 0);
    const bytes = new Uint8Array(total);
    let at = 0;
    for (const block of blocks) {
      bytes.set(block, at);
      at += block.length;
    }
    return bytes;
  }

  // Runs the program on `input`. With `endOfInput`, the input ends there; without it,
  // the run stops where the program asks for more, as a console program waits.
  // Returns the output written until then, in order, and the exit status (null while
  // the program waits).
  function run(input, endOfInput) {
    return new Promise((resolve, reject) => {
      const writes = [];           // [stream, byte] in the order written
      let next = 0;
      let waitingAt = null;        // output length when the program asked for more
      let finished = false;
      const finish = (status) => {
        if (finished) return;
        finished = true;
        const kept = waitingAt === null ? writes : writes.slice(0, waitingAt);
        resolve({ writes: kept, status: waitingAt === null ? status : null });
      };
      const module = {
        wasmBinary,
        noExitRuntime: false,
        stdin: () => (next === input.length ? null : input[next++]),
        stdout: (byte) => writes.push([1, byte]),
        stderr: (byte) => writes.push([2, byte]),
        print: () => {},
        printErr: () => {},
        onExit: (status) => finish(status),
        onAbort: (what) => reject(new Error('the program stopped: ' + what)),
        onRuntimeInitialized: () => {
          // A read that asks for bytes and gets none is where a console program would
          // wait. (The C library also makes reads of no bytes, which say nothing.)
          const ops = module.FS.getStream(0).stream_ops;
          const read = ops.read;
          ops.read = function (stream, buffer, offset, length, position) {
            const count = read.call(this, stream, buffer, offset, length, position);
            if (count === 0 && length > 0 && !endOfInput && waitingAt === null) {
              waitingAt = writes.length;
            }
            return count;
          };
        },
      };
      createMixcal(module).then(() => finish(0), reject);
    });
  }

  function text(writes, stream) {
    const bytes = writes.filter(([s]) => stream === 0 || s === stream).map(([, b]) => b);
    return decoder.decode(new Uint8Array(bytes));
  }

  // The console as a terminal shows it: the program's output, with each block sent
  // echoed where the program had got to when it was sent.
  function consoleText(result, echoes) {
    let shown = '';
    let from = 0;
    echoes.forEach((echo) => {
      const at = Math.min(echo.at, result.writes.length);
      shown += text(result.writes.slice(from, at), 0) + echo.text;
      from = at;
    });
    return shown + text(result.writes.slice(from), 0);
  }

  let echoes = [];      // {at: output offset, text} for each block typed or pasted
  let shownLength = 0;  // output written by the latest run

  async function update(endOfInput, fileBytes) {
    const result = await run(fileBytes || concat(sent), endOfInput);
    shownLength = result.writes.length;
    view.stdout.textContent = text(result.writes, 1);
    view.stderr.textContent = text(result.writes, 2);
    view.console.textContent = consoleText(result, echoes);
    view.console.scrollTop = view.console.scrollHeight;
    if (result.status !== null) {
      ended = true;
      view.status.textContent = String(result.status);
    }
    return result;
  }

  function send(lines) {
    busy = busy.then(async () => {
      if (ended) return;
      const block = encoder.encode(lines.map((line) => line + '\n').join(''));
      if (concat(sent).length + block.length > maxInputBytes) {
        view.notice.textContent = 'That is more than 4 MB of input: run it as a file instead.';
        return;
      }
      view.notice.textContent = '';
      // Echoed where the output stands now, as a terminal echoes what is typed.
      echoes.push({ at: shownLength, text: lines.map((line) => line + '\n').join('') });
      sent.push(block);
      await update(false);
    }).catch((error) => { view.notice.textContent = String(error.message || error); });
    return busy;
  }

  function restart() {
    busy = busy.then(async () => {
      sent = [];
      echoes = [];
      ended = false;
      view.status.textContent = '';
      view.notice.textContent = '';
      await update(false);
      view.line.focus();
    });
    return busy;
  }

  view.line.addEventListener('keydown', (event) => {
    if (event.key === 'Enter') {
      event.preventDefault();
      const line = view.line.value;
      view.line.value = '';
      send([line]);
    }
  });
  document.getElementById('send').addEventListener('click', () => {
    const line = view.line.value;
    view.line.value = '';
    send([line]);
    view.line.focus();
  });

  // Several lines pasted are sent as they are, each line in turn; a last part without
  // a line end stays in the field.
  view.line.addEventListener('paste', (event) => {
    const pasted = (event.clipboardData || window.clipboardData).getData('text');
    if (!/[\r\n]/.test(pasted)) return;
    event.preventDefault();
    if (pasted.length > maxInputBytes) {
      view.notice.textContent = 'That is more than 4 MB of input: run it as a file instead.';
      return;
    }
    const parts = (view.line.value + pasted).split(/\r?\n/);
    view.line.value = parts.pop();
    send(parts);
  });

  document.getElementById('restart').addEventListener('click', restart);

  document.getElementById('file').addEventListener('change', (event) => {
    const file = event.target.files[0];
    event.target.value = '';
    if (!file) return;
    if (file.size > maxInputBytes) {
      view.notice.textContent = 'That file is larger than 4 MB; mixcal reads it as well on the console.';
      return;
    }
    busy = busy.then(async () => {
      const bytes = new Uint8Array(await file.arrayBuffer());
      sent = [];
      echoes = [];
      ended = false;
      view.status.textContent = '';
      view.notice.textContent = '';
      await update(true, bytes);
      ended = true;
    });
  });

  document.getElementById('copy').addEventListener('click', async () => {
    const lines = view.stdout.textContent.split('\n');
    const first = lines.findIndex((line) => line.startsWith(' -----------'));
    const last = lines.length - 1 - [...lines].reverse().findIndex((line) => line.startsWith(' -----------'));
    if (first < 0 || last <= first) {
      view.notice.textContent = 'There is no table yet.';
      return;
    }
    const table = lines.slice(first, last + 1).join('\n') + '\n';
    try {
      await navigator.clipboard.writeText(table);
      view.notice.textContent = '';
    } catch (error) {
      view.notice.textContent = 'The browser did not allow copying; select the table instead.';
    }
  });

  // For tests and scripts that drive the page: settles once every line sent so far
  // has been run.
  window.mixcalIdle = () => busy.then(() => window.mixcalReady);

  // The program's code is fetched once, with the page; nothing is fetched after.
  window.mixcalReady = fetch('mixcal.wasm')
    .then((response) => response.arrayBuffer())
    .then((bytes) => { wasmBinary = bytes; })
    .then(() => update(false))
    .then(() => view.line.focus())
    .catch((error) => { view.notice.textContent = 'mixcal could not start: ' + error; });
})();
