#!/usr/bin/env bash
# Starts the shipped game in a real X window (Xvfb), clicks through the intro to the menu's start panel, presses its
# start button with the mouse and the daily claim with a key, then plays a new player's first job by keyboard alone,
# and checks after each step that the game still runs and that the window shows a picture, not a blank. Skips, with exit status 0, where Xvfb, xdotool or ImageMagick
# is missing.
#   scripts/window-check.sh [BUILD_DIR]     the pictures stay in $BLY_WINDOW_SHOTS (default: a new temporary folder);
#                                           BLY_WINDOW_VERBOSE=1 puts the game's debug lines in their bly.log
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
game=$build/bly
width=1280
height=720
start_button=(640 585)     # the start panel's green button, in window pixels at this size
button_patch=24x10+688+544  # a part of that button clear of its label and icon
patience=40             # seconds for the intro and the loader

say() { echo "window-check: $*"; }
fail() {
    say "FAILED: $*" >&2
    [[ -s ${log:-} ]] && tail -n 20 "$log" | sed 's/^/  bly: /' >&2
    exit 1
}

for tool in Xvfb xdotool import convert; do
    if ! command -v "$tool" >/dev/null; then
        say "skipped: $tool is not installed (apt-get install xvfb xdotool imagemagick)"
        exit 0
    fi
done
[[ -x $game ]] || fail "no game at $game: build it first"

shots=${BLY_WINDOW_SHOTS:-$(mktemp -d /tmp/bly-window-XXXXXX)}
mkdir -p "$shots"
data=$(mktemp -d /tmp/bly-window-data-XXXXXX)
log=$shots/bly.log
xvfb_pid=
game_pid=

# Ends only what this script started, by its pid.
cleanup() {
    for pid in $game_pid $xvfb_pid; do
        kill "$pid" 2>/dev/null || continue
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    rm -rf "$data"
}
trap cleanup EXIT

# A display number that nobody holds.
display=
for n in $(seq 91 140); do
    if [[ ! -e /tmp/.X$n-lock && ! -e /tmp/.X11-unix/X$n ]]; then
        display=:$n
        break
    fi
done
[[ -n $display ]] || fail "no free X display between :91 and :140"
Xvfb "$display" -screen 0 "${width}x${height}x24" -nolisten tcp >"$shots/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [[ -e /tmp/.X11-unix/X${display#:} ]] && break; sleep 0.1; done
kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start on $display"
export DISPLAY=$display

# The mean difference of two pictures, 0..1.
difference() { convert "$1" "$2" -compose difference -composite -format '%[fx:mean]' info:; }
# Takes pictures into $2 until it differs from $1 by more than $3, for up to ten seconds.
wait_change() {
    local deadline=$((SECONDS + 10))
    while ((SECONDS < deadline)); do
        sleep 0.5
        shot "$2"
        awk -v d="$(difference "$1" "$2")" -v t="$3" 'BEGIN { exit !(d > t) }' && return 0
    done
    return 1
}

alive() { kill -0 "$game_pid" 2>/dev/null || fail "the game quit on its own during: $1"; }

# A picture with real content: not one flat colour, not a handful of them.
not_blank() {
    local file=$1 facts spread colours
    facts=$(convert "$file" -format '%[fx:standard_deviation] %k' info:) || fail "cannot read $file"
    read -r spread colours <<<"$facts"
    awk -v s="$spread" 'BEGIN { exit !(s > 0.05) }' || fail "$file is nearly flat (spread $spread)"
    ((colours > 200)) || fail "$file has only $colours colours"
}

shot() {
    import -window "$window" "$1" 2>/dev/null || import -window root "$1" || fail "cannot take a screenshot"
}

# True when the start panel's green button shows under its spot.
start_panel_shows() {
    local pixel
    shot "$shots/probe.png"
    pixel=$(convert "$shots/probe.png" -crop "$button_patch" -resize '1x1!' -depth 8 \
        -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info:) || return 1
    read -r r g b <<<"$pixel"
    ((g > 140 && r < 100 && b < 140))
}

say "starting $game on $display"
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$game" --data-dir "$data" --size "${width}x${height}" ${BLY_WINDOW_VERBOSE:+--verbose} >"$log" 2>&1 &
game_pid=$!

window=
for _ in $(seq $((patience * 10))); do
    alive "start-up"
    window=$(xdotool search --onlyvisible --pid "$game_pid" 2>/dev/null | head -n 1)
    [[ -n $window ]] && break
    sleep 0.1
done
[[ -n $window ]] || fail "no window appeared in ${patience}s"
say "window $window is up"

# The intro and the loader: a click a second, as an impatient player would, until the start panel shows.
deadline=$((SECONDS + patience))
until start_panel_shows; do
    alive "the intro"
    ((SECONDS < deadline)) || fail "the start panel did not show in ${patience}s (last picture: $shots/probe.png)"
    xdotool mousemove --window "$window" $((width / 2)) $((height / 3)) click 1
    sleep 1
done
sleep 1
shot "$shots/start-panel.png"
alive "the start panel"
not_blank "$shots/start-panel.png"
say "the start panel shows ($shots/start-panel.png)"

# The start button by mouse opens the daily claim on a new player; Return takes the reward.
xdotool mousemove --window "$window" "${start_button[@]}" click 1
wait_change "$shots/start-panel.png" "$shots/clicked.png" 0.05 || fail "the start button did not react to a click"
sleep 1  # the dialog's own entrance
shot "$shots/clicked.png"
alive "the start button"
not_blank "$shots/clicked.png"
xdotool key --window "$window" Return
wait_change "$shots/clicked.png" "$shots/after-key.png" 0.01 || fail "the Return key did not take the daily claim"
alive "the daily claim"
not_blank "$shots/after-key.png"
say "the game answers the mouse and the keyboard"

# A new player's first job by keyboard alone, with the traffic switched off in the options (by mouse) as the play
# scripts do: patient 146 lies on the road south of the home hospital, where the van starts facing it, and the way
# back is straight behind. The pictures tell where things stand, as they tell a player.
claim_close=(1028 150)     # the daily claim's close button
traffic_toggle=(438 453)   # the options sheet's "no traffic" box
options_back=(120 662)     # its back button
exit_ring=6x4+47+15        # the top of the drive's exit button: white once the HUD shows
gps_ring=6x4+1227+15       # the top of the GPS button, which the patient's loading hides
patient_button=(8x6+964+398 8x6+1140+346 8x8+1128+394)  # parts of the green pick-up button clear of its label
reward_header=(100x15+400+118 60x12+820+112)            # parts of the reward dialog's green header

# "R G B" of a patch of the last picture, 0..255.
colour() {
    convert "$shots/probe.png" -crop "$1" -resize '1x1!' -depth 8 \
        -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info:
}
# Every patch shows the buttons' green.
green() {
    local r g b patch
    for patch in "$@"; do
        read -r r g b <<<"$(colour "$patch")" || return 1
        ((r < 80 && g > 150 && g < 200 && b > 70 && b < 130)) || return 1
    done
}
hud_shows() {
    local r g b
    shot "$shots/probe.png"
    read -r r g b <<<"$(colour "$exit_ring")" || return 1
    ((r > 220 && g > 220 && b > 220))
}
gps_shows() {
    local r g b
    shot "$shots/probe.png"
    read -r r g b <<<"$(colour "$gps_ring")" || return 1
    ((r > 220 && g > 220 && b > 220))
}
dark() {
    shot "$shots/probe.png"
    awk -v m="$(convert "$shots/probe.png" -format '%[fx:mean]' info:)" 'BEGIN { exit !(m < 0.12) }'
}
patient_button_shows() { shot "$shots/probe.png" && green "${patient_button[@]}"; }
reward_shows() { shot "$shots/probe.png" && green "${reward_header[@]}"; }
hold() { xdotool keydown --window "$window" "$1"; sleep "$2"; xdotool keyup --window "$window" "$1"; }
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; }

click "${claim_close[@]}"
sleep 2
xdotool key --window "$window" o  # the welcome sheet's options button
sleep 2
click "${traffic_toggle[@]}"
sleep 1
click "${options_back[@]}"
sleep 2
xdotool key --window "$window" Return  # the welcome sheet's drive button
sleep 3
xdotool key --window "$window" Return  # the controls sheet's go button
deadline=$((SECONDS + patience * 2))
until hud_shows; do
    alive "the way into the drive"
    ((SECONDS < deadline)) || fail "the drive did not start in $((patience * 2))s (last picture: $shots/probe.png)"
    sleep 1
done
sleep 2
shot "$shots/drive.png"
not_blank "$shots/drive.png"
say "the drive shows ($shots/drive.png)"

# To the site at a crawl: a touch of the accelerator, the cruise control (O), and the brake once the pick-up button
# shows; then E.
hold w 2
xdotool key --window "$window" o
deadline=$((SECONDS + 90))
until patient_button_shows; do
    alive "the way to the patient"
    ((SECONDS < deadline)) || fail "the pick-up button did not show in 90s (last picture: $shots/probe.png)"
    sleep 0.3
done
shot "$shots/at-site.png"
# Brake to a stand; a van that rolled on past the site backs up until the pick-up button shows again, as a player
# would, and stands still before E.
hold s 1.5
sleep 0.5
picked=
for _ in $(seq 6); do
    alive "the pick-up"
    for _ in $(seq 12); do
        patient_button_shows && break
        hold s 0.5
        sleep 0.5
    done
    xdotool key --window "$window" e
    # The loading hides the driving HUD for a few seconds, the GPS button with it.
    for _ in $(seq 6); do
        sleep 0.5
        if ! gps_shows; then
            picked=1
            break 2
        fi
    done
done
[[ -n $picked ]] || fail "E did not pick the patient up (last picture: $shots/probe.png)"
say "the patient is picked up"
deadline=$((SECONDS + 20))
until hud_shows && ! dark; do
    alive "the loading"
    ((SECONDS < deadline)) || fail "the drive did not come back after the loading (last picture: $shots/probe.png)"
    sleep 1
done
sleep 3
shot "$shots/on-board.png"

# Back to the hospital in reverse, a few metres at a time: S to reverse, W to stop. Standing in the arrival zone, the
# van hands the patient in, and the reward dialog opens.
deadline=$((SECONDS + 180))
until reward_shows; do
    alive "the way to the hospital"
    ((SECONDS < deadline)) || fail "no reward within 180s of the pick-up (last picture: $shots/probe.png)"
    if dark; then  # the hand-in's fade
        sleep 1
        continue
    fi
    hold s 2
    sleep 1
    hold w 0.5
    sleep 1
done
sleep 2
shot "$shots/reward.png"
not_blank "$shots/reward.png"
say "the patient is handed in ($shots/reward.png)"
xdotool key --window "$window" Return
sleep 2
reward_shows && fail "Return did not close the reward dialog"
alive "the reward"
rm -f "$shots/probe.png"
say "passed: the game runs in a real window, answers the mouse and the keyboard, and plays the first job by keyboard (pictures in $shots)"
