# Writes the page, one HTML file with everything inside: the template (page.html) with style.css
# in place of @STYLE@, the page's script (a bundle, page.cmake) in place of @SCRIPT@, the workers'
# scripts in place of @DETECTING@ and @COUNTING@, emscripten's runtime with the WebAssembly inside
# it, which the page puts before each worker's script, in place of @RUNTIME@, the licences section
# (licences.py) in place of @LICENCES@, project()'s version in place of @VERSION@, and the policy
# and head of its FORM in place of @POLICY@ and @HEAD@. Run by the page's build (page.cmake) with
# DIR (page/), SCRIPT, DETECTING, COUNTING, RUNTIME, LICENCES, VERSION, FORM and OUTPUT.
cmake_minimum_required(VERSION 3.20)

# The one-file page asks for nothing: its only worker is made from its own text. Hosted (the
# site's index.html), it also takes its manifest, its service worker and its icons (which the
# browser loads as the page's images) from its own site.
if(FORM STREQUAL "file")
  set(policy "default-src 'none'; script-src 'unsafe-inline' 'wasm-unsafe-eval'; worker-src blob:; style-src 'unsafe-inline'")
  set(head "")
elseif(FORM STREQUAL "site")
  set(policy "default-src 'none'; script-src 'unsafe-inline' 'wasm-unsafe-eval'; worker-src blob: 'self'; style-src 'unsafe-inline'; manifest-src 'self'; img-src 'self'")
  set(head "<link rel=\"manifest\" href=\"manifest.webmanifest\">
<link rel=\"icon\" href=\"icon-192.png\">
<link rel=\"apple-touch-icon\" href=\"icon-192.png\">
<meta name=\"theme-color\" content=\"#0b57d0\">
")
else()
  message(FATAL_ERROR "FORM is file or site, not \"${FORM}\"")
endif()

# A file's text, checked to hold no "</script", which would end its element early.
function(script_of file into)
  file(READ "${file}" text)
  string(TOLOWER "${text}" lowered)
  string(FIND "${lowered}" "</script" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${file} holds \"</script\", which would end it early")
  endif()
  set(${into} "${text}" PARENT_SCOPE)
endfunction()

file(READ "${DIR}/page.html" page)
file(READ "${DIR}/style.css" style)
script_of("${RUNTIME}" runtime)
script_of("${SCRIPT}" script)
script_of("${DETECTING}" detecting)
script_of("${COUNTING}" counting)
file(READ "${LICENCES}" licences)
# The version into the page's own text first: the workers' scripts are not searched for
# placeholders, the runtime last of all.
string(REPLACE "@POLICY@" "${policy}" page "${page}")
string(REPLACE "@HEAD@" "${head}" page "${page}")
string(REPLACE "@STYLE@" "${style}" page "${page}")
string(REPLACE "@SCRIPT@" "${script}" page "${page}")
string(REPLACE "@VERSION@" "${VERSION}" page "${page}")
string(REPLACE "@LICENCES@" "${licences}" page "${page}")
string(REPLACE "@DETECTING@" "${detecting}" page "${page}")
string(REPLACE "@COUNTING@" "${counting}" page "${page}")
string(REPLACE "@RUNTIME@" "${runtime}" page "${page}")
file(WRITE "${OUTPUT}" "${page}")
