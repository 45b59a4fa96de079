# Fails when a program defines any function or object that a library defines: the console program
# links none of the writers' measures, which only the page and the tests use. Run by ctest:
#   cmake -DNM=nm -DBINARY=habakazu -DLIBRARY=libhabakazu_writing.a -P links_none_of.cmake
cmake_minimum_required(VERSION 3.20)

# The global symbols defined in FILE, code or data (nm's T, D, B, R), one a list item.
function(defined_symbols file out)
  execute_process(COMMAND ${NM} --defined-only --extern-only ${file}
    OUTPUT_VARIABLE listing RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} cannot list ${file}")
  endif()
  string(REGEX MATCHALL "[ ][TDBR][ ][^\n]+" lines "${listing}")
  list(TRANSFORM lines REPLACE "^ [TDBR] " "")
  set(${out} ${lines} PARENT_SCOPE)
endfunction()

defined_symbols(${LIBRARY} library_symbols)
defined_symbols(${BINARY} binary_symbols)
list(LENGTH library_symbols count)
if(count EQUAL 0)
  message(FATAL_ERROR "${LIBRARY} defines no symbol: the test looks at nothing")
endif()
set(linked "")
foreach(symbol IN LISTS library_symbols)
  if(symbol IN_LIST binary_symbols)
    list(APPEND linked ${symbol})
  endif()
endforeach()
if(linked)
  list(JOIN linked "\n  " linked)
  message(FATAL_ERROR "${BINARY} links what ${LIBRARY} defines:\n  ${linked}")
endif()
