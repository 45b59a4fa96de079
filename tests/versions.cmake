# The version is written once, in CMakeLists.txt's project(); this fails unless what repeats it
# by hand agrees: the newest entry of CHANGES.md, of packaging/changelog and of debian/changelog
# (its upstream part), each changelog's versions in the same order as CHANGES.md's, and the
# manual pages' title lines. Run by ctest:
#   cmake -DVERSION=x.y.z -DROOT=checkout -P versions.cmake
cmake_minimum_required(VERSION 3.20)

# The versions that REGEX's first group finds in FILE, in order, a repeated one once (Debian's
# revisions of one upstream version).
function(versions_in file regex out)
  file(STRINGS ${ROOT}/${file} lines REGEX "${regex}")
  set(found "")
  set(last "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "${regex}.*" "\\1" version "${line}")
    if(NOT version STREQUAL last)
      list(APPEND found ${version})
    endif()
    set(last ${version})
  endforeach()
  if(NOT found)
    message(SEND_ERROR "${file} names no version")
  endif()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

versions_in(CHANGES.md "^## ([0-9][^ ]*) \\(" changes)
list(GET changes 0 newest)
if(NOT newest STREQUAL VERSION)
  message(SEND_ERROR "CHANGES.md's newest version is ${newest}, CMakeLists.txt's ${VERSION}")
endif()

set(changelogs packaging/changelog)
# The upstream tarball leaves debian/ out.
if(EXISTS ${ROOT}/debian/changelog)
  list(APPEND changelogs debian/changelog)
endif()
foreach(changelog IN LISTS changelogs)
  versions_in(${changelog} "^habakazu \\(([^)-]*)(-[^)]*)?\\)" listed)
  if(NOT listed STREQUAL changes)
    message(SEND_ERROR "${changelog} lists the versions ${listed}, CHANGES.md ${changes}")
  endif()
endforeach()

foreach(page doc/habakazu.1 doc/habakazu.en.1)
  file(STRINGS ${ROOT}/${page} title REGEX "^\\.TH ")
  if(NOT title MATCHES "\"habakazu ${VERSION}\"")
    message(SEND_ERROR "${page}'s title line is not of habakazu ${VERSION}: ${title}")
  endif()
endforeach()
