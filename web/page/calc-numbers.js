// Numbers as people type them in the calculator's fields: a decimal point or a decimal
// comma, never a guess between a decimal comma and a thousands separator. Pure: the
// page test and node call it as it stands.

// Decimal digits with or without a point, an optional exponent. JavaScript's Number()
// of such a text is the correctly rounded double, as the library's reader gives.
const decimal = /^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/;

// What a field holds: {empty: true}, {value, decimalComma} or {error}. `groupingSeen`:
// whether a comma before exactly three digits may be a thousands separator in this
// field (an amount: "1,000" g), which is then asked about instead of read; a molar
// mass is read with a decimal comma ("46,069").
const blank = /[\s\u00a0\u2009\u202f]/;
// Digits grouped by threes with blanks, as SI writes them ("1 000", "12 345.6").
const groupedByBlanks = /^[+-]?\d{1,3}([\s\u00a0\u2009\u202f]\d{3})+([.,]\d*)?([eE][+-]?\d+)?$/;

export function readNumber(text, groupingSeen) {
  let typed = text.trim();
  if (typed === '') return { empty: true };
  if (blank.test(typed)) {
    if (!groupedByBlanks.test(typed)) return { error: `"${typed}" holds a blank: write one number` };
    typed = typed.replace(/[\s\u00a0\u2009\u202f]/g, '');
  }
  let written = typed.replace(/^\u2212/, '-');  // a typographic minus sign
  let decimalComma = false;
  const commas = written.split(',').length - 1;
  if (commas > 0) {
    if (written.includes('.')) {
      return { error: `"${typed}" holds both a point and a comma: write it without a thousands separator (1234.5)` };
    }
    if (commas > 1) {
      return { error: `"${typed}" holds more than one comma: write it without thousands separators` };
    }
    if (groupingSeen && /^[+-]?[1-9]\d{0,2},\d{3}$/.test(written)) {
      const [whole, part] = written.split(',');
      return {
        error: `"${typed}" may be ${whole}.${part} (a decimal comma) or ${whole}${part} (a thousands ` +
          `separator): write ${whole}.${part} or ${whole}${part}`,
        ambiguous: true,
      };
    }
    written = written.replace(',', '.');
    decimalComma = true;
  }
  if (!decimal.test(written)) return { error: `"${typed}" is not a number` };
  const value = Number(written);
  if (!Number.isFinite(value)) return { error: `"${typed}" is too large a number` };
  return { value, decimalComma };
}

// An amount: a number of 0 or more.
export function readAmount(text) {
  const read = readNumber(text, true);
  if (read.value !== undefined && (read.value < 0 || Object.is(read.value, -0))) {
    return { error: 'an amount cannot be negative' };
  }
  return read;
}

// A molar mass with its standard uncertainty, as metrologists write one: "18.015(2)"
// (the uncertainty in units of the last digits shown) or "18.015 ± 0.002" (also "+-"
// and "+/-").
const concise = /^([^()]*\d)\((\d+)\)$/;
const plusMinus = /^(.*?)\s*(?:\u00b1|\+-|\+\/-)\s*(.*)$/;

// Whether a substance field holds a molar mass rather than a formula: it starts as a
// number does and holds no letter but an exponent's e (nor a bracket, but for the
// uncertainty of "18.015(2)").
export function looksLikeNumber(text) {
  const typed = text.trim();
  if (!/^[+\-\u2212]?[\d.,]/.test(typed)) return false;
  const number = concise.test(typed) ? concise.exec(typed)[1] : typed.replace(plusMinus, '$1');
  return !/[a-df-zA-DF-Z(\[]/.test(number);
}

// A molar mass typed as a number: more than 0; with `uncertainty` where one is given.
export function readMolarMass(text) {
  const typed = text.trim();
  let read;
  let uncertainty;
  const short = concise.exec(typed);
  const long = short ? null : plusMinus.exec(typed);
  if (short) {
    read = readNumber(short[1], false);
    const decimals = /[.,](\d*)$/.exec(short[1].replace(/[eE].*$/, ''));
    if (read.value !== undefined && /[eE]/.test(short[1])) {
      return { error: `"${typed}": write the uncertainty of a number with an exponent after \u00b1` };
    }
    uncertainty = Number(`${short[2]}e-${decimals ? decimals[1].length : 0}`);
  } else if (long) {
    read = readNumber(long[1], false);
    const u = readNumber(long[2], false);
    if (u.error || u.empty) return { error: `"${long[2]}" after \u00b1 is not an uncertainty` };
    if (u.value < 0) return { error: 'an uncertainty cannot be negative' };
    uncertainty = u.value;
  } else {
    read = readNumber(typed, false);
  }
  if (read.value !== undefined && !(read.value > 0)) {
    return { error: 'a molar mass must be more than 0' };
  }
  return uncertainty === undefined || read.value === undefined ? read : { ...read, uncertainty };
}
