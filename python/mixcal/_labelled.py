"""pandas in, pandas out: a Series or DataFrame of amounts converted with its labels.
pandas is imported only when such an object is given, so mixcal works without it."""

import sys

import numpy as np


def is_labelled(values):
    """Whether `values` is a pandas Series or DataFrame (without importing pandas where
    nothing has)."""
    pandas = sys.modules.get("pandas")
    return pandas is not None and isinstance(values, (pandas.Series, pandas.DataFrame))


def _molar_masses_for(molar_masses, components):
    """The molar masses in the order of the components: a Series is matched by its
    index (every component named once), anything else is taken in order."""
    pandas = sys.modules["pandas"]
    if not isinstance(molar_masses, pandas.Series):
        return molar_masses
    missing = [name for name in components if name not in molar_masses.index]
    if missing:
        raise ValueError(f"molar_masses names no molar mass for {missing}")
    if not molar_masses.index.is_unique:
        raise ValueError("molar_masses names a component more than once")
    return molar_masses.loc[list(components)].tolist()


def labelled_conversion(convert, molar_masses, amounts, ratio, **options):
    """`convert` (the package's weight_to_mole or mole_to_weight on plain values) on the
    values of a Series (one mixture) or DataFrame (a mixture a row); its `ratio`
    (mole_ratio or weight_ratio) with the same index and columns. The notes are warned
    of as `convert` warns of them."""
    pandas = sys.modules["pandas"]
    values = amounts.to_numpy(dtype=np.float64)
    if isinstance(amounts, pandas.Series):
        masses = _molar_masses_for(molar_masses, amounts.index)
        result = convert(masses, values, **options)
        return pandas.Series(getattr(result, ratio), index=amounts.index, name=ratio)
    masses = _molar_masses_for(molar_masses, amounts.columns)
    result = convert(masses, np.ascontiguousarray(values), **options)
    return pandas.DataFrame(getattr(result, ratio), index=amounts.index, columns=amounts.columns)
