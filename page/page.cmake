# The page: the core and uchardet compiled to WebAssembly, run in a worker that reads the chosen
# files as Blobs, written out as one HTML file with everything inside. Included by the top
# CMakeLists.txt under emscripten; tools/build-page configures it.
set(HABAKAZU_UCHARDET_PREFIX "" CACHE PATH "uchardet built and installed for WebAssembly")
if(NOT EXISTS "${HABAKAZU_UCHARDET_PREFIX}/lib/libuchardet.a")
  message(FATAL_ERROR "HABAKAZU_UCHARDET_PREFIX holds no libuchardet.a: tools/build-page makes it")
endif()

# Every browser the page supports has SIMD128, which the block loops use; emscripten leaves C++
# exceptions off unless asked, and the core reports failures by throwing.
add_compile_options(-fexceptions -msimd128)
add_subdirectory(src)
add_library(uchardet_page STATIC IMPORTED)
set_target_properties(uchardet_page PROPERTIES
  IMPORTED_LOCATION ${HABAKAZU_UCHARDET_PREFIX}/lib/libuchardet.a
  INTERFACE_INCLUDE_DIRECTORIES ${HABAKAZU_UCHARDET_PREFIX}/include)
target_link_libraries(habakazu_core PUBLIC uchardet_page)

# The browser's platform files (page/wasm): the only ones that call the browser.
add_executable(habakazu_worker
  page/wasm/blob_file_browser.cpp
  page/wasm/json_text.cpp
  page/wasm/manuscript_browser.cpp
  page/wasm/page_entry_browser.cpp
  page/wasm/page_memory_browser.cpp
  page/wasm/part_counting_browser.cpp
  page/wasm/processors_browser.cpp
)
# The link fails when a name of asyncify_remove.txt matches nothing (asyncify_link.cmake).
set_target_properties(habakazu_worker PROPERTIES SUFFIX .js
  LINK_DEPENDS ${PROJECT_SOURCE_DIR}/page/asyncify_remove.txt
  RULE_LAUNCH_LINK "${CMAKE_COMMAND} -P ${PROJECT_SOURCE_DIR}/page/asyncify_link.cmake --")
target_include_directories(habakazu_worker PRIVATE page/wasm)
target_link_libraries(habakazu_worker PRIVATE habakazu_writing)
# One file (the WebAssembly inside the script, so no request fetches it), for a worker, with room
# to hold a long line for the detector.
target_link_options(habakazu_worker PRIVATE
  -fexceptions
  -sSINGLE_FILE=1
  -sENVIRONMENT=worker
  -sMODULARIZE=1
  -sEXPORT_NAME=habakazuModule
  -sFILESYSTEM=0
  -sALLOW_MEMORY_GROWTH=1
  -sMAXIMUM_MEMORY=4GB
  -sEXPORTED_FUNCTIONS=_habakazu_measure,_habakazu_measure_pasted,_habakazu_measure_as,_habakazu_refusal,_habakazu_part_begin,_habakazu_part_space,_habakazu_part_room,_habakazu_part_took,_habakazu_part_end,_habakazu_part_fields,_habakazu_manuscript_draw
  -sEXPORTED_RUNTIME_METHODS=ccall,HEAPU8,HEAPF64
  # A read may wait for the page to post the bytes (blob_file_browser.cpp, manuscript_browser.cpp),
  # and the measures of a part for the worker that counts it (part_counting_browser.cpp). Asyncify
  # instruments every function that may be on the stack then, which is any that calls through a
  # pointer; those of asyncify_remove.txt only ever look at bytes in memory (the decoders' loops,
  # the block loops, the code page 932 scan, the detector, and detection's take of each chunk in
  # order, which hands the detector each line: instrumented, it made detection of short lines a
  # fifth slower), so they are left as the compiler made them: every byte of a file passes
  # through them.
  -sASYNCIFY=1
  -sASYNCIFY_IMPORTS=habakazu_blob_read,habakazu_part_counted,habakazu_manuscript_read
  -sASYNCIFY_REMOVE=@${PROJECT_SOURCE_DIR}/page/asyncify_remove.txt
  -sASYNCIFY_STACK_SIZE=65536
)

# The terms of everything the page holds, made from the licence files themselves.
set(HABAKAZU_UCHARDET_DSC "" CACHE FILEPATH "Debian's .dsc that uchardet was built from")
set(HABAKAZU_UCHARDET_SOURCE "" CACHE PATH "uchardet's source, unpacked from that .dsc")
set(HABAKAZU_EMSCRIPTEN_COPYRIGHT /usr/share/doc/emscripten/copyright CACHE FILEPATH
    "Debian's copyright file of emscripten")
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(licences ${PROJECT_BINARY_DIR}/licences.html)
add_custom_command(OUTPUT ${licences}
  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/page/licences.py ${licences}
          ${PROJECT_SOURCE_DIR}/packaging/copyright ${HABAKAZU_UCHARDET_DSC}
          ${HABAKAZU_UCHARDET_SOURCE}/COPYING ${HABAKAZU_EMSCRIPTEN_COPYRIGHT}
  DEPENDS page/licences.py packaging/copyright ${HABAKAZU_UCHARDET_DSC}
          ${HABAKAZU_UCHARDET_SOURCE}/COPYING ${HABAKAZU_EMSCRIPTEN_COPYRIGHT}
  VERBATIM)

# The page's scripts and the workers', each an ES module of js/ with what it imports, bundled by
# esbuild into one script. Run from the source folder, so that the bundles name the modules by
# the same paths wherever the tree is.
find_program(HABAKAZU_ESBUILD esbuild REQUIRED)
file(GLOB page_modules CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/page/js/*.js)
# A worker's exports (its core) are its global habakazuWorker; the page's script exports nothing.
function(bundle entry)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/bundles/${entry}
    COMMAND ${HABAKAZU_ESBUILD} page/js/${entry} --bundle --format=iife --charset=utf8
            --log-level=warning ${ARGN} --outfile=${PROJECT_BINARY_DIR}/bundles/${entry}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    DEPENDS ${page_modules}
    VERBATIM)
endfunction()
bundle(page.js)
bundle(site.js)
bundle(detecting_worker.js --global-name=habakazuWorker)
bundle(counting_worker.js --global-name=habakazuWorker)
set(bundles ${PROJECT_BINARY_DIR}/bundles)
# Each form of the page, from the template and the bundles (assemble.cmake): the one-file page's
# script is page.js's, the hosted page's site.js's, which holds page.js.
function(assemble_page form script output)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DDIR=${PROJECT_SOURCE_DIR}/page -DSCRIPT=${bundles}/${script}
            -DDETECTING=${bundles}/detecting_worker.js -DCOUNTING=${bundles}/counting_worker.js
            -DRUNTIME=$<TARGET_FILE:habakazu_worker>
            -DLICENCES=${licences} -DVERSION=${PROJECT_VERSION}
            -DFORM=${form} -DOUTPUT=${output} -P ${PROJECT_SOURCE_DIR}/page/assemble.cmake
    DEPENDS habakazu_worker ${bundles}/${script} ${bundles}/detecting_worker.js
            ${bundles}/counting_worker.js page/page.html page/style.css page/assemble.cmake
            ${licences}
    VERBATIM)
endfunction()
set(page ${PROJECT_BINARY_DIR}/habakazu.html)
assemble_page(file page.js ${page})

# The hosted form, for a static web site (tools/build-page zips it): the same page as index.html,
# with site.js, which registers the service worker and takes what is shared; the manifest; the
# service worker with the version in; the icons, drawn by icons.py.
set(site ${PROJECT_BINARY_DIR}/site)
assemble_page(site site.js ${site}/index.html)
configure_file(page/manifest.webmanifest ${site}/manifest.webmanifest COPYONLY)
configure_file(page/js/service_worker.js ${site}/service_worker.js @ONLY)
set(icons ${site}/icon-192.png ${site}/icon-512.png ${site}/icon-maskable-512.png)
add_custom_command(OUTPUT ${icons}
  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/page/icons.py ${site}
  DEPENDS page/icons.py
  VERBATIM)
add_custom_target(habakazu_page ALL DEPENDS ${page} ${site}/index.html ${icons})

# The unit tests that run the page's block loops under node (tools/node-check).
option(HABAKAZU_NODE_TESTS "Build the unit tests of the block loops for node" OFF)
if(HABAKAZU_NODE_TESTS)
  include(tests/node.cmake)
endif()
