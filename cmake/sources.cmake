# Each module folder contributes every .cpp it holds, so a new module needs
# no edit here: add the file and re-run the build.
function(tovrin_glob out)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${ARGN})
  set(${out} ${found} PARENT_SCOPE)
endfunction()
