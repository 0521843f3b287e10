"""What a type checker makes of the package's results, as users write calls: checked by
mypy against the stub, never run."""

from typing import Any, assert_type

import numpy as np

import mixcal


class Series:
    """As pandas' Series looks to a type checker where it has types."""

    @property
    def iloc(self) -> Any: ...
    @property
    def name(self) -> Any: ...


class DataFrame:
    """As pandas' DataFrame looks to a type checker where it has types."""

    @property
    def iloc(self) -> Any: ...
    @property
    def columns(self) -> Any: ...


assert_type(mixcal.weight_to_mole([28.0134, 31.9988], [0.75, 0.25]), mixcal.Conversion)
assert_type(mixcal.weight_to_mole(["N2", "O2"], [[0.75, 0.25]]), mixcal.BatchConversion)
assert_type(mixcal.weight_to_mole(["N2", "O2"], Series()), Series)
assert_type(mixcal.weight_to_mole(Series(), DataFrame()), DataFrame)
assert_type(mixcal.mole_to_weight(["N2", "O2"], DataFrame()), DataFrame)
assert_type(mixcal.mole_to_weight(["N2", "O2"], [0.5, 0.5]), mixcal.Conversion)
assert_type(mixcal.molar_mass("H2O"), float)
assert_type(mixcal.molar_mass(["H2O", "CO2"]), np.ndarray[Any, np.dtype[np.float64]])
batch = mixcal.weight_to_mole(["N2", "O2"], [[0.75, 0.25]])
assert_type(batch.notes[0].message, str)
