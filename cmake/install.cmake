# What `cmake --install build --prefix P` puts in P:
#
#   bin/tovrin                      the program
#   share/man/man1/tovrin.1         its manual page
#   share/applications/tovrin.desktop  the desktop entry (the window display)
#   share/icons/hicolor/128x128/apps/tovrin.png  its icon, the program's own screen
#   share/doc/tovrin/               README and the documents it links to (docs/),
#                                   licence, third-party notices, changes, examples
#   lib/libtovrin_runtime.a         the runtime and the platform beneath it
#   lib/libtovrin_platform.a
#   include/tovrin/tovrin.h         the one header a program includes, and the
#   include/tovrin/...              headers it brings in (cmake/install_headers.cmake)
#   lib/cmake/tovrin/               find_package(tovrin 1.0), target tovrin::runtime
#   lib/pkgconfig/tovrin.pc         pkg-config --cflags --libs tovrin
#
# The libraries are static, so the package config finds what they are linked
# against (ncursesw, zlib) in the program's own build, and the
# pkg-config file requires the same.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(tovrin_config_dir ${CMAKE_INSTALL_LIBDIR}/cmake/tovrin)

install(TARGETS tovrin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/docs/tovrin.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/docs/tovrin.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/docs/tovrin.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
              ${PROJECT_SOURCE_DIR}/THIRD-PARTY.md ${PROJECT_SOURCE_DIR}/CHANGELOG.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The documents the README links to, in the same places beside it.
set(tovrin_documents runtime.md architecture.md platform-notes.md benchmarks.md testing.md visit.png)
list(TRANSFORM tovrin_documents PREPEND ${PROJECT_SOURCE_DIR}/docs/)
install(FILES ${tovrin_documents} DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

set_target_properties(tovrin_runtime PROPERTIES EXPORT_NAME runtime)
set_target_properties(tovrin_platform PROPERTIES EXPORT_NAME platform)
install(TARGETS tovrin_runtime tovrin_platform EXPORT tovrinTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT tovrinTargets NAMESPACE tovrin:: DESTINATION ${tovrin_config_dir})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/tovrinConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/tovrinConfig.cmake
                              INSTALL_DESTINATION ${tovrin_config_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/tovrinConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/tovrinConfig.cmake ${PROJECT_BINARY_DIR}/tovrinConfigVersion.cmake
        DESTINATION ${tovrin_config_dir})

# The pkg-config file finds the prefix from its own place, so the installed
# tree can be moved (a temporary prefix, a package unpacked elsewhere).
file(RELATIVE_PATH tovrin_pc_to_prefix /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" tovrin_pc_to_prefix "${tovrin_pc_to_prefix}")
# A runtime that counts its string values has its users count them too.
set(tovrin_pc_cflags "")
if(TOVRIN_STRING_COUNTS)
  set(tovrin_pc_cflags " -DTOVRIN_STRING_COUNTS")
endif()
configure_file(${PROJECT_SOURCE_DIR}/cmake/tovrin.pc.in ${PROJECT_BINARY_DIR}/tovrin.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/tovrin.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

install(CODE "
  set(SOURCE_DIR \"${PROJECT_SOURCE_DIR}\")
  set(STAGING_DIR \"${PROJECT_BINARY_DIR}/public-headers\")
  set(DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_INCLUDEDIR}\")
  include(\"${PROJECT_SOURCE_DIR}/cmake/install_headers.cmake\")")
