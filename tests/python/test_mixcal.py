"""The Python module against the console's tables, on lists and NumPy arrays, and its
errors and notes."""

import decimal
import math
import os
import pathlib
import re
import threading
import warnings

import numpy as np
import pytest

import mixcal

CASES = pathlib.Path(os.environ.get("MIXCAL_CASES_DIR", pathlib.Path(__file__).parents[1] / "e2e" / "cases"))


def read_mixture(text):
    """The molar masses and weight ratios of a dialogue's input, read as the console reads
    them: the count from the first line, then per component two values, separated by
    blanks or commas, over as many lines as they take; the rest of the line after each
    component's second value is not read."""
    lines = text.removeprefix("\xef\xbb\xbf").replace("\r\n", "\n").split("\n")
    n = int(re.split(r"[\s,]+", lines[0].strip())[0])
    masses, weights, at = [], [], 1
    for _ in range(n):
        values = []
        while len(values) < 2:
            tokens = [t for t in re.split(r"[\s,]+", lines[at]) if t]
            at += 1
            values += tokens[: 2 - len(values)]
        mass, weight = (float(re.sub("[dD]", "e", v)) for v in values)
        masses.append(mass)
        weights.append(weight)
    return masses, weights


def table_rows(output):
    """The fields of the table's rows: component, mole ratio, weight ratio, molar mass."""
    lines = output.split("\n")
    dashes = [i for i, line in enumerate(lines) if line.startswith(" -----------")]
    return [line.split() for line in lines[dashes[1] + 1 : dashes[2]]]


def fixed(value, width, digits):
    """A value as the console's fixed fields show it."""
    if math.isnan(value):
        text = "NaN"
    elif math.isinf(value):
        text = "Inf" if value > 0 else "-Inf"
    else:
        # the exact binary value, ties rounded away from zero
        context = decimal.Context(prec=1000, rounding=decimal.ROUND_HALF_UP)
        exact = decimal.Decimal(value).quantize(decimal.Decimal(1).scaleb(-digits), context=context)
        text = f"{exact:.{digits}f}"
        if len(text) > width and text.lstrip("-").startswith("0."):
            text = text.replace("0.", ".", 1)
        if len(text) > width:
            text = "*" * width
    return text


def cases_with_a_table():
    for case in sorted(CASES.glob("*.in")):
        output = case.with_suffix(".out").read_text(encoding="latin-1")
        if "Mole ratio" in output:
            yield pytest.param(case, id=case.stem)


@pytest.mark.parametrize("case", cases_with_a_table())
def test_every_table_of_the_console_shows_the_modules_values(case):
    masses, weights = read_mixture(case.read_text(encoding="latin-1"))
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", mixcal.ConversionWarning)
        result = mixcal.weight_to_mole(masses, weights)
    rows = table_rows(case.with_suffix(".out").read_text(encoding="latin-1"))
    assert len(rows) == len(masses) == len(result.mole_ratio)
    for row, x, w, m in zip(rows, result.mole_ratio, result.weight_ratio, masses):
        assert row[1:] == [fixed(x, 6, 4), fixed(w, 6, 4), fixed(m, 7, 2)]


def test_lists_tuples_and_arrays_give_the_same_bits():
    masses = [28.0134, 31.9988, 39.948, 44.0095]
    weights = [0.7551, 0.2314, 0.0129, 0.0006]
    results = [
        mixcal.weight_to_mole(masses, weights),
        mixcal.weight_to_mole(tuple(masses), tuple(weights)),
        mixcal.weight_to_mole(np.array(masses), np.array(weights)),
        mixcal.weight_to_mole(np.array(masses, dtype=np.float32).astype(np.float64), weights),
        # a strided view and integers are converted to float64 as NumPy converts them
        mixcal.weight_to_mole(np.array([masses, masses]).T[:, 0], np.array(weights)),
    ]
    for result in results:
        assert isinstance(result.mole_ratio, np.ndarray)
        assert result.mole_ratio.dtype == np.float64
    reference = results[0].mole_ratio.tobytes()
    for result in (results[1], results[2], results[4]):
        assert result.mole_ratio.tobytes() == reference
    np.testing.assert_allclose(results[0].mole_ratio, [0.7809, 0.2095, 0.0093, 0.0004], atol=5e-4)
    assert mixcal.weight_to_mole([10, 30], [1, 1]).mole_ratio.tolist() == [0.75, 0.25]


@pytest.mark.parametrize(
    "masses, weights, error, message",
    [
        ([10, 20], [1], ValueError, "there are 2 molar masses and 1 weight ratios"),
        ([], [], ValueError, "the number of components must be at least 1, found 0"),
        ([[10, 20]], [[1, 1]], ValueError, "molar_masses must be one-dimensional"),
        (5.0, 1.0, ValueError, "molar_masses must be one-dimensional, not of dimension 0"),
        (["ten"], [1], ValueError, "molar_masses must be a sequence of numbers"),
        (
            [18, 0, 46],
            [0.5, 0, 0.5],
            mixcal.SingularSystemError,
            "zero pivot: component 2 has a molar mass and a weight ratio of 0, so the system for "
            "the mole ratios has no unique solution",
        ),
        (
            [10.0] * (mixcal.MAX_COMPONENTS + 1),
            [1.0] * (mixcal.MAX_COMPONENTS + 1),
            MemoryError,
            "Integer overflow when calculating the amount of memory to allocate",
        ),
    ],
)
def test_what_stops_a_conversion_is_raised_with_the_consoles_message(masses, weights, error, message):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", mixcal.ConversionWarning)
        with pytest.raises(error) as raised:
            mixcal.weight_to_mole(masses, weights)
    assert str(raised.value).startswith(message)


def test_a_singular_system_names_its_step_and_components():
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", mixcal.ConversionWarning)
        with pytest.raises(ValueError) as raised:
            mixcal.weight_to_mole([18, 0, 0], [0.5, 0.2, 0.3])
    assert isinstance(raised.value, mixcal.SingularSystemError)
    assert raised.value.step == 2
    assert raised.value.components == [2, 3]


def test_notes_are_data_and_warnings():
    with pytest.warns(mixcal.ConversionWarning) as issued:
        result = mixcal.weight_to_mole([18, 0, 46], [0.5, -0.25, 0.5])
    kinds = [(note.kind, note.component) for note in result.notes]
    assert kinds == [("molar_mass_not_positive", 2), ("negative_weight_ratio", 2)]
    assert [str(w.message) for w in issued] == [note.message for note in result.notes]
    assert issued[0].filename == __file__  # the caller's line, not the module's

    with warnings.catch_warnings():
        warnings.simplefilter("error")
        clean = mixcal.weight_to_mole([18, 46, 58], [0.2, 0.3, 0.5])
    assert clean.notes == []

    with warnings.catch_warnings():
        warnings.simplefilter("ignore", mixcal.ConversionWarning)
        trace = mixcal.weight_to_mole([18.015, 46.069, 58.44], [1e-19, 0.4, 0.6]).notes
    assert [(note.kind, note.component) for note in trace] == [("trace", 1)]
    exact = (1e-19 / 18.015) / (1e-19 / 18.015 + 0.4 / 46.069 + 0.6 / 58.44)
    assert trace[0].value == pytest.approx(exact, rel=2**-30)


def test_a_csv_batch_with_numpy(tmp_path):
    table = tmp_path / "batches.csv"
    table.write_text("N2,O2,Ar\n0.7552,0.2314,0.0134\n0.5,0.5,0\n")
    masses = np.array([28.0134, 31.9988, 39.948])
    weights = np.loadtxt(table, delimiter=",", skiprows=1)
    moles = np.array([mixcal.weight_to_mole(masses, row).mole_ratio for row in weights])
    assert moles.shape == (2, 3)
    np.testing.assert_allclose(moles.sum(axis=1), 1.0, rtol=1e-15)
    assert moles[1, 2] == 0.0


def test_threads_convert_at_once():
    rng = np.random.default_rng(3)
    masses, weights = rng.uniform(1, 500, 300), rng.uniform(0, 1, 300)
    expected = mixcal.weight_to_mole(masses, weights).mole_ratio.tobytes()
    seen = []

    def convert():
        seen.append(mixcal.weight_to_mole(masses, weights).mole_ratio.tobytes())

    threads = [threading.Thread(target=convert) for _ in range(4)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert seen == [expected] * 4


def test_the_module_documents_itself():
    assert "bit for bit" in mixcal.__doc__
    assert "ValueError" in mixcal.weight_to_mole.__doc__
    stubs = pathlib.Path(mixcal.__file__).with_name("mixcal.pyi")
    assert "def weight_to_mole" in stubs.read_text()
