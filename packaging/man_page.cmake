# Writes a manual page from its template, whose @SYNOPSIS@ becomes the usage
# lines of the program's own --help (so the two cannot drift apart), and
# compresses it as Debian installs manual pages.
#   cmake -DPROGRAM=<executable> -DNAME=<program name> -DTEMPLATE=<page.in>
#         -DVERSION=<version> -DOUT=<page.gz> -DGZIP=<gzip> -P man_page.cmake
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help ended with status ${status}")
endif()

# A usage line is "usage: NAME ..." or an indented "NAME ..." after it; what
# follows three or more spaces on it is a remark, not part of the command.
string(REPLACE "\n" ";" lines "${help}")
set(synopsis)
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^(usage:)? +${NAME} (.*)$")
    continue()
  endif()
  string(REGEX REPLACE "   .*$" "" arguments "${CMAKE_MATCH_2}")
  string(REPLACE "\\" "\\\\" arguments "${arguments}")
  string(REPLACE "-" "\\-" arguments "${arguments}")
  string(APPEND synopsis ".B ${NAME}\n${arguments}\n.br\n")
endforeach()
if(NOT synopsis)
  message(FATAL_ERROR "${PROGRAM} --help shows no usage line of ${NAME}")
endif()
string(REGEX REPLACE "\n\\.br\n$" "" SYNOPSIS "${synopsis}")

set(PROJECT_VERSION ${VERSION})
get_filename_component(page ${OUT} NAME_WLE)
get_filename_component(folder ${OUT} DIRECTORY)
set(plain ${folder}/${page})
configure_file(${TEMPLATE} ${plain} @ONLY)
execute_process(COMMAND ${GZIP} -9nf ${plain} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip of ${plain} failed")
endif()
