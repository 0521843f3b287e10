"""python -m mixcal: tables of components converted, and the input it refuses, with the
line and column."""

import os
import subprocess
import sys

import numpy as np
import pytest

import mixcal

# The package under test, wherever the command runs from.
ENV = dict(os.environ, PYTHONPATH=os.pathsep.join(
    [str(os.path.dirname(os.path.dirname(os.path.abspath(mixcal.__file__))))] +
    [p for p in os.environ.get("PYTHONPATH", "").split(os.pathsep) if p]))


def run(tmp_path, text, *options, encoding="utf-8"):
    table = tmp_path / "table.csv"
    table.write_bytes(text.encode(encoding) if isinstance(text, str) else text)
    return subprocess.run([sys.executable, "-m", "mixcal", *options, str(table)], capture_output=True,
                          text=True, env=ENV, cwd=tmp_path)


def rows_of(output):
    return [line.split(",") for line in output.splitlines()]


@pytest.mark.parametrize("text, words", [
    ("name,formula,air,dry\nnitrogen,N2,0.7552,3\noxygen,O2,0.2314,1\nargon,Ar,0.0134,0\n", "comma-separated"),
    ("name\tformula\tair\tdry\nnitrogen\tN2\t0.7552\t3\noxygen\tO2\t0.2314\t1\nargon\tAr\t0.0134\t0\n",
     "tab-separated"),
    ("name;formula;air;dry\r\nnitrogen;N2;0,7552;3\r\noxygen;O2;0,2314;1\r\nargon;Ar;0,0134;0\r\n",
     "semicolon-separated, decimal commas read as points"),
    ("name,molar mass,air,dry\nnitrogen,28.014,0.7552,3\noxygen,31.998,0.2314,1\nargon,39.95,0.0134,0\n",
     "comma-separated"),
])
def test_tables_convert_each_column_as_a_mixture(tmp_path, text, words):
    done = run(tmp_path, text)
    assert done.returncode == 0, done.stderr
    assert f"table.csv: {words}" in done.stderr
    rows = rows_of(done.stdout)
    assert rows[0][-2:] == ["mole ratio: air", "mole ratio: dry"]
    masses = [28.014, 31.998, 39.95]
    for column, weights in ((3, [0.7552, 0.2314, 0.0134]), (4, [3, 1, 0])):
        want = mixcal.weight_to_mole(masses, weights).mole_ratio.tolist()
        assert [float(row[column]) for row in rows[1:]] == want
    assert [row[0] for row in rows[1:]] == ["nitrogen", "oxygen", "argon"]


def test_from_moles_and_digits(tmp_path):
    done = run(tmp_path, "formula,air\nN2,0.78\nO2,0.21\nAr,0.01\n", "--from-moles", "--digits", "4")
    assert done.returncode == 0, done.stderr
    want = mixcal.mole_to_weight(["N2", "O2", "Ar"], [0.78, 0.21, 0.01]).weight_ratio
    assert [row[2] for row in rows_of(done.stdout)[1:]] == [f"{x:.4g}" for x in want]


@pytest.mark.parametrize("text, where", [
    ("name,formula,a\nwater,H2O,1\nsalt,NaCl,x\n", "table.csv:3:11: \"x\" is not a number"),
    ("name,formula,a\nwater,H2O,1\nsalt,Xq,1\n", "table.csv:3:6:"),
    ("name,formula,a\nwater,H2O,nan\n", "table.csv:2:11: \"nan\" is not a number"),
    ("name,formula,a\nwater,H2O\n", "table.csv:2:1: 2 fields where the header names 3"),
    ("just one column\nH2O\n", "table.csv:1:1:"),
    ("name,formula,a\n", "the table has no component"),
    (b"name,formula,a\nr\xe9sum\xe9,H2O,1\n", "not UTF-8"),
])
def test_unreadable_input_ends_with_status_2_and_where(tmp_path, text, where):
    done = run(tmp_path, text)
    assert done.returncode == 2
    assert done.stdout == ""
    assert where in done.stderr, done.stderr


def test_notes_go_to_standard_error_and_an_output_file_is_written_whole(tmp_path):
    out = tmp_path / "moles.csv"
    done = run(tmp_path, "name,formula,a\nwater,H2O,1\nsalt,NaCl,-1\n", "-o", str(out))
    assert done.returncode == 0 and done.stdout == ""
    assert "component 2 (salt)" in done.stderr
    assert out.read_text().startswith("name,formula,molar mass (g/mol),mole ratio: a\n")
    # A file that cannot be read leaves the output as it was.
    before = out.read_text()
    assert subprocess.run([sys.executable, "-m", "mixcal", "-o", str(out), str(tmp_path / "none.csv")],
                          capture_output=True, env=ENV).returncode == 2
    assert out.read_text() == before


def test_many_mixtures_at_once(tmp_path):
    rng = np.random.default_rng(5)
    weights = rng.uniform(0, 1, (3, 20000))
    lines = ["name,formula," + ",".join(f"m{j}" for j in range(weights.shape[1]))]
    for name, row in zip(["N2", "O2", "Ar"], weights):
        lines.append(f"{name},{name}," + ",".join(repr(x) for x in row))
    done = run(tmp_path, "\n".join(lines) + "\n")
    assert done.returncode == 0, done.stderr[-500:]
    got = np.array([[float(x) for x in row[3:]] for row in rows_of(done.stdout)[1:]])
    want = mixcal.weight_to_mole(["N2", "O2", "Ar"], np.ascontiguousarray(weights.T)).mole_ratio.T
    assert np.array_equal(got, want)
