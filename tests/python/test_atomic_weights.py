"""data/atomic_weights.txt against a second source, and the compiled table against the
file: a weight mistyped beyond its uncertainty, or two weights swapped, fails here."""

import pathlib

import pytest

import mixcal

TABLE = pathlib.Path(__file__).resolve().parents[2] / "data" / "atomic_weights.txt"


def rows():
    for line in TABLE.read_text(encoding="utf-8").splitlines():
        fields = line.split()
        if fields and not line.startswith("#") and fields[2] != "-":
            yield int(fields[0]), fields[1], float(fields[2]), float(fields[3])


def test_every_weight_is_the_modules_own():
    for _, symbol, weight, uncertainty in rows():
        assert mixcal.molar_mass(symbol) == weight, symbol
        assert mixcal.molar_mass_uncertainty(symbol) == pytest.approx(uncertainty / 3 ** 0.5, rel=1e-15), symbol


def test_every_weight_agrees_with_a_second_source():
    # Debian's python3-periodictable holds IUPAC's standard atomic weights of 2005 to
    # 2013: since then the intervals (H, C, ...) and a few values (Zn 65.409 -> 65.38)
    # moved, each within twice the abridged table's +-.
    periodictable = pytest.importorskip("periodictable")
    checked = 0
    for number, symbol, weight, uncertainty in rows():
        element = periodictable.elements[number]
        assert element.symbol == symbol
        assert abs(weight - element.mass) <= 2 * uncertainty, (symbol, weight, element.mass, uncertainty)
        checked += 1
    assert checked == 84
