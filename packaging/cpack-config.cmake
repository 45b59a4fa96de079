# Read by cpack while it makes the package. Without dpkg-shlibdeps cpack would quietly make a package
# that depends on nothing.
if(CPACK_GENERATOR STREQUAL "DEB")
  find_program(HABAKAZU_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(NOT HABAKAZU_DPKG_SHLIBDEPS)
    message(FATAL_ERROR "dpkg-shlibdeps is missing, so the package's dependencies cannot be "
                        "computed: tools/install-deps installs it (Debian package dpkg-dev).")
  endif()
endif()
# A cross-built package named after this machine's architecture would install and not run.
if(CPACK_HABAKAZU_CROSSCOMPILING AND NOT CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
  message(FATAL_ERROR "The target's Debian architecture is unknown (dpkg-architecture found "
                      "none for CMAKE_LIBRARY_ARCHITECTURE): tools/install-deps installs dpkg-dev.")
endif()
