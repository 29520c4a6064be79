#!/usr/bin/env bash
# The headless first frame, five launches: from just before each launch to the main screen
# composed on the GPU and read back, and the resident sizes on the way.
#   bench/gpu/measure-first-frame.sh [build/release/bench/gpu/bench_gpu_first_frame]
set -euo pipefail
program="${1:-build/release/bench/gpu/bench_gpu_first_frame}"
for run in 1 2 3 4 5; do
  echo "run $run: $("$program" "$(date +%s%N)")"
done
