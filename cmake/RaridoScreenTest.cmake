# rarido_add_screen_test(NAME name COMMAND program [args...] SCRIPT file EXPECT dir
#                        [SHOTS dir] [STRICT])
#
# A CTest test that runs a program built on RunHosted headless, with the input
# script SCRIPT, and compares every "shot NAME" of it with the golden picture
# EXPECT/NAME. The program needs no options of its own for it: the test's
# environment (RARIDO_SCREEN_TEST_*) tells RunHosted. A shot that differs
# fails the test and leaves NAME.actual.png and NAME.diff.png in SHOTS
# (default: screens/NAME in the build folder); a missing golden picture is
# written from the shot, and fails the test only with STRICT. Relative SCRIPT
# and EXPECT are taken from the current source folder.
function(rarido_add_screen_test)
  cmake_parse_arguments(PARSE_ARGV 0 screen "STRICT" "NAME;SCRIPT;EXPECT;SHOTS" "COMMAND")
  foreach(required NAME COMMAND SCRIPT EXPECT)
    if(NOT screen_${required})
      message(FATAL_ERROR "rarido_add_screen_test needs ${required}")
    endif()
  endforeach()
  if(screen_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "rarido_add_screen_test: unknown arguments ${screen_UNPARSED_ARGUMENTS}")
  endif()
  cmake_path(ABSOLUTE_PATH screen_SCRIPT BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} OUTPUT_VARIABLE script)
  cmake_path(ABSOLUTE_PATH screen_EXPECT BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} OUTPUT_VARIABLE expect)
  if(screen_SHOTS)
    cmake_path(ABSOLUTE_PATH screen_SHOTS BASE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} OUTPUT_VARIABLE shots)
  else()
    set(shots ${CMAKE_CURRENT_BINARY_DIR}/screens/${screen_NAME})
  endif()
  if(screen_STRICT)
    set(strict 1)
  else()
    set(strict 0)
  endif()
  add_test(NAME ${screen_NAME} COMMAND ${screen_COMMAND})
  set_tests_properties(${screen_NAME} PROPERTIES ENVIRONMENT
    "RARIDO_SCREEN_TEST_SCRIPT=${script};RARIDO_SCREEN_TEST_EXPECT=${expect};RARIDO_SCREEN_TEST_SHOTS=${shots};RARIDO_SCREEN_TEST_STRICT=${strict}")
endfunction()
