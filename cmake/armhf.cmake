# 32-bit ARM with hardware floating point (Debian armhf, as on a Raspberry Pi): cmake --preset
# armhf. Its tests run under qemu-arm-static.
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(habakazu_gnu_type arm-linux-gnueabihf)
set(habakazu_multiarch arm-linux-gnueabihf)
set(habakazu_emulator qemu-arm-static)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
