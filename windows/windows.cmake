# habakazu.exe for 64-bit Windows: the core with the Windows platform files, cross-built with
# mingw-w64 (cmake/windows.cmake) against uchardet built for Windows as a static library
# (tools/build-windows makes it). Included by the top CMakeLists.txt when the target is Windows.
set(HABAKAZU_UCHARDET_PREFIX "${PROJECT_SOURCE_DIR}/build-windows/uchardet" CACHE PATH
    "uchardet built and installed for Windows")
if(NOT EXISTS "${HABAKAZU_UCHARDET_PREFIX}/lib/libuchardet.a")
  message(FATAL_ERROR "HABAKAZU_UCHARDET_PREFIX holds no libuchardet.a: tools/build-windows "
                      "makes it")
endif()
add_library(uchardet_windows STATIC IMPORTED)
set_target_properties(uchardet_windows PROPERTIES
  IMPORTED_LOCATION ${HABAKAZU_UCHARDET_PREFIX}/lib/libuchardet.a
  INTERFACE_INCLUDE_DIRECTORIES ${HABAKAZU_UCHARDET_PREFIX}/include)

# Windows 10 and later. gcc cannot align the stack to 32 bytes on 64-bit Windows, so the AVX2
# code's spills must not be aligned moves.
add_compile_definitions(_WIN32_WINNT=0x0A00 WIN32_LEAN_AND_MEAN NOMINMAX)
add_compile_options(-Wa,-muse-unaligned-vector-move)
# The C++ runtime and threads inside the exe: it needs only DLLs that every Windows has. No time
# stamp in its header and no build folder in its strings: the same source gives the same exe.
add_link_options(-static -Wl,--no-insert-timestamp)
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=)

add_subdirectory(src)
target_link_libraries(habakazu_core PUBLIC uchardet_windows)

# The Windows platform's files, named for it: the only ones that call the system. Linked as
# objects, as the POSIX ones are.
add_library(habakazu_windows OBJECT
  windows/console_windows.cpp
  windows/error_causes_windows.cpp
  windows/files_windows.cpp
  windows/own_console_windows.cpp
  windows/paths_windows.cpp
  windows/processors_windows.cpp
  ${habakazu_copying_page_memory}
)
target_include_directories(habakazu_windows PUBLIC windows)
target_link_libraries(habakazu_windows PUBLIC habakazu_console)
set(habakazu_platform habakazu_windows)  # for the tests

# The file properties (version, name, copyright) that Explorer shows, from project()'s version;
# the icon, drawn by icon.py from the page's; and the manifest.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(habakazu_icon ${PROJECT_BINARY_DIR}/habakazu.ico)
add_custom_command(OUTPUT ${habakazu_icon}
  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/windows/icon.py ${habakazu_icon}
  DEPENDS windows/icon.py page/icons.py
  VERBATIM)
enable_language(RC)
configure_file(windows/version.rc.in version.rc @ONLY)
set_source_files_properties(${PROJECT_BINARY_DIR}/version.rc PROPERTIES
  OBJECT_DEPENDS "${PROJECT_SOURCE_DIR}/windows/habakazu.manifest;${habakazu_icon}")
add_executable(habakazu windows/main_windows.cpp ${PROJECT_BINARY_DIR}/version.rc ${habakazu_icon})
target_link_libraries(habakazu PRIVATE habakazu_windows)
target_link_options(habakazu PRIVATE -municode)

# The tests run under Wine (the toolchain's emulator), with GoogleTest built from Debian's source
# for Windows (libgtest-dev ships this machine's build and that source).
set(HABAKAZU_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's source")
set(HABAKAZU_TESTS ON CACHE STRING "Build the tests")
if(HABAKAZU_TESTS)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(${HABAKAZU_GOOGLETEST_SOURCE} googletest EXCLUDE_FROM_ALL)
  target_compile_options(gtest PRIVATE -w)
  enable_testing()
  add_subdirectory(tests)
endif()
