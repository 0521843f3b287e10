"""The functions' arguments as the compiled core takes them: numbers as float64 arrays
in C order, formulas as str, or a ValueError that names the argument and says what it
must be. A float64 array in C order goes to the core as it is, without a copy."""

import collections.abc
import json
import re

import numpy as np

from . import _core  # type: ignore[attr-defined]  # (the compiled core has no stub)


def quoted(text):
    """`text` between double quotes as a message shows it: printable characters as they
    are, control characters and quotes escaped, bytes that are no UTF-8 as \\xNN."""
    if isinstance(text, bytes):
        text = text.decode("utf-8", "backslashreplace")
    return '"' + "".join(c if c.isprintable() and c != '"' else json.dumps(c)[1:-1]
                         for c in text) + '"'


def _refuse_what_is_no_number(values, name):
    """A ValueError for values that NumPy would cast to doubles but are no numbers: None
    (NaN, said nothing), dates and times, text, complex numbers; or an integer beyond a
    double's range (said instead of "must be a sequence of numbers")."""
    try:
        array = np.asarray(values)
    except (TypeError, ValueError, OverflowError):
        return  # ragged or stranger: the cast says what it must be
    kind = array.dtype.kind
    if kind in "biuf":
        return
    if kind in "Mm":
        raise ValueError(f"{name} must be numbers, not dates or times")
    if kind in "US":
        raise ValueError(f"{name} must be numbers, not text")
    if kind == "c":
        raise ValueError(f"{name} must be real numbers, not complex ones")
    columns = array.shape[1] if array.ndim == 2 else 0
    for i, item in enumerate(array.ravel().tolist()):
        which = f"{name}[{i}]" if columns == 0 else f"{name}[{i // columns}][{i % columns}]"
        if item is None:
            raise ValueError(f"{which} is None, not a number")
        if isinstance(item, (str, bytes)):
            raise ValueError(f"{which} is text, not a number")
        try:
            float(item)
        except OverflowError:
            raise ValueError(f"{which} is too large for a double") from None
        except (TypeError, ValueError):
            raise ValueError(f"{which} is not a number") from None


def numbers(values, name, rows_allowed=False):
    """`values` as a float64 array in C order of one dimension (or, where `rows_allowed`,
    two), or a ValueError naming it `name`."""
    if not (isinstance(values, np.ndarray) and values.dtype == np.float64):
        _refuse_what_is_no_number(values, name)
    try:
        array = np.asarray(values, dtype=np.float64, order="C")
    except (TypeError, ValueError, OverflowError):
        raise ValueError(f"{name} must be a sequence of numbers") from None
    if array.ndim != 1 and not (rows_allowed and array.ndim == 2):
        dimensions = "one- or two-dimensional" if rows_allowed else "one-dimensional"
        raise ValueError(f"{name} must be {dimensions}, not of dimension {array.ndim}")
    return array


def formula_text(item, which):
    """A str (or bytes, as UTF-8) as the formula reader takes it, or a ValueError naming
    `which` where it cannot be one (a lone surrogate, "H\\ud800", which no UTF-8 holds)."""
    if isinstance(item, bytes) or (isinstance(item, str) and item.isascii()):
        return item
    if not isinstance(item, str):
        raise TypeError(f"{which or 'the formula'} must be a str, not {type(item).__name__}")
    try:
        item.encode("utf-8")
    except UnicodeEncodeError:
        raise ValueError(f"{which or 'the formula'} holds a lone surrogate, which is no "
                         "character") from None
    return item


def formula_mass(text, which):
    """The molar mass of formula `text`, or a ValueError saying what could not be read and
    where; the error names the argument `which` and quotes the formula."""
    text = formula_text(text, which)
    try:
        return _core.molar_mass(text)
    except ValueError as error:
        raise ValueError(f"{which}, {quoted(text)}: {error}") from None


def _is_text(item):
    return isinstance(item, (str, bytes))


def molar_mass_items(values):
    """The molar masses as a list of items, each a number or a text, where some are text;
    None where none is (the molar masses are then numbers, or refused as such)."""
    if isinstance(values, str):
        raise ValueError("molar_masses must be a sequence of numbers or formulas, not one string")
    items = values
    if isinstance(values, np.ndarray):
        if values.dtype.kind not in "UOS":
            return None
        items = values.tolist()
    if not isinstance(items, collections.abc.Sequence) or not any(map(_is_text, items)):
        return None
    return items


# A molar mass typed with its standard uncertainty: "18.015(2)" (the digits in brackets
# those of the last places), or "18.015 ± 0.002" (also "+-", "+/-").
_NUMBER = r"[+-]?(?:[0-9]+\.?[0-9]*|\.[0-9]+)(?:[eEdD][+-]?[0-9]+)?"
_CONCISE = re.compile(rf"\s*({_NUMBER})\s*\(([0-9]+)\)\s*")
_PLUS_MINUS = re.compile(rf"\s*({_NUMBER})\s*(?:\u00b1|\+-|\+/-)\s*({_NUMBER})\s*")


def _typed_number(text, which):
    verdict, value, error = _core.read_molar_mass(text)
    if verdict != "number":
        raise ValueError(f"{which}: {error}")
    return value


def typed_uncertainty(item, which):
    """(value, standard uncertainty) of a molar mass typed with its uncertainty, or None
    for any other item."""
    if not isinstance(item, str):
        return None
    short = _CONCISE.fullmatch(item)
    if short:
        if re.search("[eEdD]", short[1]):
            raise ValueError(f"{which}, {quoted(item)}: write the uncertainty of a number with an "
                             "exponent after \u00b1")
        decimals = len(short[1].partition(".")[2])
        return _typed_number(short[1], which), float(f"{short[2]}e-{decimals}")
    long = _PLUS_MINUS.fullmatch(item)
    if long:
        u = _typed_number(long[2], which)
        if u < 0:
            raise ValueError(f"{which}, {quoted(item)}: an uncertainty cannot be negative")
        return _typed_number(long[1], which), u
    return None


def typed_uncertainties(values):
    """The standard uncertainties that molar masses typed with one carry (0 for the others),
    or None where none does."""
    items = molar_mass_items(values)
    if items is None:
        return None
    typed = [typed_uncertainty(item, f"molar_masses[{i}]") for i, item in enumerate(items)]
    if all(t is None for t in typed):
        return None
    return np.array([0.0 if t is None else t[1] for t in typed])


def typed_unless_given(molar_masses, molar_mass_uncertainty):
    """typed_uncertainties of the molar masses, refused where `molar_mass_uncertainty`
    gives their uncertainties too."""
    typed = typed_uncertainties(molar_masses)
    if typed is not None and molar_mass_uncertainty is not None:
        raise ValueError("molar masses typed with their uncertainty, and molar_mass_uncertainty "
                         "too: give the uncertainties one way")
    return typed


def is_formula(item):
    """Whether the conversions read a molar mass given as this item as a formula: text that
    is neither a number by the console's grammar ("31.998", as a CSV file gives it) nor
    one typed with its uncertainty."""
    return (_is_text(item) and typed_uncertainty(item, "") is None and
            _core.read_molar_mass(formula_text(item, ""))[0] in ("formula", "unreadable"))


def molar_masses_of(values):
    """Molar masses given as numbers, formulas or both (a list like [18.015, "C2H5OH"]) as
    a float64 array, or a ValueError naming the one that cannot be read."""
    items = molar_mass_items(values)
    if items is None:
        return numbers(values, "molar_masses")
    masses = np.empty(len(items))
    for i, item in enumerate(items):
        which = f"molar_masses[{i}]"
        if not _is_text(item):
            try:
                masses[i] = float(item)
            except (TypeError, ValueError, OverflowError):
                raise ValueError(f"{which} is neither a number nor a formula") from None
            continue
        typed = typed_uncertainty(item, which)
        if typed is not None:
            masses[i] = typed[0]
            continue
        verdict, value, error = _core.read_molar_mass(formula_text(item, which))
        if verdict == "out_of_range":
            raise ValueError(f"{which}: {error}")
        if verdict == "unreadable":
            raise ValueError(f"{which}, {quoted(item)}: {error}")
        masses[i] = value
    return masses


def formula_masses(formulas):
    """The molar masses of a sequence or array of formulas as an array of its shape, or a
    ValueError (TypeError for what is no formula) naming the one that cannot be read."""
    try:
        array = np.asarray(formulas)
    except (TypeError, ValueError):
        raise TypeError("molar_mass takes a formula or a sequence of formulas") from None
    if array.size == 0:
        return np.zeros(array.shape)
    if array.dtype.kind not in "UOS":
        raise TypeError("molar_mass takes a formula or a sequence of formulas")
    items = array.ravel().tolist()
    masses = np.empty(len(items))
    for i, item in enumerate(items):
        if not _is_text(item):
            raise TypeError(f"formulas[{i}] is not a formula")
        masses[i] = formula_mass(item, f"formulas[{i}]")
    return masses.reshape(array.shape)


def formula_covariance(values):
    """The n x n covariance of molar masses given as numbers, formulas or both: the
    formulas' from the core, the numbers' rows and columns 0."""
    items = molar_mass_items(values)
    if items is None:
        n = numbers(values, "molar_masses").size
        return np.zeros((n, n))
    where = []
    for i, item in enumerate(items):
        if is_formula(item):
            formula_mass(item, f"molar_masses[{i}]")
            where.append(i)
    covariance = np.zeros((len(items), len(items)))
    covariance[np.ix_(where, where)] = _core.molar_mass_covariance([items[i] for i in where])
    return covariance


def weight_to_mole(molar_masses, weight_ratios, *, method="correctly_rounded"):
    """The core's weight_to_mole on the arguments as the package takes them."""
    return _core.weight_to_mole(molar_masses_of(molar_masses),
                                numbers(weight_ratios, "weight_ratios", rows_allowed=True),
                                method=method)


def mole_to_weight(molar_masses, mole_ratios):
    """The core's mole_to_weight on the arguments as the package takes them."""
    return _core.mole_to_weight(molar_masses_of(molar_masses),
                                numbers(mole_ratios, "mole_ratios", rows_allowed=True))


def propagate(molar_masses, amounts, molar_mass_covariance, amount_covariance, from_moles):
    """The core's propagation of uncertainty on the arguments as the package takes them."""
    return _core.propagate(molar_masses_of(molar_masses),
                           numbers(amounts, "mole_ratios" if from_moles else "weight_ratios"),
                           numbers(np.ravel(molar_mass_covariance), "molar mass covariance"),
                           None if amount_covariance is None
                           else numbers(np.ravel(amount_covariance), "amount covariance"),
                           from_moles)
