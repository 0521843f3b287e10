#!/usr/bin/env python3
"""The peak memory of a Python batch beyond its input and output arrays: each method's
batch of 1,000,000 mixtures of 10 components in a process of its own, the growth of
the peak resident set (ru_maxrss) over the call, less the bytes of the arrays it
returns. NumPy's plain q / q.sum() for comparison.

    cmake --preset bench && cmake --build --preset bench
    PYTHONPATH=build/bench/python /usr/bin/python3 bench/python_batch_memory.py"""

import resource
import subprocess
import sys

import numpy as np

ROWS, N = 1_000_000, 10


def peak_kib():
    return resource.getrusage(resource.RUSAGE_SELF).ru_maxrss


def measure(method):
    import mixcal

    rng = np.random.default_rng(1)
    masses = rng.uniform(2, 500, N)
    weights = np.empty((ROWS, N))
    for first in range(0, ROWS, 10_000):  # filled in slices, so that no temporary is large
        weights[first : first + 10_000] = 10 ** rng.uniform(-12, 0, (10_000, N))
    before = peak_kib()
    if method == "numpy":
        q = weights / masses
        result = [q / q.sum(axis=1, keepdims=True)]
        del q
    else:
        batch = mixcal.weight_to_mole(masses, weights, method=method)
        result = [batch.mole_ratio, batch.weight_ratio, batch.mean_molar_mass, batch.ok, batch.noted]
    grown = (peak_kib() - before) * 1024
    returned = sum(array.nbytes for array in result)
    print(f"{method:>17} {weights.nbytes / 2**20:>9.1f} {returned / 2**20:>12.1f} "
          f"{grown / 2**20:>10.1f} {(grown - returned) / 2**20:>10.1f}")


def main():
    if len(sys.argv) > 1:
        measure(sys.argv[1])
        return
    print(f"{'':>17} {'input MiB':>9} {'returned MiB':>12} {'peak + MiB':>10} {'beyond MiB':>10}")
    for method in ("correctly_rounded", "numpy"):
        subprocess.run([sys.executable, __file__, method], check=True)


if __name__ == "__main__":
    main()
