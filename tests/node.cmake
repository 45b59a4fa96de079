# The unit tests that run the page's block loops (SIMD128), built with the page's compiler and
# options and run under node: the block tests, the decoders' and the code page 932 scan's, the
# weighing that calls them, and the writers' measures. Included by page/page.cmake when
# HABAKAZU_NODE_TESTS is on (tools/node-check). The fixtures are read from this machine's disk through node (NODERAWFS).
set(HABAKAZU_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's source")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
add_subdirectory(${HABAKAZU_GOOGLETEST_SOURCE} googletest EXCLUDE_FROM_ALL)
target_compile_options(gtest PRIVATE -w -fexceptions)
target_compile_options(gtest_main PRIVATE -fexceptions)

add_executable(node_unit_tests
  src/posix/error_causes_posix.cpp
  src/posix/files_posix.cpp
  page/wasm/processors_browser.cpp
  ${habakazu_copying_page_memory}
  tests/blocks_test.cpp
  tests/cp932_scan_test.cpp
  tests/decoders_test.cpp
  tests/text_counting_test.cpp
  tests/weighed_span_test.cpp
  tests/width_count_test.cpp
  tests/writer_measures_test.cpp
)
target_include_directories(node_unit_tests PRIVATE src/console src/posix)
target_link_libraries(node_unit_tests PRIVATE habakazu_writing gtest_main)
target_compile_definitions(node_unit_tests PRIVATE FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")
# One file, as the page's: this emscripten would fetch a .wasm beside it, which node's fetch refuses.
target_link_options(node_unit_tests PRIVATE -fexceptions -sENVIRONMENT=node -sNODERAWFS=1
  -sSINGLE_FILE=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)
enable_testing()
add_test(NAME node_unit_tests COMMAND node $<TARGET_FILE:node_unit_tests>)

# decode_benchmark with the page's options, where Google Benchmark was built for WebAssembly
# (tools/node-bench): the per-core figures of the page's block loops.
set(HABAKAZU_BENCHMARK_PREFIX "" CACHE PATH "Google Benchmark built and installed for WebAssembly")
if(HABAKAZU_BENCHMARK_PREFIX)
  add_executable(node_decode_benchmark page/wasm/processors_browser.cpp
    ${habakazu_copying_page_memory} bench/decode_benchmark.cpp)
  target_include_directories(node_decode_benchmark PRIVATE tests
    ${HABAKAZU_BENCHMARK_PREFIX}/include)
  target_link_libraries(node_decode_benchmark PRIVATE habakazu_writing
    ${HABAKAZU_BENCHMARK_PREFIX}/lib/libbenchmark.a)
  target_link_options(node_decode_benchmark PRIVATE -fexceptions -sENVIRONMENT=node -sNODERAWFS=1
    -sSINGLE_FILE=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1
    --pre-js ${CMAKE_SOURCE_DIR}/bench/node_environment.js)
  set_property(TARGET node_decode_benchmark APPEND PROPERTY LINK_DEPENDS
    ${CMAKE_SOURCE_DIR}/bench/node_environment.js)
endif()
