// The console view: the program's output, with what was sent echoed where the output
// stood when it was sent, as a terminal shows it; and the page's notice line.

const consoleView = document.getElementById('console');
const stdoutView = document.getElementById('stdout');
const stderrView = document.getElementById('stderr');
const notice = document.getElementById('notice');

export function say(text) {
  notice.textContent = text;
}

function nearBottom(element) {
  return element.scrollHeight - element.scrollTop - element.clientHeight < 48;
}

// The scroll to the newest line waits for the next frame, when the browser lays the
// console out anyway, so that appending never forces a layout of its own.
let scrollDue = false;
function appendToConsole(kind, text) {
  const follow = scrollDue || nearBottom(consoleView);
  const last = consoleView.lastElementChild;
  if (last !== null && last.className === kind) {
    last.append(text);
  } else {
    const span = document.createElement('span');
    span.className = kind;
    span.textContent = text;
    consoleView.append(span);
  }
  if (follow && !scrollDue) {
    scrollDue = true;
    requestAnimationFrame(() => {
      scrollDue = false;
      consoleView.scrollTop = consoleView.scrollHeight;
    });
  }
}

// What was sent, as the console shows it: a very long paste is shown by its start.
const echoLimit = 16 * 1024;
export function echo(text) {
  if (text.length <= echoLimit) {
    appendToConsole('in', text);
    return;
  }
  const shown = text.slice(0, text.lastIndexOf('\n', echoLimit) + 1);
  appendToConsole('in', shown);
  appendToConsole('note', `[and ${(text.length - shown.length).toLocaleString('en')} more characters sent]\n`);
}

let stdoutLength = 0;  // characters of standard output shown in this run

// The run's output, [[stream, text], ...] in the order written.
export function showOutput(parts) {
  for (const [stream, text] of parts) {
    if (stream === 1) stdoutLength += text.length;
    (stream === 1 ? stdoutView : stderrView).append(text);
    appendToConsole(stream === 1 ? 'out' : 'err', text);
  }
}

// How much standard output the run has written, and the part of it from `from` to `to`.
export function outputLength() {
  return stdoutLength;
}
export function outputBetween(from, to) {
  return stdoutView.textContent.slice(from, to);
}

export function clearConsole() {
  consoleView.textContent = '';
  stdoutView.textContent = '';
  stderrView.textContent = '';
  stdoutLength = 0;
}
