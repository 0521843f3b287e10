"""Installs the Python module as `cmake --install` does (into a scratch DESTDIR, for the
build's own prefix), then checks that the folder it lands in is one this interpreter
searches, and imports the installed copy and converts with it.

    python3 check_install.py CMAKE BUILD_DIR PREFIX MODULE_DIR"""

import os
import subprocess
import sys
import tempfile

cmake, build, prefix, module_dir = sys.argv[1:5]
searched = [os.path.realpath(p) for p in sys.path if p]
installed = os.path.realpath(os.path.join(prefix, module_dir))
searched_under_prefix = [p for p in searched if p.startswith(os.path.realpath(prefix) + os.sep)]
if not searched_under_prefix:
    print(f"{sys.executable} searches nothing under {prefix}: nothing to check")
    sys.exit(0)
if installed not in searched:
    sys.exit(f"the module goes to {installed}, which {sys.executable} does not search: "
             f"{searched_under_prefix}")

with tempfile.TemporaryDirectory() as scratch:
    subprocess.run([cmake, "--install", build, "--component", "python"], check=True,
                   env=dict(os.environ, DESTDIR=scratch), stdout=subprocess.DEVNULL)
    copy = scratch + installed
    for part in ("__init__.py", "__init__.pyi", "py.typed", "_command.py"):
        if not os.path.isfile(os.path.join(copy, "mixcal", part)):
            sys.exit(f"no mixcal/{part} in {copy}: {os.listdir(copy)}")
    check = ("import mixcal, sys; assert mixcal.__file__.startswith(sys.argv[1]), mixcal.__file__; "
             "print(mixcal.weight_to_mole([10, 30], [1, 1]).mole_ratio.tolist())")
    run = subprocess.run([sys.executable, "-c", check, copy], env=dict(os.environ, PYTHONPATH=copy),
                         capture_output=True, text=True)
    if run.returncode != 0 or run.stdout.strip() != "[0.75, 0.25]":
        sys.exit(f"the installed module did not convert: {run.stdout}{run.stderr}")
print(f"installed in {installed}, which {sys.executable} searches, and imported from there")
