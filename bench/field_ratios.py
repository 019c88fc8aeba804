#!/usr/bin/env python3
"""Runs the dose-field benchmark pairs and prints the medians and the literal/fast ratio per pair.

usage: bench/field_ratios.py [path/to/beamlab-bench] [repetitions]
"""
import json
import subprocess
import sys


def main() -> int:
    bench = sys.argv[1] if len(sys.argv) > 1 else "build/bench/beamlab-bench"
    repetitions = sys.argv[2] if len(sys.argv) > 2 else "10"
    out = subprocess.run(
        [bench, "--benchmark_filter=DoseField", f"--benchmark_repetitions={repetitions}",
         "--benchmark_enable_random_interleaving=true", "--benchmark_report_aggregates_only=true",
         "--benchmark_format=json"],
        check=True, capture_output=True, text=True).stdout
    medians = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") != "median":
            continue
        variant, _, rest = b["run_name"].partition("/")
        assert b["time_unit"] == "ms", b["time_unit"]
        medians.setdefault(rest, {})[variant.split("_")[-1]] = (b["real_time"], b)
    print(f"{'set-up':32} {'literal ms':>11} {'fast ms':>9} {'ratio':>7} {'allocs/eval':>12}")
    for rest in sorted(medians):
        pair = medians[rest]
        literal, fast = pair["literal"][0], pair["fast"][0]
        allocs = pair["fast"][1].get("allocs/eval", float("nan"))
        print(f"{rest:32} {literal:11.2f} {fast:9.3f} {literal / fast:7.1f} {allocs:12g}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
