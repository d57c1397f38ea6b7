# The core and the port interfaces are portable C++: their files may include only the C++
# standard library, ICU, core headers and the port interfaces in platform/ (not
# platform/posix/, not Qt). The check is a step of building the target, so a stray include
# fails the build.
# With LAYERS (lowest first), the target's folders are layers: a file may include only its
# own layer's headers and those of the layers below it.
#   brevark_core_boundary(target HEADERS glob... [LAYERS folder...])
function(brevark_core_boundary target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "HEADERS;LAYERS")
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  file(GLOB headers CONFIGURE_DEPENDS ${arg_HEADERS})
  set(files "")
  foreach(source IN LISTS sources headers)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${source_dir}")
    list(APPEND files "${source}")
  endforeach()
  set(stamp "${CMAKE_CURRENT_BINARY_DIR}/${target}.boundary")
  add_custom_command(
    OUTPUT "${stamp}"
    COMMAND ${CMAKE_COMMAND} "-DFILES=${files}" "-DSTAMP=${stamp}" "-DLAYERS=${arg_LAYERS}"
            "-DROOT=${source_dir}"
            -P "${PROJECT_SOURCE_DIR}/cmake/CheckCoreIncludes.cmake"
    DEPENDS ${files} "${PROJECT_SOURCE_DIR}/cmake/CheckCoreIncludes.cmake"
    COMMENT "Checking that ${target} includes only portable headers"
    VERBATIM)
  add_custom_target(${target}_boundary DEPENDS "${stamp}")
  add_dependencies(${target} ${target}_boundary)
endfunction()
