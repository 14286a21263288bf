# `make package`: a Debian package of everything cmake/install.cmake
# installs, under /usr: the program, its manual page, the runtime's
# libraries, headers, CMake package and pkg-config file, and the licence
# and notices in /usr/share/doc/tovrin.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tovrin)
set(CPACK_PACKAGE_VENDOR "The Tovrin developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "polite text-mode servant, and the runtime of its language")
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "The Tovrin asks what you would like, hands it to you in words, and keeps"
  "offering more until you decline. It comes with the static runtime that"
  "the programs of its language are built against: C++20 headers, a CMake"
  "package and a pkg-config file.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Tovrin developers")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The C library from the program's own links; SDL2 is loaded only for sound
# and graphics, and the console font only read for graphics text; the rest
# is what a program built against the runtime needs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libsdl2-2.0-0, console-data")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "g++, libncurses-dev, zlib1g-dev, pkg-config")
include(CPack)
