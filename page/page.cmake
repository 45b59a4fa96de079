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
  page/wasm/page_entry_browser.cpp
  page/wasm/part_counting_browser.cpp
  page/wasm/processors_browser.cpp
  ${habakazu_copying_page_memory}
)
set_target_properties(habakazu_worker PROPERTIES SUFFIX .js
  LINK_DEPENDS ${PROJECT_SOURCE_DIR}/page/asyncify_remove.txt)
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
  -sEXPORTED_FUNCTIONS=_habakazu_measure,_habakazu_fullwidth_of,_habakazu_measure_pasted,_habakazu_part_begin,_habakazu_part_space,_habakazu_part_room,_habakazu_part_took,_habakazu_part_end
  -sEXPORTED_RUNTIME_METHODS=ccall,HEAPU8,HEAPF64
  # A read may wait for the page to post the bytes (blob_file_browser.cpp), and the measures of a
  # part for the worker that counts it (part_counting_browser.cpp). Asyncify instruments
  # every function that may be on the stack then, which is any that calls through a pointer; those
  # of asyncify_remove.txt only ever look at bytes in memory (the decoders' loops, the block loops,
  # the code page 932 scan, the detector), so they are left as the compiler made them: every byte
  # of a file passes through them.
  -sASYNCIFY=1
  -sASYNCIFY_IMPORTS=habakazu_blob_read,habakazu_part_counted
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

# The page's scripts and the worker's, in the order they run: each uses only those before it.
set(page_scripts words.js protocol.js measurer.js model.js export.js docx.js view.js page.js)
set(worker_scripts protocol.js slice_reader.js part_dealer.js worker.js)
set(page_sources page.html style.css ${page_scripts} ${worker_scripts})
list(TRANSFORM page_sources PREPEND ${PROJECT_SOURCE_DIR}/page/)
list(JOIN page_scripts "," page_scripts)
list(JOIN worker_scripts "," worker_scripts)
# Each form of the page, from the template and the scripts (assemble.cmake).
function(assemble_page form scripts output)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DDIR=${PROJECT_SOURCE_DIR}/page -DSCRIPTS=${scripts}
            -DWORKER_SCRIPTS=${worker_scripts} -DRUNTIME=$<TARGET_FILE:habakazu_worker>
            -DLICENCES=${licences} -DVERSION=${PROJECT_VERSION}
            -DFORM=${form} -DOUTPUT=${output} -P ${PROJECT_SOURCE_DIR}/page/assemble.cmake
    DEPENDS habakazu_worker ${page_sources} page/site.js page/assemble.cmake ${licences}
    VERBATIM)
endfunction()
set(page ${PROJECT_BINARY_DIR}/habakazu.html)
assemble_page(file ${page_scripts} ${page})

# The hosted form, for a static web site (tools/build-page zips it): the same page as index.html,
# with site.js, which registers the service worker and takes what is shared; the manifest; the
# service worker with the version in; the icons, drawn by icons.py.
set(site ${PROJECT_BINARY_DIR}/site)
assemble_page(site ${page_scripts},site.js ${site}/index.html)
configure_file(page/manifest.webmanifest ${site}/manifest.webmanifest COPYONLY)
configure_file(page/service_worker.js ${site}/service_worker.js @ONLY)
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
