#!/usr/bin/env bash
# The window's CPU while it shows the main screen and nothing happens, on a private X server: the
# main thread's and the whole process's, in clock ticks (100 a second) over 5 s, once it has
# settled, on the GPU path and on the software path. A loop that spun while idle would show
# about 500 ticks on its main thread.
#   bench/window/measure-window-idle.sh [runs] [build/release/src/shell/companion]
set -euo pipefail
runs="${1:-5}"
app="${2:-build/release/src/shell/companion}"
# shellcheck source=bench/window/private-display.sh
source "$(dirname "$0")/private-display.sh"

ticks() { awk '{print $14 + $15}' "$1"; }
for run in $(seq 1 "$runs"); do
  for renderer in gles3 software; do
    if [ "$renderer" = software ]; then
      export COMPANION_RENDERER=software
    else
      unset COMPANION_RENDERER
    fi
    DISPLAY=":$number" SDL_AUDIODRIVER=dummy "$app" --data-dir "$data" 2>/dev/null &
    pid=$!
    # The start page lasts 3 s, then the main screen fades in.
    sleep 7
    process0="$(ticks "/proc/$pid/stat")"
    main0="$(ticks "/proc/$pid/task/$pid/stat")"
    sleep 5
    process1="$(ticks "/proc/$pid/stat")"
    main1="$(ticks "/proc/$pid/task/$pid/stat")"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    echo "run $run, $renderer: main thread $((main1 - main0)) ticks, process $((process1 - process0)) ticks in 5 s"
  done
done
