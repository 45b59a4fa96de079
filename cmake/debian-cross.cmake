# The part that every toolchain file in this folder shares: Debian's cross compiler for the
# target, the target's libraries from their multiarch folders (installed beside this machine's
# own), and the emulator that runs the target's programs for the tests. Set before including:
# habakazu_gnu_type (the compiler's prefix), habakazu_multiarch (the library folder's name) and,
# unless this machine runs the target's programs itself, habakazu_emulator.
# tools/install-deps --cross ARCH installs all of it.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_CXX_COMPILER ${habakazu_gnu_type}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${habakazu_multiarch})
# pkg-config looks at the target's .pc files only, never at this machine's.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${habakazu_multiarch}/pkgconfig:/usr/share/pkgconfig)
if(habakazu_emulator)
  # Run by name: nothing needs a binfmt handler in the kernel.
  find_program(habakazu_emulator_path ${habakazu_emulator} REQUIRED)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${habakazu_emulator_path})
endif()
