# melodeck_resources(TARGET FILES file...)
# Compiles the files into the program as named resources, found at run time by
# file name through UIKit::UIResourceBundle (UIImage::FromBundle reads images
# this way). For an executable the resources join its sources; for a library
# they travel to every executable that links it.

set(MELODECK_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/EmbedResources.cmake)

function(melodeck_resources target)
  cmake_parse_arguments(R "" "" "FILES" ${ARGN})
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp)
  set(inputs "")
  foreach(file IN LISTS R_FILES)
    get_filename_component(absolute ${file} ABSOLUTE)
    list(APPEND inputs ${absolute})
  endforeach()
  string(REPLACE ";" "|" packed "${inputs}")
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${output} -DFILES=${packed} -P ${MELODECK_EMBED_SCRIPT}
    DEPENDS ${inputs} ${MELODECK_EMBED_SCRIPT}
    COMMENT "Embedding resources of ${target}"
    VERBATIM)
  get_target_property(kind ${target} TYPE)
  if(kind STREQUAL "EXECUTABLE")
    target_sources(${target} PRIVATE ${output})
    target_link_libraries(${target} PRIVATE UIKit)
  else()
    add_library(${target}_resources OBJECT ${output})
    target_link_libraries(${target}_resources PRIVATE UIKit)
    target_sources(${target} INTERFACE $<TARGET_OBJECTS:${target}_resources>)
  endif()
endfunction()
