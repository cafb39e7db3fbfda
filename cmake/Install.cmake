# `cmake --install` layout, in two components:
#   game    bin/skyhop, share/skyhop/ (the content folder), the desktop entry, hicolor icons,
#           the AppStream metainfo, a manual page
#   server  bin/skyhop-server, share/skyhop-server/ (the data table it reads), the systemd unit,
#           a manual page
# Both programs find their content relative to their own folder (Paths::FindContentDir), so an
# installed tree can be moved as a whole. cmake/Packaging.cmake makes a .deb of each component.

include(GNUInstallDirs)

set(SKYHOP_APP_ID com.skyhop.game)
set(SKYHOP_PACKAGING ${CMAKE_SOURCE_DIR}/packaging)
set(SKYHOP_PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)
# Debian keeps games in /usr/games: the packages set this to "games".
set(SKYHOP_INSTALL_GAMEDIR ${CMAKE_INSTALL_BINDIR} CACHE STRING "Where the game's executable goes (relative: under the prefix)")
option(SKYHOP_INSTALL_LINK_FONTS
       "Install the fonts as links to Debian's font packages instead of copies (the .deb depends on them)" ON)

# Where the data directory lies seen from the bin directory ("../share" in the usual layout); the
# game's folder must see it the same way.
file(RELATIVE_PATH skyhop_data_from_bin ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR})
file(RELATIVE_PATH skyhop_data_from_games ${CMAKE_INSTALL_PREFIX}/${SKYHOP_INSTALL_GAMEDIR} ${CMAKE_INSTALL_FULL_DATADIR})
if(NOT skyhop_data_from_games STREQUAL skyhop_data_from_bin)
  message(FATAL_ERROR "SKYHOP_INSTALL_GAMEDIR (${SKYHOP_INSTALL_GAMEDIR}) must lie beside the bin directory")
endif()
target_compile_definitions(skyhop_engine PRIVATE SKYHOP_INSTALL_DATA_FROM_BIN="${skyhop_data_from_bin}")

# The release date the metainfo and the changelog carry: the commit's date, else today (or
# SOURCE_DATE_EPOCH when set, for a reproducible build).
execute_process(COMMAND git -C ${CMAKE_SOURCE_DIR} log -1 --format=%ct
                OUTPUT_VARIABLE skyhop_commit_time OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
                RESULT_VARIABLE skyhop_git_rc)
if(skyhop_git_rc EQUAL 0 AND NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} ${skyhop_commit_time})
endif()
string(TIMESTAMP SKYHOP_RELEASE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP SKYHOP_RELEASE_STAMP "%a, %d %b %Y %H:%M:%S +0000" UTC)

# --- game -------------------------------------------------------------------------------------
install(TARGETS skyhop RUNTIME DESTINATION ${SKYHOP_INSTALL_GAMEDIR} COMPONENT game)
install(DIRECTORY ${SKYHOP_CONTENT_OUT}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/skyhop COMPONENT game
        PATTERN fonts EXCLUDE)
if(SKYHOP_INSTALL_LINK_FONTS)
  # Relative links, from where the fonts folder will be installed to where the fonts are.
  set(skyhop_font_links ${SKYHOP_PACKAGING_OUT}/fonts)
  file(REMOVE_RECURSE ${skyhop_font_links})
  file(MAKE_DIRECTORY ${skyhop_font_links})
  foreach(face Regular Bold)
    foreach(file NotoSansCJK-${face}.ttc NotoSans-${face}.ttf)
      file(RELATIVE_PATH target ${CMAKE_INSTALL_FULL_DATADIR}/skyhop/fonts ${font_${file}})
      file(CREATE_LINK ${target} ${skyhop_font_links}/${file} SYMBOLIC)
    endforeach()
  endforeach()
  install(DIRECTORY ${skyhop_font_links} DESTINATION ${CMAKE_INSTALL_DATADIR}/skyhop COMPONENT game)
else()
  install(DIRECTORY ${SKYHOP_CONTENT_OUT}/fonts DESTINATION ${CMAKE_INSTALL_DATADIR}/skyhop COMPONENT game)
endif()

install(FILES ${SKYHOP_PACKAGING}/${SKYHOP_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        COMPONENT game)
configure_file(${SKYHOP_PACKAGING}/${SKYHOP_APP_ID}.metainfo.xml.in
               ${SKYHOP_PACKAGING_OUT}/${SKYHOP_APP_ID}.metainfo.xml @ONLY)
install(FILES ${SKYHOP_PACKAGING_OUT}/${SKYHOP_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
        COMPONENT game)

# Desktop icons in the hicolor sizes, drawn from the game's own art.
set(SKYHOP_ICON_SIZES 16 22 24 32 48 64 128 256 512)
set(skyhop_icon_dir ${SKYHOP_PACKAGING_OUT}/icons)
set(skyhop_icon_outputs ${skyhop_icon_dir}/scalable.svg)
foreach(size IN LISTS SKYHOP_ICON_SIZES)
  list(APPEND skyhop_icon_outputs ${skyhop_icon_dir}/${size}.png)
  install(FILES ${skyhop_icon_dir}/${size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${SKYHOP_APP_ID}.png COMPONENT game)
endforeach()
install(FILES ${skyhop_icon_dir}/scalable.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${SKYHOP_APP_ID}.svg COMPONENT game)
string(REPLACE ";" "," skyhop_icon_size_list "${SKYHOP_ICON_SIZES}")
add_custom_command(OUTPUT ${skyhop_icon_outputs}
  COMMAND ${Python3_EXECUTABLE} ${SKYHOP_ARTGEN}/build_art.py appicon --out ${skyhop_icon_dir}
          --rsvg ${SKYHOP_RSVG_CONVERT} --sizes ${skyhop_icon_size_list}
  DEPENDS ${SKYHOP_ARTGEN_SCRIPTS}
  COMMENT "Drawing the desktop icons"
  VERBATIM)

# --- server -----------------------------------------------------------------------------------
install(TARGETS skyhop-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT server)
# The server reads the data table's achievement and leaderboard ids and nothing else.
install(FILES ${SKYHOP_CONTENT_OUT}/DataTables/DT_QH_Datas.json
        DESTINATION ${CMAKE_INSTALL_DATADIR}/skyhop-server/DataTables COMPONENT server)
# systemd reads units under <prefix>/lib/systemd/system for /usr and /usr/local alike.
set(SKYHOP_SYSTEMD_UNIT_DIR lib/systemd/system CACHE STRING "Where the server's systemd unit goes (relative: under the prefix)")
configure_file(${SKYHOP_PACKAGING}/skyhop-server.service.in ${SKYHOP_PACKAGING_OUT}/skyhop-server.service @ONLY)
install(FILES ${SKYHOP_PACKAGING_OUT}/skyhop-server.service DESTINATION ${SKYHOP_SYSTEMD_UNIT_DIR} COMPONENT server)

# --- documents of both: manual pages, copyright, changelog (compressed as Debian keeps them) ---
find_program(SKYHOP_GZIP gzip REQUIRED)
set(skyhop_doc_outputs)
# Compresses a file of the packaging output folder beside itself (FILE.gz), reproducibly.
function(skyhop_gzip_doc file)
  add_custom_command(OUTPUT ${file}.gz
    COMMAND ${SKYHOP_GZIP} -9nkf ${file}
    DEPENDS ${file}
    VERBATIM)
  set(skyhop_doc_outputs ${skyhop_doc_outputs} ${file}.gz PARENT_SCOPE)
endfunction()

foreach(package skyhop skyhop-server)
  set(component game)
  set(page ${package}.6)
  if(package STREQUAL "skyhop-server")
    set(component server)
    set(page ${package}.8)
  endif()
  string(REGEX MATCH "[0-9]$" section ${page})
  configure_file(${SKYHOP_PACKAGING}/man/${page} ${SKYHOP_PACKAGING_OUT}/${page} COPYONLY)
  skyhop_gzip_doc(${SKYHOP_PACKAGING_OUT}/${page})
  install(FILES ${SKYHOP_PACKAGING_OUT}/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section}
          COMPONENT ${component})

  set(SKYHOP_PACKAGE_NAME ${package})
  configure_file(${SKYHOP_PACKAGING}/changelog.in ${SKYHOP_PACKAGING_OUT}/${package}/changelog @ONLY)
  skyhop_gzip_doc(${SKYHOP_PACKAGING_OUT}/${package}/changelog)
  install(FILES ${SKYHOP_PACKAGING}/copyright ${SKYHOP_PACKAGING_OUT}/${package}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component})
endforeach()

add_custom_target(skyhop_install_files ALL DEPENDS ${skyhop_icon_outputs} ${skyhop_doc_outputs})
