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

// Calls into the module with doubles in its memory: `inputs` (arrays of numbers)
// copied in one after the other, then room for `outputs` more. `call` receives each
// input's byte address, the room's byte address and `read(from, count)`, which copies
// doubles out of the room (read after the call: the memory may have grown). Returns
// what `call` returns, or null where the memory is refused.
function withDoubles(inputs, outputs, call) {
  const length = inputs.reduce((sum, input) => sum + input.length, 0) + outputs;
  const base = instance._malloc(8 * Math.max(length, 1));
  if (base === 0) return null;
  try {
    const addresses = [];
    let at = base / 8;
    for (const input of inputs) {
      instance.HEAPF64.set(input, at);
      addresses.push(8 * at);
      at += input.length;
    }
    const room = at;
    const read = (from, count) => Array.from(instance.HEAPF64.subarray(room + from, room + from + count));
    return call(addresses, 8 * room, read);
  } finally {
    instance._free(base);
  }
}

// The correctly rounded composition of amounts that are masses (or weight ratios), or
// amounts of substance when `fromMoles`: {mole, mass, mean}, or {failure} (the library's
// reason as a number).
export function convert(fromMoles, molarMasses, amounts) {
  const n = amounts.length;
  return withDoubles([molarMasses, amounts], 2 * n + 1, ([masses, given], out, read) => {
    const failure = instance._mixcal_convert(fromMoles ? 1 : 0, n, masses, given, out);
    if (failure !== 0) return { failure };
    return { mole: read(0, n), mass: read(n, n), mean: read(2 * n, 1)[0] };
  }) ?? { failure: -1 };
}

// The standard uncertainties of convert's ratios: {moleU, massU}, or {failure}. The
// molar masses' covariance is n x n (row-major), `amountUncertainty` n standard
// uncertainties of the amounts (independent), or null for exact amounts.
export function convertUncertainty(fromMoles, molarMasses, amounts, molarMassCovariance, amountUncertainty) {
  const n = amounts.length;
  const inputs = [molarMasses, amounts, molarMassCovariance];
  if (amountUncertainty !== null) inputs.push(amountUncertainty);
  return withDoubles(inputs, 2 * n, ([masses, given, covariance, uncertainty], out, read) => {
    const failure = instance._mixcal_convert_uncertainty(fromMoles ? 1 : 0, n, masses, given, covariance,
      uncertainty ?? 0, out);
    if (failure !== 0) return { failure };
    return { moleU: read(0, n), massU: read(n, n) };
  }) ?? { failure: -1 };
}

// The ratios' 95 % intervals and standard deviations by a Monte Carlo evaluation of
// `draws` draws (the same `seed`, the same figures): {moleLow, moleHigh, moleU, massLow,
// massHigh, massU}, or {failure}. Each component is a formula (an empty one for a molar
// mass typed as a number, with its standard uncertainty in molarMassUncertainty) and an
// amount with its standard uncertainty (0: exact).
export function convertMonteCarlo(fromMoles, formulas, molarMasses, molarMassUncertainty, amounts,
  amountUncertainty, draws, seed) {
  const n = amounts.length;
  return withDoubles([molarMasses, molarMassUncertainty, amounts, amountUncertainty], 6 * n,
    (addresses, out, read) => {
      const failure = instance.ccall('mixcal_convert_monte_carlo', 'number',
        ['number', 'number', 'string', 'number', 'number', 'number', 'number', 'number', 'number', 'number'],
        [fromMoles ? 1 : 0, n, formulas.join('\n'), ...addresses, draws, seed, out]);
      if (failure !== 0) return { failure };
      const part = (k) => read(k * n, n);
      return { moleLow: part(0), moleHigh: part(1), moleU: part(2), massLow: part(3), massHigh: part(4),
        massU: part(5) };
    }) ?? { failure: -1 };
}

// The covariance (n x n, row-major) of the molar masses of n formulas, by the library
// (the elements they share); an empty formula, for a molar mass typed as a number, has
// none. The formulas go in as one text, a line each (no formula holds a line end).
export function formulaCovariance(formulas) {
  const n = formulas.length;
  return withDoubles([], n * n, (inputs, out, read) => {
    const failed = instance.ccall('mixcal_formula_covariance', 'number', ['string', 'number', 'number'],
      [formulas.join('\n'), n, out]);
    return failed === 0 ? read(0, n * n) : null;
  });
}
