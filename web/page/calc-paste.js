// A block pasted into the calculator (copied from a spreadsheet or a text file): a row
// per line, the substance in its first column and the amount in its second. Pure: the
// page test and node call it as it stands.

import { readAmount } from './calc-numbers.js';

const delimiterWords = { '\t': 'tab-separated', ';': 'semicolon-separated', ',': 'comma-separated',
  ' ': 'blank-separated' };

// Whether the text is a block to spread over rows rather than one field's value.
export function isBlock(text) {
  return /[\t\n;]/.test(text.replace(/\r?\n$/, ''));
}

// {rows: [[substance, amount], ...], words}: the lines' columns, a header row left out
// (a first line whose amount is no number, where the next one's is), and in `words`
// how the block was read.
export function readBlock(text) {
  const lines = text.replace(/\r\n?/g, '\n').split('\n').filter((line) => line.trim() !== '');
  let delimiter = ' ';
  if (lines.some((line) => line.includes('\t'))) delimiter = '\t';
  else if (lines.some((line) => line.includes(';'))) delimiter = ';';
  // Commas as the columns' separator only where none can be a decimal comma: no blank,
  // one comma a line, and a formula (not a number) before it.
  else if (lines.every((line) => !/\s/.test(line.trim()) && line.split(',').length === 2 &&
      /[A-Za-z(\[]/.test(line.split(',')[0]))) delimiter = ',';
  const split = (line) => {
    if (delimiter !== ' ') return line.split(delimiter).map((field) => field.trim());
    // Blanks: the amount is the last word, the substance all before it.
    const words = line.trim().split(/\s+/);
    return words.length === 1 ? words : [words.slice(0, -1).join(' '), words[words.length - 1]];
  };
  let records = lines.map(split);
  const extra = records.some((record) => record.length > 2);
  const amountRead = (record) => record.length > 1 && readAmount(record[1]).value !== undefined;
  const header = records.length > 1 && !amountRead(records[0]) && records[0][1] !== undefined &&
    records[0][1] !== '' && amountRead(records[1]);
  if (header) records = records.slice(1);
  const rows = records.map((record) => [record[0] || '', record[1] || '']);
  const decimalComma = rows.some(([, amount]) => readAmount(amount).decimalComma);
  const parts = [`${rows.length} row${rows.length === 1 ? '' : 's'}, ${delimiterWords[delimiter]}`];
  if (header) parts.push('the first line a header, left out');
  if (extra) parts.push('columns after the second left out');
  if (decimalComma) parts.push('decimal commas read as points');
  return { rows, words: `Pasted ${parts.join('; ')}.` };
}
