# A small program on the real platform that draws a known screen and answers
# keys: the end-to-end tests of the terminal backends drive it, and so does
# the benchmark of Esc to the program. Made once, by whichever comes first.
include_guard(GLOBAL)
add_executable(tovrin_screen_probe ${PROJECT_SOURCE_DIR}/tests/programs/screen_probe.cpp)
target_link_libraries(tovrin_screen_probe PRIVATE tovrin::runtime)
