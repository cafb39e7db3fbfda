# Turns content/ into the installed content folder in the build tree (${SKYHOP_CONTENT_OUT}).
# Tables and templates are copied as they are; art, sounds and fonts have their own recipes.

file(GLOB_RECURSE SKYHOP_TABLE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/tables/*.json)
file(GLOB_RECURSE SKYHOP_TEMPLATE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/templates/*.json)

set(SKYHOP_COPIED_CONTENT)
# Tables are installed as the "DataTables" folder the local content branch reads.
foreach(src IN LISTS SKYHOP_TABLE_FILES SKYHOP_TEMPLATE_FILES)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/content ${src})
  string(REGEX REPLACE "^tables/" "DataTables/" rel ${rel})
  set(dst ${SKYHOP_CONTENT_OUT}/${rel})
  add_custom_command(OUTPUT ${dst}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${src} ${dst}
    DEPENDS ${src} VERBATIM)
  list(APPEND SKYHOP_COPIED_CONTENT ${dst})
endforeach()

add_custom_target(skyhop_content_data ALL DEPENDS ${SKYHOP_COPIED_CONTENT})
add_custom_target(skyhop_content ALL)
add_dependencies(skyhop_content skyhop_content_data)

# Art (atlases), sound clips and fonts.
foreach(recipe Art Sounds Fonts)
  if(EXISTS ${CMAKE_SOURCE_DIR}/cmake/${recipe}.cmake)
    include(${CMAKE_SOURCE_DIR}/cmake/${recipe}.cmake)
  endif()
endforeach()
