#!/usr/bin/env python3
"""The game's speed table: the whole game's measures (frames of the real drive through the playtest harness, start,
loads, memory, size) and every benchmark of bly-bench, each beside its goal, with the machine's load.

    bench/speed.py BUILD_DIR [--repeat N] [--only game|bench] [bly-bench options...]

Goals hold on an idle machine; with other work running, every time here is pessimistic. Exits 1 when a measure
fails or a benchmark does not run; a missed goal is printed, not failed.
"""

import argparse
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
PLAY = HERE / "play"
SIZE = "1280x720"
FRAME_MS = 1000 / 30  # one frame of game time in the playtest's virtual clock


def load_average():
    return open("/proc/loadavg").read().split()[0]


class Failure(Exception):
    pass


def play(build, script, draw, work):
    """Runs one play script in the real game; its `frames` lines, and the process's peak resident memory (MB)."""
    args = [str(build / "bly-playtest"), "--size", SIZE, "--seed", "1", "--data-dir", str(work / "data")]
    if draw:
        args.append("--draw")
    args.append(script)
    shutil.rmtree(work / "data", ignore_errors=True)
    out, err = open(work / "out", "w+"), open(work / "err", "w+")
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    process = subprocess.Popen(args, cwd=PLAY, stdout=out, stderr=err, env=env)
    _, status, usage = os.wait4(process.pid, 0)
    process.returncode = os.waitstatus_to_exitcode(status)
    out.seek(0)
    err.seek(0)
    if process.returncode != 0:
        raise Failure(f"{script}{' drawn' if draw else ''} failed:\n{err.read()[-3000:]}")
    lines = [json.loads(line) for line in out if line.startswith("{")]
    return lines, usage.ru_maxrss / 1024


def startup(build):
    """Process start to the first frame, in a process of its own (bench/StartupBench.cpp); seconds."""
    result = subprocess.run([str(build / "bly-bench"), "--benchmark_filter=^StartToFirstFrame/",
                             "--benchmark_format=json"], capture_output=True, text=True,
                            env=dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy"))
    if result.returncode != 0:
        raise Failure("StartToFirstFrame failed:\n" + result.stderr[-3000:])
    runs = json.loads(result.stdout)["benchmarks"]
    if not runs or runs[0].get("error_occurred"):
        raise Failure("StartToFirstFrame did not run")
    return runs[0]["real_time"] / 1000


def installed_size(build, work):
    """MB that `cmake --install --strip` lays down in an empty folder, as du counts them."""
    prefix = work / "install"
    done = subprocess.run(["cmake", "--install", str(build), "--strip", "--prefix", str(prefix)], capture_output=True,
                          text=True)
    if done.returncode != 0:
        raise Failure("cmake --install failed:\n" + done.stderr[-3000:])
    du = subprocess.run(["du", "-s", "--block-size=1", str(prefix)], capture_output=True, text=True, check=True)
    return int(du.stdout.split()[0]) / 1e6


def game_measures(build, repeat, work):
    """The rows of the whole game's table: (measure, figure, goal, met)."""
    runs = {}  # name: list of per-run results

    def run(name, script, draw):
        for _ in range(repeat):
            lines, peak = play(build, script, draw, work)
            runs.setdefault(name, []).append((lines, peak))
            print(f"  {name}: {json.dumps(lines[-1])}  peak {peak:.0f} MB", file=sys.stderr)

    run("town", "town.txt", True)
    run("night", "night-rain-cab.txt", True)
    run("low", "low-quality.txt", True)
    run("drive", "drive.txt", True)
    run("simulation", "drive.txt", False)
    run("scenes", "scenes.txt", True)

    def figure(name, pick):
        return statistics.median(pick(lines) for lines, _ in runs[name])

    rows = []

    def row(measure, value, goal, unit, fmt="{:.1f}"):
        rows.append((measure, fmt.format(value) + " " + unit, f"{goal:g} {unit}", value <= goal))

    last = lambda key: lambda lines: lines[-1][key]
    row("frame, town centre with traffic, high quality with shadows: median", figure("town", last("p50_ms")), 14, "ms")
    row("  the same: p99", figure("town", last("p99_ms")), 22, "ms")
    row("at night in rain from the cab, with mirrors: p99", figure("night", last("p99_ms")), 30, "ms")
    row("the town centre at low quality: median", figure("low", last("p50_ms")), 7, "ms")
    row("worst frame while driving, cold pools included", figure("drive", last("max_ms")), 50, "ms")
    multiple = FRAME_MS / figure("simulation", last("mean_ms"))
    rows.append(("simulation with no drawing (while driving)", f"{multiple:.0f} x real time", "50 x",
                 multiple >= 50))
    seconds = startup(build)
    row("process start to first frame", seconds, .5, "s", "{:.2f}")
    load = figure("scenes", lambda lines: max(line["max_ms"] for line in lines)) / 1000
    row("loading any scene (the longest frame of a scene change)", load, 1, "s", "{:.2f}")
    peak = max(peak for results in runs.values() for _, peak in results)
    row("peak memory (resident, the largest of these runs)", peak, 280, "MB", "{:.0f}")
    row("installed size (cmake --install --strip, du)", installed_size(build, work), 40, "MB", "{:.1f}")
    triangles = figure("town", last("triangles"))
    return rows, f"triangles drawn a frame in the town centre: {triangles:.0f}"


# The goals of the benchmarks that have one: a pattern of the readable name, the goal and its unit.
BENCH_GOALS = [
    (r"^StreetAtDusk, full$", 12, "ms"),
    (r"^MinimapFirstDrive$", 5000, "ms"),
    (r"^MinimapFromCache$", 200, "ms"),
    (r"^CellFromWarmPool", 2, "ms"),
    (r"^LongestRoute", 2, "ms"),
]

# The render benchmark's variants, in the order of its `Variant` enum (bench/RenderBench.cpp).
VARIANTS = ["full", "no shadows", "no lamps", "no sky", "quarter pixels", "low quality"]


def readable(name):
    name = re.sub(r"/min_time:[0-9.]+|/real_time|/manual_time|/iterations:\d+", "", name)
    found = re.match(r"StreetAtDusk/variant:(\d+)$", name)
    if found and int(found.group(1)) < len(VARIANTS):
        return "StreetAtDusk, " + VARIANTS[int(found.group(1))]
    # The scene benchmark's arguments: objects with a waiting timer and routine, and whether the hooks turn them.
    found = re.match(r"Frame/(\d+)/([01])$", name)
    if found:
        return f"Frame, {found.group(1)} waiting, hooks {'turn' if found.group(2) == '1' else 'count'}"
    return name


def in_unit(value, unit, wanted):
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1, "s": 1e3}
    return value * scale[unit] / scale[wanted]


def number(value):
    return f"{value / 1000:.3g}k" if abs(value) >= 1000 else f"{value:.3g}"


def bench_measures(build, repeat, extra, work):
    bench = build / "bly-bench"
    if not bench.exists():
        raise Failure("no benchmarks were built")
    if not any(a.startswith("--benchmark_filter") for a in extra):
        extra = extra + ["--benchmark_filter=-StartToFirstFrame"]
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    listed = subprocess.run([str(bench), "--benchmark_list_tests"] + extra, capture_output=True, text=True, env=env)
    if listed.returncode != 0:
        raise Failure(listed.stderr)
    names = listed.stdout.split()
    out = work / "bench.json"
    ran = subprocess.run([str(bench), f"--benchmark_repetitions={repeat}", "--benchmark_report_aggregates_only=true",
                          "--benchmark_format=json", "--benchmark_out_format=json", f"--benchmark_out={out}"] + extra,
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, env=env)
    if ran.returncode != 0:
        raise Failure("bly-bench failed:\n" + ran.stderr[-3000:])
    skip = {"name", "run_name", "run_type", "repetitions", "repetition_index", "threads", "aggregate_name",
            "aggregate_unit", "iterations", "real_time", "cpu_time", "time_unit", "family_index",
            "per_family_instance_index", "label", "error_occurred", "error_message"}
    rows, failed, seen = [], [], set()
    for result in json.load(open(out))["benchmarks"]:
        seen.add(result["run_name"])
        if result.get("error_occurred"):
            failed.append(f"{result['run_name']}: {result.get('error_message', 'failed')}")
            continue
        if result.get("aggregate_name", "median") != "median":
            continue
        name, unit = readable(result["run_name"]), result["time_unit"]
        goal = next(((g, u) for pattern, g, u in BENCH_GOALS if re.search(pattern, name)), None)
        wall = result["real_time"]
        notes = [result["label"]] if result.get("label") else []
        notes += [f"{k}={number(v)}" for k, v in result.items() if k not in skip and isinstance(v, (int, float))]
        if goal:
            value = in_unit(wall, unit, goal[1])
            rows.append((name, f"{value:.3g} {goal[1]}", f"{goal[0]:g} {goal[1]}", value <= goal[0], "  ".join(notes)))
        else:
            rows.append((name, f"{wall:.3g} {unit}", "", None, "  ".join(notes)))
    missing = [n for n in names if n not in seen]
    failed += [f"{n}: did not run" for n in missing]
    return rows, failed


def table(rows, headers):
    widths = [max(len(str(r[i])) for r in rows + [headers]) for i in range(len(headers))]
    print("  ".join(f"{h:<{w}}" for h, w in zip(headers, widths)).rstrip())
    for r in rows:
        print("  ".join(f"{str(c):<{w}}" for c, w in zip(r, widths)).rstrip())


def verdict(met):
    return "" if met is None else ("met" if met else "MISSED")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", type=Path)
    parser.add_argument("--repeat", type=int, default=int(os.environ.get("BLY_BENCH_REPETITIONS", "3")))
    parser.add_argument("--only", choices=["game", "bench"])
    options, extra = parser.parse_known_args()
    build = options.build.resolve()
    failed = []
    print(f"bly speed: {os.cpu_count()} cores, software GL at {SIZE}; load {load_average()} at the start "
          f"(the goals are for an idle machine)")
    with tempfile.TemporaryDirectory(prefix="bly-speed-") as work:
        work = Path(work)
        if options.only != "bench":
            started = time.time()
            try:
                rows, note = game_measures(build, max(1, (options.repeat + 1) // 2), work)
                print(f"\nThe whole game (median of runs; {time.time() - started:.0f} s):")
                table([(m, f, g, verdict(ok)) for m, f, g, ok in rows], ("measure", "measured", "goal", ""))
                print(note)
            except Failure as error:
                failed.append(str(error))
        if options.only != "game":
            try:
                rows, bench_failed = bench_measures(build, options.repeat, extra, work)
                failed += bench_failed
                print(f"\nbly-bench (median of {options.repeat} runs; load {load_average()} now):")
                table([(n, w, g, verdict(ok), notes) for n, w, g, ok, notes in rows],
                      ("benchmark", "wall", "goal", "", "notes"))
            except Failure as error:
                failed.append(str(error))
    print(f"\nload {load_average()} at the end")
    for line in failed:
        print("FAILED " + line, file=sys.stderr)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
