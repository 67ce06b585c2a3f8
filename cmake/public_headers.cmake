# The library's public face: the hand-written headers of include/rarido, and
# rarido/version.h, which the build makes in build/include. They declare the
# API alone and include nothing of the tree, so a program's own platform/ or
# library/ headers neither shadow ours nor are shadowed.
set(RARIDO_INCLUDE_DIR ${PROJECT_BINARY_DIR}/include)
configure_file(${PROJECT_SOURCE_DIR}/include/rarido/version.h.in ${RARIDO_INCLUDE_DIR}/rarido/version.h @ONLY)
set(RARIDO_PUBLIC_INCLUDE_DIRS ${PROJECT_SOURCE_DIR}/include ${RARIDO_INCLUDE_DIR})

# The tree's own code includes "platform/machine.h" and the like by their path
# from the top, and the public headers its headers build on; only the tree's
# own targets link this.
add_library(rarido_tree_headers INTERFACE)
target_include_directories(rarido_tree_headers INTERFACE ${PROJECT_SOURCE_DIR} ${RARIDO_PUBLIC_INCLUDE_DIRS})
