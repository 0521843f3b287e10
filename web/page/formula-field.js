// The molar mass of a formula, read by the program's own library in a worker of its
// own as the person types; the value goes into the answer line only when asked, so
// that the program still receives numbers.

import { compiledProgram, newWorker } from './runs.js';

const input = document.getElementById('formula');
const mass = document.getElementById('formula-mass');
const use = document.getElementById('formula-use');
const field = document.getElementById('line');

let formulaWorker = null;
let formulaAsked = 0;   // the id of the latest formula sent
let formulaShown = 0;   // the id of the formula whose answer is shown
let formulaValue = '';  // the latest formula's molar mass, as the answer line takes it

function percent(share) {
  return `${(share * 100).toFixed(2)} %`;
}

function showFormula(answer) {
  if (answer.error !== undefined) {
    formulaValue = '';
    mass.textContent = answer.error;
  } else {
    // The shortest digits that read back as the same double.
    formulaValue = String(answer.molar_mass);
    const elements = answer.composition
      .map(([symbol, count, share]) => `${symbol} ${count} (${percent(share)})`).join(', ');
    const named = answer.substance === undefined ? '' : `${answer.substance}, ${answer.formula}: `;
    mass.textContent = `${named}${formulaValue} g/mol: ${elements}`;
  }
  use.disabled = formulaValue === '';
}

// Into the answer line after what is typed there, then on to it.
function useFormula() {
  if (formulaValue === '') return;
  const typed = field.value;
  field.value = typed + (typed === '' || /\s$/.test(typed) ? '' : ' ') + formulaValue + ' ';
  field.focus();
  field.setSelectionRange(field.value.length, field.value.length);
}

export function setUpFormulaField() {
  input.addEventListener('input', () => {
    formulaAsked += 1;
    const text = input.value;
    const program = compiledProgram();
    if (text.trim() === '' || program === null) {
      formulaValue = '';
      mass.textContent = '';
      use.disabled = true;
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
  use.addEventListener('click', useFormula);
  input.addEventListener('keydown', (event) => {
    if (event.key === 'Enter') {
      event.preventDefault();
      useFormula();
    }
  });
}

// For tests: settles once the latest formula typed has its answer shown.
export function whenFormulaShown() {
  return new Promise((resolve) => {
    const check = () => (formulaShown === formulaAsked || input.value.trim() === ''
      ? resolve() : setTimeout(check, 10));
    check();
  });
}
