# Fonts: Debian's Noto Sans CJK (Korean, Japanese and Chinese glyphs), regular and bold for titles.

set(SKYHOP_FONT_DIR /usr/share/fonts/opentype/noto)
set(SKYHOP_FONT_OUTPUTS)
foreach(face Regular Bold)
  find_file(SKYHOP_FONT_${face} NotoSansCJK-${face}.ttc PATHS ${SKYHOP_FONT_DIR} NO_DEFAULT_PATH)
  if(NOT SKYHOP_FONT_${face})
    message(FATAL_ERROR "NotoSansCJK-${face}.ttc not found in ${SKYHOP_FONT_DIR}: install the Debian package "
                        "fonts-noto-cjk (scripts/install-deps.sh)")
  endif()
  set(dst ${SKYHOP_CONTENT_OUT}/fonts/NotoSansCJK-${face}.ttc)
  add_custom_command(OUTPUT ${dst}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${SKYHOP_FONT_${face}} ${dst}
    DEPENDS ${SKYHOP_FONT_${face}}
    VERBATIM)
  list(APPEND SKYHOP_FONT_OUTPUTS ${dst})
endforeach()
# Latin letters the CJK faces lack (Polish diacritics) come from Noto Sans of the same design.
set(SKYHOP_LATIN_FONT_DIR /usr/share/fonts/truetype/noto)
foreach(face Regular Bold)
  find_file(SKYHOP_LATIN_FONT_${face} NotoSans-${face}.ttf PATHS ${SKYHOP_LATIN_FONT_DIR} NO_DEFAULT_PATH)
  if(NOT SKYHOP_LATIN_FONT_${face})
    message(FATAL_ERROR "NotoSans-${face}.ttf not found in ${SKYHOP_LATIN_FONT_DIR}: install the Debian package "
                        "fonts-noto-core (scripts/install-deps.sh)")
  endif()
  set(dst ${SKYHOP_CONTENT_OUT}/fonts/NotoSans-${face}.ttf)
  add_custom_command(OUTPUT ${dst}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${SKYHOP_LATIN_FONT_${face}} ${dst}
    DEPENDS ${SKYHOP_LATIN_FONT_${face}}
    VERBATIM)
  list(APPEND SKYHOP_FONT_OUTPUTS ${dst})
endforeach()
add_custom_target(skyhop_fonts ALL DEPENDS ${SKYHOP_FONT_OUTPUTS})
add_dependencies(skyhop_content skyhop_fonts)
