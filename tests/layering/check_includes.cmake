# The layering of the tree, checked on its include graph: shell -> library ->
# platform; inside the library the device on the platform alone, text, mouse
# and images on the device, the mode set-up above device, text and mouse,
# forms on everything. library/ and shell/ include no host header. The public
# headers (include/rarido) include one another alone, and the library's
# headers build on them.
#   cmake -DTREE=<source tree> -P check_includes.cmake
# prints the graph between the parts (with the number of includes) and fails
# on an include a part may not make.

# A part, then the include paths it may use (a path ending in / allows the folder).
set(rules
  "platform: platform/"
  "include/rarido: rarido/"
  "library/library: platform/ library/library.h library/device/graphics_state.h library/forms/records.h rarido/"
  "library/context: platform/ library/library.h rarido/"
  "library/device: platform/ library/library.h library/device/ rarido/"
  "library/text: platform/ library/library.h library/device/ library/text/ rarido/"
  "library/mouse: platform/ library/library.h library/device/ library/mouse/ rarido/"
  "library/images: platform/ library/library.h library/device/ library/images/ rarido/"
  "library/mode_setup: platform/ library/library.h library/device/ library/text/ library/mouse/ rarido/"
  "library/forms: platform/ library/ rarido/"
  "library/files: platform/ library/library.h library/device/graphics_state.h library/forms/records.h library/files/ rarido/"
  "shell: platform/ library/ shell/ rarido/")
set(host_headers SDL png.h curl/ zlib.h fstream filesystem chrono ctime thread iostream)

# The part of a file: its folder, or for the files at the top of library/
# the file's name without extension; the platform's subfolders (its browser
# build) are the platform.
function(part_of file result)
  get_filename_component(folder ${file} DIRECTORY)
  if(folder MATCHES "^platform/")
    set(folder platform)
  elseif(folder STREQUAL "library")
    get_filename_component(stem ${file} NAME_WE)
    set(folder library/${stem})
  endif()
  set(${result} ${folder} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files RELATIVE ${TREE} ${TREE}/platform/*.[ch]* ${TREE}/library/*.[ch]* ${TREE}/shell/*.[ch]*
     ${TREE}/include/rarido/*.h)
list(FILTER files INCLUDE REGEX "\\.(cpp|h)$")
set(faults "")
set(edges "")
foreach(file ${files})
  part_of(${file} part)
  set(allowed "")
  foreach(rule ${rules})
    string(REPLACE ": " ";" fields "${rule}")
    string(REPLACE " " ";" fields "${fields}")
    list(POP_FRONT fields name)
    if(name STREQUAL part)
      set(allowed ${fields})
    endif()
  endforeach()
  file(STRINGS ${TREE}/${file} lines REGEX "^#include [<\"]")
  foreach(line ${lines})
    string(REGEX REPLACE "^#include [<\"]([^>\"]+)[>\"].*" "\\1" target "${line}")
    if(line MATCHES "^#include <")
      foreach(host ${host_headers})
        string(FIND "${target}" "${host}" at)
        if(at EQUAL 0 AND NOT part MATCHES "^(platform|include/rarido)$")
          list(APPEND faults "${file} includes the host header <${target}>")
        endif()
      endforeach()
      continue()
    endif()
    set(ok FALSE)
    foreach(prefix ${allowed})
      if(prefix MATCHES "/$")
        string(FIND "${target}" "${prefix}" at)
        if(at EQUAL 0)
          set(ok TRUE)
        endif()
      elseif(target STREQUAL prefix)
        set(ok TRUE)
      endif()
    endforeach()
    if(NOT ok)
      list(APPEND faults "${file} (${part}) includes \"${target}\"")
    endif()
    part_of(${target} to)
    if(NOT to STREQUAL part)
      list(APPEND edges "${part} -> ${to}")
    endif()
  endforeach()
endforeach()

list(SORT edges)
set(counted "")
foreach(edge ${edges})
  list(FIND counted "${edge}" seen)
  if(seen EQUAL -1)
    list(APPEND counted "${edge}")
    set(count 0)
    foreach(other ${edges})
      if(other STREQUAL edge)
        math(EXPR count "${count} + 1")
      endif()
    endforeach()
    message("${count}\t${edge}")
  endif()
endforeach()

if(faults)
  list(JOIN faults "\n  " report)
  message(FATAL_ERROR "includes against the layering:\n  ${report}")
endif()
