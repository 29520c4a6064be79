#!/usr/bin/env bash
# Installs what is missing, builds the app and runs it on its embedded default: a local backend
# started in-process, and a short scripted walk through sign-in, printed as it goes.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh release companion
exec build/release/src/shell/companion --headless --walk "$@"
