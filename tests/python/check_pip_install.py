"""Installs the package with pip into a fresh virtual environment, as a Python user
would from a source tree, runs the module's tests against the installed copy, and
uninstalls it again.

    python3 check_pip_install.py SOURCE_DIR CASES_DIR

The environment sees the interpreter's own packages (--system-site-packages: Debian's
NumPy, pytest, setuptools), and pip is kept off every index (--no-index), so nothing is
fetched. The source tree is copied first: pip builds in the tree it is given, and the
test must not write into the checkout it tests. Exits 77 (skipped) where the
interpreter has no venv, pip or setuptools."""

import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

SKIPPED = 77

source, cases = (pathlib.Path(p).resolve() for p in sys.argv[1:3])

missing = [name for name in ("venv", "ensurepip", "pip", "setuptools", "wheel")
           if subprocess.run([sys.executable, "-c", f"import {name}"],
                             capture_output=True).returncode != 0]
if missing:
    print(f"{sys.executable} lacks {', '.join(missing)}: nothing to check "
          "(apt-get install python3-venv python3-pip python3-setuptools python3-wheel)")
    sys.exit(SKIPPED)

version = re.search(r"project\(mixcal VERSION (\d+\.\d+\.\d+)",
                    (source / "CMakeLists.txt").read_text(encoding="utf-8")).group(1)


def run(command, **options):
    """The command's output; stops the check with it when the command fails."""
    done = subprocess.run(command, capture_output=True, text=True, **options)
    if done.returncode != 0:
        sys.exit(f"{' '.join(map(str, command))} failed ({done.returncode}):\n"
                 f"{done.stdout[-3000:]}{done.stderr[-3000:]}")
    return done.stdout


with tempfile.TemporaryDirectory() as scratch:
    scratch = pathlib.Path(scratch)
    # Not called "mixcal": run from the scratch folder, `import mixcal` would find it.
    tree = scratch / "source"
    shutil.copytree(source, tree, ignore=shutil.ignore_patterns(
        ".git", "build", "node_modules", "*.egg-info", "__pycache__"))
    environment = dict(os.environ)
    environment.pop("PYTHONPATH", None)
    # A compiler cache (CMAKE_CXX_COMPILER_LAUNCHER=ccache) finds the copy's objects
    # again on the next run, whatever the scratch folder is called.
    environment["CCACHE_BASEDIR"] = str(tree)
    venv = scratch / "venv"
    run([sys.executable, "-m", "venv", "--system-site-packages", str(venv)])
    python = str(venv / "bin" / "python")

    run([python, "-m", "pip", "install", "--no-build-isolation", "--no-index", "-q", str(tree)],
        env=environment, cwd=scratch)

    shown = run([python, "-m", "pip", "show", "-f", "mixcal"], env=environment)
    if f"Version: {version}" not in shown:
        sys.exit(f"pip shows another version than CMakeLists.txt's {version}:\n{shown}")
    for wanted in ("mixcal/__init__.pyi", "mixcal/py.typed", "Requires: numpy"):
        if wanted not in shown:
            sys.exit(f"pip's record of the package lacks {wanted!r}:\n{shown}")

    where = run([python, "-c", "import mixcal; print(mixcal.__file__)"], env=environment,
                cwd=scratch).strip()
    if not where.startswith(str(venv)):
        sys.exit(f"mixcal was imported from {where}, not from the environment {venv}")
    # The module's own tests, against the installed copy.
    run([python, "-m", "pytest", "-q", "-p", "no:cacheprovider", str(source / "tests" / "python")],
        env=dict(environment, MIXCAL_CASES_DIR=str(cases)), cwd=scratch)

    # The command pip installs, on its PATH in the environment.
    (scratch / "table.csv").write_text("name,formula,air\nnitrogen,N2,3\noxygen,O2,1\n")
    converted = run([str(venv / "bin" / "mixcal-convert"), "--digits", "6", "table.csv"],
                    env=environment, cwd=scratch)
    if "nitrogen,N2,28.014,0.774095" not in converted.splitlines():
        sys.exit(f"mixcal-convert from the environment gave:\n{converted}")

    run([python, "-m", "pip", "uninstall", "-y", "-q", "mixcal"], env=environment)
    left = subprocess.run([python, "-c", "import mixcal"], env=environment, cwd=scratch,
                          capture_output=True, text=True)
    if left.returncode == 0:
        sys.exit("mixcal still imports after pip uninstall")
    leftovers = sorted(str(p) for p in venv.rglob("mixcal*"))  # the package and its command
    if leftovers:
        sys.exit(f"pip uninstall left files behind: {leftovers}")

print(f"pip installed mixcal {version} into a virtual environment, its tests passed "
      "there, and pip uninstall removed it")
