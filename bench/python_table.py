#!/usr/bin/env python3
"""Time and peak memory of the table command on a large file: three components (N2, O2,
Ar by formula) and MIXTURES mixtures, one a column, with random weights from a fixed
seed, converted by `python3 -m mixcal FILE -o OUT` in a process of its own under GNU
time.

    cmake --preset bench && cmake --build --preset bench
    PYTHONPATH=build/bench/python /usr/bin/python3 bench/python_table.py [MIXTURES]

MIXTURES is 1,000,000 unless given."""

import os
import pathlib
import random
import subprocess
import sys
import tempfile


def main():
    mixtures = int(sys.argv[1]) if len(sys.argv) > 1 else 1_000_000
    rng = random.Random(1)
    with tempfile.TemporaryDirectory() as work:
        table = pathlib.Path(work, "big.csv")
        with table.open("w", encoding="utf-8") as out:
            out.write("name,formula," + ",".join(f"m{j}" for j in range(mixtures)) + "\n")
            for name, formula in (("nitrogen", "N2"), ("oxygen", "O2"), ("argon", "Ar")):
                out.write(f"{name},{formula}," +
                          ",".join(f"{rng.random():.6f}" for _ in range(mixtures)) + "\n")
        timing = pathlib.Path(work, "time")
        subprocess.run(["/usr/bin/time", "-f", "%e %M", "-o", str(timing), sys.executable,
                        "-m", "mixcal", str(table), "-o", str(pathlib.Path(work, "out.csv"))],
                       check=True, stderr=subprocess.DEVNULL, env=os.environ)
        seconds, peak_kib = timing.read_text(encoding="utf-8").split()
        print(f"mixtures         {mixtures:,} of 3 components")
        print(f"file             {table.stat().st_size / 1e6:.1f} MB")
        print(f"wall time        {float(seconds):.2f} s")
        print(f"peak resident    {int(peak_kib) / 1024:.0f} MiB")


if __name__ == "__main__":
    main()
