# Writes the page: the template with the worker's script (emscripten's runtime, the WebAssembly
# inside it, then worker.js) put in place of @WORKER@. Run by the page's build with TEMPLATE,
# WORKER, RUNTIME and OUTPUT set.
cmake_minimum_required(VERSION 3.20)
file(READ "${TEMPLATE}" page)
file(READ "${RUNTIME}" runtime)
file(READ "${WORKER}" worker)
set(script "${runtime}\n${worker}")
# The script sits in a <script> element, which the first "</script" would end.
string(TOLOWER "${script}" lowered)
string(FIND "${lowered}" "</script" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "the worker's script holds \"</script\", which would end it early")
endif()
string(REPLACE "@WORKER@" "${script}" page "${page}")
file(WRITE "${OUTPUT}" "${page}")
