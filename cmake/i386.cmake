# 32-bit x86 (Debian i386): cmake --preset i386, the quick way to build and test for a 32-bit
# system. An amd64 kernel runs its programs itself, unless built without 32-bit support: then
# they run under qemu-i386-static.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(habakazu_gnu_type i686-linux-gnu)
set(habakazu_multiarch i386-linux-gnu)
execute_process(COMMAND /lib/ld-linux.so.2 --version RESULT_VARIABLE habakazu_runs_i386
                OUTPUT_QUIET ERROR_QUIET)
if(NOT habakazu_runs_i386 EQUAL 0)
  set(habakazu_emulator qemu-i386-static)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
