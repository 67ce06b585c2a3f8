#!/usr/bin/env bash
# The window's CPU time on the idle desktop: tarn --window under Xvfb
# (1400 x 1000, the default scale) on a copy of the sample drive of TARN's
# build tree; once the desktop is shown, the CPU time of all the process's
# threads over SECONDS of wall time, in per cent of one core.
#   bench/idle_window.sh [TARN [SECONDS]]   (default: build-rel/frontends/tarn, 20)
set -euo pipefail
tarn=$(realpath "${1:-build-rel/frontends/tarn}")
seconds=${2:-20}
drive=$(dirname "$(dirname "$tarn")")/drive
[ -d "$drive/system" ] || { echo "idle_window.sh: no sample drive at $drive" >&2; exit 2; }

work=$(mktemp -d)
xvfb=
tarn_pid=
cleanup() {
  [ -n "$tarn_pid" ] && kill "$tarn_pid" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb names the first free display on the file descriptor given.
Xvfb -displayfd 3 -screen 0 1400x1000x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
display=:$(cat "$work/display")

cp -r "$drive" "$work/c"
# The desktop is reached about 10 s into a real-time boot; the shot marks it.
printf 'wait 240\nshot desktop.png\nwait 1000000\n' >"$work/script"
DISPLAY=$display "$tarn" --window --drive "$work/c" --shots "$work" --script "$work/script" \
  --internet-host 127.0.0.1:9 >"$work/log" 2>&1 &
tarn_pid=$!
for _ in $(seq 600); do [ -e "$work/desktop.png" ] && break; sleep 0.1; done
[ -e "$work/desktop.png" ] || { echo "idle_window.sh: the desktop was not reached" >&2; cat "$work/log" >&2; exit 1; }
sleep 1

# Nanoseconds on a CPU, summed over the threads.
cpu_ns() { cat /proc/"$tarn_pid"/task/*/schedstat | awk '{ sum += $1 } END { printf "%d\n", sum }'; }
before=$(cpu_ns)
sleep "$seconds"
after=$(cpu_ns)
awk -v ns=$((after - before)) -v s="$seconds" \
  'BEGIN { printf "idle window: %.1f ms of CPU in %d s, %.2f %% of a core\n", ns / 1e6, s, ns / 1e7 / s }'
