# rarido_add_web_page(TARGET [DRIVE dir] [SCRIPT file] [TITLE text] [OUTPUT dir]
#                     [ARGUMENTS args...] [HELP text | PAGE file]
#                     [PACKAGE name] [DESCRIPTION text] [LICENSE spdx])
#
# In a browser build (emcmake), makes the program TARGET, an executable on
# Rarido::host, a site folder OUTPUT (default: TARGET-page in the current
# build folder) that any static web server can serve: index.html, the page
# and its embedding module tarn.mjs (the same for every program; see
# docs/embedding.md), the program as tarn.js and tarn.wasm, and tarn.data,
# which packs the drive folder DRIVE (default: the sample drive) and the
# BIOS fonts. The page copies the drive into the browser's storage on its
# first visit and runs the program's main with ARGUMENTS (a program's own
# drive and window options are the page's). SCRIPT, an input script, is
# played when the page opens, unless the page's ?script= names another.
# TITLE names the page (default: TARGET); HELP is its line of help, PAGE an
# index.html of your own instead. The site is also an npm package (npm pack
# SITE): its package.json names it PACKAGE (default: TITLE in lower case,
# each run of other characters than a-z, 0-9, "." and "_" a "-"), with the
# project's version (0.0.0 when it gives none), DESCRIPTION and LICENSE, an
# SPDX licence name (default UNLICENSED: the program's licence is its
# owner's to say).
#
# In a browser build, rarido_add_screen_test runs the test in the program's
# page (after its rarido_add_web_page), where Node.js and Chromium are
# installed.
#
# Run as a script (cmake -DSITE=dir -P RaridoWebPage.cmake) it writes the
# site's tarn-files.json, the sizes the page's progress bar needs.

if(CMAKE_SCRIPT_MODE_FILE)
  file(SIZE ${SITE}/tarn.wasm wasm)
  file(SIZE ${SITE}/tarn.data data)
  file(WRITE ${SITE}/tarn-files.json "{\"tarn.wasm\": ${wasm}, \"tarn.data\": ${data}}\n")
  return()
endif()

# The page's files, the sample drive and the BIOS fonts: the tree's when the
# tree set them before including this, else the installed package's.
if(DEFINED PACKAGE_PREFIX_DIR)
  set(_rarido_web_prefix ${PACKAGE_PREFIX_DIR})
else()
  get_filename_component(_rarido_web_prefix "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
endif()
if(NOT DEFINED RARIDO_WEB_TEMPLATE_DIR)
  set(RARIDO_WEB_TEMPLATE_DIR ${_rarido_web_prefix}/share/rarido/web)
  set(RARIDO_WEB_FONTS ${_rarido_web_prefix}/share/rarido/web/fonts)
  set(RARIDO_WEB_SAMPLE_DRIVE ${_rarido_web_prefix}/share/tarn/drive)
endif()
foreach(variable RARIDO_WEB_TEMPLATE_DIR RARIDO_WEB_FONTS RARIDO_WEB_SAMPLE_DRIVE)
  set_property(GLOBAL PROPERTY ${variable} ${${variable}})
endforeach()
set_property(GLOBAL PROPERTY RARIDO_WEB_MODULE ${CMAKE_CURRENT_LIST_FILE})
# The sample drive, for DRIVE.
set(RARIDO_SAMPLE_DRIVE ${RARIDO_WEB_SAMPLE_DRIVE} CACHE INTERNAL "The sample drive")

function(_rarido_js_string value result)
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\"" "\\\"" value "${value}")
  string(REPLACE "\n" "\\n" value "${value}")
  set(${result} "\"${value}\"" PARENT_SCOPE)
endfunction()

function(_rarido_html_text value result)
  string(REPLACE "&" "&amp;" value "${value}")
  string(REPLACE "<" "&lt;" value "${value}")
  string(REPLACE ">" "&gt;" value "${value}")
  set(${result} "${value}" PARENT_SCOPE)
endfunction()

function(rarido_add_web_page target)
  cmake_parse_arguments(PARSE_ARGV 1 page "" "DRIVE;SCRIPT;TITLE;OUTPUT;PAGE;HELP;PACKAGE;DESCRIPTION;LICENSE" "ARGUMENTS")
  if(page_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "rarido_add_web_page: unknown arguments ${page_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT EMSCRIPTEN)
    message(FATAL_ERROR "rarido_add_web_page builds for the browser: configure with emcmake cmake")
  endif()
  if(NOT TARGET ${target})
    message(FATAL_ERROR "rarido_add_web_page: there is no target ${target}")
  endif()
  get_property(template_dir GLOBAL PROPERTY RARIDO_WEB_TEMPLATE_DIR)
  get_property(fonts GLOBAL PROPERTY RARIDO_WEB_FONTS)
  get_property(module GLOBAL PROPERTY RARIDO_WEB_MODULE)
  if(page_DRIVE)
    cmake_path(ABSOLUTE_PATH page_DRIVE BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} OUTPUT_VARIABLE drive)
  else()
    get_property(drive GLOBAL PROPERTY RARIDO_WEB_SAMPLE_DRIVE)
  endif()
  if(page_OUTPUT)
    cmake_path(ABSOLUTE_PATH page_OUTPUT BASE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} OUTPUT_VARIABLE site)
  else()
    set(site ${CMAKE_CURRENT_BINARY_DIR}/${target}-page)
  endif()
  if(NOT page_TITLE)
    set(page_TITLE ${target})
  endif()

  # The page's static files, copied as they are.
  foreach(file page.css page.mjs tarn.mjs tarn.d.ts loader.mjs drive_lock.mjs drive_store.mjs drive_panel.mjs zip.mjs png.mjs cp437.mjs)
    configure_file(${template_dir}/${file} ${site}/${file} COPYONLY)
  endforeach()
  # index.html: the page's own, or tarn's made the program's: its title, its
  # help line, its text-screen log, and its key row without the shell's theme
  # names.
  if(page_PAGE)
    cmake_path(ABSOLUTE_PATH page_PAGE BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} OUTPUT_VARIABLE page_file)
    configure_file(${page_file} ${site}/index.html COPYONLY)
  else()
    if(NOT page_HELP)
      set(page_HELP "Keys and the pointer go to the program. Ctrl+Alt gives the keyboard back to the page.")
    endif()
    _rarido_html_text("${page_HELP}" page_HELP)
    _rarido_html_text("${page_TITLE}" html_title)
    file(READ ${template_dir}/index.html html)
    _rarido_js_string("${page_TITLE} — error" error_title)
    string(REPLACE "document.title = \"Tarn — error\"" "document.title = ${error_title}" html "${html}")
    set(pieces "<title>[^<]*</title>" "<p id=\"help\">[^<]*</p>" "<summary>Boot log</summary>")
    set(replacements "<title>${html_title} — loading</title>" "<p id=\"help\">${page_HELP}</p>"
        "<summary>Text screen</summary>")
    foreach(piece replacement IN ZIP_LISTS pieces replacements)
      if(NOT html MATCHES "${piece}")
        message(FATAL_ERROR "rarido_add_web_page: ${template_dir}/index.html has no ${piece}")
      endif()
      string(REGEX REPLACE "${piece}" "${replacement}" html "${html}")
    endforeach()
    string(REGEX REPLACE "(data-key=\"F[0-9]+\">F[0-9]+) [a-z]+<" "\\1<" html "${html}")
    file(WRITE ${site}/index.html "${html}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${template_dir}/index.html)
  endif()
  # The program's description, which tarn.mjs and the page read.
  set(arguments)
  foreach(argument IN LISTS page_ARGUMENTS)
    _rarido_js_string("${argument}" quoted)
    list(APPEND arguments "${quoted}")
  endforeach()
  list(JOIN arguments ", " arguments)
  _rarido_js_string("${page_TITLE}" title)
  set(script null)
  if(page_SCRIPT)
    cmake_path(ABSOLUTE_PATH page_SCRIPT BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} OUTPUT_VARIABLE script_file)
    configure_file(${script_file} ${site}/script.txt COPYONLY)
    set(script "\"script.txt\"")
  endif()
  file(CONFIGURE OUTPUT ${site}/program.mjs CONTENT
"// The program this site runs, for tarn.mjs and the page (made by rarido_add_web_page).
export default {
  title: ${title},
  arguments: [${arguments}],
  script: ${script},
};
")

  # The site's package.json, for npm pack.
  if(NOT page_PACKAGE)
    string(TOLOWER "${page_TITLE}" page_PACKAGE)
    string(REGEX REPLACE "[^a-z0-9._]+" "-" page_PACKAGE "${page_PACKAGE}")
    string(REGEX REPLACE "^[-._]+|-+$" "" page_PACKAGE "${page_PACKAGE}")
  endif()
  if(NOT page_PACKAGE MATCHES "^[a-z0-9][a-z0-9._-]*$")
    message(FATAL_ERROR "rarido_add_web_page: \"${page_PACKAGE}\" is no npm package name; give PACKAGE")
  endif()
  if(NOT page_DESCRIPTION)
    set(page_DESCRIPTION "${page_TITLE}, a program on RARIDO, as an ES module that puts its screen into a page")
  endif()
  set(version 0.0.0)
  if(PROJECT_VERSION)
    set(version ${PROJECT_VERSION})
  endif()
  _rarido_js_string("${page_PACKAGE}" RARIDO_PACKAGE_NAME)
  _rarido_js_string("${version}" RARIDO_PACKAGE_VERSION)
  _rarido_js_string("${page_DESCRIPTION}" RARIDO_PACKAGE_DESCRIPTION)
  if(NOT page_LICENSE)
    set(page_LICENSE UNLICENSED)
  endif()
  _rarido_js_string("${page_LICENSE}" RARIDO_PACKAGE_LICENSE)
  configure_file(${template_dir}/package.json.in ${site}/package.json @ONLY)

  # The drive's files, so that a change links again.
  file(GLOB_RECURSE drive_files CONFIGURE_DEPENDS ${drive}/*)
  set_target_properties(${target} PROPERTIES
    RARIDO_WEB_SITE ${site}
    OUTPUT_NAME tarn
    SUFFIX .js
    RUNTIME_OUTPUT_DIRECTORY ${site}
    LINK_DEPENDS "${drive_files}")
  if(TARGET sample_drive)
    add_dependencies(${target} sample_drive)
  endif()
  if(TARGET rarido_web_fonts)
    add_dependencies(${target} rarido_web_fonts)
  endif()
  target_link_options(${target} PRIVATE
    -sASYNCIFY
    -sASYNCIFY_STACK_SIZE=65536
    -sALLOW_MEMORY_GROWTH
    -sENVIRONMENT=web
    -sMODULARIZE
    -sEXPORT_ES6
    -sEXPORT_NAME=createTarnProgram
    -sEXPORTED_FUNCTIONS=_main,_tarn_screenshot,_tarn_record_start,_tarn_record_stop,_tarn_capture_start,_tarn_capture_stop,_tarn_taken_bytes,_tarn_set_speed
    -sEXPORTED_RUNTIME_METHODS=FS,HEAPU8
    "SHELL:--preload-file ${drive}@/sample"
    "SHELL:--preload-file ${fonts}@/fonts")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DSITE=${site} -P ${module}
    VERBATIM)
endfunction()

# A screen test (rarido_add_screen_test) in a browser build: the test's
# script played in the page of the program COMMAND names, its shots compared
# with the goldens by RaridoPageScreenTest.mjs, where Node.js and Chromium
# are installed.
function(_rarido_add_page_screen_test name command environment)
  list(GET command 0 program)
  if(NOT TARGET ${program})
    message(FATAL_ERROR "rarido_add_screen_test: in a browser build COMMAND names the program's target, not ${program}")
  endif()
  get_target_property(site ${program} RARIDO_WEB_SITE)
  if(NOT site)
    message(FATAL_ERROR "rarido_add_screen_test: ${program} has no page; call rarido_add_web_page(${program}) first")
  endif()
  find_program(RARIDO_NODE NAMES node nodejs NO_CMAKE_FIND_ROOT_PATH)
  find_program(RARIDO_CHROMIUM NAMES chromium chromium-browser NO_CMAKE_FIND_ROOT_PATH)
  if(NOT RARIDO_NODE OR NOT RARIDO_CHROMIUM)
    message(STATUS "The screen test ${name} needs Node.js and Chromium for the page; it is left out")
    return()
  endif()
  get_property(module GLOBAL PROPERTY RARIDO_WEB_MODULE)
  get_filename_component(module_dir ${module} DIRECTORY)
  add_test(NAME ${name} COMMAND ${RARIDO_NODE} ${module_dir}/RaridoPageScreenTest.mjs ${site})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment};CHROMIUM=${RARIDO_CHROMIUM}")
endfunction()
