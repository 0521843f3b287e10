// The answer field, where the person types the program's input a line at a time, as at
// a terminal: Enter sends the line, ArrowUp and ArrowDown recall earlier ones, Tab goes
// between two values, Ctrl-D ends the input, and a paste of several lines sends them.

import { echo, say } from './console-view.js';
import { acceptsInput, sendEnd, sendText, startRun, stopRun } from './runs.js';

const field = document.getElementById('line');

// Lines sent in this page session, for ArrowUp and ArrowDown: the latest ones.
const historyLength = 1000;
const history = [];
let historyAt = 0;
let draft = '';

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
  if (sendLines(field.value + '\n')) field.value = '';
}

// End of input, as Ctrl-D gives it on a terminal: what the field holds is sent first,
// without a line end.
function sendEndOfInput() {
  if (!acceptsInput()) return;
  say('');
  const rest = field.value;
  if (rest !== '') {
    echo(rest);
    sendText(rest);
    field.value = '';
  }
  sendEnd();
  field.focus();
}

function recall(step) {
  const at = historyAt + step;
  if (at < 0 || at > history.length) return;
  if (historyAt === history.length) draft = field.value;
  historyAt = at;
  field.value = at === history.length ? draft : history[at];
  const end = field.value.length;
  field.setSelectionRange(end, end);
}

function insertAtCursor(text) {
  field.setRangeText(text, field.selectionStart, field.selectionEnd, 'end');
}

export function setUpAnswerField() {
  field.addEventListener('keydown', (event) => {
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
    } else if (event.key === 'Tab' && plain && !event.shiftKey && field.value !== '') {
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
  field.addEventListener('paste', (event) => {
    const pasted = (event.clipboardData || window.clipboardData).getData('text');
    if (!pasted.includes('\n')) return;
    event.preventDefault();
    const text = (field.value.slice(0, field.selectionStart) + pasted +
                  field.value.slice(field.selectionEnd)).replace(/\r\n/g, '\n');
    const cut = text.lastIndexOf('\n') + 1;
    if (sendLines(text.slice(0, cut))) field.value = text.slice(cut);
  });

  document.getElementById('send').addEventListener('click', () => {
    sendField();
    field.focus();
  });
  document.getElementById('eof').addEventListener('click', sendEndOfInput);
  document.getElementById('stop').addEventListener('click', () => {
    stopRun();
    field.focus();
  });
  document.getElementById('restart').addEventListener('click', () => {
    startRun();
    field.focus();
  });
}
