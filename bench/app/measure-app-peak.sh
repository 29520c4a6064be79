#!/usr/bin/env bash
# The app's own peak resident size (VmHWM) and resident size at the end (VmRSS) through a
# conversation: `companion --headless --drive` on its local backend signs a new user in, makes
# the profile, hears the onboarding greeting, has a typed turn and a spoken one; the figures are
# read from /proc before it quits. Prints one line per run.
#   bench/app/measure-app-peak.sh [runs]     (COMPANION_RENDERER=software for the software path)
set -euo pipefail
cd "$(dirname "$0")/../.."
runs="${1:-5}"
app=build/release/src/shell/companion
[ -x "$app" ] || { echo "build it first: cmake --build build/release --target companion" >&2; exit 1; }

driver_name=measure
logged_timeout=60
# shellcheck source=scripts/driver-session.sh
source scripts/driver-session.sh

one_run() {
  data="$(mktemp -d)"
  driver_stderr="$data/stderr.log"
  coproc APP { exec "$app" --headless --drive --data-dir "$data/app" 2>"$driver_stderr"; }
  pid=$APP_PID
  stop_run() { kill "$pid"; rm -rf "$data"; }
  driver_failed=stop_run

  sign_in_new_user
  # The onboarding greeting, then a typed turn.
  mark
  send '{"cmd":"tap","name":"text_icon"}'
  logged "收到Bot退出消息"
  send '{"cmd":"step","frames":260}'
  send '{"cmd":"until","visible":"text_icon","timeout":30}'
  send '{"cmd":"tap","name":"text_icon"}'
  send '{"cmd":"until","visible":"input_wrapper","timeout":30}'
  mark
  send '{"cmd":"say","text":"你叫什么名字？"}'
  logged "智能体回复完成。"
  mark
  send '{"cmd":"say","text":"再见"}'
  logged "收到Bot退出消息"
  send '{"cmd":"until","visible":"text_icon","timeout":30}'
  send '{"cmd":"step","frames":30}'
  # A spoken turn: capture on, speech fed to the microphone, the reply heard.
  mark
  send '{"cmd":"tap","name":"mic_switch"}'
  logged "已启动音频采集"
  send '{"cmd":"mic","seconds":1.5}'
  logged "智能体回复完成。"
  send '{"cmd":"step","frames":120}'
  local hwm rss
  hwm="$(awk '/^VmHWM/ {print $2}' "/proc/$pid/status")"
  rss="$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")"
  send '{"cmd":"display"}'
  local renderer
  renderer="$(grep -o '"renderer":"[a-z0-9]*"' <<<"$answer" | cut -d'"' -f4)"
  echo '{"cmd":"quit"}' >&"${APP[1]}"
  wait "$pid" || true
  rm -rf "$data"
  awk -v h="$hwm" -v r="$rss" -v g="$renderer" \
    'BEGIN { printf "renderer %s: peak resident (VmHWM) %.1f MiB, resident at the end (VmRSS) %.1f MiB\n", g, h / 1024, r / 1024 }'
}

for _ in $(seq "$runs"); do
  one_run
done
