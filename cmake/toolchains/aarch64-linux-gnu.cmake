# 64-bit ARM Linux, cross-compiled with Clang 16 against a Debian arm64 sysroot: the phones'
# processor, built and tested on an x86-64 machine. scripts/test-arm64.sh makes the sysroot
# (build/arm64-sysroot unless COMPANION_ARM64_SYSROOT names another) and runs the tests under
# qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

if(NOT COMPANION_ARM64_SYSROOT)
  if(DEFINED ENV{COMPANION_ARM64_SYSROOT})
    set(COMPANION_ARM64_SYSROOT $ENV{COMPANION_ARM64_SYSROOT})
  else()
    get_filename_component(COMPANION_ARM64_SYSROOT
                           ${CMAKE_CURRENT_LIST_DIR}/../../build/arm64-sysroot ABSOLUTE)
  endif()
endif()
# try_compile projects read this file again and need the same sysroot.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES COMPANION_ARM64_SYSROOT)
if(NOT EXISTS ${COMPANION_ARM64_SYSROOT}/usr/include/aarch64-linux-gnu)
  message(FATAL_ERROR "No arm64 sysroot at ${COMPANION_ARM64_SYSROOT}: scripts/test-arm64.sh "
                      "makes one (or set COMPANION_ARM64_SYSROOT).")
endif()

set(CMAKE_SYSROOT ${COMPANION_ARM64_SYSROOT})
set(CMAKE_C_COMPILER clang-16)
set(CMAKE_C_COMPILER_TARGET aarch64-linux-gnu)
set(CMAKE_CXX_COMPILER clang++-16)
set(CMAKE_CXX_COMPILER_TARGET aarch64-linux-gnu)
# The sysroot has no linker that runs here; LLVM's links for any target.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fuse-ld=lld")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-fuse-ld=lld")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-fuse-ld=lld")

# Libraries, headers and packages from the sysroot only; programs (pkg-config, the shell's
# tools) from this machine.
set(CMAKE_FIND_ROOT_PATH ${COMPANION_ARM64_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${COMPANION_ARM64_SYSROOT})
set(ENV{PKG_CONFIG_LIBDIR}
    "${COMPANION_ARM64_SYSROOT}/usr/lib/aarch64-linux-gnu/pkgconfig:${COMPANION_ARM64_SYSROOT}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# Programs built here (test discovery, the model generator at build time, the tests) run
# through qemu-user with the sysroot's loader and libraries. Programs that a test starts itself
# go through the kernel's binfmt_misc entry for AArch64, which the script registers, and find
# the sysroot through QEMU_LD_PREFIX. The `arm64` test preset also sets QEMU_RESERVED_VA, which
# Mesa's llvmpipe needs under qemu (see scripts/test-arm64.sh).
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L ${COMPANION_ARM64_SYSROOT})
