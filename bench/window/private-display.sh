# Sourced by the window benchmarks, with $app set: a private X server on display :$number and a
# throwaway data folder $data in which a headless walk has signed a new user in, so that a window
# opened on it goes straight to the main screen. Both go when the script ends.
data="$(mktemp -d)"
exec 3< <(Xvfb -displayfd 1 -screen 0 1024x900x24 -nolisten tcp 2>/dev/null & echo "pid $!")
read -r _ xvfb <&3
read -r number <&3
cleanup() { kill "$xvfb" 2>/dev/null || true; rm -rf "$data"; }
trap cleanup EXIT

"$app" --headless --walk --data-dir "$data" >/dev/null 2>&1
