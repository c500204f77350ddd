#!/usr/bin/env bash
# The running vantelo (simulated card, start-up settings: 10 s per division,
# CH2 ticked on in the control panel, so both channels) against an empty Qt
# program with a shown window and a 1 ms timer (idle_timer). Both run at the
# same time under one Xvfb; their CPU (utime + stime from /proc/PID/stat) is
# taken over the same MEASURE_SECONDS (default 20), and the figures and the
# ratio are printed. RUNS=n repeats with fresh programs.
#
# Run by hand after `make bench`: bench/cpu_side_by_side.sh [build folder]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
measure=${MEASURE_SECONDS:-20}
runs=${RUNS:-1}

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "cpu_side_by_side: needs $tool (scripts/setup installs it)" >&2; exit 1; }
done
for p in vantelo idle_timer screen_colour; do
  [ -x "$build/bin/$p" ] || { echo "cpu_side_by_side: no $build/bin/$p; run make bench first" >&2; exit 1; }
done

pids=()
work=$(mktemp -d)
stop() {
  local p
  for p in "$@"; do kill "$p" 2>/dev/null || true; done
  for p in "$@"; do wait "$p" 2>/dev/null || true; done
}
trap 'stop "${pids[@]}"; rm -rf "$work"' EXIT

# Polls a command every tenth of a second for up to $1 seconds.
wait_for() {
  local tries=$(($1 * 10))
  shift
  until "$@"; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.1
  done
}

# CPU ticks the process has used so far, user and system, all its threads.
cpu_ticks() {
  local s
  s=$(cat "/proc/$1/stat")
  s=${s##*) }  # the fields after the command name, from the state (field 3) on
  set -- $s
  echo $((${12} + ${13}))
}

n=150
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
export DISPLAY=":$n" QT_QPA_PLATFORM=xcb QUORVEX_PORTS=sim
unset QUORVEX_PORT_LOG QUORVEX_SIM_BASE QUORVEX_SIM_CH1 QUORVEX_SIM_CH2
Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp 2>/dev/null &
pids+=($!)
wait_for 10 test -e "/tmp/.X11-unix/X$n" || { echo "cpu_side_by_side: Xvfb did not start" >&2; exit 1; }

window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
title_shown() { [ -n "$(window '^Quorvex 220$')" ]; }
title_gone() { ! title_shown; }
magenta_on_screen() { [ "$("$build/bin/screen_colour" FF00FF 2>/dev/null)" -gt 200 ]; }
hz=$(getconf CLK_TCK)

for run in $(seq 1 "$runs"); do
  (cd "$work" && exec "$build/bin/vantelo") >/dev/null 2>&1 &
  program=$!
  "$build/bin/idle_timer" >/dev/null 2>&1 &
  idle=$!
  pids+=("$program" "$idle")

  # The title window, closed by a key; then CH2's box in the control panel
  # (at 126, 230 pixels of its client area, under the menu bar of a client
  # area 408 pixels high), and CH2's magenta trace waited for.
  wait_for 15 title_shown || { echo "cpu_side_by_side: no title window" >&2; exit 1; }
  title=$(window '^Quorvex 220$')
  xdotool windowfocus "$title" key space
  wait_for 10 title_gone || { echo "cpu_side_by_side: title window stays" >&2; exit 1; }
  eval "$(xdotool getwindowgeometry --shell "$(window '^Quorvex Control$')")"
  xdotool mousemove $((X + 126)) $((Y + HEIGHT - 408 + 230)) click 1 mousemove 0 0
  wait_for 15 magenta_on_screen || { echo "cpu_side_by_side: CH2 is not drawn" >&2; exit 1; }
  sleep 2  # past the start-up

  p0=$(cpu_ticks "$program")
  i0=$(cpu_ticks "$idle")
  t0=$(date +%s.%N)
  sleep "$measure"
  p1=$(cpu_ticks "$program")
  i1=$(cpu_ticks "$idle")
  t1=$(date +%s.%N)
  load=$(cut -d' ' -f1 /proc/loadavg)
  stop "$program" "$idle"

  awk -v p=$((p1 - p0)) -v i=$((i1 - i0)) -v hz="$hz" -v t0="$t0" -v t1="$t1" -v run="$run" -v load="$load" 'BEGIN {
    s = t1 - t0
    vp = 100 * p / hz / s
    vi = 100 * i / hz / s
    printf "run %d (%.1f s, load %s): vantelo with CH1 and CH2 %.1f %% of a core, empty 1 ms timer %.1f %%, ratio %s\n",
           run, s, load, vp, vi, (i > 0) ? sprintf("%.2f", vp / vi) : "n/a"
  }'
done
