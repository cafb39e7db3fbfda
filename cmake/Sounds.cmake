# Sounds: every recipe under content/sounds (effects *.sfx, loops *.song) becomes sounds/<name>.wav.

file(GLOB SKYHOP_SOUND_RECIPES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/content/sounds/*.sfx ${CMAKE_SOURCE_DIR}/content/sounds/*.song)
file(GLOB SKYHOP_SOUND_SHARED CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/sounds/*.inc)

set(SKYHOP_SOUND_OUTPUTS)
foreach(recipe IN LISTS SKYHOP_SOUND_RECIPES)
  get_filename_component(name ${recipe} NAME_WE)
  set(wav ${SKYHOP_CONTENT_OUT}/sounds/${name}.wav)
  add_custom_command(OUTPUT ${wav}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${SKYHOP_CONTENT_OUT}/sounds
    COMMAND sound_synth ${recipe} ${wav}
    DEPENDS ${recipe} ${SKYHOP_SOUND_SHARED} sound_synth
    VERBATIM)
  list(APPEND SKYHOP_SOUND_OUTPUTS ${wav})
endforeach()
add_custom_target(skyhop_sounds ALL DEPENDS ${SKYHOP_SOUND_OUTPUTS})
add_dependencies(skyhop_content skyhop_sounds)
