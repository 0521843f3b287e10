// Edit input: everything the run was sent, to change and run again; and a file, which
// runs as when it is piped: its bytes, then the end of input.

import { echo } from './console-view.js';
import { compiledProgram, sendBytes, sendEnd, sendText, sentInput, startRun } from './runs.js';

const field = document.getElementById('line');
const editor = document.getElementById('editor');
const editText = document.getElementById('edit-text');
const editEnd = document.getElementById('edit-end');
const editNote = document.getElementById('edit-note');

// A text field of more than this many characters takes the page seconds to lay out
// (5 MB: 19 s): a larger input is shown up to here, read-only, and sent again whole.
const editableCharacters = 1000000;
let shownInPart = false;

const megabytes = (characters) => `${(characters / 1e6).toFixed(1)} MB`;

// Each byte of `bytes` as the Latin-1 character of that code.
function latin1Text(bytes) {
  let text = '';
  for (let at = 0; at < bytes.length; at += 8192) {
    text += String.fromCharCode.apply(null, bytes.subarray(at, at + 8192));
  }
  return text;
}

export function setUpEditInput() {
  document.getElementById('edit').addEventListener('click', () => {
    const sent = sentInput();
    shownInPart = sent.text.length > editableCharacters;
    if (shownInPart) {
      const cut = sent.text.lastIndexOf('\n', editableCharacters) + 1 || editableCharacters;
      editText.value = sent.text.slice(0, cut);
      editNote.textContent = `This run was sent ${megabytes(sent.text.length)}: the first ` +
        `${megabytes(cut)} is shown, and cannot be changed here. Run again sends all of it again as it was.`;
    } else {
      editText.value = sent.text;
      editNote.textContent = '';
    }
    editText.readOnly = shownInPart;
    editEnd.checked = sent.ended;
    editor.hidden = false;
    editText.focus();
  });
  document.getElementById('edit-close').addEventListener('click', () => {
    editor.hidden = true;
    field.focus();
  });
  document.getElementById('rerun').addEventListener('click', () => {
    // Shown in part, it goes again byte for byte; typed in the field, as a text field
    // holds line ends.
    const text = shownInPart ? sentInput().text : editText.value.replace(/\r\n?/g, '\n');
    const end = editEnd.checked;
    // A file that was not UTF-8 goes back as the bytes it was, where it still can.
    const asLatin1 = sentInput().asLatin1 && !/[^\x00-\xff]/.test(text);
    editor.hidden = true;
    startRun();
    const lineEnd = text.lastIndexOf('\n') + 1;
    if (end && asLatin1) {
      const bytes = Uint8Array.from(text, (c) => c.charCodeAt(0));
      echo(text);
      sendBytes(bytes, text, true);
      sendEnd();
      field.value = '';
    } else if (end) {
      echo(text);
      if (text !== '') sendText(text);
      sendEnd();
      field.value = '';
    } else {
      if (lineEnd > 0) {
        echo(text.slice(0, lineEnd));
        sendText(text.slice(0, lineEnd));
      }
      field.value = text.slice(lineEnd);
    }
    field.focus();
  });

  document.getElementById('file').addEventListener('change', async (event) => {
    const file = event.target.files[0];
    event.target.value = '';
    if (!file || compiledProgram() === null) return;
    const bytes = new Uint8Array(await file.arrayBuffer());
    startRun();
    // Kept as text for Edit input: UTF-8 where the file is, else each byte as the
    // Latin-1 character of that code, which a run again sends back as that byte.
    let text;
    let asLatin1 = false;
    try {
      text = new TextDecoder('utf-8', { fatal: true, ignoreBOM: true }).decode(bytes);
    } catch (error) {
      text = latin1Text(bytes);
      asLatin1 = true;
    }
    sendBytes(bytes, text, asLatin1);
    sendEnd();
  });
}
