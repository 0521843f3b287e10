"""pandas in, pandas out: the labels kept, the numbers the arrays' own."""

import warnings

import numpy as np
import pytest

import mixcal

pd = pytest.importorskip("pandas")

MASSES = pd.Series({"N2": 28.014, "O2": 31.998, "Ar": 39.95})


def test_a_series_gives_a_series_with_its_index():
    weights = pd.Series([0.7552, 0.2314, 0.0134], index=["N2", "O2", "Ar"])
    moles = mixcal.weight_to_mole(MASSES, weights)
    assert isinstance(moles, pd.Series)
    assert list(moles.index) == ["N2", "O2", "Ar"]
    assert moles.tolist() == mixcal.weight_to_mole(MASSES.tolist(), weights.tolist()).mole_ratio.tolist()
    back = mixcal.mole_to_weight(MASSES, moles)
    assert list(back.index) == ["N2", "O2", "Ar"]
    np.testing.assert_allclose(back.to_numpy(), weights / weights.sum(), rtol=1e-15)


def test_molar_masses_are_matched_by_name_not_by_place():
    weights = pd.Series([0.0134, 0.7552, 0.2314], index=["Ar", "N2", "O2"])
    moles = mixcal.weight_to_mole(MASSES, weights)
    direct = mixcal.weight_to_mole([39.95, 28.014, 31.998], weights.tolist()).mole_ratio
    assert moles.tolist() == direct.tolist()
    with pytest.raises(ValueError, match="Ne"):
        mixcal.weight_to_mole(MASSES, pd.Series([1.0, 1.0], index=["N2", "Ne"]))


def test_a_frame_gives_a_frame_a_mixture_a_row():
    frame = pd.DataFrame([[0.75, 0.25, 0.0], [0.5, 0.25, 0.25]], index=["a", "b"], columns=["N2", "O2", "Ar"])
    moles = mixcal.weight_to_mole(MASSES, frame)
    assert isinstance(moles, pd.DataFrame)
    assert list(moles.index) == ["a", "b"] and list(moles.columns) == ["N2", "O2", "Ar"]
    for label, row in frame.iterrows():
        assert moles.loc[label].tolist() == mixcal.weight_to_mole(MASSES.tolist(), row.tolist()).mole_ratio.tolist()
    # Formulas as the molar masses, in the columns' order.
    by_formula = mixcal.weight_to_mole(["N2", "O2", "Ar"], frame)
    assert by_formula.equals(moles)


def test_notes_warn_at_the_callers_line():
    with pytest.warns(mixcal.ConversionWarning) as issued:
        mixcal.weight_to_mole(MASSES, pd.Series([1.0, -1.0, 1.0], index=["N2", "O2", "Ar"]))
    assert issued[0].filename == __file__
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        mixcal.weight_to_mole(MASSES, pd.Series([1.0, 1.0, 1.0], index=["N2", "O2", "Ar"]))
