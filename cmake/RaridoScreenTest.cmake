# rarido_add_screen_test(NAME name COMMAND program [args...] SCRIPT file EXPECT dir
#                        [SHOTS dir] [STRICT] [UPDATE] [MAX_DIFF_PIXELS n]
#                        [JUNIT file] [REPORT dir])
#
# A CTest test that runs a program built on RunHosted headless, with the input
# script SCRIPT, and compares every "shot NAME" of it with the golden picture
# EXPECT/NAME. The program needs no options of its own for it: the test's
# environment (RARIDO_SCREEN_TEST_*) tells RunHosted, and a script or shots
# folder the program was given is replaced, with a notice. A missing EXPECT
# folder fails the test. A shot that differs fails the test and leaves
# NAME.actual.png and NAME.diff.png (golden | actual | difference) in SHOTS
# (default: screens/NAME in the build folder); a missing golden picture is
# written there as NAME.new.png, and fails the test only with STRICT. The
# test ends with the summary "screens: N same, M differ, K new".
#
# UPDATE makes the test write the goldens that are missing or differ into
# EXPECT, as running ctest with RARIDO_UPDATE_GOLDENS=1 in its environment
# does for every screen test; MAX_DIFF_PIXELS lets a shot pass with up to n
# differing pixels; JUNIT writes the shots as JUnit XML, REPORT an HTML page
# (REPORT/index.html) of those that differ or are new. Relative SCRIPT and
# EXPECT are taken from the current source folder, relative SHOTS, JUNIT and
# REPORT from the current build folder.
function(rarido_add_screen_test)
  cmake_parse_arguments(PARSE_ARGV 0 screen "STRICT;UPDATE" "NAME;SCRIPT;EXPECT;SHOTS;MAX_DIFF_PIXELS;JUNIT;REPORT"
                        "COMMAND")
  foreach(required NAME COMMAND SCRIPT EXPECT)
    if(NOT screen_${required})
      message(FATAL_ERROR "rarido_add_screen_test needs ${required}")
    endif()
  endforeach()
  if(screen_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "rarido_add_screen_test: unknown arguments ${screen_UNPARSED_ARGUMENTS}")
  endif()
  if(DEFINED screen_MAX_DIFF_PIXELS AND NOT screen_MAX_DIFF_PIXELS MATCHES "^[0-9]+$")
    message(FATAL_ERROR "rarido_add_screen_test: MAX_DIFF_PIXELS needs a whole number, not \"${screen_MAX_DIFF_PIXELS}\"")
  endif()
  cmake_path(ABSOLUTE_PATH screen_SCRIPT BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} OUTPUT_VARIABLE script)
  cmake_path(ABSOLUTE_PATH screen_EXPECT BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} OUTPUT_VARIABLE expect)
  if(screen_SHOTS)
    cmake_path(ABSOLUTE_PATH screen_SHOTS BASE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} OUTPUT_VARIABLE shots)
  else()
    set(shots ${CMAKE_CURRENT_BINARY_DIR}/screens/${screen_NAME})
  endif()
  # Every variable is set, so none comes in from the environment ctest runs
  # in; RARIDO_UPDATE_GOLDENS is meant to.
  set(strict 0)
  set(update 0)
  if(screen_STRICT)
    set(strict 1)
  endif()
  if(screen_UPDATE)
    set(update 1)
  endif()
  set(environment
    "RARIDO_SCREEN_TEST_NAME=${screen_NAME}"
    "RARIDO_SCREEN_TEST_SCRIPT=${script}"
    "RARIDO_SCREEN_TEST_EXPECT=${expect}"
    "RARIDO_SCREEN_TEST_SHOTS=${shots}"
    "RARIDO_SCREEN_TEST_STRICT=${strict}"
    "RARIDO_SCREEN_TEST_UPDATE=${update}"
    "RARIDO_SCREEN_TEST_MAX_DIFF_PIXELS=${screen_MAX_DIFF_PIXELS}")
  foreach(output JUNIT REPORT)
    set(path "")
    if(screen_${output})
      cmake_path(ABSOLUTE_PATH screen_${output} BASE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} OUTPUT_VARIABLE path)
    endif()
    list(APPEND environment "RARIDO_SCREEN_TEST_${output}=${path}")
  endforeach()
  # In a browser build the test plays in the program's page (RaridoWebPage.cmake).
  if(EMSCRIPTEN)
    _rarido_add_page_screen_test(${screen_NAME} "${screen_COMMAND}" "${environment}")
    return()
  endif()
  add_test(NAME ${screen_NAME} COMMAND ${screen_COMMAND})
  set_tests_properties(${screen_NAME} PROPERTIES ENVIRONMENT "${environment}")
endfunction()
