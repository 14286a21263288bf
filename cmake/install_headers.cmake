# Installs the public headers: the umbrella include/tovrin/tovrin.h and every
# header of the tree it includes, directly or through other headers, each at
# its place in the tree under tovrin/ (runtime/strings/rt_string.h becomes
# tovrin/runtime/strings/rt_string.h). Their includes of each other gain the
# tovrin/ folder, so a program needs only the include folder on its path
# and no name of the tree (runtime/, platform/) can meet one of its own.
# Headers the umbrella does not reach, the platform's backends among them,
# are not installed, so the list follows the tree wherever files move.
#
# Included by the install script with SOURCE_DIR, STAGING_DIR (a folder of
# the build to write the rewritten headers in) and DESTINATION set.
cmake_policy(VERSION 3.25)
set(include_line "\n[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
set(pending include/tovrin/tovrin.h)
set(seen "")
file(REMOVE_RECURSE "${STAGING_DIR}")
while(pending)
  list(POP_FRONT pending header)
  if(header IN_LIST seen)
    continue()
  endif()
  list(APPEND seen ${header})
  file(READ "${SOURCE_DIR}/${header}" text)
  set(text "\n${text}")
  string(REGEX MATCHALL "${include_line}" includes "${text}")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "${include_line}" "\\1" included "${line}")
    if(NOT EXISTS "${SOURCE_DIR}/${included}")
      message(FATAL_ERROR "${header} includes \"${included}\", which is not a file of the tree")
    endif()
    list(APPEND pending ${included})
  endforeach()
  string(REGEX REPLACE "${include_line}" "\n#include \"tovrin/\\1\"" text "${text}")
  string(SUBSTRING "${text}" 1 -1 text)
  string(REGEX REPLACE "^include/" "" installed "${header}")
  if(NOT installed MATCHES "^tovrin/")
    set(installed tovrin/${installed})
  endif()
  file(WRITE "${STAGING_DIR}/${installed}" "${text}")
endwhile()
file(INSTALL DESTINATION "${DESTINATION}" TYPE DIRECTORY FILES "${STAGING_DIR}/tovrin")
