// The library on the page's own thread, for the calculator: the program's module
// instantiated without running its main(), so that a keystroke's result is computed
// and shown in the same frame. Reading a formula and converting a table of a thousand
// components take a few milliseconds; a run of the console program stays in its worker.

let instance = null;

// From the program's glue (its text, as mixcal-program.js holds it) and the compiled
// module: resolves once the library can be called.
export function startLibrary(glue, compiled) {
  // The glue defines createMixcal; evaluated at the global scope, as a script would be.
  (0, eval)(glue);
  const create = window.createMixcal;
  delete window.createMixcal;
  return create({
    noInitialRun: true,
    print: () => {},
    printErr: () => {},
    instantiateWasm: (imports, ready) => {
      WebAssembly.instantiate(compiled, imports).then((made) => ready(made, compiled));
      return {};
    },
  }).then((made) => { instance = made; });
}

export const libraryReady = () => instance !== null;

// {molar_mass, composition: [[symbol, count, mass fraction], ...]} or {error, column}.
// Each text is read once: a keystroke reads again only the field it changed. (The
// answers are frozen, as they are shared.)
const formulasRead = new Map();
const formulasKept = 10000;
export function formulaMass(text) {
  let answer = formulasRead.get(text);
  if (answer === undefined) {
    answer = Object.freeze(JSON.parse(instance.ccall('mixcal_formula_mass', 'string', ['string'], [text])));
    if (formulasRead.size >= formulasKept) formulasRead.clear();
    formulasRead.set(text, answer);
  }
  return answer;
}

// The correctly rounded composition of amounts that are masses (or weight ratios), or
// amounts of substance when `fromMoles`: {mole, mass, mean}, or {failure} (the library's
// reason as a number).
export function convert(fromMoles, molarMasses, amounts) {
  const n = amounts.length;
  const base = instance._malloc(8 * (4 * n + 1));
  if (base === 0) return { failure: -1 };
  try {
    const at = base / 8;
    instance.HEAPF64.set(molarMasses, at);
    instance.HEAPF64.set(amounts, at + n);
    const failure = instance._mixcal_convert(fromMoles ? 1 : 0, n, base, base + 8 * n, base + 16 * n);
    if (failure !== 0) return { failure };
    const out = at + 2 * n;
    return {
      mole: Array.from(instance.HEAPF64.subarray(out, out + n)),
      mass: Array.from(instance.HEAPF64.subarray(out + n, out + 2 * n)),
      mean: instance.HEAPF64[out + 2 * n],
    };
  } finally {
    instance._free(base);
  }
}
