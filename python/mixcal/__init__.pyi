"""A mixture's composition from weight ratios to mole ratios, each ratio correctly rounded
or with the console's digits (method="elimination")."""

from typing import Any, Final, Literal, NamedTuple, Optional, Protocol, Sequence, TypeVar, Union, overload

import numpy as np
import numpy.typing as npt

_MolarMasses = Union[Sequence[Union[float, str]], npt.ArrayLike]

# pandas' labelled data, by what sets it apart (pandas need not be installed, and ships
# no types of its own): a Series (one mixture) gives a Series, a DataFrame (a mixture a
# row) a DataFrame, of the type given.
class _Series(Protocol):
    @property
    def iloc(self) -> Any: ...
    @property
    def name(self) -> Any: ...

class _DataFrame(Protocol):
    @property
    def iloc(self) -> Any: ...
    @property
    def columns(self) -> Any: ...

_Labelled = TypeVar("_Labelled", bound=Union[_Series, _DataFrame])

MAX_COMPONENTS: Final[int]

class SingularSystemError(ValueError):
    """The system for the mole ratios has no unique solution (a zero pivot)."""

    step: int
    components: list[int]

class TooManyComponentsError(ValueError, MemoryError):
    """More components than the largest system converted (MAX_COMPONENTS)."""

class ConversionWarning(UserWarning):
    """A note on a value of the input or of the result."""

class Note:
    """A note on a value of the input or of the result."""

    @property
    def kind(self) -> str: ...
    @property
    def component(self) -> int: ...
    @property
    def value(self) -> float: ...
    @property
    def message(self) -> str: ...

class RowNote:
    """A note on one row of a batch: a Note's fields, and the row."""

    @property
    def row(self) -> int: ...
    @property
    def kind(self) -> str: ...
    @property
    def component(self) -> int: ...
    @property
    def value(self) -> float: ...
    @property
    def message(self) -> str: ...

class RowFailure:
    """A row of a batch that stopped; its ratios are NaN."""

    @property
    def row(self) -> int: ...
    @property
    def kind(self) -> str: ...
    @property
    def step(self) -> int: ...
    @property
    def components(self) -> list[int]: ...
    @property
    def message(self) -> str: ...

class Conversion:
    """The result of weight_to_mole for one mixture."""

    @property
    def mole_ratio(self) -> npt.NDArray[np.float64]: ...
    @property
    def weight_ratio(self) -> npt.NDArray[np.float64]: ...
    @property
    def notes(self) -> list[Note]: ...
    @property
    def mean_molar_mass(self) -> float: ...

class BatchConversion:
    """The result of weight_to_mole for many mixtures, one a row."""

    @property
    def mole_ratio(self) -> npt.NDArray[np.float64]: ...
    @property
    def weight_ratio(self) -> npt.NDArray[np.float64]: ...
    @property
    def mean_molar_mass(self) -> npt.NDArray[np.float64]: ...
    @property
    def ok(self) -> npt.NDArray[np.bool_]: ...
    @property
    def noted(self) -> npt.NDArray[np.bool_]: ...
    @property
    def notes(self) -> Sequence[RowNote]: ...
    @property
    def failures(self) -> Sequence[RowFailure]: ...

_Method = Literal["correctly_rounded", "elimination"]

@overload
def weight_to_mole(
    molar_masses: Union[_MolarMasses, _Series],
    weight_ratios: _Labelled,
    *,
    method: _Method = ...,
) -> _Labelled: ...
@overload
def weight_to_mole(
    molar_masses: _MolarMasses,
    weight_ratios: Sequence[float],
    *,
    method: _Method = ...,
) -> Conversion: ...
@overload
def weight_to_mole(
    molar_masses: _MolarMasses,
    weight_ratios: Sequence[Sequence[float]],
    *,
    method: _Method = ...,
) -> BatchConversion: ...
@overload
def weight_to_mole(
    molar_masses: _MolarMasses,
    weight_ratios: npt.ArrayLike,
    *,
    method: _Method = ...,
) -> Union[Conversion, BatchConversion]:
    """Converts weight ratios (one mixture, or one a row) to mole ratios, each correctly
    rounded, or by the console program's elimination (method="elimination")."""

@overload
def mole_to_weight(
    molar_masses: Union[_MolarMasses, _Series], mole_ratios: _Labelled
) -> _Labelled: ...
@overload
def mole_to_weight(molar_masses: _MolarMasses, mole_ratios: Sequence[float]) -> Conversion: ...
@overload
def mole_to_weight(
    molar_masses: _MolarMasses, mole_ratios: Sequence[Sequence[float]]
) -> BatchConversion: ...
@overload
def mole_to_weight(
    molar_masses: _MolarMasses, mole_ratios: npt.ArrayLike
) -> Union[Conversion, BatchConversion]:
    """Converts mole ratios (one mixture, or one a row) to weight ratios, w(i) = x(i) M(i)
    / sum x(j) M(j), each correctly rounded."""

@overload
def molar_mass(formula: str) -> float: ...
@overload
def molar_mass(
    formula: Union[list[str], tuple[str, ...], npt.NDArray[np.str_], npt.NDArray[np.object_]]
) -> npt.NDArray[np.float64]:
    """The molar mass (g/mol) of a formula, or of each of many, from IUPAC's standard
    atomic weights (CIAAW's abridged table, as revised in 2024)."""

def formula_of(formula: str) -> str:
    """The formula a text stands for: a formula as given, a substance's name as the formula
    the list of names gives it ("ethanol" -> "C2H6O")."""

def composition(formula: str) -> list[tuple[str, float, float]]:
    """(symbol, atoms per formula unit, mass fraction) for each element of a formula."""

def molar_mass_uncertainty(formula: str) -> float:
    """The standard uncertainty (g/mol) of a formula's molar mass from the standard atomic
    weights' (each +- read as the half-width of a rectangular distribution)."""

def molar_mass_covariance(molar_masses: _MolarMasses) -> npt.NDArray[np.float64]:
    """The n x n covariance, in (g/mol)^2, of molar masses given as formulas."""

class RatioUncertainty(NamedTuple):
    """Ratios with their standard uncertainties and covariance (n x n)."""

    ratio: npt.NDArray[np.float64]
    uncertainty: npt.NDArray[np.float64]
    covariance: npt.NDArray[np.float64]

def weight_to_mole_uncertainty(
    molar_masses: _MolarMasses,
    weight_ratios: npt.ArrayLike,
    *,
    weight_uncertainty: Optional[npt.ArrayLike] = ...,
    molar_mass_uncertainty: Optional[npt.ArrayLike] = ...,
) -> RatioUncertainty:
    """Mole ratios with their uncertainty, by the first-order law of propagation."""

def mole_to_weight_uncertainty(
    molar_masses: _MolarMasses,
    mole_ratios: npt.ArrayLike,
    *,
    mole_uncertainty: Optional[npt.ArrayLike] = ...,
    molar_mass_uncertainty: Optional[npt.ArrayLike] = ...,
) -> RatioUncertainty:
    """Weight ratios with their uncertainty, by the first-order law of propagation."""

class MonteCarloRatios(NamedTuple):
    """Ratios with what a Monte Carlo evaluation gives of their distribution."""

    ratio: npt.NDArray[np.float64]
    mean: npt.NDArray[np.float64]
    uncertainty: npt.NDArray[np.float64]
    covariance: npt.NDArray[np.float64]
    low: npt.NDArray[np.float64]
    high: npt.NDArray[np.float64]
    draws: int

def weight_to_mole_monte_carlo(
    molar_masses: _MolarMasses,
    weight_ratios: npt.ArrayLike,
    *,
    weight_uncertainty: Optional[npt.ArrayLike] = ...,
    molar_mass_uncertainty: Optional[npt.ArrayLike] = ...,
    draws: int = ...,
    seed: Optional[int] = ...,
) -> MonteCarloRatios:
    """Mole ratios with their uncertainty by a Monte Carlo evaluation (GUM Supplement 1)."""

def mole_to_weight_monte_carlo(
    molar_masses: _MolarMasses,
    mole_ratios: npt.ArrayLike,
    *,
    mole_uncertainty: Optional[npt.ArrayLike] = ...,
    molar_mass_uncertainty: Optional[npt.ArrayLike] = ...,
    draws: int = ...,
    seed: Optional[int] = ...,
) -> MonteCarloRatios:
    """Weight ratios with their uncertainty by a Monte Carlo evaluation."""
