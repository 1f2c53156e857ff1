#!/usr/bin/env bash
# Prints the speed table: every benchmark of bench/, repeated, as medians. Run on an idle machine.
set -euo pipefail
build=$1
[[ -x $build/bly-bench ]] || { echo "no benchmarks were built" >&2; exit 1; }
"$build/bly-bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_format=console 2>/dev/null | grep -E '^(Benchmark|-+$|.*_median)'
