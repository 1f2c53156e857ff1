#!/usr/bin/env bash
# Prints the speed table: every benchmark of bench/, repeated, as medians, with the machine's load beside it. Fails
# when a benchmark fails or does not run. Run on an idle machine for numbers worth comparing.
#   scripts/bench.sh BUILD_DIR [bly-bench options, e.g. --benchmark_filter=Car]
set -euo pipefail
build=$1
shift
bench=$build/bly-bench
[[ -x $bench ]] || { echo "no benchmarks were built" >&2; exit 1; }
repetitions=${BLY_BENCH_REPETITIONS:-5}

work=$(mktemp -d /tmp/bly-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT

"$bench" --benchmark_list_tests "$@" >"$work/list" 2>"$work/err" || {
    cat "$work/err" >&2
    exit 1
}
read -r load1 _ </proc/loadavg
echo "bly-bench: $(wc -l <"$work/list") benchmarks, median of $repetitions runs; $(nproc) cores, load $load1 at the start"
if ! "$bench" --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
    --benchmark_format=json --benchmark_out_format=json --benchmark_out="$work/out.json" "$@" \
    >/dev/null 2>"$work/err"; then
    echo "bly-bench failed:" >&2
    tail -n 30 "$work/err" >&2
    exit 1
fi
read -r load1 _ </proc/loadavg
if ! command -v python3 >/dev/null; then
    echo "(python3 is missing: the raw results are in the JSON below)"
    cat "$work/out.json"
    exit 0
fi

python3 - "$work/out.json" "$work/list" "$load1" <<'EOF'
import json, re, sys

results, listed, load = json.load(open(sys.argv[1])), open(sys.argv[2]).read().split(), sys.argv[3]
# The render benchmark's variants, in the order of its `Variant` enum (bench/RenderBench.cpp).
variants = ["full", "no shadows", "no lamps", "no sky", "quarter pixels", "low quality"]


def readable(name):
    name = re.sub(r"/min_time:[0-9.]+|/real_time|/manual_time|/iterations:\d+", "", name)
    found = re.match(r"StreetAtDusk/variant:(\d+)$", name)
    if found and int(found.group(1)) < len(variants):
        return "StreetAtDusk, " + variants[int(found.group(1))]
    # The scene benchmark's arguments: objects with a waiting timer and routine, and whether the hooks turn them.
    found = re.match(r"Frame/(\d+)/([01])$", name)
    if found:
        return f"Frame, {found.group(1)} waiting, hooks {'turn' if found.group(2) == '1' else 'count'}"
    return name


def time(value, unit):
    return f"{value:8.3g} {unit}" if value < 1000 else f"{value:8.0f} {unit}"


def number(value):
    return f"{value / 1000:.3g}k" if abs(value) >= 1000 else f"{value:.3g}"


rows, failed, seen = [], [], set()
for run in results["benchmarks"]:
    if run.get("error_occurred"):
        failed.append(f"{run['run_name']}: {run.get('error_message', 'failed')}")
        seen.add(run["run_name"])
        continue
    if run.get("aggregate_name", "median") != "median":
        continue
    seen.add(run["run_name"])
    skip = {"name", "run_name", "run_type", "repetitions", "repetition_index", "threads", "aggregate_name",
            "aggregate_unit", "iterations", "real_time", "cpu_time", "time_unit", "family_index",
            "per_family_instance_index", "label", "error_occurred", "error_message"}
    notes = [run["label"]] if run.get("label") else []
    notes += [f"{key}={number(value)}" for key, value in run.items() if key not in skip and isinstance(value, (int, float))]
    rows.append((readable(run["run_name"]), time(run["real_time"], run["time_unit"]),
                 time(run["cpu_time"], run["time_unit"]), "  ".join(notes)))

width = max([len(r[0]) for r in rows] + [9])
print(f"{'benchmark':<{width}}  {'wall':>11}  {'cpu':>11}  notes")
for name, wall, cpu, notes in rows:
    print(f"{name:<{width}}  {wall}  {cpu}  {notes}")
print(f"(cpu is the benchmark thread's own; the renderer's other threads show in all_threads_cpu_ms; load {load} at the end)")
missing = [name for name in listed if name not in seen]
for line in failed:
    print("FAILED " + line, file=sys.stderr)
for name in missing:
    print("DID NOT RUN " + name, file=sys.stderr)
sys.exit(1 if failed or missing else 0)
EOF
