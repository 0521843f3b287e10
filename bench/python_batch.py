#!/usr/bin/env python3
"""Mixtures converted per second by the Python module: one call for a batch of rows
against a loop of single calls over the same rows, for 3 and 20 components.

    cmake --preset bench && cmake --build --preset bench
    PYTHONPATH=build/bench/python /usr/bin/python3 bench/python_batch.py

Each figure is the median of 7 timings of the whole batch (time.perf_counter)."""

import statistics
import time
import warnings

import numpy as np

import mixcal


def median_seconds(convert, repeats=7):
    times = []
    for _ in range(repeats):
        start = time.perf_counter()
        convert()
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def main():
    rng = np.random.default_rng(1)
    warnings.simplefilter("ignore", mixcal.ConversionWarning)
    print(f"{'components':>10} {'mixtures':>9} {'batch /s':>12} {'loop /s':>12} {'batch / loop':>13}")
    for n, rows in ((3, 100_000), (20, 20_000)):
        masses = rng.uniform(1, 500, n)
        weights = rng.uniform(0, 1, (rows, n))
        batch = median_seconds(lambda: mixcal.weight_to_mole(masses, weights))
        loop = median_seconds(lambda: [mixcal.weight_to_mole(masses, row) for row in weights])
        print(f"{n:>10} {rows:>9} {rows / batch:>12,.0f} {rows / loop:>12,.0f} {loop / batch:>12.1f}x")


if __name__ == "__main__":
    main()
