# Writes the page: the template with the worker's script (emscripten's runtime, the WebAssembly
# inside it, then worker.js) put in place of @WORKER@, the licences section (licences.py) in place
# of @LICENCES@ and project()'s version in place of @VERSION@. Run by the page's build with
# TEMPLATE, WORKER, RUNTIME, LICENCES, VERSION and OUTPUT set.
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
file(READ "${LICENCES}" licences)
# The version and the licences first: the worker's script is not searched for placeholders.
string(REPLACE "@VERSION@" "${VERSION}" page "${page}")
string(REPLACE "@LICENCES@" "${licences}" page "${page}")
string(REPLACE "@WORKER@" "${script}" page "${page}")
file(WRITE "${OUTPUT}" "${page}")
