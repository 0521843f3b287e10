// The page's side of the dialogue. Each run of the program is one Web Worker
// (mixcal-worker.js), started with the program compiled once when the page loaded: the
// program reads each line when it is sent, as a console program reads its terminal,
// and the page stays free while it computes. Stop ends the worker at once. A file runs
// with its end as the end of input, as when it is piped. Every byte shown as the
// program's output is the program's.
'use strict';

(function () {
  const $ = (id) => document.getElementById(id);
  const view = {
    console: $('console'), stdout: $('stdout'), stderr: $('stderr'), status: $('status'),
    line: $('line'), notice: $('notice'), progress: $('progress'), stop: $('stop'),
    eof: $('eof'), editor: $('editor'), editText: $('edit-text'), editEnd: $('edit-end'),
    progressLine: $('progress-line'), progressText: $('progress-text'),
    runWords: $('run-words'), statusPart: $('status-part'),
  };

  // Loaded once with the page: nothing is fetched after, so the page works offline.
  let program = null;      // the compiled module
  let workerScript = null; // the program's glue and the worker's script, as one text

  // A worker's thread takes a tenth of a second or more to start while the page loads.
  // Every worker starts as a stub that runs the program's script when it is sent, so
  // the first run's can start now, while the program loads; the messages sent after
  // that one reach the program's worker. The stub evaluates the text it is sent (the
  // page's own, from mixcal-program.js): loading it from an address would cost a fetch
  // of some 40 ms, and a page opened from a file: address cannot give its worker one.
  const stubUrl = URL.createObjectURL(new Blob(
    ['onmessage = (event) => { (0, eval)(event.data.script); };'], { type: 'text/javascript' }));
  let firstWorker = new Worker(stubUrl);
  function newWorker() {
    const run = firstWorker !== null ? firstWorker : new Worker(stubUrl);
    firstWorker = null;
    run.postMessage({ script: workerScript });
    return run;
  }

  // The run in progress (or the last one). The page's first run begins as the page
  // opens: what is typed before the program has loaded waits in `pending` and is sent
  // in order once its worker starts.
  let worker = null;
  let pending = [];        // messages for a run whose worker has not started yet
  let running = true;      // the program has not exited (nor been stopped)
  let inputEnded = false;  // end of input was sent
  let sentBlocks = 0;      // input messages posted to this run
  let readBlocks = -1;     // input messages the program had when it last waited
  let sentText = '';       // everything this run was sent, for Edit input
  let sentAsLatin1 = false;  // sentText is a file's bytes that are not UTF-8, one a character
  let idleWaiters = [];

  // Lines sent in this page session, for ArrowUp and ArrowDown: the latest ones.
  const historyLength = 1000;
  const history = [];
  let historyAt = 0;
  let draft = '';

  function say(text) {
    view.notice.textContent = text;
  }

  // ---- The console view: the program's output, with what was sent echoed where the
  // output stood when it was sent, as a terminal shows it.
  function nearBottom(element) {
    return element.scrollHeight - element.scrollTop - element.clientHeight < 48;
  }

  // The scroll to the newest line waits for the next frame, when the browser lays the
  // console out anyway, so that appending never forces a layout of its own.
  let scrollDue = false;
  function appendToConsole(kind, text) {
    const follow = scrollDue || nearBottom(view.console);
    const last = view.console.lastElementChild;
    if (last !== null && last.className === kind) {
      last.append(text);
    } else {
      const span = document.createElement('span');
      span.className = kind;
      span.textContent = text;
      view.console.append(span);
    }
    if (follow && !scrollDue) {
      scrollDue = true;
      requestAnimationFrame(() => {
        scrollDue = false;
        view.console.scrollTop = view.console.scrollHeight;
      });
    }
  }

  // What was sent, as the console shows it: a very long paste is shown by its start.
  const echoLimit = 16 * 1024;
  function echo(text) {
    if (text.length <= echoLimit) {
      appendToConsole('in', text);
      return;
    }
    const shown = text.slice(0, text.lastIndexOf('\n', echoLimit) + 1);
    appendToConsole('in', shown);
    appendToConsole('note', `[and ${(text.length - shown.length).toLocaleString('en')} more characters sent]\n`);
  }

  let stdoutLength = 0;  // characters of standard output shown in this run
  function showOutput(parts) {
    for (const [stream, text] of parts) {
      if (stream === 1) stdoutLength += text.length;
      (stream === 1 ? view.stdout : view.stderr).append(text);
      appendToConsole(stream === 1 ? 'out' : 'err', text);
    }
  }

  // ---- Progress: after a quarter of a second without a word from the run, a bar, with
  // the program's own words for how far its solve is (the share done and the time left,
  // as its terminal line says them).
  let lastHeard = 0;     // when the run last wrote or waited
  let lastSent = 0;      // when the run was last sent input
  let solve = null;      // {share, words} of the solve under way

  function drawProgress() {
    // Input sent during a solve leaves its bar as it is.
    const since = solve !== null ? lastHeard : Math.max(lastHeard, lastSent);
    const busy = running && worker !== null && !idle() && performance.now() - since > 250;
    if (!busy) {
      view.progressLine.hidden = true;
      return;
    }
    if (solve !== null && solve.share > 0) {
      view.progress.value = solve.share;
    } else {
      view.progress.removeAttribute('value');
    }
    view.progressText.textContent = solve === null ? 'reading the input' : solve.words;
    view.progressLine.hidden = false;
  }
  setInterval(drawProgress, 100);

  function noteProgress(message) {
    solve = { share: message.progress, words: message.words };
    if (!view.progressLine.hidden) drawProgress();
  }

  function heard() {
    lastHeard = performance.now();
    solve = null;
    view.progressLine.hidden = true;
  }

  function settle() {
    const waiters = idleWaiters;
    idleWaiters = [];
    waiters.forEach((resolve) => resolve());
  }

  const idle = () => !running || (!inputEnded && readBlocks === sentBlocks);

  // ---- Runs.
  // What the run is doing, in words beside the exit status: "running", "finished" (exit
  // status 0), "stopped" (by Stop) or "stopped with an error".
  function showRunState(words, statusText) {
    view.runWords.textContent = words;
    view.status.textContent = statusText;
    view.statusPart.hidden = !/^[0-9]+$/.test(statusText);
  }

  function finish(words, statusText, announcement) {
    running = false;
    showRunState(words, statusText);
    $('state-text').textContent = announcement;
    solve = null;
    view.progressLine.hidden = true;
    view.stop.disabled = true;
    settle();
  }

  // A new run: its view cleared and its state reset. Its worker starts at once when the
  // program has loaded, else when it has (see startWorker).
  function startRun() {
    if (worker !== null) worker.terminate();
    worker = null;
    pending = [];
    view.console.textContent = '';
    view.stdout.textContent = '';
    view.stderr.textContent = '';
    clearResult();
    showRunState(program === null ? 'starting' : 'running', '');
    $('state-text').textContent = 'Running.';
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

  function exitWords(status) {
    return status === 0 ? 'finished' : 'stopped with an error';
  }

  // The run's worker, then the program (at once, or as soon as it has compiled: the
  // worker starts up meanwhile) and what was sent before the worker started.
  let startSent = false;   // the run's worker was given the program
  function startWorker() {
    view.stop.disabled = false;
    const run = newWorker();
    worker = run;
    startSent = false;
    run.onmessage = (event) => {
      if (run !== worker) return;  // a run already stopped or replaced
      const message = event.data;
      if (message.progress !== undefined) {
        noteProgress(message);
        return;
      }
      heard();
      if (message.output) {
        showOutput(message.output);
      } else if (message.note) {
        heardNote(message.note);
      } else if (message.table) {
        tableStart = stdoutLength;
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

  function stopRun() {
    if (!running || worker === null) return;
    worker.terminate();
    finish('stopped', 'stopped', 'The run was stopped.');
  }

  // Sends `text` (lines with their line ends, or a last part without one) to the run.
  // (The worker encodes it: for megabytes, that takes longer than a frame.)
  function sendText(text) {
    sentText += text;
    postInput({ text });
  }

  function post(message, transfer = []) {
    if (worker === null) pending.push([message, transfer]);
    else worker.postMessage(message, transfer);
  }

  function postInput(message, transfer = []) {
    endWarmUp();
    lastSent = performance.now();
    sentBlocks += 1;
    post(message, transfer);
  }

  function sendEnd() {
    endWarmUp();
    inputEnded = true;
    post({ end: true });
  }

  // Whether the run can take more input; if not, says why and what to do.
  function acceptsInput() {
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

  // Keeps the last lines of `text` (whole lines, each with its line end) for recall.
  function remember(text) {
    const lines = [];
    for (let end = text.length - 1; end >= 0 && lines.length < historyLength;) {
      const start = end === 0 ? 0 : text.lastIndexOf('\n', end - 1) + 1;
      lines.push(text.slice(start, end));
      end = start - 1;
    }
    for (const line of lines.reverse()) {
      if (line !== '' && history[history.length - 1] !== line) history.push(line);
    }
    if (history.length > historyLength) history.splice(0, history.length - historyLength);
    historyAt = history.length;
    draft = '';
  }

  // Sends whole lines, each with its line end, as one block.
  function sendLines(text) {
    if (text === '' || !acceptsInput()) return false;
    say('');
    echo(text);
    sendText(text);
    remember(text);
    return true;
  }

  function sendField() {
    if (sendLines(view.line.value + '\n')) view.line.value = '';
  }

  // End of input, as Ctrl-D gives it on a terminal: what the field holds is sent first,
  // without a line end.
  function sendEndOfInput() {
    if (!acceptsInput()) return;
    say('');
    const rest = view.line.value;
    if (rest !== '') {
      echo(rest);
      sendText(rest);
      view.line.value = '';
    }
    sendEnd();
    view.line.focus();
  }

  // ---- The Answer field.
  function recall(step) {
    const at = historyAt + step;
    if (at < 0 || at > history.length) return;
    if (historyAt === history.length) draft = view.line.value;
    historyAt = at;
    view.line.value = at === history.length ? draft : history[at];
    const end = view.line.value.length;
    view.line.setSelectionRange(end, end);
  }

  function insertAtCursor(text) {
    const field = view.line;
    field.setRangeText(text, field.selectionStart, field.selectionEnd, 'end');
  }

  view.line.addEventListener('keydown', (event) => {
    const plain = !event.altKey && !event.ctrlKey && !event.metaKey;
    if (event.key === 'Enter' && plain && !event.shiftKey) {
      event.preventDefault();
      sendField();
    } else if (event.key === 'ArrowUp' && plain) {
      event.preventDefault();
      recall(-1);
    } else if (event.key === 'ArrowDown' && plain) {
      event.preventDefault();
      recall(1);
    } else if (event.key === 'Tab' && plain && !event.shiftKey && view.line.value !== '') {
      // Between two values, as in a terminal; Tab in an empty field, or Shift+Tab,
      // leaves the field.
      event.preventDefault();
      insertAtCursor('\t');
    } else if ((event.key === 'd' || event.key === 'D') && event.ctrlKey && !event.altKey &&
               !event.metaKey) {
      event.preventDefault();
      sendEndOfInput();
    }
  });

  // Several lines pasted are sent as they are, at once; a last part without a line end
  // stays in the field. A paste of megabytes is cut into lines only for recall.
  view.line.addEventListener('paste', (event) => {
    const pasted = (event.clipboardData || window.clipboardData).getData('text');
    if (!pasted.includes('\n')) return;
    event.preventDefault();
    const field = view.line;
    const text = (field.value.slice(0, field.selectionStart) + pasted +
                  field.value.slice(field.selectionEnd)).replace(/\r\n/g, '\n');
    const cut = text.lastIndexOf('\n') + 1;
    if (sendLines(text.slice(0, cut))) field.value = text.slice(cut);
  });

  $('send').addEventListener('click', () => {
    sendField();
    view.line.focus();
  });
  view.eof.addEventListener('click', sendEndOfInput);
  view.stop.addEventListener('click', () => {
    stopRun();
    view.line.focus();
  });
  $('restart').addEventListener('click', () => {
    startRun();
    view.line.focus();
  });

  // ---- Edit input: everything this run was sent, to change and run again.
  $('edit').addEventListener('click', () => {
    view.editText.value = sentText;
    view.editEnd.checked = inputEnded;
    view.editor.hidden = false;
    view.editText.focus();
  });
  $('edit-close').addEventListener('click', () => {
    view.editor.hidden = true;
    view.line.focus();
  });
  $('rerun').addEventListener('click', () => {
    const text = view.editText.value.replace(/\r\n?/g, '\n');
    const end = view.editEnd.checked;
    // A file that was not UTF-8 goes back as the bytes it was, where it still can.
    const asLatin1 = sentAsLatin1 && !/[^\x00-\xff]/.test(text);
    view.editor.hidden = true;
    startRun();
    const lineEnd = text.lastIndexOf('\n') + 1;
    if (end && asLatin1) {
      const bytes = Uint8Array.from(text, (c) => c.charCodeAt(0));
      echo(text);
      sentText = text;
      sentAsLatin1 = true;
      postInput({ input: bytes }, [bytes.buffer]);
      sendEnd();
      view.line.value = '';
    } else if (end) {
      echo(text);
      if (text !== '') sendText(text);
      sendEnd();
      view.line.value = '';
    } else {
      if (lineEnd > 0) {
        echo(text.slice(0, lineEnd));
        sendText(text.slice(0, lineEnd));
      }
      view.line.value = text.slice(lineEnd);
    }
    view.line.focus();
  });

  // ---- A file runs as when it is piped: its bytes, then the end of input.
  $('file').addEventListener('change', async (event) => {
    const file = event.target.files[0];
    event.target.value = '';
    if (!file || program === null) return;
    const bytes = new Uint8Array(await file.arrayBuffer());
    startRun();
    // Kept as text for Edit input: UTF-8 where the file is, else each byte as the
    // Latin-1 character of that code, which a run again sends back as that byte.
    try {
      sentText = new TextDecoder('utf-8', { fatal: true, ignoreBOM: true }).decode(bytes);
      sentAsLatin1 = false;
    } catch (error) {
      let text = '';
      for (let at = 0; at < bytes.length; at += 8192) {
        text += String.fromCharCode.apply(null, bytes.subarray(at, at + 8192));
      }
      sentText = text;
      sentAsLatin1 = true;
    }
    postInput({ input: bytes }, [bytes.buffer]);
    sendEnd();
  });

  $('copy').addEventListener('click', async () => {
    if (result === null) {
      say('There is no table yet.');
      return;
    }
    try {
      await navigator.clipboard.writeText(view.stdout.textContent.slice(result.from, result.to));
      say('');
    } catch (error) {
      say('The browser did not allow copying; select the table instead.');
    }
  });

  // ---- The result as a table, from what the program tells the page beside its output:
  // its rows (the values as its table shows them, in the order of the input, numbered
  // by their place where the console numbers components past 99 as **), and each note
  // on standard error with the component it is about, which goes in that row.
  const resultView = {
    section: $('result'), body: document.querySelector('#result-table tbody'), more: $('result-more'),
  };
  const shownRowsLimit = 1000;  // a larger table is in the copy and the download
  // {rows: [[component, mole, weight, molar, notes]], general: [...], from, to}, where
  // the console's table is the run's standard output from `from` to `to`.
  let result = null;
  let notesHeard = [];          // the run's notes: {component, text}
  let tableStart = 0;           // where the table the program is writing begins in its output
  let rowsHeard = null;         // the rows of the run's table, once written
  let resultShown = false;      // the result shows everything heard

  function heardNote(note) {
    notesHeard.push(note);
    resultShown = false;
  }

  function heardRows(rows) {
    rowsHeard = { rows, from: tableStart, to: stdoutLength };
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

  function clearResult() {
    result = null;
    notesHeard = [];
    rowsHeard = null;
    resultShown = false;
    stdoutLength = 0;
    resultView.section.hidden = true;
    resultView.body.textContent = '';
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
    const body = document.createDocumentFragment();
    for (const [component, mole, weight, molar, notes] of rows.slice(0, shownRowsLimit)) {
      const row = document.createElement('tr');
      const th = document.createElement('th');
      th.scope = 'row';
      th.textContent = component;
      row.append(th);
      for (const value of [mole, weight, molar]) cell(row, value, 'num');
      cell(row, notes.join(' '), 'notes');
      body.append(row);
      if (notes.length > 0) {
        // The same notes under the row, for a screen too narrow to show them beside it.
        row.className = 'has-notes-below';
        const below = document.createElement('tr');
        below.className = 'notes-below';
        cell(below, notes.join(' '), 'notes').colSpan = 4;
        body.append(below);
      }
    }
    resultView.body.replaceChildren(body);
    const more = [];
    if (rows.length > shownRowsLimit) {
      more.push(`Rows ${(shownRowsLimit + 1).toLocaleString('en')} to ` +
        `${rows.length.toLocaleString('en')} are in the copy and the download.`);
    }
    more.push(...general);
    resultView.more.textContent = more.join(' ');
    resultView.more.hidden = more.length === 0;
    resultView.section.hidden = false;
  }

  // Built after the frame that shows the program's own table, which it would delay:
  // a few hundred rows take longer to lay out than the console's text.
  let resultScheduled = false;
  function scheduleResult() {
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

  $('copy-tsv').addEventListener('click', async () => {
    if (result === null) return;
    try {
      await navigator.clipboard.writeText(resultTsv());
      say('');
    } catch (error) {
      say('The browser did not allow copying; use Download CSV instead.');
    }
  });
  $('download-csv').addEventListener('click', () => {
    if (result === null) return;
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([resultCsv()], { type: 'text/csv' }));
    link.download = 'mixcal-result.csv';
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  });

  // ---- The molar mass of a formula, read by the program's own library in a worker of
  // its own as the person types; the value goes into the answer line only when asked,
  // so that the program still receives numbers.
  const formula = { input: $('formula'), mass: $('formula-mass'), use: $('formula-use') };
  let formulaWorker = null;
  let formulaAsked = 0;    // the id of the latest formula sent
  let formulaShown = 0;    // the id of the formula whose answer is shown
  let formulaValue = '';   // the latest formula's molar mass, as the answer line takes it
  function percent(share) {
    return `${(share * 100).toFixed(2)} %`;
  }
  function showFormula(answer) {
    if (answer.error !== undefined) {
      formulaValue = '';
      formula.mass.textContent = answer.error;
    } else {
      // The shortest digits that read back as the same double.
      formulaValue = String(answer.molar_mass);
      const elements = answer.composition
        .map(([symbol, count, share]) => `${symbol} ${count} (${percent(share)})`).join(', ');
      formula.mass.textContent = `${formulaValue} g/mol: ${elements}`;
    }
    formula.use.disabled = formulaValue === '';
  }
  formula.input.addEventListener('input', () => {
    formulaAsked += 1;
    const text = formula.input.value;
    if (text.trim() === '' || program === null) {
      formulaValue = '';
      formula.mass.textContent = '';
      formula.use.disabled = true;
      return;
    }
    if (formulaWorker === null) {
      formulaWorker = newWorker();
      formulaWorker.onmessage = (event) => {
        if (event.data.id !== formulaAsked) return;  // an answer overtaken by typing
        showFormula(event.data.formula);
        formulaShown = event.data.id;
      };
    }
    formulaWorker.postMessage({ formula: text, id: formulaAsked, module: program });
  });
  // Into the answer line after what is typed there, then on to it.
  function useFormula() {
    if (formulaValue === '') return;
    const typed = view.line.value;
    view.line.value = typed + (typed === '' || /\s$/.test(typed) ? '' : ' ') + formulaValue + ' ';
    view.line.focus();
    view.line.setSelectionRange(view.line.value.length, view.line.value.length);
  }
  formula.use.addEventListener('click', useFormula);
  formula.input.addEventListener('keydown', (event) => {
    if (event.key === 'Enter') {
      event.preventDefault();
      useFormula();
    }
  });
  // For tests: settles once the latest formula typed has its answer shown.
  window.mixcalFormulaShown = () => new Promise((resolve) => {
    const check = () => (formulaShown === formulaAsked || formula.input.value.trim() === ''
      ? resolve() : setTimeout(check, 10));
    check();
  });

  // ---- Hints for the keys there are: a touch screen has no Ctrl+D nor a Tab key.
  const keyHints = $('keys').innerHTML;
  const touchHints = $('touch-keys').innerHTML;
  const touch = window.matchMedia('(pointer: coarse)');
  const showHints = () => { $('keys').innerHTML = touch.matches ? touchHints : keyHints; };
  showHints();
  touch.addEventListener('change', showHints);

  // For tests and scripts that drive the page: settles once the program has read
  // everything sent so far and waits for more, or has ended.
  window.mixcalIdle = () => window.mixcalReady.then(() => (idle() ? undefined
    : new Promise((resolve) => idleWaiters.push(resolve))));

  // What works only with the program loaded waits for it; if it cannot load, nothing
  // that needs it stays active.
  const needProgram = ['restart', 'edit', 'file', 'formula'].map($);
  needProgram.forEach((control) => { control.disabled = true; });
  startRun();

  // The program comes as one script, mixcal-program.js (the glue and the worker's
  // script as text, the module as base64), loaded by this script rather than by the
  // HTML so that the page answers while it loads. A script, unlike a fetch, loads from a
  // file: address too.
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
    workerScript = bundled.glue + '\n' + bundled.worker;
    if (running && worker === null) startWorker();
    const compiling = WebAssembly.compile(base64Bytes(bundled.wasm));
    delete window.mixcalProgram;  // its text is in the worker's script and the module now
    return compiling;
  }).then((compiled) => {
    program = compiled;
    needProgram.forEach((control) => { control.disabled = false; });
    if (running && worker === null) startWorker();
    else if (running && !startSent) sendStart();
    // The answer line, unless the person has gone on to another field meanwhile.
    if (document.activeElement === null || document.activeElement === document.body) view.line.focus();
  }).catch((error) => {
    if (firstWorker !== null) firstWorker.terminate();
    firstWorker = null;
    if (worker !== null) worker.terminate();
    worker = null;
    running = false;
    pending = [];
    $('state-text').textContent = '';
    showRunState('not started', '');
    for (const control of document.querySelectorAll('main button, main input, main textarea')) {
      control.disabled = true;
    }
    say('mixcal could not start: ' + (error && error.message || error));
  });
})();
