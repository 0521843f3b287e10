"""Ratios with their uncertainty from Python: formulas carry the atomic weights'
uncertainties and correlations, numbers and weights the ones given, each checked
against a Monte Carlo drawn here with NumPy."""

import numpy as np
import pytest

import mixcal

RNG = np.random.default_rng(11)


def test_formulas_carry_the_atomic_weights_uncertainty_and_correlation():
    r = mixcal.weight_to_mole_uncertainty(["H2O", "C2H5OH"], [0.5, 0.5])
    assert r.ratio.tolist() == mixcal.weight_to_mole(["H2O", "C2H5OH"], [0.5, 0.5]).mole_ratio.tolist()
    # The atomic weights drawn from their rectangular distributions, shared by both
    # molecules (H 1.0080 +- 0.0002, C 12.011 +- 0.002, O 15.999 +- 0.001).
    draws = 400000
    h = RNG.uniform(1.0080 - 0.0002, 1.0080 + 0.0002, draws)
    c = RNG.uniform(12.011 - 0.002, 12.011 + 0.002, draws)
    o = RNG.uniform(15.999 - 0.001, 15.999 + 0.001, draws)
    water, ethanol = 2 * h + o, 2 * c + 6 * h + o
    x = (0.5 / water) / (0.5 / water + 0.5 / ethanol)
    assert r.uncertainty[0] == pytest.approx(x.std(ddof=1), rel=0.01)
    assert r.covariance[0, 1] == pytest.approx(-r.uncertainty[0] ** 2)
    # Each molar mass on its own: the correlation through H and O left out.
    alone = mixcal.weight_to_mole_uncertainty(["H2O", "C2H5OH"], [0.5, 0.5], molar_mass_uncertainty=[
        mixcal.molar_mass_uncertainty("H2O"), mixcal.molar_mass_uncertainty("C2H5OH")])
    assert alone.uncertainty[0] > 1.1 * r.uncertainty[0]


def test_weighings_and_numbers_with_their_uncertainties():
    masses, u_masses = np.array([28.014, 31.998, 39.95]), np.array([0.002, 0.002, 0.001])
    weights, u_weights = np.array([75.5, 23.1, 1.3]), np.array([0.01, 0.01, 0.005])
    r = mixcal.weight_to_mole_uncertainty(masses, weights, weight_uncertainty=u_weights,
                                          molar_mass_uncertainty=u_masses)
    draws = 400000
    m = masses + u_masses * RNG.standard_normal((draws, 3))
    w = weights + u_weights * RNG.standard_normal((draws, 3))
    q = w / m
    x = q / q.sum(axis=1, keepdims=True)
    np.testing.assert_allclose(r.uncertainty, x.std(axis=0, ddof=1), rtol=0.01)
    np.testing.assert_allclose(r.covariance, np.cov(x, rowvar=False), rtol=0.03, atol=1e-12)
    # Numbers given without an uncertainty are exact: only the weighings count.
    exact_masses = mixcal.weight_to_mole_uncertainty(masses, weights, weight_uncertainty=u_weights)
    assert (exact_masses.uncertainty < r.uncertainty).all()
    # A covariance matrix stands as given.
    same = mixcal.weight_to_mole_uncertainty(masses, weights, weight_uncertainty=np.diag(u_weights ** 2),
                                             molar_mass_uncertainty=np.diag(u_masses ** 2))
    np.testing.assert_array_equal(same.covariance, r.covariance)


def test_the_reverse_conversion_against_a_monte_carlo():
    moles, u_moles = np.array([0.7, 0.3]), np.array([0.001, 0.001])
    ratio, u, _ = mixcal.mole_to_weight_uncertainty(["H2O", "C2H5OH"], moles, mole_uncertainty=u_moles)
    x = moles + u_moles * RNG.standard_normal((400000, 2))
    mass = x * mixcal.molar_mass(["H2O", "C2H5OH"])
    w = mass / mass.sum(axis=1, keepdims=True)
    assert ratio.tolist() == mixcal.mole_to_weight(["H2O", "C2H5OH"], moles).weight_ratio.tolist()
    # The weighings dominate; the atomic weights add their share.
    np.testing.assert_allclose(u, w.std(axis=0, ddof=1), rtol=0.01)


@pytest.mark.parametrize("options, words", [
    ({"weight_uncertainty": [0.1, 0.1, 0.1]}, "2 standard uncertainties"),
    ({"weight_uncertainty": [[1.0, 0.5], [0.0, 1.0]]}, "symmetric"),
    ({"molar_mass_uncertainty": np.zeros((3, 3))}, "2 x 2"),
])
def test_uncertainties_of_the_wrong_shape_are_refused(options, words):
    with pytest.raises(ValueError, match=words):
        mixcal.weight_to_mole_uncertainty(["H2O", "C2H5OH"], [1, 1], **options)


def test_molar_mass_uncertainty_and_covariance_of_mixed_input():
    assert mixcal.molar_mass_uncertainty("H2O") == pytest.approx(np.hypot(2 * 0.0002, 0.001) / np.sqrt(3))
    cov = mixcal.molar_mass_covariance([18.015, "H2O", "31.998"])
    assert cov[1, 1] == pytest.approx(mixcal.molar_mass_uncertainty("H2O") ** 2)
    assert (np.delete(np.delete(cov, 1, 0), 1, 1) == 0).all()  # numbers carry none
    with pytest.raises(ValueError, match="Xq"):
        mixcal.molar_mass_covariance(["H2O", "Xq"])


def test_monte_carlo_agrees_with_the_first_order_law_where_both_apply():
    formulas, weights = ["H2O", "C2H5OH"], [0.5, 0.5]
    first = mixcal.weight_to_mole_uncertainty(formulas, weights, weight_uncertainty=[1e-4, 1e-4])
    drawn = mixcal.weight_to_mole_monte_carlo(formulas, weights, weight_uncertainty=[1e-4, 1e-4],
                                              draws=400000, seed=5)
    assert drawn.ratio.tolist() == first.ratio.tolist()
    np.testing.assert_allclose(drawn.uncertainty, first.uncertainty, rtol=0.01)
    np.testing.assert_allclose(drawn.covariance, first.covariance, rtol=0.03)
    np.testing.assert_allclose(drawn.mean, first.ratio, atol=4 * first.uncertainty.max() / 400000 ** 0.5)
    # The 95 % interval of a near-normal output: about 1.96 standard uncertainties a side.
    np.testing.assert_allclose(drawn.high - drawn.ratio, 1.96 * first.uncertainty, rtol=0.03)
    # The atomic weights' rectangular draws shared by both formulas: the correlation is
    # in, as in the first-order law (without it the uncertainty grows by some 20 %).
    atoms = mixcal.weight_to_mole_monte_carlo(formulas, weights, draws=400000, seed=6)
    assert atoms.uncertainty[0] == pytest.approx(mixcal.weight_to_mole_uncertainty(formulas, weights).uncertainty[0],
                                                 rel=0.01)
    back = mixcal.mole_to_weight_monte_carlo(formulas, [0.7, 0.3], mole_uncertainty=[1e-3, 1e-3], seed=7)
    np.testing.assert_allclose(back.uncertainty, mixcal.mole_to_weight_uncertainty(
        formulas, [0.7, 0.3], mole_uncertainty=[1e-3, 1e-3]).uncertainty, rtol=0.02)


def test_monte_carlo_where_the_first_order_law_fails():
    # A molar mass known to 30 %: 1/M is skewed, and so is the mole fraction.
    masses, weights = [10.0, 20.0], [1.0, 1.0]
    drawn = mixcal.weight_to_mole_monte_carlo(masses, weights, molar_mass_uncertainty=[3.0, 0.0],
                                              draws=400000, seed=8)
    m = 10.0 + 3.0 * RNG.standard_normal(400000)
    m = m[m > 0]  # the few draws at or below 0 have no mole fraction
    x = (1 / m) / (1 / m + 1 / 20.0)
    low, high = np.quantile(x, [0.025, 0.975])
    assert drawn.low[0] == pytest.approx(low, abs=0.005)
    assert drawn.high[0] == pytest.approx(high, abs=0.005)
    # Skewed: farther above the value than below, which a standard uncertainty cannot say.
    assert drawn.high[0] - drawn.ratio[0] > 1.3 * (drawn.ratio[0] - drawn.low[0])
    # And the draws' mean lies above the value (the mean of 1/M exceeds 1/M's value), as
    # the test's own draws put it.
    assert drawn.mean[0] == pytest.approx(x.mean(), abs=4 * x.std() / 400000 ** 0.5)
    assert drawn.mean[0] - drawn.ratio[0] > 0.005


def test_monte_carlo_draws_are_the_seeds():
    one = mixcal.weight_to_mole_monte_carlo(["N2", "O2"], [0.8, 0.2], weight_uncertainty=[1e-3, 1e-3],
                                            draws=1000, seed=3)
    again = mixcal.weight_to_mole_monte_carlo(["N2", "O2"], [0.8, 0.2], weight_uncertainty=[1e-3, 1e-3],
                                              draws=1000, seed=3)
    assert one.mean.tobytes() == again.mean.tobytes() and one.draws == 1000
    with pytest.raises(ValueError, match="draws must be a whole number of at least 2"):
        mixcal.weight_to_mole_monte_carlo(["N2", "O2"], [0.8, 0.2], draws=1)
    with pytest.raises(ValueError, match="weight_uncertainty must hold 2"):
        mixcal.weight_to_mole_monte_carlo(["N2", "O2"], [0.8, 0.2], weight_uncertainty=[1, 2, 3])


@pytest.mark.parametrize("typed, value, u", [
    ("18.015(2)", 18.015, 0.002),
    ("46.0690(35)", 46.069, 0.0035),
    ("18.015 \u00b1 0.002", 18.015, 0.002),
    ("18.015+-0.002", 18.015, 0.002),
    (" 18.015 +/- 2e-3 ", 18.015, 0.002),
])
def test_a_molar_mass_typed_with_its_uncertainty(typed, value, u):
    # The value where only the value counts; the uncertainty, independent of the other
    # molar masses, in the first-order law and the Monte Carlo evaluation.
    assert mixcal.weight_to_mole([typed, "C2H5OH"], [1, 1]).mole_ratio.tolist() == \
        mixcal.weight_to_mole([value, "C2H5OH"], [1, 1]).mole_ratio.tolist()
    given = mixcal.weight_to_mole_uncertainty([typed, "C2H5OH"], [1, 1])
    covariance = mixcal.molar_mass_covariance(["H2O", "C2H5OH"])
    covariance[0] = [u * u, 0]
    covariance[1, 0] = 0
    want = mixcal.weight_to_mole_uncertainty([value, mixcal.molar_mass("C2H5OH")], [1, 1],
                                             molar_mass_uncertainty=covariance)
    assert given.uncertainty == pytest.approx(want.uncertainty, rel=1e-12)
    drawn = mixcal.weight_to_mole_monte_carlo([typed, "C2H5OH"], [1, 1], draws=200_000, seed=4)
    assert drawn.uncertainty == pytest.approx(want.uncertainty, rel=0.02)


@pytest.mark.parametrize("molar_masses, options, words", [
    (["18.015(2)", 46], {"molar_mass_uncertainty": [0.1, 0.1]}, "give the uncertainties one way"),
    (["1.8015e1(2)", 46], {}, "write the uncertainty of a number with an exponent after \u00b1"),
    (["18.015 \u00b1 -0.002", 46], {}, "an uncertainty cannot be negative"),
])
def test_a_typed_uncertainty_that_cannot_be_taken_is_refused(molar_masses, options, words):
    with pytest.raises(ValueError, match=words):
        mixcal.weight_to_mole_uncertainty(molar_masses, [1, 1], **options)
