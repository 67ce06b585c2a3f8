# The public libraries, Rarido::rarido and Rarido::host: their include
# directories (the public headers; installed PREFIX/include), the version in
# their file names, and in a shared build only the API exported.

# The libraries from outside the tree that the targets link, directly or
# through other targets of the tree.
function(rarido_external_libraries result)
  set(queue ${ARGN})
  set(seen)
  set(external)
  while(queue)
    list(POP_FRONT queue target)
    if(target IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${target})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL INTERFACE_LIBRARY)
      get_target_property(libraries ${target} INTERFACE_LINK_LIBRARIES)
    else()
      get_target_property(libraries ${target} LINK_LIBRARIES)
    endif()
    foreach(library IN LISTS libraries)
      if(NOT library OR library MATCHES "-NOTFOUND$")
        continue()
      endif()
      if(TARGET ${library})
        get_target_property(imported ${library} IMPORTED)
        get_target_property(aliased ${library} ALIASED_TARGET)
        if(aliased)
          list(APPEND queue ${aliased})
          continue()
        elseif(NOT imported)
          list(APPEND queue ${library})
          continue()
        endif()
      endif()
      list(APPEND external ${library})
    endforeach()
  endwhile()
  list(REMOVE_DUPLICATES external)
  set(${result} ${external} PARENT_SCOPE)
endfunction()

# Makes TARGET a public library Rarido::EXPORT_NAME, its file libOUTPUT_NAME,
# exporting what the version script cmake/OUTPUT_NAME.map names when it is
# shared; PARTS are the tree's libraries whose objects it carries, whose
# outside libraries it links.
function(rarido_public_library target export_name output_name)
  set_target_properties(${target} PROPERTIES
    EXPORT_NAME ${export_name}
    OUTPUT_NAME ${output_name}
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR})
  target_include_directories(${target} INTERFACE
    "$<BUILD_INTERFACE:${RARIDO_PUBLIC_INCLUDE_DIRS}>" $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  target_compile_features(${target} PUBLIC cxx_std_20)
  if(ARGN)
    rarido_external_libraries(external ${ARGN})
    target_link_libraries(${target} PRIVATE ${external})
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL SHARED_LIBRARY)
    set(map ${PROJECT_SOURCE_DIR}/cmake/${output_name}.map)
    target_link_options(${target} PRIVATE -Wl,--version-script=${map})
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${map})
  endif()
endfunction()
