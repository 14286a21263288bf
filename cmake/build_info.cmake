# Writes the definitions of app/build_info.h, run at every build so that
# --version names the commit the program was built from:
#   cmake -DSOURCE_DIR=... -DOUTPUT=... -DVERSION=... [-DGIT=...] -P build_info.cmake
# The file is rewritten only when its text changes, so an unchanged commit
# rebuilds nothing. The commit is left out when the source is not the top of
# a git checkout (a release tarball, or a folder inside another project's).
set(commit "")
if(GIT)
  execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" rev-parse --show-toplevel
                  OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE failed ERROR_QUIET)
  if(NOT failed)
    file(REAL_PATH "${top}" top)
    file(REAL_PATH "${SOURCE_DIR}" source)
  endif()
  if(NOT failed AND top STREQUAL source)
    execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" rev-parse --short=12 HEAD
                    OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE failed ERROR_QUIET)
    if(failed)
      set(commit "")
    else()
      execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" diff --quiet HEAD --
                      RESULT_VARIABLE changed ERROR_QUIET)
      if(changed)
        string(APPEND commit "-modified")
      endif()
    endif()
  endif()
endif()

set(text "// Written by cmake/build_info.cmake at build time.
#include \"app/build_info.h\"

namespace app::build {

const char* const version = \"${VERSION}\";
const char* const commit = \"${commit}\";

}  // namespace app::build
")
set(current "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" current)
endif()
if(NOT current STREQUAL text)
  file(WRITE "${OUTPUT}" "${text}")
endif()
