// The calculator's numbers in words and its table as text: significant digits, traces
// in ppm and ppb, the spreadsheet's and the CSV's records, the link's fragment. Pure:
// the page test and node call it as it stands.

// `value` to at most `digits` significant digits, its decimal point moved `shift` places to the
// right (2 for %, 6 for ppm, 9 for ppb). The digits are those of the double itself
// (toExponential rounds its exact value), and the point is moved in the text, so no
// second rounding can change a digit shown.
export function significant(value, digits, shift = 0) {
  if (!Number.isFinite(value)) return String(value);
  if (value === 0) return '0';
  const [mantissa, exponentText] = value.toExponential(digits - 1).split('e');
  const exponent = Number(exponentText) + shift;
  const sign = mantissa.startsWith('-') ? '-' : '';
  // At most `digits`: the zeros that end them say nothing of the value.
  const figures = mantissa.replace('-', '').replace('.', '').replace(/(.)0+$/, '$1');
  if (exponent < -4 || exponent >= Math.max(digits, 6)) {
    const rest = figures.slice(1);
    return `${sign}${figures[0]}${rest === '' ? '' : '.' + rest}e${exponent < 0 ? '' : '+'}${exponent}`;
  }
  if (exponent < 0) return `${sign}0.${'0'.repeat(-exponent - 1)}${figures}`;
  const whole = figures.slice(0, exponent + 1).padEnd(exponent + 1, '0');
  const part = figures.slice(exponent + 1);
  return `${sign}${whole}${part === '' ? '' : '.' + part}`;
}

// A fraction as a share: % down to a thousandth, then ppm down to a millionth, then ppb.
export function share(fraction, digits) {
  if (!Number.isFinite(fraction)) return String(fraction);
  if (fraction === 0) return '0 %';
  const size = Math.abs(fraction);
  if (size >= 1e-3) return `${significant(fraction, digits, 2)} %`;
  if (size >= 1e-6) return `${significant(fraction, digits, 6)} ppm`;
  return `${significant(fraction, digits, 9)} ppb`;
}

// Records (arrays of fields) tab-separated, as a spreadsheet takes a paste.
export function tsv(records) {
  return records.map((record) => record.map((field) => String(field).replace(/[\t\r\n]+/g, ' '))
    .join('\t')).join('\n') + '\n';
}

// Records comma-separated, every quote doubled in a field that needs quoting, each
// record ended by CR LF.
export function csv(records) {
  const quoted = (field) => {
    const text = String(field);
    return /[",\r\n]/.test(text) ? `"${text.replaceAll('"', '""')}"` : text;
  };
  return records.map((record) => record.map(quoted).join(',')).join('\r\n') + '\r\n';
}

// The bases an amount may be given in: what the library is given (mass or moles), and
// the unit shown.
// `column` heads the amounts given in a copied or downloaded table.
export const bases = [
  { id: 'g', label: 'mass (g)', moles: false, unit: 'g', column: 'Mass (g)' },
  { id: 'mg', label: 'mass (mg)', moles: false, unit: 'mg', column: 'Mass (mg)' },
  { id: 'kg', label: 'mass (kg)', moles: false, unit: 'kg', column: 'Mass (kg)' },
  { id: 'mass-fraction', label: 'mass fraction', moles: false, unit: '', column: 'Given mass fraction' },
  { id: 'mass-percent', label: 'mass %', moles: false, unit: '%', column: 'Given mass %' },
  { id: 'mol', label: 'amount (mol)', moles: true, unit: 'mol', column: 'Amount (mol)' },
  { id: 'mmol', label: 'amount (mmol)', moles: true, unit: 'mmol', column: 'Amount (mmol)' },
  { id: 'mole-fraction', label: 'mole fraction', moles: true, unit: '', column: 'Given mole fraction' },
  { id: 'mole-percent', label: 'mole %', moles: true, unit: '%', column: 'Given mole %' },
];
export const basisOf = (id) => bases.find((basis) => basis.id === id);

// The other quantity of an amount given in a unit: mol from g (kmol from kg, mmol from
// mg) and g from mol (mg from mmol): one division or product, rounded once.
export const otherUnit = { g: 'mol', mg: 'mmol', kg: 'kmol', mol: 'g', mmol: 'mg' };

export const digitChoices = [3, 4, 5, 6, 8, 10, 12, 15, 17];
export const defaultDigits = 6;
const maxRows = 10000;
const maxFieldLength = 1000;

// The table as the link's fragment and the browser's storage keep it.
export function tableText(table) {
  return JSON.stringify({ basis: table.basis, digits: table.digits, uncertain: table.uncertain,
    coverage: table.coverage, rows: table.rows });
}
export const fragmentOf = (table) => '#table=' + encodeURIComponent(tableText(table));

// A table read back from a fragment or from storage, checked field by field: {table} or
// {error}. Nothing of it is ever run or taken as markup; the page shows its fields as
// the text of input fields.
export function readTable(text) {
  if (text.length > 8 * maxRows * maxFieldLength) return { error: 'it is too long' };
  let table;
  try {
    table = JSON.parse(text);
  } catch (error) {
    return { error: 'it is not a table this page wrote' };
  }
  if (table === null || typeof table !== 'object' || Array.isArray(table)) {
    return { error: 'it is not a table this page wrote' };
  }
  if (basisOf(table.basis) === undefined) return { error: 'its basis is not one this page knows' };
  if (!digitChoices.includes(table.digits)) return { error: 'its number of digits is not one this page offers' };
  if (!Array.isArray(table.rows) || table.rows.length > maxRows) {
    return { error: `its rows are not a list of at most ${maxRows}` };
  }
  for (const row of table.rows) {
    if (!Array.isArray(row) || (row.length !== 2 && row.length !== 3) ||
        row.some((field) => typeof field !== 'string' || field.length > maxFieldLength)) {
      return { error: 'a row is not a substance and an amount (and its uncertainty)' };
    }
  }
  // Written before the uncertainties: without them.
  const uncertain = table.uncertain === undefined ? false : table.uncertain;
  const coverage = table.coverage === undefined ? 1 : table.coverage;
  if (typeof uncertain !== 'boolean' || (coverage !== 1 && coverage !== 2 && coverage !== 'mc')) {
    return { error: 'its uncertainties are not shown in a way this page offers' };
  }
  return { table: { basis: table.basis, digits: table.digits, uncertain, coverage, rows: table.rows } };
}

// A fragment as the address gives it: {table}, {error}, or {} where it names no table.
export function readFragment(fragment) {
  if (!fragment.startsWith('#table=')) return {};
  let text;
  try {
    text = decodeURIComponent(fragment.slice('#table='.length));
  } catch (error) {
    return { error: 'it is not a table this page wrote' };
  }
  return readTable(text);
}
