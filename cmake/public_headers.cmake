# The library's public face in build/include, the one include directory of the
# public targets: rarido/rarido.h, rarido/host.h and rarido/version.h, and
# under rarido/detail copies of the tree's headers they reach, their
# "platform/…" includes rewritten to "rarido/detail/platform/…". A program's
# own platform/ or library/ headers then neither shadow ours nor are shadowed.
# The tree's own code keeps including by path from the top of the tree.
set(RARIDO_INCLUDE_DIR ${PROJECT_BINARY_DIR}/include)
configure_file(${PROJECT_SOURCE_DIR}/include/rarido/version.h.in ${RARIDO_INCLUDE_DIR}/rarido/version.h @ONLY)

file(GLOB_RECURSE rarido_header_sources CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/include/rarido/*.h ${PROJECT_SOURCE_DIR}/platform/*.h
  ${PROJECT_SOURCE_DIR}/library/*.h ${PROJECT_SOURCE_DIR}/frontends/host/*.h)
set(rarido_headers_stamp ${CMAKE_CURRENT_BINARY_DIR}/rarido_headers.stamp)
add_custom_command(OUTPUT ${rarido_headers_stamp}
  COMMAND ${CMAKE_COMMAND} -DTREE=${PROJECT_SOURCE_DIR} -DOUT=${RARIDO_INCLUDE_DIR}
          -P ${CMAKE_CURRENT_LIST_DIR}/copy_public_headers.cmake
  COMMAND ${CMAKE_COMMAND} -E touch ${rarido_headers_stamp}
  DEPENDS ${rarido_header_sources} ${CMAKE_CURRENT_LIST_DIR}/copy_public_headers.cmake
  COMMENT "Public headers in ${RARIDO_INCLUDE_DIR}" VERBATIM)
add_custom_target(rarido_headers DEPENDS ${rarido_headers_stamp})

# The tree's own code includes "platform/machine.h" and the like by their path
# from the top; only the tree's own targets link this.
add_library(rarido_tree_headers INTERFACE)
target_include_directories(rarido_tree_headers INTERFACE ${PROJECT_SOURCE_DIR})
