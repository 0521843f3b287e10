"""A mixture's composition from weight ratios to mole ratios, with the console's digits."""

from typing import Final, Sequence, Union

import numpy as np
import numpy.typing as npt

MAX_COMPONENTS: Final[int]

class SingularSystemError(ValueError):
    """The system for the mole ratios has no unique solution (a zero pivot)."""

    step: int
    components: list[int]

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

class Conversion:
    """The result of weight_to_mole."""

    @property
    def mole_ratio(self) -> npt.NDArray[np.float64]: ...
    @property
    def weight_ratio(self) -> npt.NDArray[np.float64]: ...
    @property
    def notes(self) -> list[Note]: ...

def weight_to_mole(
    molar_masses: Union[Sequence[float], npt.ArrayLike],
    weight_ratios: Union[Sequence[float], npt.ArrayLike],
) -> Conversion:
    """Converts the weight ratios of n components with the given molar masses to mole ratios."""
