#!/usr/bin/env bash
# Frame times and CPU of the desktop window under Xvfb, as a player would run it: the menu, the
# market, then level 1 played (the piece moved left and right, the level retried when it ends).
# A preloaded hook stamps every present; frame_figures.py turns the stamps into the figures.
#   tests/sdl/figures/window_figures.sh [BINARY] [WIDTHxHEIGHT] [SECONDS]
# Defaults: build/release/trovique, 540x960, 300 s (a third in the menus, the rest in play).
# Extra arguments for the game go in TROVIQUE_ARGS (such as "--renderer gpu").
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../../.." && pwd)"
bin="${1:-$root/build/release/trovique}"
size="${2:-540x960}"
seconds="${3:-300}"
w="${size%x*}"
h="${size#*x}"
work="$(mktemp -d)"
game="" xvfb=""
trap 'kill $game $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT

cc -O2 -shared -fPIC -o "$work/present_hook.so" "$here/present_hook.c" -ldl

display=":$((200 + RANDOM % 500))"
Xvfb "$display" -screen 0 "$((w + 100))x$((h + 100))x24" -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY="$display"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

marks="$work/marks.txt"
# Each phase's first moments as a PNG in $TROVIQUE_FIGURES_SHOTS, when set, to see what was run.
mark() {
  echo "$1 $(date +%s%N)" >>"$marks"
  if [ -n "${TROVIQUE_FIGURES_SHOTS:-}" ] && [ -n "${win:-}" ]; then
    (sleep 1 && import -window "$win" "$TROVIQUE_FIGURES_SHOTS/$1.png" 2>/dev/null || true) &
  fi
}
# Window coordinates of the 540 x 960 layout, scaled to the window.
click() {
  xdotool mousemove --window "$win" $(($1 * w / 540)) $(($2 * h / 960)) click 1
}

mark start
# shellcheck disable=SC2086
TROVIQUE_PRESENT_LOG="$work/frames.txt" LD_PRELOAD="$work/present_hook.so" SDL_AUDIODRIVER=dummy \
  "$bin" --data-dir "$work/data" --screen "$size" ${TROVIQUE_ARGS:-} >"$work/game.log" 2>&1 &
game=$!
win=""
for _ in $(seq 100); do
  win="$(xdotool search --name Trovique 2>/dev/null | head -1 || true)"
  [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || { echo "no window" >&2; cat "$work/game.log" >&2; exit 1; }

menu=$((seconds / 3 - 20))
sleep 2
mark menu
sleep "$menu"
mark market
click 270 645 # Market (each panel fades out, then the next fades in)
sleep 10
click 70 78 # back to the menu
sleep 3
mark levels
click 270 535 # Play: the level list
sleep 3
click 160 345 # level 1
sleep 3
for _ in 1 2 3 4; do
  click 387 668 # the tutorial's Next, then Play!
  sleep 1
done
mark play
end=$(($(date +%s) + seconds - seconds / 3))
keys=(Left Right Right Left)
i=0
while [ "$(date +%s)" -lt "$end" ]; do
  xdotool key --window "$win" "${keys[$((i % 4))]}"
  i=$((i + 1))
  sleep 0.4
  # Retry when the level has ended; in play the press is a tap on the field.
  if [ $((i % 10)) -eq 0 ]; then click 270 565; fi
done
mark end
kill -TERM "$game"
wait "$game" || true
python3 "$here/frame_figures.py" "$work/frames.txt" "$marks"
# The stamps and the phases' marks, kept for a closer look when asked.
if [ -n "${TROVIQUE_FIGURES_KEEP:-}" ]; then cp "$work/frames.txt" "$marks" "$TROVIQUE_FIGURES_KEEP/"; fi
