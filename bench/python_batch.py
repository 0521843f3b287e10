#!/usr/bin/env python3
"""Mixtures converted per second by the Python module's batch (one call for all rows),
correctly rounded and by the console's elimination, against NumPy's plain formula
q / q.sum() on the same rows, for 3, 10, 30 and 100 components.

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


def numpy_formula(masses, weights):
    q = weights / masses
    return q / q.sum(axis=1, keepdims=True)


def main():
    rng = np.random.default_rng(1)
    warnings.simplefilter("ignore", mixcal.ConversionWarning)
    print(f"{'components':>10} {'mixtures':>9} {'rounded /s':>12} {'elimination /s':>15} "
          f"{'NumPy /s':>12} {'rounded / NumPy':>16}")
    for n, rows in ((3, 100_000), (10, 50_000), (30, 20_000), (100, 2_000)):
        masses = rng.uniform(2, 500, n)
        weights = 10 ** rng.uniform(-12, 0, (rows, n))
        rounded = median_seconds(lambda: mixcal.weight_to_mole(masses, weights))
        elimination = median_seconds(
            lambda: mixcal.weight_to_mole(masses, weights, method="elimination"))
        plain = median_seconds(lambda: numpy_formula(masses, weights))
        print(f"{n:>10} {rows:>9} {rows / rounded:>12,.0f} {rows / elimination:>15,.0f} "
              f"{rows / plain:>12,.0f} {plain / rounded:>15.3f}x")


if __name__ == "__main__":
    main()
