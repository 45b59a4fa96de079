# 64-bit ARM (Debian arm64): cmake --preset arm64. Its tests run under qemu-aarch64-static.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(habakazu_gnu_type aarch64-linux-gnu)
set(habakazu_multiarch aarch64-linux-gnu)
set(habakazu_emulator qemu-aarch64-static)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
