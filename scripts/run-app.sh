#!/usr/bin/env bash
# Installs what is missing, builds the app and runs it on its embedded default: a local backend
# started in-process, and the app in a window; without a display, a short scripted walk through
# sign-in, printed as it goes (--walk plays it in the window, --headless --walk without one), in a
# throwaway data folder unless --data-dir or COMPANION_DATA_DIR names one.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh release companion
exec build/release/src/shell/companion "$@"
