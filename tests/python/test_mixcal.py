"""The Python module against the console's tables, on lists and NumPy arrays, and its
errors and notes."""

import ast
import builtins
import decimal
import math
import os
import pathlib
import re
import sys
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
        result = mixcal.weight_to_mole(masses, weights, method="elimination")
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
        ([10, 20], [1], ValueError, "there are 2 molar masses and 1 weight ratio"),
        ([10, 20], [[1, 1, 1]], ValueError, "weight_ratios has rows of 3 numbers and there are 2 molar masses"),
        ([10, 20], np.ones((2, 2, 2)), ValueError, "weight_ratios must be one- or two-dimensional, not of dimension 3"),
        ([], [], ValueError, "the number of components must be at least 1, found 0"),
        ([[10, 20]], [[1, 1]], ValueError, "molar_masses must be one-dimensional"),
        (5.0, 1.0, ValueError, "molar_masses must be one-dimensional, not of dimension 0"),
        ([{}], [1], ValueError, "molar_masses[0] is not a number"),
        ([10, 20], [1, None], ValueError, "weight_ratios[1] is None, not a number"),
        ([10, 20], [[1, 2], [None, 1]], ValueError, "weight_ratios[1][0] is None, not a number"),
        ([10, 10**400], [1, 1], ValueError, "molar_masses[1] is too large for a double"),
        ([10, 20], np.array(["2020-01-01", "2020-01-02"], dtype="datetime64[D]"), ValueError,
         "weight_ratios must be numbers, not dates or times"),
        ([10, 20], [1j, 1], ValueError, "weight_ratios must be real numbers, not complex ones"),
        (["ten"], [1], ValueError, 'molar_masses[0], "ten": column 1: "te" is not an element\'s symbol'),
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
            mixcal.TooManyComponentsError,
            "too many components: 23172, where at most 23171 can be converted",
        ),
        (
            [10.0] * (mixcal.MAX_COMPONENTS + 1),
            np.ones((4, mixcal.MAX_COMPONENTS + 1)),
            mixcal.TooManyComponentsError,
            "too many components: 23172, where at most 23171 can be converted",
        ),
    ],
)
def test_what_stops_a_conversion_is_raised_with_the_consoles_message(masses, weights, error, message):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", mixcal.ConversionWarning)
        with pytest.raises(error) as raised:
            mixcal.weight_to_mole(masses, weights)
    assert str(raised.value).startswith(message)


def test_too_many_components_is_both_a_value_error_and_the_memory_error_it_was():
    assert issubclass(mixcal.TooManyComponentsError, ValueError)
    assert issubclass(mixcal.TooManyComponentsError, MemoryError)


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
        trace = mixcal.weight_to_mole([18.015, 46.069, 58.44], [1e-19, 0.4, 0.6], method="elimination").notes
    assert [(note.kind, note.component) for note in trace] == [("trace", 1)]
    exact = (1e-19 / 18.015) / (1e-19 / 18.015 + 0.4 / 46.069 + 0.6 / 58.44)
    assert trace[0].value == pytest.approx(exact, rel=2**-30)
    # Correctly rounded, the trace is exact to its last bit: nothing to note.
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        assert mixcal.weight_to_mole([18.015, 46.069, 58.44], [1e-19, 0.4, 0.6]).notes == []
    with pytest.raises(ValueError, match='method must be "correctly_rounded" or "elimination"'):
        mixcal.weight_to_mole([18], [1], method="solve")


def nearest(fraction):
    """The double nearest an exact fraction: Python rounds the conversion correctly."""
    return float(fraction)


def test_each_ratio_is_the_double_nearest_its_exact_value():
    from fractions import Fraction

    rng = np.random.default_rng()
    for _ in range(300):
        n = int(rng.integers(1, 12))
        masses = rng.uniform(2, 500, n)
        weights = 10 ** rng.uniform(-12, 0, n)
        weights[0] = 10 ** rng.uniform(-300, 0)
        q = [Fraction(w) / Fraction(m) for w, m in zip(weights, masses)]
        total, weight_total = sum(q), sum(Fraction(w) for w in weights)
        result = mixcal.weight_to_mole(masses, weights)
        assert result.mole_ratio.tolist() == [nearest(x / total) for x in q], (masses, weights)
        assert result.weight_ratio.tolist() == [nearest(Fraction(w) / weight_total) for w in weights]
        assert result.mean_molar_mass == nearest(weight_total / total)
        back = mixcal.mole_to_weight(masses, result.mole_ratio)
        mass = [Fraction(x) * Fraction(m) for x, m in zip(result.mole_ratio, masses)]
        assert back.weight_ratio.tolist() == [nearest(y / sum(mass)) for y in mass]
        assert back.mean_molar_mass == nearest(sum(mass) / sum(Fraction(x) for x in result.mole_ratio))


def test_a_batch_gives_each_rows_single_conversion_bit_for_bit():
    rng = np.random.default_rng(11)
    for n in (1, 3, 20):
        masses = rng.uniform(1, 500, n)
        weights = rng.uniform(0, 1, (40, n))
        if n > 1:
            masses[1] = 0  # a note on every row
            weights[5, 1] = 0  # neither mass nor weight: row 5 stops
            weights[9] = 0  # weights that sum to zero
            weights[17, 0] = 1e-19  # below what the solve resolves
        with warnings.catch_warnings(record=True) as issued:
            warnings.simplefilter("always")
            batch = mixcal.weight_to_mole(masses, weights)
        assert batch.mole_ratio.shape == batch.weight_ratio.shape == (40, n)
        notes, stopped = [], []
        for row in range(40):
            try:
                with warnings.catch_warnings():
                    warnings.simplefilter("ignore", mixcal.ConversionWarning)
                    alone = mixcal.weight_to_mole(masses, weights[row])
            except mixcal.SingularSystemError as error:
                stopped.append((row, "zero_pivot", error.step, error.components, str(error)))
                assert np.isnan(batch.mole_ratio[row]).all() and np.isnan(batch.weight_ratio[row]).all()
                assert np.isnan(batch.mean_molar_mass[row])
                assert not batch.ok[row]
                continue
            assert batch.ok[row]
            assert batch.noted[row] == bool(alone.notes)
            assert batch.mole_ratio[row].tobytes() == alone.mole_ratio.tobytes()
            assert batch.weight_ratio[row].tobytes() == alone.weight_ratio.tobytes()
            assert batch.mean_molar_mass[row : row + 1].tobytes() == np.float64(alone.mean_molar_mass).tobytes()
            notes += [(row, note.kind, note.component, note.message) for note in alone.notes]
        assert stopped == [(f.row, f.kind, f.step, f.components, f.message) for f in batch.failures]
        assert [(row, kind, components) for row, kind, _, components, _ in stopped] == (
            [(5, "zero_pivot", [2])] if n > 1 else []
        )
        batch_notes = [(note.row, note.kind, note.component, note.message) for note in batch.notes]
        # the notes of a stopped row are those of its input
        assert [note for note in batch_notes if note[0] != 5] == notes
        assert len(issued) == (2 if n > 1 else 0)  # one warning for the notes, one for the stops
        if n > 1:
            assert str(issued[0].message).startswith(f"{len(batch.notes)} notes (see .notes), the first on row 0: ")
            assert str(issued[1].message).startswith("row 5 of 40 stopped, its ratios NaN (see .failures): zero pivot")


def test_batches_of_mole_ratios_and_of_formulas():
    rng = np.random.default_rng(5)
    masses = rng.uniform(1, 500, 4)
    moles = rng.uniform(0, 1, (30, 4))
    moles[3] = 0  # sums to zero: NaN and a note
    moles[7, 2] = -0.5  # negative: a note
    with pytest.warns(mixcal.ConversionWarning, match=r"^2 notes \(see .notes\), the first on row 3: "):
        batch = mixcal.mole_to_weight(masses, moles)
    assert batch.weight_ratio.shape == batch.mole_ratio.shape == (30, 4)
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", mixcal.ConversionWarning)
        for row in range(30):
            alone = mixcal.mole_to_weight(masses, moles[row])
            assert batch.weight_ratio[row].tobytes() == alone.weight_ratio.tobytes()
            assert batch.mole_ratio[row].tobytes() == alone.mole_ratio.tobytes()
            assert batch.mean_molar_mass[row : row + 1].tobytes() == np.float64(alone.mean_molar_mass).tobytes()
    assert batch.ok.all()
    assert list(np.flatnonzero(batch.noted)) == [3, 7] == [note.row for note in batch.notes]
    with pytest.raises(ValueError, match="mole_ratios has rows of 3 numbers and there are 4 molar masses"):
        mixcal.mole_to_weight(masses, moles[:, :3])

    formulas = np.array([["H2O", "CO2"], ["NaCl", "CuSO4·5H2O"]])
    got = mixcal.molar_mass(formulas)
    assert got.shape == (2, 2) and got.dtype == np.float64
    assert got.tolist() == [[mixcal.molar_mass(f) for f in row] for row in formulas.tolist()]
    assert mixcal.molar_mass(["H2O", "O2"]).tolist() == [18.015, 31.998]
    assert mixcal.molar_mass([]).shape == (0,)
    with pytest.raises(ValueError, match=r'^formulas\[1\], "Xx": column 1: '):
        mixcal.molar_mass(["H2O", "Xx"])
    with pytest.raises(TypeError):
        mixcal.molar_mass([18.0])


def test_a_csv_batch_with_numpy(tmp_path):
    table = tmp_path / "batches.csv"
    table.write_text("N2,O2,Ar\n0.7552,0.2314,0.0134\n0.5,0.5,0\n")
    masses = np.array([28.0134, 31.9988, 39.948])
    weights = np.loadtxt(table, delimiter=",", skiprows=1)
    moles = mixcal.weight_to_mole(masses, weights).mole_ratio
    assert moles.shape == (2, 3)
    np.testing.assert_allclose(moles.sum(axis=1), 1.0, rtol=1e-15)
    assert moles[1, 2] == 0.0
    # an empty table is an empty result
    assert mixcal.weight_to_mole(masses, np.empty((0, 3))).mole_ratio.shape == (0, 3)


def test_arrays_are_read_in_place_and_results_made_once():
    import tracemalloc

    masses = np.array([28.0134, 31.9988, 39.948])
    weights = np.random.default_rng(5).uniform(0, 1, (200_000, 3))
    # the two result arrays, which NumPy allocates; the means are the library's own
    # vector, which the array takes over (tracemalloc does not see it)
    results = 2 * weights.nbytes
    for given, copied in ((weights, 0), (np.asfortranarray(weights), weights.nbytes)):
        tracemalloc.start()
        batch = mixcal.weight_to_mole(masses, given)
        peak = tracemalloc.get_traced_memory()[1]
        tracemalloc.stop()
        assert results + copied <= peak < results + copied + weights.nbytes // 4, given.flags
        assert batch.mole_ratio is batch.mole_ratio
    single = mixcal.weight_to_mole(masses, weights[0])
    assert single.mole_ratio is single.mole_ratio and single.weight_ratio is single.weight_ratio


def test_the_core_reads_any_float64_array_in_the_order_of_its_rows():
    # The package hands the core arrays in C order; the core takes any float64 array all
    # the same, its rows as they stand, whatever its layout in memory.
    from mixcal import _core  # type: ignore[attr-defined]
    masses = np.array([28.0134, 31.9988, 39.948])
    weights = np.random.default_rng(9).uniform(0, 1, (50, 3))
    in_c = _core.weight_to_mole(masses, weights, method="correctly_rounded")
    for given in (np.asfortranarray(weights), weights[:, ::-1][:, ::-1], weights.T.copy().T):
        got = _core.weight_to_mole(masses, given, method="correctly_rounded")
        assert got[0].tolist() == in_c[0].tolist()


def test_without_numpy_the_import_says_so(tmp_path):
    import subprocess
    import sys

    fake = tmp_path / "numpy"
    fake.mkdir()
    (fake / "__init__.py").write_text("raise ModuleNotFoundError(\"No module named 'numpy'\")\n")
    package_parent = pathlib.Path(mixcal.__file__).parents[1]
    env = dict(os.environ, PYTHONPATH=f"{tmp_path}{os.pathsep}{package_parent}")
    run = subprocess.run([sys.executable, "-c", "import mixcal"], env=env, capture_output=True, text=True)
    assert run.returncode != 0
    assert f"ImportError: mixcal needs NumPy, which this Python ({sys.executable}," in run.stderr
    assert f"{sys.executable} -m pip install numpy" in run.stderr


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
    stubs = pathlib.Path(mixcal.__file__).with_name("__init__.pyi")
    assert "def weight_to_mole" in stubs.read_text()


def test_the_stubs_classes_derive_as_the_modules_do():
    # mypy's stubtest (a test of its own) compares the members, not the base classes
    stubs = pathlib.Path(mixcal.__file__).with_name("__init__.pyi")
    names = {**vars(builtins), **vars(mixcal)}
    classes = [node for node in ast.parse(stubs.read_text()).body if isinstance(node, ast.ClassDef)]
    assert classes
    for node in classes:
        for base in node.bases:
            if ast.unparse(base) == "Protocol":  # the stub's own description of what it takes
                assert node.name.startswith("_") and not hasattr(mixcal, node.name), node.name
                continue
            if ast.unparse(base) == "NamedTuple":  # a class statement's form, not a class
                assert issubclass(getattr(mixcal, node.name), tuple) and hasattr(getattr(mixcal, node.name), "_fields")
                continue
            assert issubclass(getattr(mixcal, node.name), eval(ast.unparse(base), names)), (node.name, ast.unparse(base))


def test_formulas_give_molar_masses_and_stand_for_them():
    # the library's parser: the same doubles, its messages as ValueError
    assert mixcal.molar_mass("H2O") == 18.015
    assert mixcal.molar_mass("C2H5OH") == 46.069
    assert mixcal.molar_mass("CuSO4·5H2O") == 249.677
    assert mixcal.composition("H2O")[0][:2] == ("H", 2.0)
    assert sum(share[2] for share in mixcal.composition("Ca3(PO4)2")) == pytest.approx(1, rel=1e-15)
    with pytest.raises(ValueError, match=r'^column 1: "co" is not an element\'s symbol'):
        mixcal.molar_mass("co")
    with pytest.raises(ValueError, match=r"^column 6: \"4.5\" could be a count of 4.5"):
        mixcal.composition("CuSO4.5H2O")

    air = ["N2", "O2", "Ar", "CO2"]
    by_formula = mixcal.weight_to_mole(air, [75.52, 23.14, 1.29, 0.05])
    by_number = mixcal.weight_to_mole([28.014, 31.998, 39.95, 44.009], [75.52, 23.14, 1.29, 0.05])
    assert by_formula.mole_ratio.tobytes() == by_number.mole_ratio.tobytes()
    mixed = mixcal.weight_to_mole(np.array(["N2", "31.998"], dtype=object), [0.75, 0.25])
    assert mixed.mole_ratio.tolist() == mixcal.weight_to_mole([28.014, 31.998], [0.75, 0.25]).mole_ratio.tolist()
    batch = mixcal.weight_to_mole(air, [[75.52, 23.14, 1.29, 0.05], [78, 21, 1, 0]])
    assert batch.mole_ratio[0].tobytes() == by_formula.mole_ratio.tobytes()
    with pytest.raises(ValueError, match=r'^molar_masses\[1\], "Xx": column 1: "Xx" is not'):
        mixcal.weight_to_mole(["N2", "Xx"], [1, 1])
    with pytest.raises(ValueError, match="not one string"):
        mixcal.weight_to_mole("N2", [1])
    with pytest.raises(ValueError, match=r"^molar_masses\[1\] is neither a number nor a formula"):
        mixcal.weight_to_mole(["N2", None], [1, 1])



def test_names_of_substances_stand_for_their_formulas():
    assert mixcal.molar_mass("ethanol") == mixcal.molar_mass("C2H6O")
    assert mixcal.formula_of("Acetic Acid") == "C2H4O2"
    assert mixcal.formula_of("H2O") == "H2O"
    water_ethanol = mixcal.weight_to_mole(["water", "ethanol"], [1, 1])
    assert water_ethanol.mole_ratio.tobytes() == mixcal.weight_to_mole(["H2O", "C2H6O"], [1, 1]).mole_ratio.tobytes()
    with pytest.raises(ValueError, match=r'did you mean "Ethanol" \(C2H6O\)\?$'):
        mixcal.molar_mass("ethanoll")
    with pytest.raises(ValueError, match=r'^molar_masses\[0\], "tolune": .*did you mean "Toluene"'):
        mixcal.weight_to_mole(["tolune", "H2O"], [1, 1])


@pytest.mark.parametrize(
    "text, molar_mass",
    [
        ("31.998", 31.998),
        ("-1.8e1", -18.0),
        ("1.8D1", 18.0),
        (b"31.998", 31.998),
        ("NaN", mixcal.molar_mass("NaN")),  # sodium and nitrogen
        ("INF", mixcal.molar_mass("INF")),  # iodine, nitrogen, fluorine
    ],
)
def test_text_for_a_molar_mass_is_a_number_by_the_consoles_grammar_else_a_formula(text, molar_mass):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", mixcal.ConversionWarning)
        by_text = mixcal.weight_to_mole(["H2O", text], [1, 1])
        by_number = mixcal.weight_to_mole([18.015, molar_mass], [1, 1])
    assert by_text.mole_ratio.tobytes() == by_number.mole_ratio.tobytes()


@pytest.mark.parametrize(
    "text, message",
    [
        ("nan", r'^molar_masses\[1\], "nan": column 1: "n'),
        ("inf", r'^molar_masses\[1\], "inf": column 1: "i'),
        ("1_000", r'^molar_masses\[1\], "1_000": column 2: '),
        (" 18", r'^molar_masses\[1\], " 18": '),
        ("1e400", r'^molar_masses\[1\]: "1e400" is out of range$'),
    ],
)
def test_text_that_is_neither_number_nor_formula_is_refused(text, message):
    with pytest.raises(ValueError, match=message):
        mixcal.weight_to_mole(["H2O", text], [1, 1])


def test_the_reverse_conversion_and_the_mean_molar_mass():
    masses = [28.014, 31.998, 39.95, 44.009]
    weights = np.array([75.52, 23.14, 1.29, 0.05])
    forward = mixcal.weight_to_mole(masses, weights)
    back = mixcal.mole_to_weight(masses, forward.mole_ratio)
    np.testing.assert_allclose(back.weight_ratio, weights / weights.sum(), rtol=1e-14)
    np.testing.assert_allclose(back.mole_ratio, forward.mole_ratio, rtol=1e-15)
    assert forward.mean_molar_mass == pytest.approx(1 / np.sum(weights / weights.sum() / masses), rel=1e-15)
    assert back.mean_molar_mass == pytest.approx(forward.mean_molar_mass, rel=1e-14)
    assert mixcal.mole_to_weight(["H2O"], [1]).mean_molar_mass == 18.015
    with pytest.warns(mixcal.ConversionWarning, match="mole ratio of component 2 is -1, which is negative"):
        mixcal.mole_to_weight([18, 46], [2, -1])
    with pytest.raises(ValueError, match="there are 2 molar masses and 1 mole ratio"):
        mixcal.mole_to_weight([18, 46], [1])


@pytest.mark.parametrize("call, message", [
    (lambda: mixcal.molar_mass("H\ud800"), "the formula holds a lone surrogate"),
    (lambda: mixcal.molar_mass(["H2O", "H\ud800"]), "formulas[1] holds a lone surrogate"),
    (lambda: mixcal.composition("H\ud800"), "the formula holds a lone surrogate"),
    (lambda: mixcal.weight_to_mole(["H2O", "H\ud800"], [1, 1]), "molar_masses[1] holds a lone surrogate"),
    (lambda: mixcal.molar_mass("H2\x00O"), 'column 3: "\\x00" cannot stand in a formula'),
    (lambda: mixcal.molar_mass("H2\nO"), 'column 3: "\\x0a" cannot stand in a formula'),
    # The argument's own quote escapes them too: a NUL once cut the message short there,
    # and bytes that are no UTF-8 left it empty.
    (lambda: mixcal.weight_to_mole(["H2\x00O", 18], [1, 1]),
     'molar_masses[0], "H2\\u0000O": column 3: "\\x00" cannot stand in a formula'),
    (lambda: mixcal.weight_to_mole([b"H2\xffO", 18], [1, 1]),
     'molar_masses[0], "H2\\xffO": column 3: the formula is not valid UTF-8 text'),
    (lambda: mixcal.molar_mass(["H2O", "H2\nO"]),
     'formulas[1], "H2\\nO": column 3: "\\x0a" cannot stand in a formula'),
])
def test_text_that_is_no_formula_is_a_value_error_that_shows_it_escaped(call, message):
    with pytest.raises(ValueError) as raised:
        call()
    assert str(raised.value) == message or str(raised.value).startswith(message)


def test_a_batchs_notes_are_made_once():
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", mixcal.ConversionWarning)
        weights = np.ones((1000, 2))
        weights[:, 1] = -1.0
        batch = mixcal.weight_to_mole([10, 20], weights)
        single = mixcal.weight_to_mole([10, 20], [1, -1])
    assert batch.notes is batch.notes and len(batch.notes) == 2000 and batch.notes == batch.notes
    assert batch.failures is batch.failures
    assert single.notes is single.notes
    assert batch.notes[1999].row == 999


# A batch whose every row stops, with two notes each, keeps its notes and stops as data:
# the process grows by a small multiple of the arrays in and out (their words, made as
# the rows were converted, once took nine times them), and the words are still there
# when read.
_NOTES_AS_DATA = """
import resource, warnings
import numpy as np
import mixcal
warnings.simplefilter("ignore")
weights = np.ones((1000000, 3))
before = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
batch = mixcal.weight_to_mole([18.0, 0.0, 0.0], weights)
grown = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss - before
print(grown * 1024 / (3 * weights.nbytes), len(batch.notes), len(batch.failures))
print(batch.notes[-1].message)
print(batch.failures[-1].row, batch.failures[-1].components, batch.failures[-1].message)
"""


@pytest.mark.skipif(sys.platform != "linux", reason="ru_maxrss is in KiB on Linux")
def test_a_batchs_notes_and_stops_are_kept_as_data_and_worded_when_read():
    import subprocess
    run = subprocess.run([sys.executable, "-c", _NOTES_AS_DATA], capture_output=True, text=True,
                         env=os.environ, check=True)
    growth, notes, failures = run.stdout.splitlines()[0].split()
    assert (int(notes), int(failures)) == (2000000, 1000000)
    assert float(growth) < 4, f"the batch took {growth} times its arrays"
    assert run.stdout.splitlines()[1] == (
        "the molar mass of component 3 is 0, which is not a positive number: the ratios have "
        "no physical meaning")
    assert run.stdout.splitlines()[2] == (
        "999999 [2, 3] zero pivot: components 2 and 3 have a molar mass of 0, so the system "
        "for the mole ratios has no unique solution")


# Reads a batch's 400,000 notes under a limit on the address space a little above what
# the process holds: a run either reads them or raises MemoryError, never crashes (made
# as the core's own instances, they once ended one run in four with a segmentation fault
# where an allocation failed).
_NOTES_UNDER_A_LIMIT = """
import resource, sys, warnings
import numpy as np
import mixcal
warnings.simplefilter("ignore")
weights = np.ones((400000, 2))
weights[:, 1] = -1e-3
held = next(int(line.split()[1]) for line in open("/proc/self/status") if line.startswith("VmSize:"))
limit = (held + int(sys.argv[1])) * 1024
resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
try:
    batch = mixcal.weight_to_mole([18.0, 46.0], weights)
    print("read", sum(1 for note in batch.notes if note.message))
except MemoryError:
    print("MemoryError")
"""


@pytest.mark.skipif(not os.path.exists("/proc/self/status"), reason="needs Linux's /proc")
def test_a_batchs_notes_under_a_memory_limit_are_read_or_refused_never_a_crash():
    import subprocess
    import sys
    outcomes = set()
    for extra_kib in range(0, 480 * 1024, 24 * 1024):
        run = subprocess.run([sys.executable, "-c", _NOTES_UNDER_A_LIMIT, str(extra_kib)],
                             capture_output=True, text=True, env=os.environ)
        # No signal ends a run. Near some limits glibc's loader itself cannot place a
        # library's thread-local data and stops the process (status 127) before or
        # after the conversion: that is the system's refusal, not the module's.
        assert run.returncode == 0 or (run.returncode == 127 and "thread-local" in run.stderr), (
            extra_kib, run.returncode, run.stderr[-500:])
        if run.returncode == 0:
            outcomes.add(run.stdout.split()[0])
    assert outcomes == {"MemoryError", "read"}
