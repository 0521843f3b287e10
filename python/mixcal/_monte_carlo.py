"""Ratios with their uncertainty by a Monte Carlo evaluation (GUM Supplement 1, JCGM
101:2008), for where the first-order law of propagation is not enough: a ratio within a
few uncertainties of 0 or 1, or uncertainties large beside the values.

Each draw takes every input from its distribution and converts it by the plain
formula, x(i) = (w(i)/M(i)) / sum (w(j)/M(j)) (w(i) = x(i) M(i) / sum x(j) M(j) for the
reverse), in double: an atomic weight from the rectangular distribution its +- bounds
(one draw of each element for every formula that holds it, so that formulas sharing an
element are correlated as they are), a nuclide's mass from a normal distribution of its
standard uncertainty (the Atomic Mass Evaluation's), molar masses given
with `molar_mass_uncertainty` and the amounts from normal distributions with the
covariance given."""

import importlib
import typing

import numpy as np

from ._arguments import is_formula, molar_masses_of, mole_to_weight, typed_unless_given, weight_to_mole

# The compiled core, which the type stub does not describe.
_core = importlib.import_module("mixcal._core")


class MonteCarloRatios(typing.NamedTuple):
    """Ratios with what a Monte Carlo evaluation gives of their distribution."""

    ratio: np.ndarray  # the correctly rounded conversion of the values as given
    mean: np.ndarray  # of the draws
    uncertainty: np.ndarray  # the draws' standard deviation: the standard uncertainty
    covariance: np.ndarray  # n x n, of the draws
    low: np.ndarray  # the probabilistically symmetric 95 % coverage interval: 2.5 % ...
    high: np.ndarray  # ... and 97.5 % quantiles of the draws
    draws: int


def covariance_of(uncertainty, n, name):
    """A covariance from standard uncertainties (independent: their squares on the
    diagonal) or a covariance matrix as given; None for none."""
    if uncertainty is None:
        return None
    values = np.asarray(uncertainty, dtype=np.float64)
    if values.shape == (n,):
        return np.diag(values * values)
    if values.shape == (n, n):
        if not np.array_equal(values, values.T):
            raise ValueError(f"{name} as a covariance matrix must be symmetric")
        return values
    raise ValueError(f"{name} must hold {n} standard uncertainties or be a {n} x {n} covariance, "
                     f"not of shape {values.shape}")


def _normal_draws(centre, uncertainty, draws, rng, name):
    """Draws of `centre` with the covariance `uncertainty` gives, or the centre itself."""
    if uncertainty is None:
        return np.broadcast_to(centre, (draws, centre.size))
    covariance = covariance_of(uncertainty, centre.size, name)
    # The eigenvalues' square roots, not a Cholesky factor: a covariance of formulas that
    # share elements may be singular.
    return rng.multivariate_normal(centre, covariance, size=draws, method="eigh")


def _molar_mass_draws(molar_masses, molar_mass_uncertainty, centre, draws, rng):
    typed = typed_unless_given(molar_masses, molar_mass_uncertainty)
    if molar_mass_uncertainty is not None:
        return _normal_draws(centre, molar_mass_uncertainty, draws, rng, "molar_mass_uncertainty")
    items = list(molar_masses.tolist() if isinstance(molar_masses, np.ndarray) else molar_masses)
    masses = np.empty((draws, len(items)))
    weights = {}  # one draw of each element's atomic weight, shared by every formula
    for i, item in enumerate(items):
        if not is_formula(item):
            # A number, exact, or normal about its value where typed with its uncertainty.
            masses[:, i] = centre[i] if typed is None or typed[i] == 0 else (
                centre[i] + typed[i] * rng.standard_normal(draws))
            continue
        column = np.zeros(draws)
        for symbol, count, weight, half_width, deviation in _core.elements_of(item):
            if symbol not in weights:
                weights[symbol] = (rng.uniform(weight - half_width, weight + half_width, draws)
                                   if half_width > 0 else rng.normal(weight, deviation, draws)
                                   if deviation > 0 else np.full(draws, weight))
            column += count * weights[symbol]
        masses[:, i] = column
    return masses


def monte_carlo(molar_masses, amounts, amount_uncertainty, molar_mass_uncertainty, from_moles,
                draws, seed):
    if not isinstance(draws, (int, np.integer)) or isinstance(draws, bool) or draws < 2:
        raise ValueError(f"draws must be a whole number of at least 2, not {draws!r}")
    rng = np.random.default_rng(seed)
    centre = molar_masses_of(molar_masses)
    given = np.asarray(amounts, dtype=np.float64)
    if given.ndim != 1 or given.size != centre.size:
        raise ValueError(f"{'mole' if from_moles else 'weight'}_ratios must hold one number per "
                         f"molar mass ({centre.size}), not of shape {given.shape}")
    name = "mole_uncertainty" if from_moles else "weight_uncertainty"
    m = _molar_mass_draws(molar_masses, molar_mass_uncertainty, centre, draws, rng)
    a = _normal_draws(given, amount_uncertainty, draws, rng, name)
    q = a * m if from_moles else a / m
    x = q / q.sum(axis=1, keepdims=True)
    low, high = np.quantile(x, [0.025, 0.975], axis=0)
    convert = mole_to_weight if from_moles else weight_to_mole
    exact = convert(molar_masses, amounts)  # (mole_ratio, weight_ratio, mean, notes)
    ratio = exact[1] if from_moles else exact[0]
    return MonteCarloRatios(ratio, x.mean(axis=0), x.std(axis=0, ddof=1), np.cov(x, rowvar=False).reshape(
        centre.size, centre.size), low, high, int(draws))
