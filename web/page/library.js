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

// {molar_mass, composition: [[symbol, count, mass fraction], ...]}, with {substance,
// formula} where a substance's name was read, or {error, column}.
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

// The standard uncertainties of convert's ratios: {moleU, massU}, or {failure}. The
// molar masses' covariance is n x n (row-major), `amountUncertainty` n standard
// uncertainties of the amounts (independent), or null for exact amounts.
export function convertUncertainty(fromMoles, molarMasses, amounts, molarMassCovariance, amountUncertainty) {
  const n = amounts.length;
  const size = 2 * n + n * n + n + 2 * n;
  const base = instance._malloc(8 * size);
  if (base === 0) return { failure: -1 };
  try {
    const at = base / 8;
    instance.HEAPF64.set(molarMasses, at);
    instance.HEAPF64.set(amounts, at + n);
    instance.HEAPF64.set(molarMassCovariance, at + 2 * n);
    const uncertaintyAt = at + 2 * n + n * n;
    if (amountUncertainty !== null) instance.HEAPF64.set(amountUncertainty, uncertaintyAt);
    const out = uncertaintyAt + n;
    const failure = instance._mixcal_convert_uncertainty(fromMoles ? 1 : 0, n, base, base + 8 * n,
      base + 16 * n, amountUncertainty !== null ? 8 * uncertaintyAt : 0, 8 * out);
    if (failure !== 0) return { failure };
    return {
      moleU: Array.from(instance.HEAPF64.subarray(out, out + n)),
      massU: Array.from(instance.HEAPF64.subarray(out + n, out + 2 * n)),
    };
  } finally {
    instance._free(base);
  }
}

// The ratios' 95 % intervals and standard deviations by a Monte Carlo evaluation of
// `draws` draws (the same `seed`, the same figures): {moleLow, moleHigh, moleU, massLow,
// massHigh, massU}, or {failure}. Each component is a formula (an empty one for a molar
// mass typed as a number, with its standard uncertainty in molarMassUncertainty) and an
// amount with its standard uncertainty (0: exact).
export function convertMonteCarlo(fromMoles, formulas, molarMasses, molarMassUncertainty, amounts,
  amountUncertainty, draws, seed) {
  const n = amounts.length;
  const base = instance._malloc(8 * (4 * n + 6 * n));
  if (base === 0) return { failure: -1 };
  try {
    const at = base / 8;
    instance.HEAPF64.set(molarMasses, at);
    instance.HEAPF64.set(molarMassUncertainty, at + n);
    instance.HEAPF64.set(amounts, at + 2 * n);
    instance.HEAPF64.set(amountUncertainty, at + 3 * n);
    const out = at + 4 * n;
    const failure = instance.ccall('mixcal_convert_monte_carlo', 'number',
      ['number', 'number', 'string', 'number', 'number', 'number', 'number', 'number', 'number', 'number'],
      [fromMoles ? 1 : 0, n, formulas.join('\n'), base, base + 8 * n, base + 16 * n, base + 24 * n,
        draws, seed, 8 * out]);
    if (failure !== 0) return { failure };
    const part = (k) => Array.from(instance.HEAPF64.subarray(out + k * n, out + (k + 1) * n));
    return { moleLow: part(0), moleHigh: part(1), moleU: part(2), massLow: part(3), massHigh: part(4),
      massU: part(5) };
  } finally {
    instance._free(base);
  }
}

// The covariance (n x n, row-major) of the molar masses of n formulas, by the library
// (the elements they share); an empty formula, for a molar mass typed as a number, has
// none. The formulas go in as one text, a line each (no formula holds a line end).
export function formulaCovariance(formulas) {
  const n = formulas.length;
  const base = instance._malloc(8 * n * n);
  if (base === 0) return null;
  try {
    const failed = instance.ccall('mixcal_formula_covariance', 'number', ['string', 'number', 'number'],
      [formulas.join('\n'), n, base]);
    return failed === 0 ? Array.from(instance.HEAPF64.subarray(base / 8, base / 8 + n * n)) : null;
  } finally {
    instance._free(base);
  }
}
