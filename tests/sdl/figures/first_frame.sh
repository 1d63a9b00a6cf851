#!/usr/bin/env bash
# Start to first frame of the desktop window under Xvfb, with the sound device working (SDL's
# dummy driver) and with none that works (no driver named: SDL tries the system's, which fails
# on a machine without sound), and the peak memory of a few seconds in the menu.
#   tests/sdl/figures/first_frame.sh [BINARY] [RUNS] [WIDTHxHEIGHT]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../../.." && pwd)"
bin="${1:-$root/build/release/trovique}"
runs="${2:-9}"
size="${3:-540x960}"
work="$(mktemp -d)"
xvfb=""
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
cc -O2 -shared -fPIC -o "$work/present_hook.so" "$here/present_hook.c" -ldl
display=":$((200 + RANDOM % 500))"
Xvfb "$display" -screen 0 "$((${size%x*} + 100))x$((${size#*x} + 100))x24" -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY="$display"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

# One run: the game until its first frames are out, then closed; prints the milliseconds.
once() {
  rm -rf "$work/data" "$work/frames.txt"
  TROVIQUE_PRESENT_LOG="$work/frames.txt" LD_PRELOAD="$work/present_hook.so" \
    "$bin" --data-dir "$work/data" --screen "$size" >/dev/null 2>&1 &
  local game=$!
  sleep 1.5
  kill -TERM "$game"
  wait "$game" || true
  python3 "$here/frame_figures.py" "$work/frames.txt" | sed -n 's/^start to first frame: \([0-9.]*\) ms/\1/p'
}
median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)] " ms (of " NR ", " v[1] " to " v[NR] ")"}'; }

with="$(export SDL_AUDIODRIVER=dummy; for _ in $(seq "$runs"); do once; done | median)"
without="$(unset SDL_AUDIODRIVER; for _ in $(seq "$runs"); do once; done | median)"
echo "start to first frame, a working sound device (dummy): $with"
echo "start to first frame, no working sound device:        $without"
rm -rf "$work/data"
SDL_AUDIODRIVER=dummy /usr/bin/time -v timeout -s TERM 5 "$bin" --data-dir "$work/data" --screen "$size" >/dev/null 2>"$work/time.txt" || true
echo "peak memory, 5 s in the menu ($size): $(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time.txt" | awk '{printf "%.1f MB", $1 / 1024}')"
