#!/usr/bin/python3
"""ns per state of the torvanel.ifc67 and torvanel.if97 array functions against the C++
loop (array_bench).

    PYTHONPATH=build/release/python /usr/bin/python3 bench/python_arrays.py \
        --cpp build/release/bench/array_bench

Each routine runs over the grid of bench/ArrayBench.cpp (10^6 states; 10^5 for
state_from_hs); each figure is the best of --repeat runs, C++ and Python runs alternating,
in CPU time of the calling thread (wall time on a shared machine measures the neighbours).
"speed" is the Python call's states per second as a share of the C++ loop's.
"""

import argparse
import json
import subprocess
import time

import numpy as np

import torvanel

# name: (a0, a1, b0, b1) as in ArrayBench.cpp; inputs a0 + a1 * u and b0 + b1 * w.
GRIDS = {
    "sat_pressure": (0.01, 370, 0, 0),
    "sat_temperature": (0.01, 220, 0, 0),
    "water_props": (10, 990, 1, 349),
    "steam_props": (0.01, 99.99, 320, 480),
    "state_from_pt": (0.01, 999.99, 1, 799),
    "wet_state_from_px": (0.1, 199.9, 0, 1),
    "state_from_ph": (0.1, 199.9, 100, 3400),
    "state_from_ps": (0.1, 199.9, 0.5, 8),
    "state_from_hs": (2600, 1000, 6, 2),
    "if97_state_from_pt": (0.01, 99.99, 280, 790),
    "if97_state_from_ph": (0.01, 99.99, 100, 3500),
}
ONE_INPUT = {"sat_pressure", "sat_temperature"}


def python_ns(name, n, repeat):
    a0, a1, b0, b1 = GRIDS[name]
    i = np.arange(n)
    u = (i % 1000) / 1000.0
    w = (i // 1000 % 1000) / 1000.0
    args = [a0 + a1 * u] if name in ONE_INPUT else [a0 + a1 * u, b0 + b1 * w]
    module, function = name.split("_", 1) if name.startswith("if97_") else ("ifc67", name)
    routine = getattr(getattr(torvanel, module), function)
    best = float("inf")
    for _ in range(repeat):
        start = time.thread_time()
        routine(*args)
        best = min(best, time.thread_time() - start)
    return best / n * 1e9


def cpp_ns(binary, name):
    """ns per state and the number of states of one run of the C++ loop."""
    done = subprocess.run([binary, "--benchmark_format=json", f"--benchmark_filter=^BM_{name}/"],
                          capture_output=True, text=True, check=True)
    run = json.loads(done.stdout)["benchmarks"][0]
    states = int(run["run_name"].split("/")[1])
    return run["cpu_time"] * {"ms": 1e6, "us": 1e3, "ns": 1.0}[run["time_unit"]] / states, states


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--cpp", help="path of build/release/bench/array_bench for the C++ figures")
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("names", nargs="*", help="routines to run (default: all): " + ", ".join(GRIDS))
    args = parser.parse_args()
    unknown = set(args.names) - set(GRIDS)
    if unknown:
        parser.error("unknown routines: " + ", ".join(sorted(unknown)))
    print(f"{'routine':<20}{'states':>9}{'C++ ns':>10}{'Python ns':>11}{'speed':>8}", flush=True)
    for name in args.names or GRIDS:
        n = 100000 if name == "state_from_hs" else 1000000
        # Alternate the two so that both see the same load of a shared machine.
        c = py = float("inf")
        for _ in range(args.repeat):
            if args.cpp:
                ns, n = cpp_ns(args.cpp, name)
                c = min(c, ns)
            py = min(py, python_ns(name, n, 1))
        speed = f"{c / py:>8.0%}" if args.cpp else ""
        print(f"{name:<20}{n:>9}{c:>10.1f}{py:>11.1f}{speed}", flush=True)


if __name__ == "__main__":
    main()
