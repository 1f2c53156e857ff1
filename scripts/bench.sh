#!/usr/bin/env bash
# Prints the speed table: the whole game's measures (the real drive at 1280x720 through the playtest harness, start,
# scene loads, memory, installed size) and every benchmark of bench/, each beside its goal, with the machine's load.
# Fails when a measure fails or a benchmark does not run; a missed goal is only printed. The goals are for an idle
# machine: on a busy one every time is pessimistic.
#   scripts/bench.sh BUILD_DIR [--repeat N] [--only game|bench] [bly-bench options, e.g. --benchmark_filter=Car]
set -euo pipefail
build=$1
shift
command -v python3 >/dev/null || { echo "the speed table needs python3" >&2; exit 1; }
exec python3 "$(dirname "$0")/../bench/speed.py" "$build" "$@"
