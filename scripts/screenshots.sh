#!/usr/bin/env bash
# Remakes the README's screenshots (docs/screenshots/*.png) through the automation driver: the
# app headless on its local backend, each screen reached as a person would, painted by the
# window's painter.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh release companion
out=docs/screenshots
mkdir -p "$out"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT

driver_stderr="$data/stderr.log"
coproc APP { build/release/src/shell/companion --headless --drive --data-dir "$data/app" 2>"$driver_stderr"; }
driver_name=screenshots
settle_frames=40
# shellcheck source=scripts/driver-session.sh
source scripts/driver-session.sh

shot() {
  send "{\"cmd\":\"screenshot\",\"path\":\"$PWD/$out/$1.png\"}"
  echo "screenshots: $out/$1.png"
}

sign_in_new_user shot
send '{"cmd":"step","frames":120}'
shot main-onboarding

# Onboarding's greeting in text mode; then the look fades over to the everyday one.
send '{"cmd":"tap","name":"text_icon"}'
send '{"cmd":"until","log":"收到Bot退出消息","timeout":30}'
send '{"cmd":"step","frames":260}'
send '{"cmd":"until","visible":"text_icon","timeout":30}'
send '{"cmd":"step","frames":30}'
shot main-idle

# A voice turn: speech into the microphone, and the agent answering aloud.
mark
send '{"cmd":"tap","name":"mic_switch"}'
logged "已启动音频采集"
send '{"cmd":"mic","seconds":1.5}'
logged "智能体回复中。"
send '{"cmd":"step","frames":20}'
shot main-voice
send '{"cmd":"tap","name":"voice_clear"}'
send '{"cmd":"until","visible":"mic_switch","timeout":30}'
send '{"cmd":"step","frames":30}'

# A short typed exchange.
mark
send '{"cmd":"tap","name":"text_icon"}'
send '{"cmd":"until","visible":"input_wrapper","timeout":30}'
logged "获取聊天历史成功"
mark
send '{"cmd":"say","text":"你叫什么名字？"}'
logged "智能体回复完成。"
send '{"cmd":"step","frames":40}'
shot main-text
send '{"cmd":"tap","name":"exitTextChat"}'
send '{"cmd":"until","visible":"text_icon","timeout":30}'
send '{"cmd":"step","frames":30}'

send '{"cmd":"tap","name":"setting"}'
settle Setting
shot settings
send '{"cmd":"tap","name":"exitLogin"}'
send '{"cmd":"step","frames":40}'
shot settings-dialog
send '{"cmd":"tap","text":"取消"}'
send '{"cmd":"step","frames":40}'
send '{"cmd":"tap","name":"feedback"}'
settle Feedback
send '{"cmd":"type","name":"feedbackInputField","text":"希望角色能多一些表情。"}'
shot feedback
send '{"cmd":"quit"}'
