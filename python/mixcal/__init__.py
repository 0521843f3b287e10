"""A mixture's composition from weight ratios (mass fractions) to mole ratios, every
ratio correctly rounded: the double nearest its exact value on the input doubles.
With method="elimination", the digits of the mixcal console program instead: every
value the double the console prints its table from, bit for bit.

>>> import mixcal
>>> air = mixcal.weight_to_mole([28.0134, 31.9988, 39.948], [0.7552, 0.2314, 0.0134])
>>> air.mole_ratio.round(4)
array([0.7809, 0.2095, 0.0097])

Many mixtures of the same components at once, one a row:

>>> batch = mixcal.weight_to_mole([28.0134, 31.9988], [[0.75, 0.25], [0.5, 0.5]])
>>> batch.mole_ratio.round(4)
array([[0.7741, 0.2259],
       [0.5332, 0.4668]])

A pandas Series or DataFrame of weights (or mole ratios) gives one of mole (or weight)
ratios, with the same index and columns. `python -m mixcal FILE` converts a table in
a CSV or TSV file.
"""

import sys
from typing import NamedTuple

try:
    import numpy as _numpy  # (the compiled core needs it)
except ImportError as missing:
    raise ImportError(
        f"mixcal needs NumPy, which this Python ({sys.executable}, {sys.version.split()[0]}) "
        f"cannot import ({missing}). Install it for this Python: `{sys.executable} -m pip "
        "install numpy`, or python3-numpy for Debian's python3.") from missing

from ._core import MAX_COMPONENTS  # noqa: E402
from . import _arguments, _core  # noqa: E402
from ._errors import ConversionWarning, SingularSystemError, TooManyComponentsError  # noqa: E402
from ._results import (  # noqa: E402
    BatchConversion,
    Conversion,
    Note,
    RowFailure,
    RowNote,
    conversion_of as _conversion_of,
)
from ._monte_carlo import MonteCarloRatios, covariance_of as _covariance_of, monte_carlo as _monte_carlo  # noqa: E402
from ._labelled import is_labelled as _is_labelled, labelled_conversion as _labelled_conversion  # noqa: E402

__version__ = _core.__version__

__all__ = [
    "MAX_COMPONENTS", "BatchConversion", "Conversion", "ConversionWarning", "Note", "RowFailure",
    "RowNote", "SingularSystemError", "TooManyComponentsError", "composition", "formula_of", "molar_mass",
    "mole_to_weight", "weight_to_mole", "molar_mass_uncertainty", "molar_mass_covariance",
    "RatioUncertainty", "weight_to_mole_uncertainty", "mole_to_weight_uncertainty",
    "MonteCarloRatios", "weight_to_mole_monte_carlo", "mole_to_weight_monte_carlo",
]


# The formula reader's functions: the core does the work, the arguments are checked
# (mixcal/_arguments.py) and the docstrings are here.


def molar_mass(formula):
    """molar_mass(formula) -> float
molar_mass(formulas) -> numpy.ndarray

The molar mass (g/mol) of a formula from IUPAC's standard atomic weights (CIAAW's
abridged table as revised in 2024): the exact sum of count x weight, rounded once
("H2O" gives the double nearest 18.015). Symbols with integer or decimal counts
("Fe0.95O"), groups in ( ) and [ ] ("Ca3(PO4)2"), hydrate parts after "·",
"⋅", "•", "." or "*" ("CuSO4·5H2O"), subscript digits ("H₂O"), isotopes
("D2O", "[13C]O2", "¹³CO2": masses from the Atomic Mass Evaluation 2020), and a
charge at the end ("SO4^2-", "NH4+"), the ion's electrons taken into account; blanks are
ignored between symbols. The name of a known substance (solvents, gases, fuels,
organic acids, common mineral acids, bases and salts: "ethanol", "Acetic acid",
"sulfuric acid", "caustic soda", whatever the case) stands for its formula (formula_of
says which); one written as a name but not known is a ValueError naming the nearest
known name. Given a sequence or array of
formulas, their molar masses as a float64 array of its shape. Raises ValueError
saying what could not be read and its column (and, for many, which formula): an
unknown symbol, one in small letters, an element without a standard atomic weight, an
unbalanced bracket, a count of 0, a number before the first element ("13CO2"), a
number and sign that could be a count or a charge ("Fe3+"), a dot that could be a
decimal point or a hydrate's."""
    if isinstance(formula, (str, bytes)):
        return _core.molar_mass(_arguments.formula_text(formula, ""))
    return _arguments.formula_masses(formula)


def composition(formula):
    """composition(formula) -> list[tuple[str, float, float]]

The formula's elements in order of first appearance: (symbol, atoms per formula
unit, mass fraction). Raises ValueError as molar_mass does."""
    return _core.composition(_arguments.formula_text(formula, ""))


def formula_of(formula):
    """formula_of(formula) -> str

The formula a text stands for: a formula as it is given, a substance's name as the
formula the list of names gives it ("ethanol" -> "C2H6O"). Raises ValueError as
molar_mass does."""
    return _core.formula_of(_arguments.formula_text(formula, ""))


def molar_mass_uncertainty(formula):
    """molar_mass_uncertainty(formula) -> float

The standard uncertainty (g/mol) of the formula's molar mass from the standard
atomic weights' (each +- of CIAAW's abridged table read as the half-width of a
rectangular distribution, +- / sqrt(3)), the counts exact: sqrt(sum (n u)^2). A
nuclide's measured mass ("D", "[13C]") carries the Atomic Mass Evaluation 2020's
standard uncertainty."""
    return _core.molar_mass_uncertainty(_arguments.formula_text(formula, ""))


def molar_mass_covariance(molar_masses):
    """molar_mass_covariance(molar_masses) -> numpy.ndarray

The n x n covariance, in (g/mol)^2, of molar masses given as formulas, from the
standard atomic weights' uncertainties (each +- read as a rectangular half-width):
cov(M(i), M(j)) = sum over elements of n(i,e) n(j,e) u(A(e))^2, so that formulas
sharing an element are correlated. A molar mass given as a number has none (its
row and column are 0)."""
    return _arguments.formula_covariance(molar_masses)


_LABELLED = """

A pandas Series of {what} (one mixture, its index naming the components) gives a
Series of {result} with the same index; a DataFrame (a mixture a row, a component a
column) gives a DataFrame with the same index and columns. `molar_masses` may then be
a Series too, matched to the components by its index."""


def _converted(convert, stacklevel):
    """`convert` of the core as a conversion for the labelled path: its result as objects,
    its notes warned of at the line `stacklevel` frames above its caller."""
    def conversion(molar_masses, amounts, **options):
        return _conversion_of(convert(molar_masses, amounts, **options), stacklevel)
    return conversion


# The warnings name the line that called these (the labelled conversion's frame lies
# between).
def weight_to_mole(molar_masses, weight_ratios, *, method="correctly_rounded"):
    if _is_labelled(weight_ratios):
        return _labelled_conversion(_converted(_arguments.weight_to_mole, 3), molar_masses,
                                    weight_ratios, "mole_ratio", method=method)
    return _conversion_of(_arguments.weight_to_mole(molar_masses, weight_ratios, method=method), 1)


def mole_to_weight(molar_masses, mole_ratios):
    if _is_labelled(mole_ratios):
        return _labelled_conversion(_converted(_arguments.mole_to_weight, 3), molar_masses,
                                    mole_ratios, "weight_ratio")
    return _conversion_of(_arguments.mole_to_weight(molar_masses, mole_ratios), 1)


weight_to_mole.__doc__ = """weight_to_mole(molar_masses, weight_ratios, *, method="correctly_rounded")
    -> Conversion | BatchConversion

Converts the weight ratios of n components with the given molar masses (a sequence
or one-dimensional array of n numbers) to mole ratios. The weight ratios are
normalised by their sum. Each ratio, and the mean molar mass, is the double nearest
its exact value on the input doubles; method="elimination" gives the console
program's doubles instead, bit for bit (component 1 the reference of a linear system
solved in extended precision), with notes on the traces its solve cannot resolve.
Values without physical meaning (a molar mass of 0, a
negative weight) are computed with all the same and named in `notes`, each also
issued as a ConversionWarning. A float64 array in C order is read where it is,
without a copy.

With `weight_ratios` of two dimensions (m rows of n numbers), converts each row as
a mixture of its own and returns a BatchConversion: m x n arrays, the notes with
their row (and True in `noted`), and the rows that stopped (a zero pivot) in
`failures` with NaN ratios and False in `ok`, the other rows converted all the same.
One ConversionWarning then stands for all the notes, and one for all the stops.

Raises ValueError for input of the wrong shape or fewer than one component,
SingularSystemError (a ValueError) when the system of one mixture has no unique
solution, TooManyComponentsError (a ValueError and a MemoryError) when n exceeds
MAX_COMPONENTS, and MemoryError when the storage is refused.

Molar masses may be given as formulas: weight_to_mole(["N2", "O2", "Ar"], ...).
Text that reads as a number by the console's rules ("31.998") is that number, and
one typed with its uncertainty ("18.015(2)", "18.015 ± 0.002") that number too (the
uncertainty functions take its uncertainty); other text is a formula ("NaN" is sodium
and nitrogen; "nan" is refused).""" + _LABELLED.format(what="weights", result="mole ratios")
mole_to_weight.__doc__ = """mole_to_weight(molar_masses, mole_ratios) -> Conversion | BatchConversion

Converts the mole ratios of n components with the given molar masses (numbers or
formulas) to weight ratios, w(i) = x(i) M(i) / sum x(j) M(j). `mole_ratio` holds the
mole ratios normalised by their sum; each ratio, and the mean molar mass, is the
double nearest its exact value on the input doubles. With `mole_ratios` of two
dimensions (m rows of n numbers), converts each row and returns a BatchConversion.
Notes and errors as weight_to_mole's.""" + _LABELLED.format(
    what="mole ratios", result="weight ratios")


class RatioUncertainty(NamedTuple):
    """Ratios with their standard uncertainties and covariance (n x n), by the
    first-order law of propagation of uncertainty (GUM, JCGM 100:2008)."""

    ratio: "_numpy.ndarray"
    uncertainty: "_numpy.ndarray"
    covariance: "_numpy.ndarray"


def _with_uncertainty(molar_masses, amounts, amount_uncertainty, molar_mass_uncertainty, from_moles):
    n = len(amounts)
    typed = _arguments.typed_unless_given(molar_masses, molar_mass_uncertainty)
    masses_covariance = _covariance_of(molar_mass_uncertainty, n, "molar_mass_uncertainty")
    if masses_covariance is None:
        masses_covariance = molar_mass_covariance(molar_masses)
        if typed is not None:
            # A molar mass typed with its uncertainty is independent of the others.
            masses_covariance = masses_covariance + _numpy.diag(typed * typed)
    name = "mole_uncertainty" if from_moles else "weight_uncertainty"
    ratio, u, covariance = _arguments.propagate(molar_masses, amounts, masses_covariance,
                                                _covariance_of(amount_uncertainty, n, name),
                                                from_moles)
    return RatioUncertainty(ratio, u, covariance)


def weight_to_mole_uncertainty(molar_masses, weight_ratios, *, weight_uncertainty=None,
                               molar_mass_uncertainty=None):
    """The mole ratios of one mixture with their standard uncertainties and covariance,
    by the first-order law of propagation of uncertainty (GUM), from the uncertainties
    of the molar masses and of the weights.

    Molar masses given as formulas carry the standard atomic weights' uncertainties
    and their correlations (molar_mass_covariance); numbers carry none unless typed
    with one as text ("18.015(2)", "18.015 ± 0.002", "+-", "+/-": a standard
    uncertainty, independent of the others) or `molar_mass_uncertainty` gives them (n
    standard uncertainties, independent, or an n x n covariance, which then stands for
    all; not both ways at once). `weight_uncertainty` likewise for the
    weights as given (not normalised); None takes them as exact. `ratio` is
    weight_to_mole's correctly rounded mole_ratio; the uncertainties are computed in
    double. The first-order law does not hold for a ratio within a few uncertainties of
    0 or 1."""
    return _with_uncertainty(molar_masses, weight_ratios, weight_uncertainty, molar_mass_uncertainty,
                             False)


def mole_to_weight_uncertainty(molar_masses, mole_ratios, *, mole_uncertainty=None,
                               molar_mass_uncertainty=None):
    """The weight ratios of one mixture with their standard uncertainties and covariance,
    as weight_to_mole_uncertainty gives the mole ratios'."""
    return _with_uncertainty(molar_masses, mole_ratios, mole_uncertainty, molar_mass_uncertainty, True)


def weight_to_mole_monte_carlo(molar_masses, weight_ratios, *, weight_uncertainty=None,
                               molar_mass_uncertainty=None, draws=200_000, seed=None):
    """The mole ratios of one mixture with their uncertainty by a Monte Carlo evaluation
    (GUM Supplement 1, JCGM 101:2008): `draws` draws of the inputs, each converted by the
    plain formula in double, with NumPy's generator seeded by `seed` (give one for the
    same figures every run).

    The inputs as in weight_to_mole_uncertainty: formulas carry the standard atomic
    weights, each drawn from the rectangular distribution its +- bounds and shared by
    every formula that holds the element; `molar_mass_uncertainty` (n standard
    uncertainties or an n x n covariance) stands for all the molar masses instead, and
    `weight_uncertainty` for the weights, both as normal distributions. Returns
    MonteCarloRatios: `ratio` is weight_to_mole's correctly rounded mole_ratio; `mean`,
    `uncertainty` (the draws' standard deviation), `covariance`, and `low`, `high` (the
    probabilistically symmetric 95 % coverage interval) are the draws'. For a ratio
    within a few uncertainties of 0 or 1, where the first-order law fails, the interval
    says what the standard uncertainty cannot."""
    return _monte_carlo(molar_masses, weight_ratios, weight_uncertainty, molar_mass_uncertainty,
                        False, draws, seed)


def mole_to_weight_monte_carlo(molar_masses, mole_ratios, *, mole_uncertainty=None,
                               molar_mass_uncertainty=None, draws=200_000, seed=None):
    """The weight ratios of one mixture with their uncertainty by a Monte Carlo
    evaluation, as weight_to_mole_monte_carlo gives the mole ratios'."""
    return _monte_carlo(molar_masses, mole_ratios, mole_uncertainty, molar_mass_uncertainty, True,
                        draws, seed)
