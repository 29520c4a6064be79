#!/usr/bin/env bash
# Builds the app, the local backend and the tests for 64-bit ARM Linux (the `arm64` preset) and
# runs the default suite under qemu-user, on an x86-64 Debian 12 machine, as root or with sudo.
#
# The arm64 libraries go into a sysroot of their own (build/arm64-sysroot, the packages'
# files unpacked from Debian's archive), not into this machine's system as `:arm64` packages:
# a Multi-Arch library must have the same version for both architectures, so installing its
# arm64 half upgrades or removes the installed amd64 one whenever the machine is behind the
# archive. Nothing installed here is replaced; the host packages below are only added.
#
# Environment: COMPANION_DEBIAN_MIRROR (the archive the sysroot comes from), JOBS (build and test
# jobs, at most 8 by default). Arguments after the script's name go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."

mirror=${COMPANION_DEBIAN_MIRROR:-http://deb.debian.org/debian}
jobs=${JOBS:-8}
sysroot=build/arm64-sysroot

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
apt_get() { $sudo env DEBIAN_FRONTEND=noninteractive apt-get "$@"; }

# Host tools: the compiler and linker (Clang and LLVM's linker target AArch64 as they are), the
# emulator and its binfmt_misc entry, the sysroot's maker, and the programs tests start
# themselves (Xvfb, openssl).
host_packages=(
  clang-16 lld-16 cmake ninja-build pkg-config debootstrap
  qemu-user qemu-user-binfmt xvfb openssl ca-certificates
)
missing=()
for p in "${host_packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "test-arm64: installing ${missing[*]}"
  apt_get update
  # Only new packages: an install that would remove or upgrade one already here stops.
  plan=$(apt_get -s install --no-install-recommends --no-remove "${missing[@]}")
  if grep -qE '^Remv |^Inst [^ ]+ \[' <<<"$plan"; then
    echo "test-arm64: installing ${missing[*]} would remove or upgrade installed packages:" >&2
    grep -E '^Remv |^Inst [^ ]+ \[' <<<"$plan" >&2
    exit 1
  fi
  apt_get install -y --no-install-recommends --no-remove "${missing[@]}"
fi

# What the build links and the tests load, as arm64 packages (the -dev packages of
# scripts/setup.sh, Mesa's drivers for the GPU tests, the fonts the painter measures with).
sysroot_packages=(
  libc6-dev libstdc++-12-dev libgcc-12-dev
  libgtest-dev libgmock-dev libtinygltf-dev nlohmann-json3-dev
  libcurl4-openssl-dev libssl-dev libcpp-httplib-dev libsqlite3-dev
  libpugixml-dev libglm-dev libsecret-1-dev libglib2.0-dev libboost-dev libopus-dev
  libspeexdsp-dev libespeak-ng-dev espeak-ng-data libicu-dev libsimdjson-dev libyuv-dev
  libsdl2-dev libasound2-dev libx11-dev libcairo2-dev libpango1.0-dev fonts-noto-cjk
  libwebrtc-audio-processing-dev
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
)
stamp="$sysroot/.companion-packages"
wanted="$mirror ${sysroot_packages[*]}"
if [ ! -f "$stamp" ] || [ "$(cat "$stamp")" != "$wanted" ]; then
  echo "test-arm64: making the arm64 sysroot in $sysroot"
  rm -rf "$sysroot"
  mkdir -p build
  # --foreign only downloads and resolves the packages (and unpacks the essential ones): no
  # arm64 program runs. Every downloaded package is then unpacked as it is; maintainer scripts
  # are not needed to compile, link and load from the tree.
  list=$(IFS=,; echo "${sysroot_packages[*]}")
  $sudo debootstrap --arch=arm64 --foreign --variant=minbase --include="$list" bookworm \
    "$sysroot" "$mirror"
  for deb in "$sysroot"/var/cache/apt/archives/*.deb; do
    $sudo dpkg-deb -x "$deb" "$sysroot"
  done
  $sudo rm -f "$sysroot"/var/cache/apt/archives/*.deb
  # Links to absolute paths would lead out of the sysroot, to this machine's files.
  (cd "$sysroot" && find . -path ./dev -prune -o -type l -lname '/*' -print |
    while read -r link; do
      target=$(readlink "$link")
      $sudo ln -sfnr "./${target#/}" "$link"
    done)
  echo "$wanted" | $sudo tee "$stamp" >/dev/null
fi

# The tests run through qemu-aarch64 (CMAKE_CROSSCOMPILING_EMULATOR); the programs they start
# themselves (the local backend, the app's executable) need the kernel to hand AArch64 binaries
# to qemu as well.
binfmt=/proc/sys/fs/binfmt_misc
if [ ! -e "$binfmt/qemu-aarch64" ]; then
  if [ ! -e "$binfmt/register" ]; then
    $sudo mount -t binfmt_misc binfmt_misc "$binfmt" 2>/dev/null || true
  fi
  if [ -w "$binfmt/register" ] || [ -n "$sudo" ]; then
    $sudo sh -c "cat /usr/lib/binfmt.d/qemu-aarch64.conf > $binfmt/register" 2>/dev/null || true
  fi
fi
exclude=()
if [ ! -e "$binfmt/qemu-aarch64" ]; then
  # These tests start an AArch64 program of their own, which the kernel cannot run without
  # the binfmt_misc entry.
  echo "test-arm64: no binfmt_misc entry for AArch64 (binfmt_misc not mountable here):" \
    "skipping the tests that start the local backend's or the app's executable"
  exclude=(-E '^(DevServerCommandLineTest|CompanionExecutable)\.')
fi
# The test preset sets these as well. qemu otherwise spreads the guest's mappings over the
# host's address space, and Mesa's llvmpipe (the GPU tests' driver) then places a JIT-compiled
# shader and its constants further apart than an AArch64 ADRP reaches: the shader reads an
# unmapped page. A 16 GiB guest address space keeps them together.
export QEMU_LD_PREFIX="$PWD/$sysroot"
export QEMU_RESERVED_VA=0x400000000
# llvmpipe runs under qemu (the GPU tests take a second or two each): they must run, not skip.
export COMPANION_REQUIRE_GPU=1

cmake --preset arm64
cmake --build --preset arm64 -j "$jobs"
start=$(date +%s)
status=0
ctest --preset arm64 -j "$jobs" "${exclude[@]}" "$@" || status=$?
echo "test-arm64: the suite took $(($(date +%s) - start)) s under qemu-user"
exit $status
