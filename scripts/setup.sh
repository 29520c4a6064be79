#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need (the sanitizer and fuzzer runtimes
# among them), and nothing that is already there.
set -euo pipefail

packages=(
  build-essential clang-16 libclang-rt-16-dev llvm-16 cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev libtinygltf-dev
  nlohmann-json3-dev
  libcurl4-openssl-dev libssl-dev openssl ca-certificates
  libcpp-httplib-dev libsqlite3-dev
  libpugixml-dev libglm-dev
  libsecret-1-dev libglib2.0-dev dbus gnome-keyring
  libboost-dev libopus-dev
  libspeexdsp-dev libespeak-ng-dev espeak-ng-data libwebrtc-audio-processing-dev
  libicu-dev libsimdjson-dev
  libyuv-dev
  libsdl2-dev libasound2-dev libx11-dev libcairo2-dev libpango1.0-dev fonts-noto-cjk xvfb
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  echo "setup: installing ${missing[*]}"
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi
