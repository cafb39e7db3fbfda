# Fonts: Debian's Noto Sans CJK (Korean, Japanese and Chinese glyphs), regular and bold for titles,
# and Noto Sans of the same design for the Latin letters the CJK faces lack (Polish diacritics).

set(SKYHOP_FONT_OUTPUTS)

# Copies one font from its Debian folder into the content folder; a clear error names the package.
function(skyhop_copy_font dir file package)
  find_file(font_${file} ${file} PATHS ${dir} NO_DEFAULT_PATH)
  if(NOT font_${file})
    message(FATAL_ERROR "${file} not found in ${dir}: install the Debian package ${package} "
                        "(scripts/install-deps.sh)")
  endif()
  set(dst ${SKYHOP_CONTENT_OUT}/fonts/${file})
  add_custom_command(OUTPUT ${dst}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${font_${file}} ${dst}
    DEPENDS ${font_${file}}
    VERBATIM)
  set(SKYHOP_FONT_OUTPUTS ${SKYHOP_FONT_OUTPUTS} ${dst} PARENT_SCOPE)
endfunction()

foreach(face Regular Bold)
  skyhop_copy_font(/usr/share/fonts/opentype/noto NotoSansCJK-${face}.ttc fonts-noto-cjk)
  skyhop_copy_font(/usr/share/fonts/truetype/noto NotoSans-${face}.ttf fonts-noto-core)
endforeach()
add_custom_target(skyhop_fonts ALL DEPENDS ${SKYHOP_FONT_OUTPUTS})
add_dependencies(skyhop_content skyhop_fonts)
