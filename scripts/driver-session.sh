# Sourced by scripts that drive the app headless, one JSON command a line (docs/driver.md). The
# script starts the app as the coprocess APP first, its standard error in "$driver_stderr" (where
# the local backend prints the SMS codes), and may set beforehand:
#   driver_name      the prefix of its messages
#   settle_frames    frames stepped once a scene is reached (30)
#   logged_timeout   seconds `logged` waits (30)
#   driver_failed    a command run before the script stops on a refused command

# Sends one command and reads its answer into $answer; a refusal stops the script.
send() {
  echo "$1" >&"${APP[1]}"
  IFS= read -r answer <&"${APP[0]}"
  case "$answer" in
    *'"ok":true'*) ;;
    *)
      echo "${driver_name:-drive}: $1 answered $answer" >&2
      if [ -n "${driver_failed:-}" ]; then $driver_failed; fi
      exit 1
      ;;
  esac
}
# Waits for a scene, then lets it settle.
settle() {
  send "{\"cmd\":\"until\",\"scene\":\"$1\",\"timeout\":30}"
  send "{\"cmd\":\"step\",\"frames\":${settle_frames:-30}}"
}
# The sequence number of the latest log line, for waiting on a line written after it.
mark() {
  send '{"cmd":"logs"}'
  seq="$(grep -o '"seq":[0-9]*' <<<"$answer" | tail -n 1 | cut -d: -f2)"
}
logged() {
  send "{\"cmd\":\"until\",\"log\":\"$1\",\"since\":${seq:-0},\"timeout\":${logged_timeout:-30}}"
}

# A new user signed in as a person does it, from the start page to the main screen: a made-up
# phone number, the SMS code the local backend printed, the invitation code, the profile. With a
# command, it runs that command with "start", "login" and "register" as each screen shows.
sign_in_new_user() {
  local at="${1:-:}"
  send '{"cmd":"step","frames":60}'
  $at start
  settle Login
  $at login
  local phone code
  phone="139$(printf '%08d' $(((RANDOM * 32768 + RANDOM) % 100000000)))"
  send "{\"cmd\":\"type\",\"name\":\"vln-login__phone-inner\",\"text\":\"$phone\"}"
  send '{"cmd":"tap","name":"vlnLoginCodeBtn"}'
  send '{"cmd":"until","toast":"验证码发送成功","timeout":10}'
  code="$(sed -n "s/^SMS code for $phone: \([0-9]*\)$/\1/p" "$driver_stderr" | tail -n 1)"
  send "{\"cmd\":\"type\",\"name\":\"vln-login__code-inner\",\"text\":\"$code\"}"
  send '{"cmd":"type","name":"vln-login__test-code-inner","text":"COMPANION1"}'
  send '{"cmd":"tap","name":"privacyToggle"}'
  send '{"cmd":"tap","name":"vlnLoginBtn"}'
  settle Register
  $at register
  send '{"cmd":"type","name":"registerInputFieldName","text":"小明"}'
  send '{"cmd":"type","name":"registerInputFieldAge","text":"25"}'
  send '{"cmd":"tap","name":"registerButton"}'
  settle Main
}
