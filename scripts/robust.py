#!/usr/bin/env python3
"""Shakes the game through bly-playtest and prints what it saw; exits 1 on the first kind that fails.

  scripts/robust.py [--build DIR] [--short] [KIND...]

Kinds (all by default):
  monkey       random taps, drags, keys and tilt over the menus and a drive, for several seeds: no sanitizer report,
               no hang, no screen without a way out
  deliveries   rounds of jobs with returns to the menu, for several seeds: no error line, no roadside rescue, and
               neither the object count nor the heap in use on the welcome sheet grows once the pools are warm
  kills        SIGKILL at random moments of drives and saves: the next start finds the last complete save
  fulldisk     a data folder on a full disk: the game goes on, and once there is room the last complete save loads
  determinism  the same seed and script twice: the same state lines
  traffic      jobs among the traffic, about 20 minutes of game time for several seeds: no car off its lane, over a
               red line, standing a minute though the player does not hold it up, or kept on a node from the pool

--short is the run CI keeps: one short run of each kind, about two minutes. Without it the runs are long: six hours of
random play, 100 jobs over ten seeds, 40 kills, 20 minutes of traffic over five seeds; about 15 minutes with the release build, several times that with
--build build/sanitize.
"""

import argparse
import concurrent.futures
import json
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
PLAY = ROOT / "tests" / "play"
ENV = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy",
           ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "detect_leaks=0"))
# What the sanitizers print; any of it fails the run.
SANITIZER = re.compile(r"AddressSanitizer|UndefinedBehaviorSanitizer|LeakSanitizer|runtime error:")
NO_TRAFFIC = "include setup/no-traffic.txt\n"


class Failed(Exception):
    pass


def say(kind, text):
    print(f"robust {kind}: {text}", flush=True)


class Game:
    """Runs bly-playtest on a script given as text; the run's folder is the play scripts' folder."""

    def __init__(self, build):
        self.program = str(Path(build).resolve() / "bly-playtest")

    def start(self, script, seed, data, extra=()):
        file = Path(data).parent / (Path(data).name + ".txt")
        file.write_text(script)
        args = [self.program, "--size", "1280x720", "--seed", str(seed), "--data-dir", str(data), *extra, str(file)]
        return subprocess.Popen(args, cwd=PLAY, env=ENV, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                                start_new_session=True)

    def run(self, script, seed, data, timeout, extra=()):
        """Returns (exit status, state lines, frames lines, standard error, wall seconds); a hang fails."""
        began = time.monotonic()
        process = self.start(script, seed, data, extra)
        try:
            out, err = process.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            out, err = process.communicate()
            raise Failed(f"hung: no end after {timeout} s\n{tail(err)}")
        states, frames = [], []
        for line in out.splitlines():
            value = json.loads(line)
            (frames if "p50_ms" in value else states).append(value)
        return process.returncode, states, frames, err, time.monotonic() - began


def tail(text, lines=25):
    kept = [line for line in text.splitlines() if not line.startswith("RenderMapCell")]
    return "\n".join("  " + line for line in kept[-lines:])


def way_kept(state):
    """How the autopilot fared behind cars that stood: the long waits behind one giving way, and the cars gone round."""
    return (f"{state.get('giveway_waits', 0)} waits of 10 s or more behind a car giving way, "
            f"{state.get('passes', 0)} cars gone round ({state.get('giveway_passes', 0)} of them giving way)")


def traffic_kept(watch):
    """What the traffic watch saw: cars off their lane (by kind, the worst and what 95 in 100 looks kept within), over
    a red line, standing a minute, or kept on a node after going back to the pool."""
    lanes = ", ".join(f"{kind} worst {watch[key]['worst']:.2f} m, p95 {watch[key]['p95']:.2f} m"
                      for kind, key in (("simple", "simple_lane"), ("physics", "physics_lane")))
    return (f"off the lane {watch['off_road']} ({lanes}), over a red line {watch['red_runs']} (and "
            f"{watch['late_stops']} too near to stop as it turned red), standing a minute {watch['long_stands']} "
            f"(longest {watch['longest_stand']:.0f} s), kept on a node from the pool {watch['kept_in_pool']}")


def check_clean(kind, status, err):
    if SANITIZER.search(err):
        raise Failed(f"{kind}: sanitizer report\n{tail(err, 60)}")
    if status != 0:
        raise Failed(f"{kind}: exit status {status}\n{tail(err)}")


def fresh_folder(parent, name):
    folder = Path(parent) / name
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    return folder


# The kinds


# Games run at once: the machine is shared with others who build and test.
MAX_AT_ONCE = 4


def in_parallel(work, items):
    """Runs work(item) for every item, a few at once; the first failure, told after all have ended, fails the kind."""
    with concurrent.futures.ThreadPoolExecutor(max_workers=min(len(items), MAX_AT_ONCE)) as pool:
        futures = [pool.submit(work, item) for item in items]
        concurrent.futures.wait(futures)
    failures = [str(future.exception()) for future in futures if future.exception()]
    if failures:
        raise Failed("\n".join(failures))
    return [future.result() for future in futures]


def monkey(game, work, short, seeds=None):
    seeds, seconds = seeds or ([7] if short else [101, 102, 103, 104, 105, 106]), 240 if short else 3600

    def one(seed):
        # Half the time in the menus, half from a drive on, and the welcome sheet still reachable at the end.
        script = f"monkey {seconds / 2}\ngoto drive\nmonkey {seconds / 2}\ngoto menu\nstate\n"
        status, states, _, err, wall = game.run(script, seed, fresh_folder(work, f"monkey-{seed}"),
                                                timeout=120 + seconds * 3, extra=["--verbose"])
        check_clean(f"monkey seed {seed}", status, err)
        restarts = err.count("monkey: the game closed")
        say("monkey", f"seed {seed}: {seconds} s of play in {wall:.0f} s, the game closed and started again "
            f"{restarts} times, ended on {states[-1]['sheet']}, {states[-1]['errors']} error lines")

    in_parallel(one, seeds)


def deliveries(game, work, short, seeds=None):
    seeds, rounds, jobs = seeds or ([2] if short else list(range(11, 21))), 3 if short else 5, 1 if short else 2

    def one(seed):
        # Among the traffic, as a player drives.
        script = "".join(f"goto drive\ndeliver {jobs}\ngoto menu\nwait 3\nstate\nframes\n" for _ in range(rounds))
        status, states, frames, err, wall = game.run(script, seed, fresh_folder(work, f"deliveries-{seed}"),
                                                     timeout=300 + rounds * jobs * 200)
        objects = [s["objects"] for s in states]
        memory = [f["rss_mb"] for f in frames]
        # What the heap holds in use: resident memory also keeps what the allocator holds back after a peak.
        heap = [f["heap_mb"] for f in frames]
        last = states[-1] if states else {"patients": 0, "errors": 0, "rescues": 0, "giveway_waits": 0, "passes": 0}
        say("deliveries", f"seed {seed}: {last['patients']} jobs in {wall:.0f} s; on the welcome sheet after each "
            f"round objects {objects}, heap in use MB {heap}, resident MB {memory}; {last['errors']} error lines, "
            f"{last['rescues']} rescues; {way_kept(last)}")
        if last.get("traffic_watch"):
            say("deliveries", f"seed {seed}: traffic {traffic_kept(last['traffic_watch'])}"
                + "".join(f"\n    {line}" for line in last["traffic_watch"]["log"]))
        check_clean(f"deliveries seed {seed}", status, err)
        if last["patients"] != rounds * jobs:
            raise Failed(f"deliveries seed {seed}: {last['patients']} jobs counted, not {rounds * jobs}")
        if last["errors"] or last["rescues"]:
            raise Failed(f"deliveries seed {seed}: error lines or rescues\n{tail(err)}")
        # The first round warms the pools; after it nothing may grow.
        if max(objects[1:]) > objects[1]:
            raise Failed(f"deliveries seed {seed}: the object count grows: {objects}")
        # Rounds that reach parts of the town not seen before load their models: a few megabytes, well under 24.
        if max(heap[1:]) > heap[1] + 24:
            raise Failed(f"deliveries seed {seed}: the heap in use grows: {heap}")
        return last["patients"]

    say("deliveries", f"{sum(in_parallel(one, seeds))} jobs in all")


def saved_patients(game, data):
    """The next start in that folder: its state on the welcome sheet, which must come with no error line."""
    status, states, _, err, _ = game.run("goto menu\nstate\n", 1, data, timeout=300)
    check_clean("the start after", status, err)
    state = states[-1]
    if state["errors"]:
        raise Failed(f"the start after logged error lines\n{tail(err)}")
    return state["patients"]


def kills(game, work, short, seeds=None):
    rounds = 3 if short else 40
    rng = random.Random(5)
    data = fresh_folder(work, "kills")
    known = 0  # jobs in the last save known complete
    during_save = ended = 0
    for number in range(rounds):
        # Rounds of four sorts: jobs or random play, each killed at a random moment or in the middle of a save. The
        # player is saved on leaving a drive: a job a drive, and a state line after each return to the menu, so that
        # the last line read before the kill tells a save on disk. Random play saves whatever it buys or sets.
        jobs, at_save = number % 4 < 2, number % 2 == 1
        play = "goto drive\ndeliver 1\ngoto menu\nstate\n" * 20 if jobs else "monkey 36000\n"
        process = game.start((NO_TRAFFIC if number == 0 else "") + play, number, data)
        os.set_blocking(process.stdout.fileno(), False)
        deadline = time.monotonic() + (90 if at_save else rng.uniform(3, 35))
        printed = []
        while time.monotonic() < deadline and process.poll() is None:
            if at_save and any(name.startswith(".prefs.json.") for name in os.listdir(data)):
                break
            time.sleep(0.0005 if at_save else 0.05)
            for line in process.stdout.readlines():
                printed.append(json.loads(line)["patients"])
        if process.poll() is None:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()
        else:
            # The script failed first (the autopilot's own troubles); what it saved must load all the same.
            err = process.stderr.read()
            if SANITIZER.search(err):
                raise Failed(f"kills: sanitizer report\n{tail(err, 60)}")
            ended += 1
            reason = [line.strip() for line in err.splitlines() if line.startswith("line ") or line.startswith("  ")]
            say("kills", f"round {number} ended by itself first: {' '.join(reason[:2])}")
        for line in process.stdout.readlines():
            printed.append(json.loads(line)["patients"])
        during_save += any(p.name.startswith(".prefs.json.") for p in data.iterdir())
        before = max([known, *printed])
        after = saved_patients(game, data)
        leftovers = [p.name for p in data.iterdir() if p.name.startswith(".prefs.json.")]
        if leftovers:
            raise Failed(f"kills: round {number}: the next start left half-written saves behind: {leftovers}")
        # A drive left after the last line read may be in the save too; nothing older may be missing.
        if not before <= after <= before + 1:
            raise Failed(f"kills: round {number}: {after} jobs after the kill, the last complete save had {before}")
        aside = [p.name for p in data.iterdir() if "unreadable" in p.name or re.match(r"prefs\.json\.\d", p.name)]
        if aside:
            raise Failed(f"kills: round {number}: a save was set aside: {aside}")
        known = after
    say("kills", f"{rounds - ended} kills ({ended} runs ended by themselves first), {during_save} of them in the "
        f"middle of writing the save; every next start loaded the last complete save ({known} jobs at the end), "
        "with no error line")


def mounted_full_disk(folder):
    """A 24 MB tmpfs on the folder when this user may mount one; None otherwise."""
    if os.geteuid() != 0 or not shutil.which("mount"):
        return None
    result = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=24m", "tmpfs", str(folder)], capture_output=True)
    return folder if result.returncode == 0 else None


def fulldisk(game, work, short, seeds=None):
    data = fresh_folder(work, "fulldisk-save")
    status, states, _, err, _ = game.run(NO_TRAFFIC + "goto drive\ndeliver 1\ngoto menu\nstate\nquit\n", 2, data,
                                         timeout=600)
    check_clean("fulldisk first run", status, err)
    saved = states[-1]["patients"]
    disk = fresh_folder(work, "fulldisk-disk")
    limit = None
    if mounted_full_disk(disk):
        how = "a full 24 MB tmpfs"
    else:
        # No mount here: a file-size limit of half the save makes every write of it fail part-way.
        limit = (data / "prefs.json").stat().st_size // 2
        how = f"a file-size limit of {limit} bytes"
    try:
        folder = disk / "data"
        shutil.copytree(data, folder)
        if limit is None:
            with open(disk / "filler", "wb") as filler:
                try:
                    while True:
                        filler.write(b"\0" * 65536)
                except OSError:
                    pass
        prefix = [] if limit is None else ["prlimit", f"--fsize={limit}"]
        began = time.monotonic()
        process = subprocess.run([*prefix, game.program, "--size", "1280x720", "--seed", "3", "--data-dir",
                                  str(folder), "-"], cwd=PLAY, env=ENV, capture_output=True, text=True, timeout=900,
                                 input="goto drive\ndeliver 2\ngoto menu\nstate\nquit\n")
        if SANITIZER.search(process.stderr):
            raise Failed(f"fulldisk: sanitizer report\n{tail(process.stderr, 60)}")
        failed_writes = process.stderr.count("cannot write")
        lines = [json.loads(line) for line in process.stdout.splitlines()]
        on_full = lines[-1] if lines else None
        say("fulldisk", f"on {how}: exit status {process.returncode} after {time.monotonic() - began:.0f} s, "
            f"{failed_writes} failed writes logged, "
            f"{'jobs ' + str(on_full['patients']) if on_full else 'no state line'}")
        if process.returncode != 0:
            raise Failed(f"fulldisk: the game failed on the full disk\n{tail(process.stderr)}")
        if (disk / "filler").exists():
            (disk / "filler").unlink()
        after = saved_patients(game, folder)
        if after != saved:
            raise Failed(f"fulldisk: {after} jobs after the full disk, the last complete save had {saved}")
        say("fulldisk", f"once there was room the next start loaded the last complete save ({saved} jobs)")
    finally:
        if limit is None:
            subprocess.run(["umount", str(disk)], capture_output=True)


def determinism(game, work, short, seeds=None):
    jobs, seconds = (1, 30) if short else (3, 300)
    script = NO_TRAFFIC + f"goto drive\ndeliver {jobs}\nstate\nmonkey {seconds}\nstate\ngoto drive\nwait 20\nstate\n"
    runs = []
    for attempt in range(2):
        status, states, _, err, _ = game.run(script, 9, fresh_folder(work, f"determinism-{attempt}"), timeout=1800)
        check_clean("determinism", status, err)
        runs.append(states)
    if runs[0] != runs[1]:
        for a, b in zip(runs[0], runs[1]):
            differ = {k: (a[k], b.get(k)) for k in a if a[k] != b.get(k)}
            if differ:
                raise Failed(f"determinism: the two runs differ: {json.dumps(differ, ensure_ascii=False)[:800]}")
        raise Failed("determinism: the two runs printed different numbers of state lines")
    last = runs[0][-1]
    say("determinism", f"two runs, {len(runs[0])} state lines alike; at the end {last['scene']} in cell "
        f"{last['cell']} at {last['position']}, {last['patients']} jobs, funds {last['funds']}")


def traffic(game, work, short, seeds=None):
    seeds, jobs = seeds or ([5] if short else [21, 22, 23, 24, 25]), 1 if short else 4

    def one(seed):
        script = f"goto drive\ndeliver {jobs}\nstate\n"
        status, states, _, err, wall = game.run(script, seed, fresh_folder(work, f"traffic-{seed}"),
                                                timeout=300 + jobs * 300)
        # A script that fails still tells what the traffic did, on the state line of its failure.
        failed = [line[len("state: "):] for line in err.splitlines() if line.startswith("state: ")]
        if not states and failed:
            states = [json.loads(failed[-1])]
        if not states:
            check_clean(f"traffic seed {seed}", status, err)
        last = states[-1]
        watch = last["traffic_watch"]
        say("traffic", f"seed {seed}: {last['patients']} jobs, {watch['watched'] / 60:.1f} min of game time in "
            f"{wall:.0f} s, {watch['mean_running']:.1f} cars running; {traffic_kept(watch)}; "
            f"{last['rescues']} rescues; {way_kept(last)}")
        if last["traffic_faults"]:
            raise Failed(f"traffic seed {seed}: " + "; ".join(watch["log"]))
        check_clean(f"traffic seed {seed}", status, err)

    in_parallel(one, seeds)


KINDS = {"monkey": monkey, "deliveries": deliveries, "kills": kills, "fulldisk": fulldisk,
         "determinism": determinism, "traffic": traffic}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=str(ROOT / "build" / "release"))
    parser.add_argument("--short", action="store_true")
    parser.add_argument("--seeds", type=lambda text: [int(word) for word in text.split(",")],
                        help="for monkey, deliveries and traffic: the seeds, 1,2,3")
    parser.add_argument("kinds", nargs="*", choices=[[], *KINDS], default=[])
    options = parser.parse_args()
    game = Game(options.build)
    work = Path(tempfile.mkdtemp(prefix="bly-robust-"))
    try:
        for kind in options.kinds or KINDS:
            began = time.monotonic()
            KINDS[kind](game, work, options.short, options.seeds)
            say(kind, f"passed in {time.monotonic() - began:.0f} s")
    except Failed as failure:
        print(f"robust: FAILED: {failure}", file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
