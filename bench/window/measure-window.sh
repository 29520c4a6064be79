#!/usr/bin/env bash
# The window's figures on a private X server: how long after launch its first frame is shown,
# and the process's resident size once it shows the main screen. A headless walk signs a new
# user in first, so that the window opens straight onto the main screen.
#   bench/window/measure-window.sh [build/release/src/shell/companion]
set -euo pipefail
app="${1:-build/release/src/shell/companion}"
# shellcheck source=bench/window/private-display.sh
source "$(dirname "$0")/private-display.sh"

for run in 1 2 3 4 5; do
  DISPLAY=":$number" SDL_AUDIODRIVER=dummy "$app" --data-dir "$data" 2>"$data/window.log" &
  pid=$!
  # The start page lasts 3 s, then the main screen fades in.
  sleep 6
  rss="$(awk '/VmRSS/ {print $2}' "/proc/$pid/status")"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  first="$(sed -n 's/.*window: first frame shown \([0-9]*\) ms after launch.*/\1/p' "$data/window.log")"
  echo "run $run: first frame ${first} ms, resident ${rss} kB on the main screen"
done
