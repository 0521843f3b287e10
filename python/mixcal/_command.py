"""mixcal-convert (and python -m mixcal): a table of components in a CSV or TSV file,
one column a mixture, converted from weights to mole ratios (or back), written as CSV.

The file's first line names the columns: a name, a formula or molar mass (g/mol), and
one or more amount columns, each a mixture (with two columns: the formula or molar
mass, and one mixture). The delimiter is the header's tab, semicolon or comma; where it
is not a comma, amounts may have a decimal comma. Both are said on standard error, as
are the notes on values. Exit statuses as the console program's: 0 converted, 2 input
that cannot be read (said with its line and column), 4 output that cannot be written."""

import argparse
import csv
import io
import math
import re
import sys
import warnings

import numpy as np

from . import _core  # type: ignore[attr-defined]  # (the compiled core has no stub)
from ._arguments import mole_to_weight, weight_to_mole
from ._errors import ConversionWarning
from ._results import conversion_of

PROGRAM = "mixcal-convert"
# A number as the console reads one: a sign, digits with or without a point, an
# exponent introduced by e, E, d or D; nothing else ("nan" and "inf" are not numbers).
NUMBER = r"[+-]?(?:\d+\.?\d*|\.\d+)(?:[eEdD][+-]?\d+)?"
ONE_NUMBER = re.compile(NUMBER)
DELIMITERS = {"\t": "tab-separated", ";": "semicolon-separated", ",": "comma-separated"}


class Unreadable(Exception):
    """Input that cannot be converted, with where it is: (line, column, words)."""


def say(words):
    print(f"{PROGRAM}: {words}", file=sys.stderr)


def number(text):
    """A field that must be a number, as a float; None when it is not one."""
    text = text.strip()
    return float(text.replace("d", "e").replace("D", "e")) if ONE_NUMBER.fullmatch(text) else None


def split_prefix(line, delimiter, count):
    """The first `count` fields of a line (a field may be quoted, as CSV quotes it) and
    the column (from 0) where the rest begins; None for the column when the line holds
    no more."""
    fields, at = [], 0
    for _ in range(count):
        if at > len(line):
            return fields, None
        if line.startswith('"', at):
            text, at = [], at + 1
            while True:
                end = line.find('"', at)
                if end < 0:
                    raise ValueError("a quote that is not closed")
                text.append(line[at:end])
                if line.startswith('"', end + 1):
                    text.append('"')
                    at = end + 2
                    continue
                at = end + 1
                break
            fields.append("".join(text))
            if at < len(line) and line[at] != delimiter:
                raise ValueError("text after a closing quote")
        else:
            end = line.find(delimiter, at)
            end = len(line) if end < 0 else end
            fields.append(line[at:end])
            at = end
        at += 1
    return fields, (at if at <= len(line) else None)


def read_table(lines):
    """(header, names, substances, molar masses, amounts as a components x mixtures
    array, words on how it was read, index of the first amount column), from an
    iterable of lines, each turned into numbers as it is read."""
    lines = iter(lines)
    header_line = next(lines, "").lstrip("\ufeff").rstrip("\r\n")
    if not header_line.strip():
        raise Unreadable(1, 1, "the first line must name the columns")
    delimiter = next((d for d in DELIMITERS if d in header_line), None)
    if delimiter is None:
        raise Unreadable(1, 1, "the header names one column: separate the columns by tabs, "
                               "semicolons or commas")
    header = next(csv.reader([header_line], delimiter=delimiter))
    first_amount = 2 if len(header) >= 3 else 1
    mixtures = len(header) - first_amount
    # What a line's amounts may hold; NumPy reads them from the line's text (a line of a
    # million amounts is never a list of a million strings), and a line it cannot read
    # to its end is read field by field to say where.
    decimal_comma_possible = delimiter != ","
    foreign = re.compile("[^0-9.eEdD+\\- \t" + re.escape(delimiter) + ("," if decimal_comma_possible else "") + "]")
    decimal_comma = False
    names, substances, masses, amounts = [], [], [], []
    line_number = 1
    for line_number, raw in enumerate(lines, start=2):
        raw = raw.rstrip("\r\n")
        if not raw.strip():
            continue
        try:
            prefix, rest = split_prefix(raw, delimiter, first_amount)
        except ValueError as error:
            raise Unreadable(line_number, 1, str(error))
        if rest is None:
            raise Unreadable(line_number, 1, f"{len(prefix)} fields where the header names {len(header)}")
        substance = prefix[-1].strip()
        mass = number(substance)
        if mass is None:
            try:
                mass = _core.molar_mass(substance)
            except ValueError as error:
                raise Unreadable(line_number, raw.rfind(prefix[-1], 0, rest) + 1, str(error))
        # The amounts, read by NumPy from the line's text where they are well formed (a
        # line of a million amounts is never a list of a million strings).
        part = raw[rest:]
        row = None
        if not foreign.search(part):
            text = part
            if decimal_comma_possible and "," in part:
                text = part.replace(",", ".")
                decimal_comma = True
            with warnings.catch_warnings(record=True) as unread:
                warnings.simplefilter("always")
                row = np.fromstring(re.sub("[dD]", "e", text), dtype=np.float64, sep=delimiter)
            if unread or row.size != mixtures:
                row = None
        if row is None:
            fields = part.split(delimiter)
            if len(fields) != mixtures:
                raise Unreadable(line_number, 1,
                                 f"{first_amount + len(fields)} fields where the header names {len(header)}")
            at = rest
            for field in fields:
                typed = field.strip()
                if not ONE_NUMBER.fullmatch(typed.replace(",", ".") if decimal_comma_possible else typed):
                    raise Unreadable(line_number, at + 1, f'"{typed}" is not a number')
                at += len(field) + 1
            raise Unreadable(line_number, rest + 1, "amounts that cannot be read")
        names.append(prefix[0].strip() if first_amount == 2 else substance)
        substances.append(substance)
        masses.append(mass)
        amounts.append(row)
    if not amounts:
        raise Unreadable(line_number, 1, "the table has no component")
    words = DELIMITERS[delimiter] + (", decimal commas read as points" if decimal_comma else "")
    return header, names, substances, masses, np.vstack(amounts), words, first_amount


def formatted(value, digits):
    if digits is None:
        return repr(float(value))
    return "nan" if math.isnan(value) else f"{value:.{digits}g}"


def main(argv=None):
    parser = argparse.ArgumentParser(
        prog=PROGRAM, description="Converts a table of components (a row each, a mixture a "
        "column) from weights to mole ratios, or with --from-moles from mole to weight ratios, "
        "each ratio correctly rounded; writes CSV.")
    parser.add_argument("file", help="a CSV or TSV file, - for standard input")
    parser.add_argument("-o", "--output", help="the CSV file to write (standard output if not given)")
    parser.add_argument("--from-moles", action="store_true", help="the amounts are mole ratios")
    parser.add_argument("--digits", type=int, choices=range(1, 18), metavar="1..17",
                        help="significant digits (every digit of each double if not given)")
    options = parser.parse_args(argv)
    name = "standard input" if options.file == "-" else options.file
    try:
        source = (io.TextIOWrapper(sys.stdin.buffer, encoding="utf-8", newline="") if options.file == "-"
                  else open(options.file, encoding="utf-8", newline=""))
        with source:
            header, names, substances, masses, amounts, words, first_amount = read_table(source)
    except OSError as error:
        say(f"{name}: {error.strerror}")
        return 2
    except UnicodeDecodeError as error:
        say(f"{name}: a byte that is not UTF-8 ({error.reason})")
        return 2
    except Unreadable as error:
        line, column, why = error.args
        say(f"{name}:{line}:{column}: {why}")
        return 2
    say(f"{name}: {words}")
    convert = mole_to_weight if options.from_moles else weight_to_mole
    # The notes are said below, each with its mixture's name, not warned of.
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", ConversionWarning)
        result = conversion_of(convert(masses, np.ascontiguousarray(amounts.T)), 1)
    ratios = result.weight_ratio if options.from_moles else result.mole_ratio
    mixture_names = header[first_amount:]
    for note in result.notes:
        say(f"{name}: {mixture_names[note.row].strip()}: component {note.component} "
            f"({names[note.component - 1]}): {note.message}" if note.component else
            f"{name}: {mixture_names[note.row].strip()}: {note.message}")
    def csv_field(text):
        return f'"{text.replace(chr(34), chr(34) * 2)}"' if any(c in text for c in ',"\r\n') else text

    def write(target):
        # In pieces of at most `piece` values: a million mixtures are never a million
        # strings at once.
        piece = 65536
        kind = "weight" if options.from_moles else "mole"
        target.write(",".join(csv_field(h) for h in header[:first_amount] + ["molar mass (g/mol)"]))
        for start in range(0, len(mixture_names), piece):
            target.write("".join("," + csv_field(f"{kind} ratio: {h.strip()}")
                                 for h in mixture_names[start:start + piece]))
        target.write("\n")
        for i in range(len(names)):
            target.write(",".join(csv_field(f) for f in ([names[i]] if first_amount == 2 else []) +
                                  [substances[i], repr(float(masses[i]))]))
            column = ratios[:, i]
            for start in range(0, column.size, piece):
                target.write("".join("," + formatted(x, options.digits)
                                     for x in column[start:start + piece].tolist()))
            target.write("\n")

    try:
        if options.output is None:
            write(sys.stdout)
            sys.stdout.flush()
        else:
            with open(options.output, "w", encoding="utf-8", newline="") as target:
                write(target)
    except OSError as error:
        say(f"{options.output or 'standard output'}: {error.strerror}")
        return 4
    return 0
