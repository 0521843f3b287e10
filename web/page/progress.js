// Progress: after a quarter of a second without a word from the run, a bar, with the
// program's own words for how far its solve is (the share done and the time left, as
// its terminal line says them).

const line = document.getElementById('progress-line');
const bar = document.getElementById('progress');
const words = document.getElementById('progress-text');

let lastHeard = 0;  // when the run last wrote or waited
let lastSent = 0;   // when the run was last sent input
let solve = null;   // {share, words} of the solve under way

// Draws the bar, or hides it, for a run that is (or is not) working on its input.
export function drawProgress(working) {
  // Input sent during a solve leaves its bar as it is.
  const since = solve !== null ? lastHeard : Math.max(lastHeard, lastSent);
  if (!working || performance.now() - since <= 250) {
    line.hidden = true;
    return;
  }
  if (solve !== null && solve.share > 0) {
    bar.value = solve.share;
  } else {
    bar.removeAttribute('value');
  }
  words.textContent = solve === null ? 'reading the input' : solve.words;
  line.hidden = false;
}

// The program's {progress, words}.
export function noteProgress(message, working) {
  solve = { share: message.progress, words: message.words };
  if (!line.hidden) drawProgress(working);
}

// The run wrote or waited: its solve, if any, is over.
export function heard() {
  lastHeard = performance.now();
  hideProgress();
}

export function noteSent() {
  lastSent = performance.now();
}

export function hideProgress() {
  solve = null;
  line.hidden = true;
}
